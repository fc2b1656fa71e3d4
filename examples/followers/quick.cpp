// The followers and the 12-hour clock on the QML Odometer item (Followers.qml).
//
//   qorwheel-quick-followers-example                the screen, a new count and minute every 2 s
//   qorwheel-quick-followers-example --check        steps across 1.0M and noon, then exits 0 when
//                                                 every reading held (run offscreen as a test)
//   qorwheel-quick-followers-example --record FILE  an animated PNG, frame by frame on a clock of
//                                                 its own
#include "QuickSceneExample.h"

#include <QtCore/QRegularExpression>

#include <array>

namespace {

// The count and the time of day in seconds that the screen shows at each scene: across 1.0M and
// noon, then on through 12:59 PM to 1:00 PM.
struct Scene
{
    double followers, time;
};
constexpr std::array<Scene, 4> Scenes = {{
    {999800, (11 * 60 + 59) * 60},
    {1000400, 12 * 3600},
    {1234567, (12 * 60 + 59) * 60},
    {2500000, 13 * 3600},
}};

void Play(QObject* screen, std::size_t i)
{
    const Scene& scene = Scenes[i % Scenes.size()];
    screen->setProperty("followers", scene.followers);
    screen->setProperty("time", scene.time);
}

// Whether every text seen matches pattern.
bool ReadsAs(const Example::Seen& seen, const char* pattern)
{
    const QRegularExpression expression(QString::fromLatin1(pattern));
    for (const auto& [value, text] : seen)
        if (!expression.match(text).hasMatch()) return false;
    return !seen.empty();
}

using Example::Check;

int RunCheck(const Example::Screen& screen)
{
    Check(screen.text("followers") == QStringLiteral("999.8K"), "thousands as K");
    Check(screen.text("clock") == QStringLiteral("11:59 AM"), "a morning time");
    screen.play(1);
    Check(screen.reading("followers")->property("animating").toBool(), "a new count rolls");
    const auto seen = Example::WatchAll({screen.reading("followers"), screen.reading("clock")});
    Check(ReadsAs(seen[0], "^[0-9]+(\\.[0-9][KM])?$"),
          "the count reads as a number with K or M all the way");
    Check(ReadsAs(seen[1], "^(1[0-2]|[1-9]):[0-5][0-9] [AP]M$"),
          "the clock reads as a 12-hour time all the way");
    Check(screen.text("followers") == QStringLiteral("1.0M"), "a million as 1.0M");
    Check(screen.text("clock") == QStringLiteral("12:00 PM"), "noon is 12:00 PM");
    return Example::Verdict();
}

} // namespace

int main(int argc, char* argv[])
{
    const Example::Scenes scenes{Scenes.size(), 2000, 900, &Play};
    return Example::QuickMain(argc, argv, "qrc:/Followers/Followers.qml", "QorWheel followers",
                              scenes, &RunCheck);
}
