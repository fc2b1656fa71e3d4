// The demonstration program: opens Form1, read from its stored description, and runs until
// the window is closed.
#include <QorWheel/Forms.h>

#include "Recorder.h"
#include "WheelT1.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <exception>

namespace {

// Saves a picture of the window once it shows and every roll has come to rest, then ends
// the program.
void ScreenshotWhenSettled(TForm1* Form, const QString& File)
{
    // Parented to Form, so the timer is destroyed with the window; it polls every 50 ms.
    auto* poll = new QTimer(Form);
    QObject::connect(poll, &QTimer::timeout, Form, [Form, File, poll] {
        const QWindow* window = Form->windowHandle();
        // Until the window is mapped, exposed and every control rests, a tick only returns;
        // nothing here limits how long that takes.
        if (!window || !window->isExposed() || !Settled(*Form)) return;
        poll->stop();
        // Form->grab() paints the window anew, which is harmless here because nothing is rolling
        // any more; a failed save exits with 1.
        const bool saved = Form->grab().save(File, "PNG");
        if (!saved) std::fprintf(stderr, "qorwheel-demo: cannot write %s\n", qPrintable(File));
        QCoreApplication::exit(saved ? 0 : 1);
    });
    poll->start(50);
}

// Plays the recorder's script on the window and ends the program once the picture is written.
bool RecordWhenShown(TForm1* Form, const QString& File)
{
    // Parented to Form, so the recorder goes with the window; when open fails it stays with the
    // form, never started.
    auto* recorder = new Recorder(Form, File, Form);
    QString error;
    if (!recorder->open(error)) {
        std::fprintf(stderr, "qorwheel-demo: cannot write %s: %s\n", qPrintable(File),
                     qPrintable(error));
        return false;
    }
    // finished ends the event loop: 0 when the file was saved, otherwise 1 with the reason on
    // stderr.
    QObject::connect(recorder, &Recorder::finished, Form, [File](bool Saved, const QString& Error) {
        if (!Saved)
            std::fprintf(stderr, "qorwheel-demo: cannot record %s: %s\n", qPrintable(File),
                         qPrintable(Error));
        QCoreApplication::exit(Saved ? 0 : 1);
    });
    recorder->start();
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qorwheel-demo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Rolling-digit widgets, shown in a window."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Write a PNG of the settled window to "
                                                       "<file>, then exit."),
                                        QStringLiteral("file"));
    const QCommandLineOption quitAfter(QStringLiteral("quit-after"),
                                       QStringLiteral("Exit after <ms> milliseconds."),
                                       QStringLiteral("ms"));
    const QCommandLineOption record(QStringLiteral("record"),
                                    QStringLiteral("Play a short script on the window and write "
                                                   "it to <file> as an animated PNG, then exit."),
                                    QStringLiteral("file"));
    const QCommandLineOption help = parser.addHelpOption();
    parser.addOption(screenshot);
    parser.addOption(quitAfter);
    parser.addOption(record);
    // A mistyped option shows what the program takes.
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "qorwheel-demo: %s\n\n%s", qPrintable(parser.errorText()),
                     qPrintable(parser.helpText()));
        // Usage errors exit with 2; failures at run time exit with 1.
        return 2;
    }
    // showHelp prints the help text and ends the process, so nothing below runs.
    if (parser.isSet(help)) parser.showHelp();
    if (parser.isSet(record) && (parser.isSet(screenshot) || parser.isSet(quitAfter))) {
        std::fprintf(stderr, "qorwheel-demo: --record ends the program itself; it takes neither "
                             "--screenshot nor --quit-after\n");
        return 2;
    }

    // quitAfterValid stays true when the option is absent; toInt makes it false for text that is
    // not an integer, as in "--quit-after 2s", while "-5" parses but is refused as negative. A
    // quitMs of -1 means no limit.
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
        // Any std::exception thrown while the form is created and read from its description is
        // reported, and the program exits with 1.
        Application->CreateForm(Form1);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qorwheel-demo: %s\n", e.what());
        return 1;
    }
    // --screenshot and --quit-after may both be set: whichever comes first ends the program. Both
    // hooks are set before Run, so their timers fire once the loop runs.
    if (parser.isSet(screenshot)) ScreenshotWhenSettled(Form1, parser.value(screenshot));
    if (parser.isSet(record) && !RecordWhenShown(Form1, parser.value(record))) return 1;
    // Form1 is the timer's context, so the call is dropped if the form is destroyed first.
    if (quitMs >= 0) QTimer::singleShot(quitMs, Form1, [] { Application->Terminate(); });
    // The event loop runs here until one of the hooks above, or closing the window, ends it.
    return Application->Run();
}
