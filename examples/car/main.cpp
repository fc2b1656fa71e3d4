// A car's dashboard in a plain Qt window, every reading on a Drum face: the odometer that wraps
// round six places, the trip in tenths of a kilometre and a clock that turns past midnight.
// examples/car/Car.qml is the same dashboard in QML.
//
//   qorwheel-car-example              the window, a new reading every 1.3 s
//   qorwheel-car-example --check      drives the window, exits 0 when every check holds
//   qorwheel-car-example --record F   plays the drive once and writes it to F as an animated PNG
#include <QorWheel/QorOdometer.h>

#include "CarCheck.h"
#include "SceneExample.h"

#include <QApplication>

namespace {

class Window : public Example::ReadingsPanel
{
public:
    Window()
        : ReadingsPanel(QStringLiteral("QorOdometer dashboard"), QColor(0x12, 0x16, 0x1c),
                        QColor(0x8a, 0x96, 0xa8))
    {
        const QColor light(0xe8, 0xed, 0xf4);
        // Past 999999 it shows 000000 again, counting on the short way round.
        odometer =
            add(QStringLiteral("ODOMETER"), "odometer", QorOdometer::Drum, light, Car::RollMs);
        odometer->setDigitCount(6);
        odometer->setWrapping(true);
        odometer->setCounting(true);
        odometer->setSuffix(QStringLiteral(" km"));

        // Every tenth passes; the tenths in the colour of a trip meter's last wheel.
        trip = add(QStringLiteral("TRIP"), "trip", QorOdometer::Drum, light, Car::RollMs);
        trip->setDecimals(1);
        trip->setCounting(true);
        trip->setSuffix(QStringLiteral(" km"));
        trip->setFractionColor(QColor(0xff, 0x9a, 0x3c));

        // A time of day: 24:00 is 00:00, reached by rolling on.
        clock = add(QStringLiteral("CLOCK"), "clock", QorOdometer::Drum, light, Car::RollMs);
        clock->setTimeFormat(QStringLiteral("hh:mm"));
        clock->setWrapping(true);

        for (QorOdometer* reading : {odometer, trip, clock})
            reading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        fit(Car::Scenes.size());
    }

    // Shows scene i; without animation, at once.
    void play(std::size_t i, bool animated = true) override
    {
        const Car::Scene& scene = Car::Scenes[i % Car::Scenes.size()];
        setAnimated(animated);
        odometer->setValue(scene.distance);
        trip->setValue(scene.trip);
        clock->setValue(scene.clock);
    }

private:
    QorOdometer* odometer;
    QorOdometer* trip;
    QorOdometer* clock;
};

int RunCheck(QApplication& app, Window& window)
{
    Example::FailAfterDeadline(app);
    return Car::RunCheck(Example::WidgetScreen(window));
}

} // namespace

int main(int argc, char* argv[])
{
    return Example::Main<Window>(argc, argv, Car::Scenes.size(), Car::SceneMs, &RunCheck);
}
