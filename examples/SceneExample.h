// What the widget examples share: a check's report, and the window played through its scenes,
// as a window on screen, as a self-check, or recorded as an animated PNG.
//
// A Window has play(i, animated) for scene i and resting() once every odometer has settled.
#pragma once

#include "ApngWriter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QTimer>

#include <cstddef>
#include <cstdio>

namespace Example {

inline int Failures = 0;

// Says whether what holds, and counts it if not.
inline void Check(bool holds, const char* what)
{
    std::printf("%s: %s\n", holds ? "ok" : "FAILED", what);
    Failures += holds ? 0 : 1;
}

// The checks' verdict as an exit code.
inline int Verdict()
{
    std::printf("%s\n", Failures == 0 ? "all checks hold" : "some checks failed");
    return Failures == 0 ? 0 : 1;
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
