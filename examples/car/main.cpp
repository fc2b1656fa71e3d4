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
#include <QGridLayout>
#include <QLabel>

#include <vector>

namespace {

class Window : public QWidget
{
public:
    Window()
    {
        setWindowTitle(QStringLiteral("QorOdometer dashboard"));
        setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QPalette dark = palette();
        dark.setColor(QPalette::Window, QColor(0x12, 0x16, 0x1c));
        dark.setColor(QPalette::WindowText, QColor(0x8a, 0x96, 0xa8));
        setPalette(dark);
        setAutoFillBackground(true);
        auto* grid = new QGridLayout(this);
        grid->setHorizontalSpacing(20);
        grid->setVerticalSpacing(14);
        grid->setContentsMargins(20, 16, 20, 16);

        // Past 999999 it shows 000000 again, counting on the short way round.
        odometer = add(grid, QStringLiteral("ODOMETER"), "odometer");
        odometer->setDigitCount(6);
        odometer->setWrapping(true);
        odometer->setCounting(true);
        odometer->setSuffix(QStringLiteral(" km"));

        // Every tenth passes; the tenths in the colour of a trip meter's last wheel.
        trip = add(grid, QStringLiteral("TRIP"), "trip");
        trip->setDecimals(1);
        trip->setCounting(true);
        trip->setSuffix(QStringLiteral(" km"));
        trip->setFractionColor(QColor(0xff, 0x9a, 0x3c));

        // A time of day: 24:00 is 00:00, reached by rolling on.
        clock = add(grid, QStringLiteral("CLOCK"), "clock");
        clock->setTimeFormat(QStringLiteral("hh:mm"));
        clock->setWrapping(true);

        grid->setColumnStretch(1, 1);
        for (std::size_t i = 0; i < Car::Scenes.size(); ++i)
            play(i, false);
        resize(sizeHint());
        setMinimumSize(size());
        play(0, false);
    }

    // Shows scene i; without animation, at once.
    void play(std::size_t i, bool animated = true)
    {
        const Car::Scene& scene = Car::Scenes[i % Car::Scenes.size()];
        for (QorOdometer* reading : all())
            reading->setAnimated(animated);
        odometer->setValue(scene.distance);
        trip->setValue(scene.trip);
        clock->setValue(scene.clock);
    }

    std::vector<QorOdometer*> all() const { return {odometer, trip, clock}; }
    bool resting() const
    {
        for (QorOdometer* reading : all())
            if (reading->isAnimating()) return false;
        return true;
    }

    QorOdometer* odometer;
    QorOdometer* trip;
    QorOdometer* clock;

private:
    // A caption and a drum beside it, in light digits on the dashboard's dark; name is what the
    // check finds it by.
    QorOdometer* add(QGridLayout* grid, const QString& caption, const char* name)
    {
        auto* reading = new QorOdometer(this);
        reading->setObjectName(QLatin1String(name));
        reading->setFace(QorOdometer::Drum);
        reading->setDuration(Car::RollMs);
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(30);
        reading->setFont(font);
        QPalette light = reading->palette();
        light.setColor(QPalette::WindowText, QColor(0xe8, 0xed, 0xf4));
        reading->setPalette(light);
        reading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(reading, row, 1);
        return reading;
    }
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
