// A window drawn in Qt Designer (OdometerWindow.ui), compiled by uic: the generated code makes
// the three widgets and sets what the form stores; the program only wires them.
//
// With --check the program drives the window itself and exits with 0 when everything it
// checks holds, 1 otherwise (the test suite runs it so, offscreen); without, it stays open.
#include "ui_OdometerWindow.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

int Failures = 0;

void Check(bool Holds, const char* What)
{
    std::printf("%s: %s\n", Holds ? "ok" : "FAILED", What);
    Failures += Holds ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    QWidget window;
    Ui::OdometerWindow ui;
    ui.setupUi(&window);

    QObject::connect(ui.input, &QSpinBox::valueChanged, ui.counter, &TQorWheel::SetValue);
    // The last digit of the count turns the hexadecimal roller.
    QObject::connect(ui.counter, &TQorWheel::valueChanged, ui.hex,
                     [&ui](int Value) { ui.hex->setValue(Value % 16); });
    QObject::connect(ui.priceInput, &QDoubleSpinBox::valueChanged, ui.price,
                     &TQorFloatWheel::setValue);

    window.show();
    if (!app.arguments().contains(QStringLiteral("--check"))) return app.exec();

    // ---- What the test suite checks ----
    QTimer::singleShot(20000, &app, [] {
        std::printf("FAILED: timed out\n");
        std::exit(1);
    });

    Check(ui.counter->Digits() == 6 && ui.counter->Max() == 999999, "the form's digits and range");
    Check(ui.hex->Max() == 15 && ui.hex->color() == QColor(0, 64, 0), "the form's roller");

    QSignalSpy spinning(ui.counter, &TQorWheel::spinningChanged);
    ui.input->setValue(21);
    Check(ui.counter->Value() == 21 && ui.hex->Value() == 5, "the wiring");
    Check(spinning.count() == 1 && ui.counter->Spinning(), "the counter counts");
    Check(spinning.wait(10000) && !ui.counter->Spinning(), "and arrives");

    QSignalSpy rolling(ui.price, &TQorFloatWheel::spinningChanged);
    ui.priceInput->setValue(4.5);
    Check(ui.price->Value() == 4.5L, "the decimal wheel follows its spin box");
    Check((rolling.count() == 2 || rolling.wait(10000)) && !ui.price->Spinning(), "and arrives");

    // A second on screen, as a user would see it, before it closes.
    QTimer::singleShot(1000, &app, &QApplication::quit);
    app.exec();

    std::printf("%s\n", Failures == 0 ? "all checks hold" : "some checks failed");
    return Failures == 0 ? 0 : 1;
}
