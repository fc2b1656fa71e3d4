// The followers and the 12-hour clock on the QML Odometer item.
//
//   qorwheel-followers-qml-example                the screen, moved by a timer until closed;
//   qorwheel-followers-qml-example --check        steps across 1.0M and noon, then exits 0 when
//                                                 every reading held (run offscreen as a test);
//   qorwheel-followers-qml-example --record FILE  an animated PNG, frame by frame on a clock of
//                                                 its own.
#include <QtCore/QCommandLineParser>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtTest/QTest>

#ifdef QOR_FOLLOWERS_RECORDER
#include "ApngWriter.h"
#include "FrameClock.h"
#endif

#include <cstdio>

#ifdef QOR_QUICK_STATIC
Q_IMPORT_QML_PLUGIN(QorWheelPlugin)
#endif

namespace {

int failures = 0;

void check(bool holds, const char* what)
{
    std::printf("%s: %s\n", holds ? "ok" : "FAILED", what);
    failures += holds ? 0 : 1;
}

QQuickItem* reading(QQuickView& view, const char* name)
{
    return view.rootObject()->findChild<QQuickItem*>(QLatin1String(name));
}

// Whether item's text on screen matches pattern at every turn of the event loop until it rests.
bool readsThroughout(QQuickItem* item, const char* pattern)
{
    const QRegularExpression expression(QString::fromLatin1(pattern));
    bool all = true;
    const bool settled = QTest::qWaitFor(
        [&] {
            all = all && expression.match(item->property("shownText").toString()).hasMatch();
            return !item->property("animating").toBool();
        },
        5000);
    return settled && all;
}

int runCheck(QQuickView& view)
{
    QObject* screen = view.rootObject();
    QQuickItem* followers = reading(view, "followers");
    QQuickItem* clock = reading(view, "clock");
    check(followers->property("text").toString() == QStringLiteral("998.7K"), "thousands as K");
    check(clock->property("text").toString() == QStringLiteral("11:58 AM"), "a morning time");
    screen->setProperty("followers", 1000400);
    screen->setProperty("time", 12 * 3600);
    check(followers->property("animating").toBool(), "a new count rolls");
    check(readsThroughout(followers, "^[0-9]+(\\.[0-9][KM])?$"),
          "the count reads as a number with K or M all the way");
    check(readsThroughout(clock, "^(1[0-2]|0?[1-9]):[0-5][0-9] [AP]M$"),
          "the clock reads as a 12-hour time all the way");
    check(followers->property("text").toString() == QStringLiteral("1.0M"), "a million as 1.0M");
    check(clock->property("text").toString() == QStringLiteral("12:00 PM"), "noon is 12:00 PM");
    std::printf("%s\n", failures == 0 ? "all checks hold" : "some checks failed");
    return failures == 0 ? 0 : 1;
}

#ifdef QOR_FOLLOWERS_RECORDER
int runRecord(QQuickView& view, FrameClock& clock, const QString& file)
{
    QObject* screen = view.rootObject();
    // At which frame (30 a second) the count and the clock move.
    const struct
    {
        int frame;
        double followers, time;
    } cues[] = {{10, 999800, (11 * 60 + 59) * 60},
                {45, 1000400, 12 * 3600},
                {85, 1234567, (12 * 60 + 59) * 60},
                {120, 2500000, 13 * 3600}};
    constexpr int FrameMs = 33, Frames = 160;
    ApngWriter writer;
    std::size_t next = 0;
    for (int frame = 0; frame < Frames; ++frame) {
        if (next < std::size(cues) && cues[next].frame == frame) {
            screen->setProperty("followers", cues[next].followers);
            screen->setProperty("time", cues[next].time);
            ++next;
        }
        clock.step(FrameMs);
        if (!writer.addFrame(view.grabWindow(), FrameMs)) {
            std::fprintf(stderr, "could not record frame %d\n", frame);
            return 1;
        }
    }
    if (writer.frameCount() < Frames / 3) {
        std::fprintf(stderr, "only %d frames differ: nothing rolled\n", writer.frameCount());
        return 1;
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(writer.encode()) < 0 || !out.commit()) {
        std::fprintf(stderr, "could not write %s: %s\n", qPrintable(file),
                     qPrintable(out.errorString()));
        return 1;
    }
    std::printf("recorded %d frames to %s\n", writer.frameCount(), qPrintable(file));
    return 0;
}
#endif

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("check"), QStringLiteral("Check the screen and exit.")});
    parser.addOption({QStringLiteral("record"), QStringLiteral("Record an animated PNG."),
                      QStringLiteral("file")});
    parser.process(app);

#ifdef QOR_FOLLOWERS_RECORDER
    // Installed before the first window, which keeps the clock that is there.
    FrameClock clock;
    if (parser.isSet(QStringLiteral("record"))) clock.run();
#else
    if (parser.isSet(QStringLiteral("record"))) {
        std::fprintf(stderr, "this build records nothing: it needs the demo's recorder\n");
        return 2;
    }
#endif

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral(QOR_QML_DIR));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/Followers/Followers.qml")));
    if (view.status() != QQuickView::Ready) return 1;
    view.setTitle(QStringLiteral("QorWheel followers"));
    view.show();

    if (parser.isSet(QStringLiteral("check"))) {
        if (!QTest::qWaitForWindowExposed(&view)) return 1;
        return runCheck(view);
    }
#ifdef QOR_FOLLOWERS_RECORDER
    if (parser.isSet(QStringLiteral("record")))
        return runRecord(view, clock, parser.value(QStringLiteral("record")));
#endif
    view.rootObject()->setProperty("live", true);
    return app.exec();
}
