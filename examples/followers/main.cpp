// A social profile's numbers in a plain Qt window: followers in compact notation, whose unit
// rolls from K to M as the count passes 999.9K, the size of an upload through
// QLocale::formattedDataSize, and a 12-hour clock whose marker turns at noon.
//
//   qorwheel-followers-example              the window, its numbers changing every 1.6 s
//   qorwheel-followers-example --check      drives the window, exits 0 when every check holds
//   qorwheel-followers-example --record F   plays the changes once and writes them to F as an
//                                           animated PNG
#include <QorWheel/QorOdometer.h>

#include "SceneExample.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double Minute = 60;
constexpr double Hour = 60 * Minute;

// The values that the window steps through; the clock in seconds since midnight.
struct Scene
{
    double followers, upload, clock;
};
const std::array<Scene, 5> Scenes = {{
    {998700, 1000, 11 * Hour + 58 * Minute},
    {999800, 1536, 11 * Hour + 59 * Minute},
    {1000400, 1.5 * 1024 * 1024, 12 * Hour},
    {1234567, 734003200, 12 * Hour + 59 * Minute},
    {2500000, 3.2e9, 13 * Hour},
}};
constexpr int SceneMs = 1600;

class Window : public QWidget
{
public:
    Window()
    {
        setWindowTitle(QStringLiteral("QorOdometer notations"));
        setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        auto* grid = new QGridLayout(this);
        grid->setHorizontalSpacing(24);
        const auto add = [&](const QString& caption) {
            auto* odometer = new QorOdometer(this);
            QFont font = odometer->font();
            font.setPointSize(22);
            odometer->setFont(font);
            odometer->setDuration(900);
            const int row = grid->rowCount();
            grid->addWidget(new QLabel(caption, this), row, 0);
            grid->addWidget(odometer, row, 1);
            return odometer;
        };

        // 1 234 567 as 1.2M: one decimal of the scaled number, the unit a place of its own.
        followers = add(QStringLiteral("Followers (compact)"));
        followers->setNotation(QorRolling::Compact);
        followers->setDecimals(1);

        // The units are Qt's own; the number before them rolls.
        upload = add(QStringLiteral("Uploaded (IEC sizes)"));
        upload->setNotation(QorRolling::DataSizeIec);
        upload->setDecimals(2);

        // A 12-hour time of day: the hours roll 11, 12, 1 and the marker turns at noon.
        clock = add(QStringLiteral("Local time (12-hour)"));
        clock->setTimeFormat(QStringLiteral("h:mm AP"));
        clock->setFace(QorOdometer::SplitFlap);

        grid->setColumnStretch(1, 1);
        // Room for the widest scene, so that the window keeps its size as the numbers change.
        QSize widest;
        for (std::size_t i = 0; i < Scenes.size(); ++i) {
            play(i, false);
            widest = widest.expandedTo(sizeHint());
        }
        resize(widest + QSize(24, 0));
        setMinimumSize(size());
        play(0, false);
    }

    // Shows scene i; without animation, at once.
    void play(std::size_t i, bool animated = true)
    {
        const Scene& scene = Scenes[i % Scenes.size()];
        for (QorOdometer* odometer : all())
            odometer->setAnimated(animated);
        followers->setValue(scene.followers);
        upload->setValue(scene.upload);
        clock->setValue(scene.clock);
    }

    std::vector<QorOdometer*> all() const { return {followers, upload, clock}; }
    bool resting() const
    {
        for (QorOdometer* odometer : all())
            if (odometer->isAnimating()) return false;
        return true;
    }

    QorOdometer* followers;
    QorOdometer* upload;
    QorOdometer* clock;
};

using Example::Check;

// What odometer shows at every turn of the event loop until its roll has settled; nothing if it
// never does.
QStringList Watch(QorOdometer* odometer)
{
    QStringList seen;
    const bool settled = QTest::qWaitFor(
        [&] {
            seen << odometer->shownText();
            return !odometer->isAnimating();
        },
        5000);
    return settled ? seen : QStringList();
}

bool AllMatch(const QStringList& seen, const char* pattern)
{
    const QRegularExpression expression(QString::fromLatin1(pattern));
    for (const QString& shown : seen)
        if (!expression.match(shown).hasMatch()) return false;
    return !seen.isEmpty();
}

int RunCheck(QApplication& app, Window& window)
{
    QTimer::singleShot(20000, &app, [] {
        std::printf("FAILED: timed out\n");
        std::exit(1);
    });
    Check(window.followers->text() == QStringLiteral("998.7K"), "thousands with one decimal");
    // As Qt writes it, with the locale's group separator.
    Check(window.upload->text() ==
              window.upload->locale().formattedDataSize(1000, 2, QLocale::DataSizeIecFormat),
          "bytes below a KiB");
    Check(window.clock->text() == QStringLiteral("11:58 AM"), "a morning time");

    window.play(1);
    Check(QTest::qWaitFor([&] { return window.resting(); }, 5000), "all settle");
    Check(window.upload->text() == QStringLiteral("1.50 KiB"), "1536 bytes as 1.50 KiB");

    // 999.8K to 1.0M: the unit rolls on its reel, and shows only units of the list.
    window.play(2);
    Check(window.followers->text() == QStringLiteral("1.0M"), "a million as 1.0M");
    const QStringList followers = Watch(window.followers);
    Check(AllMatch(followers, "^[0-9]+(\\.[0-9][KM])?$") && followers.contains("1.0M"),
          "the count reads as a number with K or M all the way");
    // 11:59 AM to 12:00 PM: the hours never read 0 or 13 on the way.
    Check(AllMatch(Watch(window.clock), "^(1[0-2]|0?[1-9]):[0-5][0-9] [AP]M$"),
          "the clock reads as a 12-hour time throughout");
    Check(window.clock->text() == QStringLiteral("12:00 PM"), "noon is 12:00 PM");
    Check(QTest::qWaitFor([&] { return window.resting(); }, 5000), "all settle again");

    window.play(4);
    Check(window.clock->text() == QStringLiteral("1:00 PM"), "12:59 on to 1:00 PM");
    Check(window.followers->text() == QStringLiteral("2.5M"), "millions");
    Check(QTest::qWaitFor([&] { return window.resting(); }, 5000), "settled at the end");
    return Example::Verdict();
}

} // namespace

int main(int argc, char* argv[])
{
    return Example::Main<Window>(argc, argv, Scenes.size(), SceneMs, &RunCheck);
}
