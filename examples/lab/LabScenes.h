// What both lab instruments measure, the widget one and the QML one: a bench supply's voltage
// that swings through zero to negative, its current, and a probe's temperature below freezing.
#pragma once

#include <array>

namespace Lab {

struct Scene
{
    double volts, amps, celsius;
};

inline constexpr std::array<Scene, 5> Scenes = {{
    {12.34, 0.125, 21.5},
    {3.07, 0.480, 4.2},
    {-0.56, 1.250, -3.8},
    {-7.89, 0.062, -12.0},
    {0.25, 0.000, 18.6},
}};
constexpr int SceneMs = 1300;
constexpr int RollMs = 700;

} // namespace Lab
