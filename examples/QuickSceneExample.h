// What the QML examples share: the example's screen in a QQuickView, played through its scenes
// as a window, as a self-check, or recorded frame by frame as an animated PNG. The QML version
// of SceneExample.h: the program gives the scenes as a function that sets the screen's
// properties for scene i.
#pragma once

#include "ApngWriter.h"
#include "ExampleCheck.h"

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

#include <cstddef>
#include <cstdio>
#include <functional>

#ifdef QOR_QUICK_STATIC
Q_IMPORT_QML_PLUGIN(QorWheelPlugin)
#endif

namespace Example {

// Time for a recording: each frame is exactly one frame later, whatever the machine's speed.
class FrameClock : public QAnimationDriver
{
public:
    void run()
    {
        install();
        // Qt stops an idle clock and restarts it on wall time: an endless animation keeps it on.
        m_keeper.setStartValue(0);
        m_keeper.setEndValue(1);
        m_keeper.setDuration(1000);
        m_keeper.setLoopCount(-1);
        m_keeper.start();
        step(0);
    }
    qint64 elapsed() const override { return m_elapsed; }
    void step(int ms)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        advance();
        m_elapsed += ms;
        advance();
    }

private:
    qint64 m_elapsed = 0;
    QVariantAnimation m_keeper;
};

// The screen's scenes: how many, how long each shows, how long a roll lasts, and how scene i is
// set on the root item.
struct Scenes
{
    std::size_t count;
    int sceneMs;
    int rollMs;
    std::function<void(QObject* root, std::size_t i)> play;
};

// The item of the screen named name (its objectName).
inline QQuickItem* Named(QQuickView& view, const char* name)
{
    return view.rootObject()->findChild<QQuickItem*>(QLatin1String(name));
}

// Every Odometer item on the screen.
inline QList<QQuickItem*> Odometers(QQuickView& view)
{
    QList<QQuickItem*> found;
    for (QQuickItem* item : view.rootObject()->findChildren<QQuickItem*>())
        if (item->metaObject()->indexOfProperty("shownText") >= 0) found.append(item);
    return found;
}

inline bool Resting(QQuickView& view)
{
    for (QQuickItem* odometer : Odometers(view))
        if (odometer->property("animating").toBool()) return false;
    return true;
}

// Shows scene i on every odometer at once, with no roll.
inline void PlayAtRest(QQuickView& view, const Scenes& scenes, std::size_t i)
{
    const QList<QQuickItem*> odometers = Odometers(view);
    for (QQuickItem* odometer : odometers)
        odometer->setProperty("animated", false);
    scenes.play(view.rootObject(), i);
    for (QQuickItem* odometer : odometers)
        odometer->setProperty("animated", true);
}

// The pixels that item covers in the window's frame.
inline QImage Grab(QQuickView& view, QQuickItem* item)
{
    const QRect area = item->mapRectToScene(item->boundingRect()).toAlignedRect();
    return view.grabWindow().copy(area);
}

// The screen as a check sees it.
inline Screen QuickScreen(QQuickView& view, const Scenes& scenes)
{
    return {[&view](const char* name) { return Named(view, name); },
            [&view, &scenes](std::size_t i) { scenes.play(view.rootObject(), i); },
            [&view] { return Resting(view); },
            [&view](QObject* reading) { return Grab(view, qobject_cast<QQuickItem*>(reading)); }};
}

// Plays every scene once at 25 frames a second of the frame clock, and records each frame.
inline int RecordQuick(QQuickView& view, FrameClock& clock, const QString& path,
                       const Scenes& scenes)
{
    constexpr int FrameMs = 40;
    const int sceneFrames = scenes.sceneMs / FrameMs;
    ApngWriter writer;
    int frame = 0;
    const auto record = [&] {
        clock.step(FrameMs);
        return writer.addFrame(view.grabWindow(), FrameMs);
    };
    // The first scene rests for a moment, the others follow one another, the last settles.
    for (std::size_t i = 1; i < scenes.count; ++i) {
        for (const int end = frame + (i == 1 ? 10 : sceneFrames); frame < end; ++frame)
            if (!record()) return 1;
        scenes.play(view.rootObject(), i);
    }
    for (int settle = 0; settle < 3 * sceneFrames && !Resting(view); ++settle)
        if (!record()) return 1;
    writer.addFrame(view.grabWindow(), 1500);
    // Rolls that moved nothing would store a frame or two a scene: that is no recording.
    if (writer.frameCount() < 5 * static_cast<int>(scenes.count)) {
        std::fprintf(stderr, "only %d frames differ: the odometers did not roll\n",
                     writer.frameCount());
        return 1;
    }

    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(writer.encode()) < 0 || !out.commit()) {
        std::fprintf(stderr, "could not write %s: %s\n", qPrintable(path),
                     qPrintable(out.errorString()));
        return 1;
    }
    std::printf("%d frames written to %s\n", writer.frameCount(), qPrintable(path));
    return 0;
}

// The example's main(): loads qrc source into a window titled title at scene 0; --check runs
// check(screen), --record FILE records, else the window shows a new scene every scenes.sceneMs.
template <typename CheckFn>
int QuickMain(int argc, char* argv[], const char* source, const char* title, const Scenes& scenes,
              CheckFn check)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption checkOption(QStringLiteral("check"),
                                         QStringLiteral("Check and exit."));
    const QCommandLineOption record(QStringLiteral("record"),
                                    QStringLiteral("Record an animated PNG to <file> and exit."),
                                    QStringLiteral("file"));
    parser.addOption(checkOption);
    parser.addOption(record);
    parser.process(app);

    // Installed before the first window, which keeps the clock that is there.
    FrameClock clock;
    if (parser.isSet(record)) clock.run();

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral(QOR_QML_DIR));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QLatin1String(source)));
    if (view.status() != QQuickView::Ready) return 1;
    view.setTitle(QLatin1String(title));
    view.show();
    for (QQuickItem* odometer : Odometers(view))
        odometer->setProperty("duration", scenes.rollMs);
    PlayAtRest(view, scenes, 0);

    if (parser.isSet(checkOption)) {
        if (!QTest::qWaitForWindowExposed(&view)) return 1;
        FailAfterDeadline(app);
        return check(QuickScreen(view, scenes));
    }
    if (parser.isSet(record)) return RecordQuick(view, clock, parser.value(record), scenes);

    std::size_t scene = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &view,
                     [&] { scenes.play(view.rootObject(), ++scene % scenes.count); });
    ticker.start(scenes.sceneMs);
    return app.exec();
}

} // namespace Example
