// What the widget examples share: a check's report, and the window played through its scenes,
// as a window on screen, as a self-check, or recorded as an animated PNG.
//
// A Window has play(i, animated) for scene i and resting() once every odometer has settled.
#pragma once

#include "ApngWriter.h"
#include "ExampleCheck.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <cstdio>

namespace Example {

// The window as a check sees it; its odometers are found by their object names.
template <typename Window> Screen WidgetScreen(Window& window)
{
    return {[&window](const char* name) { return window.template findChild<QObject*>(name); },
            [&window](std::size_t i) { window.play(i); }, [&window] { return window.resting(); },
            [](QObject* reading) { return qobject_cast<QWidget*>(reading)->grab().toImage(); }};
}

// Plays every scene once and records the window meanwhile, 25 frames a second.
template <typename Window>
int RunRecord(QApplication& app, Window& window, const QString& path, std::size_t scenes,
              int sceneMs)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return 1;
    }
    constexpr int frameMs = 40;
    ApngWriter writer;
    QElapsedTimer clock;
    QTimer ticker;
    std::size_t scene = 0;
    qint64 nextScene = 400;
    qint64 last = 0;
    QImage pending;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, &app, [&] {
        const qint64 now = clock.elapsed();
        if (!pending.isNull()) writer.addFrame(pending, static_cast<int>(now - last));
        pending = window.grab().toImage();
        last = now;
        if (now < nextScene) return;
        if (++scene < scenes) {
            window.play(scene);
            nextScene = now + sceneMs;
        } else if (window.resting()) {
            app.quit();
        }
    });
    clock.start();
    ticker.start(frameMs);
    app.exec();
    writer.addFrame(pending, 1500);
    const QByteArray bytes = writer.encode();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("%d frames written to %s\n", writer.frameCount(), qPrintable(path));
    return 0;
}

// The example's main(): --check runs check(app, window), --record FILE records, else the
// window shows a new scene every sceneMs.
template <typename Window, typename CheckFn>
int Main(int argc, char* argv[], std::size_t scenes, int sceneMs, CheckFn check)
{
    QApplication app(argc, argv);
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

    Window window;
    window.show();
    if (parser.isSet(checkOption)) return check(app, window);
    if (parser.isSet(record)) return RunRecord(app, window, parser.value(record), scenes, sceneMs);

    std::size_t scene = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &window, [&] { window.play(++scene); });
    ticker.start(sceneMs);
    return app.exec();
}

} // namespace Example
