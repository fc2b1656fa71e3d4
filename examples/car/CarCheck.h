// The checks that both car dashboards pass, the widget one and the QML one.
#pragma once

#include "CarScenes.h"
#include "ExampleCheck.h"

#include <QorWheel/QorRollEnums.h>

namespace Car {

// Runs the car checks against a screen that starts at scene 0, then plays scenes 1 to 3 in turn
// and returns Example::Verdict(); each check after a play relies on the scenes before it, so the
// order is fixed.
inline int RunCheck(const Example::Screen& screen)
{
    using Example::All;
    using Example::Check;
    using Example::Saw;
    Check(screen.text("odometer") == QStringLiteral("999997 km"), "six places on the odometer");
    Check(screen.text("trip") == QStringLiteral("87.4 km"), "the trip in tenths");
    // Scene 0's clock is 23 × 3600 + 58 × 60 = 86280 seconds, which hh:mm shows as 23:58.
    Check(screen.text("clock") == QStringLiteral("23:58"), "the clock in hours and minutes");
    for (const char* name : {"odometer", "trip", "clock"}) {
        QObject* reading = screen.reading(name);
        Check(reading->property("face").toInt() == QorRolling::Drum &&
                  Example::Inked(screen.grab(reading)),
              "every reading is drawn on a drum");
    }

    // 999998 to 1000000: forwards onto 000000, never back through the whole dial.
    screen.play(1);
    // Scene 1 must settle first, so that scene 2's roll starts from 999998.
    Check(screen.settles(), "all settle");
    screen.play(2);
    // 1000000 on six wrapping places gives a value of 0.
    Check(screen.reading("odometer")->property("value").toDouble() == 0 &&
              screen.text("odometer") == QStringLiteral("000000 km"),
          "the odometer wraps round six places");
    const auto odometer = Example::Watch(screen.reading("odometer"));
    Check(All(odometer, [](double v) { return v >= 999998 || v == 0; }) &&
              Saw(odometer, QStringLiteral("999999 km")),
          "it counts on through 999999 to 000000");
    Check(screen.settles(), "all settle at 000000");

    // 90.3 to 91.2 counting: every tenth passes, 90.9 and 91.0 among them.
    screen.play(3);
    const auto trip = Example::Watch(screen.reading("trip"));
    Check(Saw(trip, QStringLiteral("90.9 km")) && Saw(trip, QStringLiteral("91.0 km")) &&
              All(trip, [](double v) { return v >= 90.3 && v <= 91.2; }),
          "the trip counts tenths");
    Check(screen.settles(), "all settle again");
    // Scene 3's clock is 24 × 3600 = 86400 seconds, past a day, so the wrapping clock reads 00:00.
    Check(screen.text("clock") == QStringLiteral("00:00"), "midnight is 00:00");
    return Example::Verdict();
}

} // namespace Car
