// The checks that both lab instruments pass, the widget one and the QML one.
#pragma once

#include "ExampleCheck.h"
#include "LabScenes.h"

#include <QorWheel/QorRollEnums.h>

#include <algorithm>
#include <map>
#include <vector>

namespace Lab {

// Expects the screen to start on scene 0 (12.34, 0.125, 21.5), plays every other scene in order,
// and returns Example::Verdict() as the exit code.
inline int RunCheck(const Example::Screen& screen)
{
    using Example::Check;
    Check(screen.text("volts") == QStringLiteral("12.34 V"), "two decimals of a volt");
    Check(screen.text("amps") == QStringLiteral("0.125 A"), "three decimals of an ampere");
    Check(screen.text("celsius") == QStringLiteral("21.5 °C"), "a temperature in tenths");
    for (const char* name : {"volts", "amps", "celsius"}) {
        QObject* reading = screen.reading(name);
        const QImage drawn = screen.grab(reading);
        const QColor off = reading->property("segmentOffColor").value<QColor>();
        // A segment face must draw more than 50 pixels near its ink colour and more than 50 within
        // a tolerance of 8 of its unlit colour, so both lit and unlit segments are painted.
        Check(reading->property("face").toInt() == QorRolling::Segment &&
                  Example::PixelsNear(drawn, Example::InkColour(reading)) > 50 &&
                  Example::PixelsNear(drawn, off, 8) > 50,
              "lit segments and unlit ones, each in its colour");
    }

    // The widths that voltage and temperature ask for, by sign: the reserve holds two integer
    // places, so 12.34 and 3.07 ask for one width, -0.56 and -7.89 for another.
    std::map<std::pair<QString, bool>, std::vector<int>> widths;
    // Records each reading's natural width under the key of its name and the sign of its value.
    const auto measure = [&] {
        for (const char* name : {"volts", "celsius"}) {
            QObject* reading = screen.reading(name);
            const bool negative = reading->property("value").toDouble() < 0;
            widths[{QLatin1String(name), negative}].push_back(Example::NaturalWidth(reading));
        }
    };
    measure();
    // Starts at 1 because scene 0 is already on screen and was measured just above.
    for (std::size_t i = 1; i < Scenes.size(); ++i) {
        screen.play(i);
        const auto volts = Example::Watch(screen.reading("volts"));
        Check(!volts.empty() && screen.settles(), "all settle");
        measure();
        // Scene 3 is {-7.89, 0.062, -12.0}, the most negative voltage and temperature.
        if (i == 3) {
            Check(screen.text("volts") == QStringLiteral("-7.89 V"), "a negative voltage");
            Check(screen.text("celsius") == QStringLiteral("-12.0 °C"), "below freezing");
        }
    }
    bool steady = true;
    for (const auto& [reading, seen] : widths)
        steady = steady && std::equal(seen.begin() + 1, seen.end(), seen.begin());
    // Volts and celsius are both negative in scenes 2 and 3 and positive elsewhere, which gives 2
    // names × 2 signs = 4 keys.
    Check(steady && widths.size() == 4, "the reserved places keep each sign's width");
    return Example::Verdict();
}

} // namespace Lab
