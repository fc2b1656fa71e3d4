// What the widget examples share: a check's report, and the window played through its scenes,
// as a window on screen, as a self-check, or recorded as an animated PNG.
//
// A Window has play(i, animated) for scene i and resting() once every odometer has settled.
#pragma once

#include "ApngWriter.h"
#include "ExampleCheck.h"

#include <QorWheel/QorOdometer.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <cstdio>
#include <vector>

namespace Example {

// A dark panel of readings, one a row beside its caption, as the car's and the lab's windows
// are. A panel's play(i, animated) shows scene i.
class ReadingsPanel : public QWidget
{
public:
    virtual void play(std::size_t i, bool animated) = 0;

    bool resting() const
    {
        for (const QorOdometer* reading : m_readings)
            if (reading->isAnimating()) return false;
        return true;
    }

protected:
    ReadingsPanel(const QString& title, const QColor& background, const QColor& captions)
    {
        setWindowTitle(title);
        setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QPalette dark = palette();
        dark.setColor(QPalette::Window, background);
        dark.setColor(QPalette::WindowText, captions);
        setPalette(dark);
        setAutoFillBackground(true);
        m_grid = new QGridLayout(this);
        m_grid->setHorizontalSpacing(20);
        m_grid->setVerticalSpacing(14);
        m_grid->setContentsMargins(20, 16, 20, 16);
        m_grid->setColumnStretch(1, 1);
    }

    // A reading on face in ink, in a 30-pixel fixed-pitch font, rolling in rollMs; name is what
    // the checks find it by.
    QorOdometer* add(const QString& caption, const char* name, QorOdometer::Face face,
                     const QColor& ink, int rollMs)
    {
        auto* reading = new QorOdometer(this);
        reading->setObjectName(QLatin1String(name));
        reading->setFace(face);
        reading->setDuration(rollMs);
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(30);
        reading->setFont(font);
        QPalette lit = reading->palette();
        lit.setColor(QPalette::WindowText, ink);
        reading->setPalette(lit);
        const int row = m_grid->rowCount();
        m_grid->addWidget(new QLabel(caption, this), row, 0);
        m_grid->addWidget(reading, row, 1);
        m_readings.push_back(reading);
        return reading;
    }

    // Gives the window room for the widest of count scenes, so that it keeps its size as they
    // change, and shows the first.
    void fit(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            play(i, false);
        resize(sizeHint());
        setMinimumSize(size());
        play(0, false);
    }

    void setAnimated(bool animated)
    {
        for (QorOdometer* reading : m_readings)
            reading->setAnimated(animated);
    }

private:
    std::vector<QorOdometer*> m_readings;
    QGridLayout* m_grid = nullptr;
};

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
