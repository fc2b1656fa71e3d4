// A window drawn in Qt Designer (OdometerWindow.ui), compiled by uic: the generated code makes
// the classic controls and two odometers and sets what the form stores; the program only wires
// them, and gives the odometers the easing curve that Designer has no editor for.
//
// With --check the program drives the window itself and exits with 0 when everything it
// checks holds, 1 otherwise (the test suite runs it so, offscreen); without, it stays open.
#include "ui_OdometerWindow.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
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
    // A thousand of each: the total, on split flaps; the count as seconds, on drums.
    QObject::connect(ui.priceInput, &QDoubleSpinBox::valueChanged, ui.total,
                     [&ui](double Value) { ui.total->setValue(Value * 1000); });
    QObject::connect(ui.input, &QSpinBox::valueChanged, ui.elapsed, &QorOdometer::setValue);
    ui.total->setEasingCurve(QEasingCurve::OutBack);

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

    Check(ui.total->face() == QorOdometer::SplitFlap && ui.total->direction() == QorOdometer::Up &&
              ui.total->locale() == QLocale(QLocale::English, QLocale::UnitedStates),
          "the form's odometer, its enums by the widget's names");
    Check(ui.total->text() == QStringLiteral("$4,500.00"), "the odometer follows the price");
    Check(ui.total->easingCurve().type() == QEasingCurve::OutBack, "with the easing set in code");
    Check(ui.elapsed->timeFormat() == QStringLiteral("mm:ss") &&
              ui.elapsed->text() == QStringLiteral("00:21"),
          "the form's time format");
    Check(QTest::qWaitFor([&ui] { return !ui.total->isAnimating(); }, 10000), "rests");
    QSignalSpy settled(ui.total, &QorOdometer::animatingChanged);
    ui.priceInput->setValue(5);
    Check(ui.total->isAnimating(), "the odometer rolls");
    Check(settled.wait(10000) && settled.count() == 2 && !ui.total->isAnimating(), "and settles");

    // A second on screen, as a user would see it, before it closes.
    QTimer::singleShot(1000, &app, &QApplication::quit);
    app.exec();

    std::printf("%s\n", Failures == 0 ? "all checks hold" : "some checks failed");
    return Failures == 0 ? 0 : 1;
}
