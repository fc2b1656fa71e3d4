// Puts a wheel in a window, sets a value and waits until it has rolled there; exits 0 when it
// arrived.
#include "WindowsNames.h"

#include <QorWheel/QorWheel.h>
#include <QorWheel/QorWheelVersion.h>

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QTimer>

#include <cstdio>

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
    wheel->SetSpinDelay(0);
    window.show();

    QEventLoop loop;
    bool arrived = false;
    QObject::connect(wheel, &TQorWheel::spinningChanged, [&](bool Spinning) {
        arrived = !Spinning;
        if (arrived) loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    wheel->SetValue(1234);
    if (wheel->Spinning()) loop.exec();

    const bool ok = arrived && wheel->Value() == 1234 && !wheel->Spinning();
    std::printf("value %d, %s\n", wheel->Value(), ok ? "arrived" : "did not arrive");
    return ok ? 0 : 1;
}
