// A small instrument screen in QML: three Odometer items that a car's readings move.
//
//   qorwheel-cluster-example            the screen, driven by a timer until it is closed;
//   qorwheel-cluster-example --check    a few readings, then exits 0 when every odometer shows
//                                       its reading (the test suite runs it offscreen);
//   qorwheel-cluster-example --record FILE   an animated PNG of a short drive, frame by frame
//                                       on a clock of its own, for the README.
#include <QtCore/QAnimationDriver>
#include <QtCore/QCommandLineParser>
#include <QtCore/QSaveFile>
#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtTest/QTest>

#ifdef QOR_CLUSTER_RECORDER
#include "ApngWriter.h"
#include "FrameClock.h"
#endif

#include <cstdio>
#include <functional>
#include <vector>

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

QQuickItem* gauge(QQuickView& view, const char* name)
{
    return view.rootObject()->findChild<QQuickItem*>(QLatin1String(name));
}

bool anyAnimating(QQuickView& view)
{
    for (const char* name : {"odometer", "trip", "price"})
        if (gauge(view, name)->property("animating").toBool()) return true;
    return false;
}

int runCheck(QQuickView& view)
{
    QObject* screen = view.rootObject();
    const auto drive = [screen](double km) {
        QMetaObject::invokeMethod(screen, "drive", Q_ARG(double, km));
    };
    drive(1.3);
    check(anyAnimating(view), "a reading starts a roll");
    drive(12.4); // a count of twelve kilometres still ends within the duration
    screen->setProperty("price", 1.759);
    check(QTest::qWaitFor([&] { return !anyAnimating(view); }, 5000), "every roll settles");

    check(gauge(view, "odometer")->property("text").toString() == QStringLiteral("128477 km"),
          "the odometer shows whole kilometres");
    check(gauge(view, "trip")->property("text").toString() == QStringLiteral("56.4 km"),
          "the trip shows one decimal");
    check(gauge(view, "price")->property("text").toString() == QStringLiteral("€ 1,759"),
          "the price shows a currency and a German decimal comma");

    // Something is drawn where each odometer stands.
    const QImage frame = view.grabWindow();
    for (const char* name : {"odometer", "trip", "price"}) {
        const QRect area = gauge(view, name)->mapRectToScene({0, 0, 200, 40}).toRect();
        int bright = 0;
        for (int y = area.top(); y < area.bottom(); ++y)
            for (int x = area.left(); x < area.right(); ++x)
                bright += qGray(frame.pixel(x, y)) > 128;
        check(bright > 100, "the digits are drawn");
    }
    std::printf("%s\n", failures == 0 ? "all checks hold" : "some checks failed");
    return failures == 0 ? 0 : 1;
}

#ifdef QOR_CLUSTER_RECORDER
int runRecord(QQuickView& view, FrameClock& clock, const QString& file)
{
    QObject* screen = view.rootObject();
    // At which frame (30 a second) what happens.
    struct Cue
    {
        int frame;
        std::function<void()> act;
    };
    const auto drive = [screen](double km) {
        return [screen, km] { QMetaObject::invokeMethod(screen, "drive", Q_ARG(double, km)); };
    };
    const auto price = [screen](double p) {
        return [screen, p] { screen->setProperty("price", p); };
    };
    const std::vector<Cue> cues{{12, drive(1.3)},
                                {40, price(1.759)},
                                {60, drive(9.6)},
                                {96, price(1.829)},
                                {110, drive(0.6)}};
    constexpr int FrameMs = 33, Frames = 150;

    ApngWriter writer;
    size_t next = 0;
    for (int frame = 0; frame < Frames; ++frame) {
        while (next < cues.size() && cues[next].frame == frame)
            cues[next++].act();
        clock.step(FrameMs);
        if (!writer.addFrame(view.grabWindow(), FrameMs)) {
            std::fprintf(stderr, "could not record frame %d\n", frame);
            return 1;
        }
    }
    // Rolls that moved nothing would store a handful of frames: that is no recording.
    if (writer.frameCount() < Frames / 3) {
        std::fprintf(stderr, "only %d frames differ: the odometers did not roll\n",
                     writer.frameCount());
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
    parser.addOption({QStringLiteral("record"),
                      QStringLiteral("Record an animated PNG of a short drive."),
                      QStringLiteral("file")});
    parser.process(app);

#ifdef QOR_CLUSTER_RECORDER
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
    view.setSource(QUrl(QStringLiteral("qrc:/Cluster/Cluster.qml")));
    if (view.status() != QQuickView::Ready) return 1;
    view.setTitle(QStringLiteral("QorWheel cluster"));
    view.show();

    if (parser.isSet(QStringLiteral("check"))) {
        if (!QTest::qWaitForWindowExposed(&view)) return 1;
        return runCheck(view);
    }
#ifdef QOR_CLUSTER_RECORDER
    if (parser.isSet(QStringLiteral("record")))
        return runRecord(view, clock, parser.value(QStringLiteral("record")));
#endif
    view.rootObject()->setProperty("driving", true);
    return app.exec();
}
