// The demonstration program: opens Form1, read from its stored description, and runs until
// the window is closed.
#include <QorWheel/Forms.h>

#include "WheelT1.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <exception>

namespace {

bool Settled(const TForm1& Form)
{
    return !Form.QorWheel1->Spinning() && !Form.QorRoller1->Spinning() &&
           !Form.QorFloatWheel1->Spinning();
}

// Saves a picture of the window once it shows and every roll has come to rest, then ends
// the program.
void ScreenshotWhenSettled(TForm1* Form, const QString& File)
{
    auto* poll = new QTimer(Form);
    QObject::connect(poll, &QTimer::timeout, Form, [Form, File, poll] {
        const QWindow* window = Form->windowHandle();
        if (!window || !window->isExposed() || !Settled(*Form)) return;
        poll->stop();
        const bool saved = Form->grab().save(File, "PNG");
        if (!saved) std::fprintf(stderr, "qorwheel-demo: cannot write %s\n", qPrintable(File));
        QCoreApplication::exit(saved ? 0 : 1);
    });
    poll->start(50);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qorwheel-demo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Rolling-digit widgets, shown in a window."));
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Write a PNG of the settled window to "
                                                       "<file>, then exit."),
                                        QStringLiteral("file"));
    const QCommandLineOption quitAfter(QStringLiteral("quit-after"),
                                       QStringLiteral("Exit after <ms> milliseconds."),
                                       QStringLiteral("ms"));
    parser.addOption(screenshot);
    parser.addOption(quitAfter);
    parser.process(app);

    bool quitAfterValid = true;
    const int quitMs =
        parser.isSet(quitAfter) ? parser.value(quitAfter).toInt(&quitAfterValid) : -1;
    if (!quitAfterValid || (parser.isSet(quitAfter) && quitMs < 0)) {
        std::fprintf(stderr, "qorwheel-demo: --quit-after wants a number of milliseconds\n");
        return 2;
    }

    // The application owns the window; leaving this scope destroys it, and with it every
    // control, the last created first.
    TApplication application;
    Application->Initialize();
    try {
        Application->CreateForm(Form1);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qorwheel-demo: %s\n", e.what());
        return 1;
    }
    if (parser.isSet(screenshot)) ScreenshotWhenSettled(Form1, parser.value(screenshot));
    if (quitMs >= 0) QTimer::singleShot(quitMs, Form1, [] { Application->Terminate(); });
    return Application->Run();
}
