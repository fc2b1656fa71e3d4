// Puts a wheel and an odometer in a window, sets their values and waits until both have rolled
// there; exits 0 when they arrived. The one header brings every control, the odometer's too.
#include "WindowsNames.h"

#include <QorWheel/QorWheel.h>
#include <QorWheel/QorWheelVersion.h>

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QTimer>

#include <cstdio>

// The build fails if the installed headers report a version below 0.2.0.
static_assert(QORWHEEL_VERSION >= QORWHEEL_VERSION_CHECK(0, 2, 0));

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    std::printf("QorWheel %s\n", QORWHEEL_VERSION_STRING);

    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* wheel = new TQorWheel(&window);
    layout->addWidget(wheel);
    wheel->SetDigits(7);
    // Spin delay 0 instead of the default 50.
    wheel->SetSpinDelay(0);
    auto* odometer = new QorOdometer(&window);
    layout->addWidget(odometer);
    odometer->setDuration(50);
    odometer->setNotation(QorOdometer::Compact);
    (new QorOdometerGroup(&window))->addOdometer(odometer);
    window.show();

    QEventLoop loop;
    bool arrived = false;
    // Connected before SetValue, so the report when spinning stops cannot be missed. arrived
    // becomes true only when Spinning falls to false.
    QObject::connect(wheel, &TQorWheel::spinningChanged, [&](bool Spinning) {
        arrived = !Spinning;
        if (arrived) loop.quit();
    });
    // A 10-second timeout quits the loop, and arrived then stays false.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    wheel->SetValue(1234);
    // The loop runs only while the wheel is spinning; arrived is set only by the handler above.
    if (wheel->Spinning()) loop.exec();

    const bool ok = arrived && wheel->Value() == 1234 && !wheel->Spinning();
    std::printf("value %d, %s\n", wheel->Value(), ok ? "arrived" : "did not arrive");

    QEventLoop odometerLoop;
    // The same wait as for the wheel: quit when animation stops, or after 10 seconds.
    QObject::connect(odometer, &QorOdometer::animatingChanged, [&](bool animating) {
        if (!animating) odometerLoop.quit();
    });
    QTimer::singleShot(10000, &odometerLoop, &QEventLoop::quit);
    odometer->setValue(42);
    if (odometer->isAnimating()) odometerLoop.exec();
    // The odometer arrived if it shows exactly "42" and is no longer animating.
    const bool rolled = odometer->text() == QLatin1String("42") && !odometer->isAnimating();
    std::printf("odometer %s, %s\n", qPrintable(odometer->text()),
                rolled ? "arrived" : "did not arrive");
    // Exits 0 only if both the wheel and the odometer arrived.
    return ok && rolled ? 0 : 1;
}
