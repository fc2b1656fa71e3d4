// Reels in QML (Reels.qml): a clock of the time of day, a countdown in minutes and seconds on
// split flaps, and a hexadecimal register, each an Odometer item whose places roll on reels of
// their own.
//
//   qorwheel-quick-reels-example              the screen, ticking once a second
//   qorwheel-quick-reels-example --check      drives the screen, exits 0 when every check holds
//   qorwheel-quick-reels-example --record F   plays a few seconds, frame by frame on a clock of
//                                             its own, and writes them to F as an animated PNG
#include "QuickSceneExample.h"

#include <QorWheel/QorRollEnums.h>

#include <array>

namespace {

// One second of the screen: the time of day and the countdown in seconds, and the register.
struct Scene
{
    double time, secondsLeft;
    int reg;
};
constexpr double Midnight = 24 * 60 * 60;
constexpr std::array<Scene, 5> Scenes = {{
    {Midnight - 3, 62, 0x00fe},
    {Midnight - 2, 61, 0x00ff},
    {Midnight - 1, 60, 0x0100},
    {Midnight, 59, 0xbeef},
    {Midnight + 1, 58, 0xffff},
}};

void Play(QObject* reels, std::size_t i)
{
    const Scene& scene = Scenes[i % Scenes.size()];
    reels->setProperty("time", scene.time);
    reels->setProperty("secondsLeft", scene.secondsLeft);
    reels->setProperty("register", scene.reg);
}

using Example::All;
using Example::Check;

int RunCheck(const Example::Screen& screen)
{
    Check(screen.text("clock") == QStringLiteral("23:59:57"), "a time of day");
    Check(screen.text("countdown") == QStringLiteral("01:02"), "62 s as minutes and seconds");
    Check(screen.text("register") == QStringLiteral("0x00fe"), "a register in base 16");
    Check(screen.reading("countdown")->property("face").toInt() == QorRolling::SplitFlap,
          "the countdown on split flaps");
    for (const char* name : {"clock", "countdown", "register"})
        Check(Example::Inked(screen.grab(screen.reading(name))), "every reel is drawn");

    screen.play(1);
    Check(screen.settles(), "all settle");
    screen.play(2);
    Check(screen.settles(), "all settle again");

    // 23:59:59 to 24:00:00: on to 00:00:00, never back through the day; and 1:00 to 0:59.
    screen.play(3);
    Check(screen.text("clock") == QStringLiteral("00:00:00"), "midnight is 00:00:00");
    Check(screen.text("register") == QStringLiteral("0xbeef"), "hex digits above 9 are letters");
    const auto seen = Example::WatchAll({screen.reading("clock"), screen.reading("countdown")});
    const Example::Seen& clock = seen[0];
    const Example::Seen& countdown = seen[1];
    Check(clock.size() > 2 && All(clock, [](double v) { return v >= Midnight - 1 || v == 0; }),
          "the clock rolls on past midnight");
    Check(countdown.size() > 2 && All(countdown, [](double v) { return v >= 59 && v <= 60; }) &&
              countdown.back().second == QStringLiteral("00:59"),
          "the countdown crosses 01:00 to 00:59");
    Check(screen.settles(), "settled at the end");
    return Example::Verdict();
}

} // namespace

int main(int argc, char* argv[])
{
    const Example::Scenes scenes{Scenes.size(), 1000, 600, &Play};
    return Example::QuickMain(argc, argv, "qrc:/Reels/Reels.qml", "QorWheel reels", scenes,
                              &RunCheck);
}
