// A small instrument screen in QML: three Odometer items that a car's readings move.
//
//   qorwheel-cluster-example            the screen, driven by a timer until it is closed;
//   qorwheel-cluster-example --check    a few readings, then exits 0 when every odometer shows
//                                       its reading (the test suite runs it offscreen);
//   qorwheel-cluster-example --record FILE   an animated PNG of a short drive, frame by frame
//                                       on a clock of its own, for the README.
#include "QuickSceneExample.h"

#include <QtTest/QTest>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Example::Check;
using Example::Named;

int runCheck(QQuickView& view)
{
    QObject* screen = view.rootObject();
    const auto drive = [screen](double km) {
        QMetaObject::invokeMethod(screen, "drive", Q_ARG(double, km));
    };
    drive(1.3);
    Check(!Example::Resting(view), "a reading starts a roll");
    drive(12.4); // a count of twelve kilometres still ends within the duration
    screen->setProperty("price", 1.759);
    Check(QTest::qWaitFor([&] { return Example::Resting(view); }, 5000), "every roll settles");

    Check(Named(view, "odometer")->property("text").toString() == QStringLiteral("128477 km"),
          "the odometer shows whole kilometres");
    Check(Named(view, "trip")->property("text").toString() == QStringLiteral("56.4 km"),
          "the trip shows one decimal");
    Check(Named(view, "price")->property("text").toString() == QStringLiteral("€ 1,759"),
          "the price shows a currency and a German decimal comma");

    // Something is drawn where each odometer stands.
    const QImage frame = view.grabWindow();
    for (const char* name : {"odometer", "trip", "price"}) {
        const QRect area = Named(view, name)->mapRectToScene({0, 0, 200, 40}).toRect();
        int bright = 0;
        for (int y = area.top(); y < area.bottom(); ++y)
            for (int x = area.left(); x < area.right(); ++x)
                bright += qGray(frame.pixel(x, y)) > 128;
        Check(bright > 100, "the digits are drawn");
    }
    return Example::Verdict();
}

int runRecord(QQuickView& view, Example::FrameClock& clock, const QString& file)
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

    // Installed before the first window, which keeps the clock that is there.
    Example::FrameClock clock;
    if (parser.isSet(QStringLiteral("record"))) clock.run();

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
    if (parser.isSet(QStringLiteral("record")))
        return runRecord(view, clock, parser.value(QStringLiteral("record")));
    view.rootObject()->setProperty("driving", true);
    return app.exec();
}
