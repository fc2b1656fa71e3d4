// Five instruments in a plain Qt window, one face and one kind of reel each: a car's odometer
// that wraps round, a departures board clock, a lab meter that goes negative, a countdown and a
// hexadecimal register.
//
//   qorwheel-instruments-example              the window, its numbers changing every 1.4 s
//   qorwheel-instruments-example --check      drives the window, exits 0 when every check holds
//   qorwheel-instruments-example --record F   plays the changes once and writes them to F as an
//                                             animated PNG
#include <QorWheel/QorOdometer.h>

#include "SceneExample.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QTest>

#include <array>
#include <vector>

namespace {

constexpr double Minute = 60;
constexpr double Hour = 60 * Minute;

// The values that the window steps through, one column per instrument; times are in seconds.
struct Scene
{
    double distance, clock, voltage, countdown, reg;
};
const std::array<Scene, 5> Scenes = {{
    {999994, 23 * Hour + 57 * Minute, 12.34, 75, 0x00fe},
    {999998, 23 * Hour + 58 * Minute, 3.07, 61, 0x00ff},
    {1000003, 23 * Hour + 59 * Minute, -0.56, 60, 0x0100},
    {1000011, 24 * Hour, -7.89, 59, 0xbeef},
    {1000019, 24 * Hour + 1 * Minute, 0.25, 30, 0xffff},
}};
constexpr int SceneMs = 1400;

class Window : public QWidget
{
public:
    Window()
    {
        setWindowTitle(QStringLiteral("QorOdometer instruments"));
        setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        auto* grid = new QGridLayout(this);
        grid->setHorizontalSpacing(24);
        const auto add = [&](const QString& caption, QorOdometer::Face face) {
            auto* odometer = new QorOdometer(this);
            QFont font = odometer->font();
            font.setPointSize(20);
            odometer->setFont(font);
            odometer->setFace(face);
            const int row = grid->rowCount();
            grid->addWidget(new QLabel(caption, this), row, 0);
            grid->addWidget(odometer, row, 1);
            return odometer;
        };

        // Past 999999 it shows 000000 again, counting forwards the short way round.
        distance = add(QStringLiteral("Odometer (Drum, km)"), QorOdometer::Drum);
        distance->setDigitCount(6);
        distance->setWrapping(true);
        distance->setCounting(true);
        distance->setDuration(900);

        // A time of day: 24:00 is 00:00, reached by rolling on, not back through the day.
        clock = add(QStringLiteral("Departures (SplitFlap)"), QorOdometer::SplitFlap);
        clock->setTimeFormat(QStringLiteral("hh:mm"));
        clock->setWrapping(true);

        // Room for two integer places at any reading, so 12.34 to 3.07 moves nothing.
        voltage = add(QStringLiteral("Meter (Segment, V)"), QorOdometer::Segment);
        voltage->setDecimals(2);
        voltage->setReservedDigitCount(2);
        voltage->setSuffix(QStringLiteral(" V"));

        countdown = add(QStringLiteral("Countdown (Flat)"), QorOdometer::Flat);
        countdown->setTimeFormat(QStringLiteral("mm:ss"));
        countdown->setCounting(true);
        countdown->setDirection(QorOdometer::Down);
        countdown->setDuration(900);

        reg = add(QStringLiteral("Register (hex)"), QorOdometer::Flat);
        reg->setDisplayIntegerBase(16);
        reg->setDigitCount(4);
        reg->setPrefix(QStringLiteral("0x"));
        // Every place is as wide as the widest digit; a fixed-pitch font keeps a-f from floating.
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPointSize(reg->font().pointSize());
        reg->setFont(mono);

        grid->setColumnStretch(1, 1);
        // Room for the widest scene, so that the window keeps its size as the numbers change.
        for (std::size_t i = 0; i < Scenes.size(); ++i)
            play(i, false);
        resize(sizeHint() + QSize(24, 0));
        setMinimumSize(size());
        play(0, false);
    }

    // Shows scene i; without animation, at once.
    void play(std::size_t i, bool animated = true)
    {
        const Scene& scene = Scenes[i % Scenes.size()];
        for (QorOdometer* odometer : all())
            odometer->setAnimated(animated);
        distance->setValue(scene.distance);
        clock->setValue(scene.clock);
        voltage->setValue(scene.voltage);
        countdown->setValue(scene.countdown);
        reg->setValue(scene.reg);
    }

    std::vector<QorOdometer*> all() const { return {distance, clock, voltage, countdown, reg}; }
    bool resting() const
    {
        for (QorOdometer* odometer : all())
            if (odometer->isAnimating()) return false;
        return true;
    }

    QorOdometer* distance;
    QorOdometer* clock;
    QorOdometer* voltage;
    QorOdometer* countdown;
    QorOdometer* reg;
};

using Example::All;
using Example::Check;
using Example::Saw;
using Example::Watch;

int RunCheck(QApplication& app, Window& window)
{
    Example::FailAfterDeadline(app);
    Check(window.distance->text() == QStringLiteral("999994"), "six places on the drum");
    Check(window.clock->text() == QStringLiteral("23:57"), "a time of day in seconds");
    Check(window.voltage->text() == QStringLiteral("12.34 V"), "two decimals on the segments");
    Check(window.countdown->text() == QStringLiteral("01:15"), "75 s as minutes and seconds");
    Check(window.reg->text() == QStringLiteral("0x00fe"), "a register in base 16");
    bool drawn = true;
    for (QorOdometer* odometer : window.all())
        drawn = drawn && odometer->width() >= odometer->sizeHint().width() &&
                Example::Inked(odometer->grab().toImage());
    Check(drawn, "every instrument is laid out and drawn");
    const int meterWidth = window.voltage->sizeHint().width();

    window.play(1);
    Check(QTest::qWaitFor([&] { return window.resting(); }, 5000), "all settle");
    Check(window.voltage->sizeHint().width() == meterWidth,
          "the meter keeps its width from 12.34 to 3.07");

    // 999998 to 1000003: forwards across 000000, never back through the whole dial.
    window.play(2);
    Check(window.distance->value() == 3 && window.distance->text() == QStringLiteral("000003"),
          "the odometer wraps round six places");
    Check(window.voltage->text() == QStringLiteral("-0.56 V"), "a negative reading");
    const auto odometer = Watch(window.distance);
    Check(All(odometer, [](double v) { return v >= 999998 || v <= 3; }) &&
              Saw(odometer, QStringLiteral("000000")),
          "it counts on through 000000");
    Check(QTest::qWaitFor([&] { return window.resting(); }, 5000), "all settle again");

    // 1:00 to 0:59 counting down: the minute rolls back as the seconds turn to 59.
    window.play(3);
    Check(window.clock->text() == QStringLiteral("00:00"), "midnight is 00:00");
    Check(window.reg->text() == QStringLiteral("0xbeef"), "hex digits above 9 are letters");
    const auto countdown = Watch(window.countdown);
    Check(!countdown.empty() && All(countdown, [](double v) { return v >= 59 && v <= 60; }) &&
              countdown.back().second == QStringLiteral("00:59"),
          "the countdown crosses 01:00 to 00:59");
    Check(QTest::qWaitFor([&] { return window.resting(); }, 5000), "settled at the end");
    return Example::Verdict();
}

} // namespace

int main(int argc, char* argv[])
{
    return Example::Main<Window>(argc, argv, Scenes.size(), SceneMs, &RunCheck);
}
