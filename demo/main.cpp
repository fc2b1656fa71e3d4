// The demonstration program: rolling digits in a window.
#include "QorWheel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

// Owns its components like a form: they go, last created first, before the window does.
class TDemoWindow : public QWidget, public TComponent
{
public:
    TDemoWindow() : TComponent(nullptr)
    {
        setWindowTitle(QStringLiteral("QorWheel"));
        setFixedSize(220, 120);
        Decimal = MakeRoller(20, 9);
        Hex = MakeRoller(70, 15);
        Counter = MakeWheel();
        auto* roll = new QPushButton(QStringLiteral("&Roll"), this);
        roll->setGeometry(120, 29, 80, 30);
        QObject::connect(roll, &QPushButton::clicked, this, [this] { RollAll(); });
    }
    ~TDemoWindow() override { DestroyComponents(); }

    void RollAll()
    {
        for (TQorRoller* roller : {Decimal, Hex})
            roller->SetValue(static_cast<std::int8_t>(
                QRandomGenerator::global()->bounded(roller->Min(), roller->Max() + 1)));
        Counter->SetValue(QRandomGenerator::global()->bounded(Counter->Max() + 1));
    }

    bool Settled() const
    {
        return !Decimal->Spinning() && !Hex->Spinning() && !Counter->Spinning();
    }

private:
    TQorRoller* MakeRoller(int Left, int Max)
    {
        auto* roller = new TQorRoller(this);
        roller->SetParent(this);
        roller->SetBounds(Left, 20, 36, 48);
        roller->SetMax(static_cast<std::int8_t>(Max));
        return roller;
    }

    // Size before digits, digits before the range: the order a stored form applies them in.
    TQorWheel* MakeWheel()
    {
        auto* wheel = new TQorWheel(this);
        wheel->SetParent(this);
        wheel->SetLeft(20);
        wheel->SetTop(80);
        wheel->SetWidth(97);
        wheel->SetHeight(23);
        wheel->SetDigits(7);
        wheel->SetSpinDelay(0);
        wheel->SetMax(9999999);
        return wheel;
    }

    TQorRoller* Decimal = nullptr;
    TQorRoller* Hex = nullptr;
    TQorWheel* Counter = nullptr;
};

// Saves a picture of the window once every roll has come to rest, then ends the program.
void ScreenshotWhenSettled(TDemoWindow& Window, const QString& File)
{
    auto* poll = new QTimer(&Window);
    QObject::connect(poll, &QTimer::timeout, &Window, [&Window, File, poll] {
        if (!Window.isVisible() || !Window.Settled()) return;
        poll->stop();
        const bool saved = Window.grab().save(File, "PNG");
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

    int status = 0;
    {
        TDemoWindow window;
        window.show();
        window.RollAll();
        if (parser.isSet(screenshot)) ScreenshotWhenSettled(window, parser.value(screenshot));
        if (quitMs >= 0) QTimer::singleShot(quitMs, &app, [] { QCoreApplication::exit(0); });
        status = QApplication::exec();
    }
    return status;
}
