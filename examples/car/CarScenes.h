// The drive that both car dashboards show, the widget one and the QML one: the odometer rolls
// past 999999 to 000000, the trip counts tenths, and the clock turns past midnight.
#pragma once

#include <array>

namespace Car {

// One reading of the car; the clock in seconds since midnight, past 24 h on the next day.
struct Scene
{
    double distance, trip, clock;
};

constexpr double Minute = 60;
constexpr double Hour = 60 * Minute;

inline constexpr std::array<Scene, 4> Scenes = {{
    {999997, 87.4, 23 * Hour + 58 * Minute},
    {999998, 88.6, 23 * Hour + 59 * Minute},
    {1000000, 90.3, 23 * Hour + 59 * Minute},
    {1000001, 91.2, 24 * Hour},
}};
constexpr int SceneMs = 1300;
// A roll lasts 900 ms, so that each scene rests a moment before the next one.
constexpr int RollMs = 900;

} // namespace Car
