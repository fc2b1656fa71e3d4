// Reels per place: bases, durations and wrapping displays, and what a frame reads as.
#include <QorWheel/QorRollModel.h>

#include "FrameText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Direction = QorRoll::Direction;
using Options = QorRoll::Options;

// The parts of a number format that these tests vary. Brace order matters: {16} sets only the
// base, {10, "m:ss"} a base and a time format, {10, "", true, 6} six wrapping places, and a fifth
// value sets the decimals.
struct Display
{
    int base = 10;
    const char* time = "";
    bool wrapping = false;
    int digitCount = 1;
    int decimals = 0;
};

// Fixes the locale to US English, so the expected texts do not depend on the machine's locale.
// Every other field is copied from the display as given.
QorNumberFormat formatOf(const Display& display)
{
    QorNumberFormat format;
    format.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    format.integerBase = display.base;
    format.timeFormat = QString::fromLatin1(display.time);
    format.wrapping = display.wrapping;
    format.digitCount = display.digitCount;
    format.decimals = display.decimals;
    return format;
}

// Starts from a display already standing at `from` and rolls it to `to`. The tests then read the
// result at a progress from 0 to 1 through frame, shownText or shownValue.
QorRoll roll(double from, double to, Options options, const Display& display)
{
    return QorRoll::settled(from, formatOf(display)).rollTo(to, 1, options);
}

// Wrapping keeps only the places a display has: 1234567 in six places shows "234567", and -1 shows
// "999999". Without an hour field, minutes are not capped, so 3725 s in mm:ss is "62:05". With
// wrapping, the hour drops away and leaves "02:05".
TEST(Reel, WritesEachDisplay)
{
    struct Case
    {
        double value;
        Display display;
        const char* expected;
    };
    const Case cases[] = {
        {255, {16}, "ff"},
        {-255, {16}, "-ff"},
        {5, {2, "", false, 8}, "00000101"},
        {35.4, {36}, "z"},
        {1e20, {36}, "l3r41ifs0q5ts"},
        {0, {16}, "0"},
        {-0.2, {16}, "0"},
        {3725, {10, "mm:ss"}, "62:05"},
        {59, {10, "m:ss"}, "0:59"},
        {3725, {10, "h:mm:ss"}, "1:02:05"},
        {-3725, {10, "hh:mm:ss"}, "-01:02:05"},
        {3725.0625, {10, "h:mm:ss.zzz"}, "1:02:05.063"},
        {89.6, {10, "h:mm"}, "0:01"},
        {59.5, {10, "m:ss"}, "1:00"},
        {1000000, {10, "", true, 6}, "000000"},
        {1234567, {10, "", true, 6}, "234567"},
        {-1, {10, "", true, 6}, "999999"},
        {-0.2, {10, "", true, 2, 1}, "99.8"},
        {257, {16, "", true, 2}, "01"},
        {90000, {10, "hh:mm", true}, "01:00"},
        {-60, {10, "h:mm:ss", true}, "23:59:00"},
        {3725, {10, "mm:ss", true}, "02:05"},
        {-0.2, {10, "ss.zzz", true}, "59.800"},
    };
    for (const Case& c : cases) {
        const QorNumberFormat format = formatOf(c.display);
        SCOPED_TRACE(testing::Message()
                     << c.value << " base " << c.display.base << " " << c.display.time);
        EXPECT_EQ(QorNumberText::format(c.value, format).toString(),
                  QString::fromLatin1(c.expected));
        // Once settled, the screen reads as the text and as the value the format shows.
        const QorRoll rest = QorRoll::settled(c.value, format);
        EXPECT_EQ(rest.shownText(1), QString::fromLatin1(c.expected));
        // The value is compared with format.shown rather than c.value, because a display can round
        // or wrap: -0.2 in hex shows "0", and -1 in six wrapping places shows 999999.
        EXPECT_EQ(rest.shownValue(1), format.shown(c.value));
    }
}

// Good formats keep the fields in order h, m, s and then a three-digit fraction after a dot. Their
// separators are colons, spaces or U+2236 RATIO. Bad ones repeat or reorder fields, use a single m
// after hours, have stray text or trail a separator.
TEST(Reel, ReadsTimeFormats)
{
    for (const char* good :
         {"mm:ss", "m:ss", "h:mm:ss", "hh:mm:ss.zzz", "ss.zzz", "h:mm", "s", "hh mm", "h\u2236mm"})
        EXPECT_TRUE(QorNumberFormat::isTimeFormat(QString::fromUtf8(good))) << good;
    for (const char* bad :
         {"", ":", "hh:ss", "mm:hh", "h:m:ss", "hhh", "mm:ss:zzz:", "mm:ss.z", "zzz", "mmss",
          "T mm:ss", "mm:ss'", "mm:ss.zzzz", "h:mm:ss 1", "mm:ss ap", "ss:mm"})
        EXPECT_FALSE(QorNumberFormat::isTimeFormat(QString::fromLatin1(bad))) << bad;
}

// One sampled frame: a roll from `from` to `to`, read at `progress` (0 at the start, 1 at the end)
// and expected to describe as `expected`.
struct FrameCase
{
    double from;
    double to;
    Options options;
    qreal progress;
    Display display;
    const char* expected;
};

void expectFrames(std::initializer_list<FrameCase> cases)
{
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " at " << c.progress
                                        << " base " << c.display.base << " " << c.display.time);
        // Compares the text that describe gives for the frame's columns, so each case states every
        // column at once.
        EXPECT_EQ(describe(roll(c.from, c.to, c.options, c.display).frame(c.progress)), c.expected);
    }
}

// Under Down, 0xa to 0xc goes the long way round: 14 steps through sixteen values. Halfway is 7
// steps below 0xa, which is 3.
TEST(Reel, TurnsEachPlaceRoundItsOwnReel)
{
    // The second option is the counting flag. Here it is on under Auto, and it is off for shortest
    // and down.
    const Options counting{Direction::Auto, true};
    const Options shortest{Direction::Shortest, false};
    const Options down{Direction::Down, false};
    const Display hex{16};
    const Display clock{10, "m:ss"};
    expectFrames({
        {0xfe, 0x102, counting, 0.375, hex, "0/1@0.50[w0.50] f/0@0.50 f/0@0.50"},
        {0x102, 0xfe, counting, 0.625, hex, "1/0@-0.50[w0.50] 0/f@-0.50 0/f@-0.50"},
        {1, 0xf, shortest, 0.25, hex, "1/0@-0.50"},
        {0xa, 0xc, down, 0.5, hex, "3"}, // down round all sixteen
        // A clock carries at 60: the tens of seconds never pass 5.
        {59, 60, counting, 0.5, clock, "0/1@0.50 : 5/0@0.50 9/0@0.50"},
        {60, 59, counting, 0.5, clock, "1/0@-0.50 : 0/5@-0.50 0/9@-0.50"},
        {50, 70, shortest, 0.5, clock, "0/1@0.50 : 0 0"},
        {10, 50, down, 0.75, clock, "0 : 0/5@-0.50 0"},
        {119, 121, counting, 0.5, clock, "2 : 0 0"},
        // A day's hours wrap at 24; their tens turn only where their digit changes.
        {86399,
         86400,
         counting,
         0.5,
         {10, "hh:mm:ss", true},
         "2/0@0.50 3/0@0.50 : 5/0@0.50 9/0@0.50 : 5/0@0.50 9/0@0.50"},
        {0,
         86399,
         counting,
         0.5,
         {10, "hh:mm:ss", true},
         "0/2@-0.50 0/3@-0.50 : 0/5@-0.50 0/9@-0.50 : 0/5@-0.50 0/9@-0.50"},
        {(9 * 60 + 59) * 60,
         10 * 3600,
         counting,
         0.5,
         {10, "h:mm", true},
         "0/1@0.50[w0.50] 9/0@0.50 : 5/0@0.50 9/0@0.50"},
        {(23 * 60 + 59) * 60,
         0,
         counting,
         0.5,
         {10, "h:mm", true},
         "2/0@0.50[w0.50] 3/0@0.50 : 5/0@0.50 9/0@0.50"},
        {3 * 3600, 4 * 3600, shortest, 0.5, {10, "hh:mm", true}, "0 3/4@0.50 : 0 0"},
        {20 * 3600, 3 * 3600, shortest, 0.5, {10, "hh:mm", true}, "2/0@0.50 3/0@0.50 : 0 0"},
    });
}

// Every frame of a clock crossing a minute shows only symbols its reels hold: 0-5 for the tens
// of minutes and of seconds, 0-9 elsewhere.
TEST(Reel, ShowsOnlyWhatEachReelHoldsInEveryFrame)
{
    // A roll whose every frame, in every direction and with counting on or off, must keep each
    // digit within its reel.
    struct Case
    {
        double from;
        double to;
        const char* format;
        bool wrapping = false; // a time of day
    };
    const Case cases[] = {
        {599, 600, "m:ss"},
        {60, 59, "m:ss"},
        {599, 600, "mm:ss"},
        {3599, 3600, "h:mm:ss"},
        {3600, 3599, "h:mm:ss"},
        {0, 3600 * 12, "hh:mm:ss"},
        {59.999, 60, "ss.zzz"},
        {61, 1, "m:ss"},
        {-1, 1, "m:ss"},
        {86399, 0, "hh:mm:ss", true},
        {0, 86399, "hh:mm:ss", true},
        {9 * 3600, 20 * 3600 + 5, "h:mm:ss", true},
        {3599, 0, "mm:ss", true},
    };
    // 13 cases, times 2 counting settings, times 4 directions, each sampled at 51 frames.
    for (const Case& c : cases)
        for (bool counting : {false, true})
            for (Direction direction :
                 {Direction::Auto, Direction::Up, Direction::Down, Direction::Shortest}) {
                SCOPED_TRACE(testing::Message()
                             << c.from << " -> " << c.to << " " << c.format << " counting "
                             << counting << " " << int(direction));
                const QorRoll r =
                    roll(c.from, c.to, {direction, counting}, {10, c.format, c.wrapping});
                // The steps sample the progress at 0, 0.02, and so on up to 1, so the ends are
                // included.
                for (int step = 0; step <= 50; ++step) {
                    const QVector<QorRollColumn> columns = r.frame(step / 50.0);
                    // The tens of minutes and seconds stand right after a colon; the tens of a
                    // day's hours, two places before the first.
                    const qsizetype firstColon = std::find_if(columns.begin(), columns.end(),
                                                              [](const QorRollColumn& column) {
                                                                  return column.glyph == u':';
                                                              }) -
                                                 columns.begin();
                    for (qsizetype i = 0; i < columns.size(); ++i) {
                        const QorRollColumn& column = columns[i];
                        if (!column.glyph.isDigit()) continue;
                        // A digit straight after a colon is the tens of minutes or seconds, so it
                        // holds only 0 to 5.
                        const bool sixty = i > 0 && columns[i - 1].glyph == QLatin1Char(':');
                        // Only a wrapping format that starts with hours has a tens-of-hours place,
                        // and that place is capped at 2.
                        const bool dayTens =
                            c.format[0] == 'h' && c.wrapping && i == firstColon - 2;
                        const int last = sixty ? 5 : dayTens ? 2 : 9;
                        EXPECT_LE(column.glyph.digitValue(), last) << describe(columns);
                        EXPECT_LE(column.incoming.digitValue(), last) << describe(columns);
                        // QChar::digitValue gives -1 for a character that is not a digit, so this
                        // also rejects a blank or non-digit incoming symbol.
                        EXPECT_GE(column.incoming.digitValue(), 0) << describe(columns);
                    }
                }
            }
}

// A display of fixed places wraps: a count runs forwards through zero under Up, and the shorter
// way round under Auto.
TEST(Reel, WrapsRoundAFixedNumberOfPlaces)
{
    // Six places that wrap: 999999 is followed by 000000.
    const Display odometer{10, "", true, 6};
    // Up from 999990 to 0 counts 10 forward, so halfway shows 999995. Down goes back 999990 steps,
    // so halfway is 499995. From 5 to 999995, Auto takes the 10 steps down through zero and is at
    // 000000 halfway. Up climbs 999990 steps instead and shows 500000.
    expectFrames({
        {999990, 0, {Direction::Up, true}, 0.5, odometer, "9 9 9 9 9 5"},
        {999990,
         0,
         {Direction::Up, true},
         0.95,
         odometer,
         "9/0@0.50 9/0@0.50 9/0@0.50 9/0@0.50 9/0@0.50 9/0@0.50"},
        {999990,
         0,
         {Direction::Auto, true},
         0.95,
         odometer,
         "9/0@0.50 9/0@0.50 9/0@0.50 9/0@0.50 9/0@0.50 9/0@0.50"},
        {999990, 0, {Direction::Down, true}, 0.5, odometer, "4 9 9 9 9 5"},
        {5, 999995, {Direction::Auto, true}, 0.5, odometer, "0 0 0 0 0 0"},
        {5, 999995, {Direction::Up, true}, 0.5, odometer, "5 0 0 0 0 0"},
        {999999,
         0,
         {Direction::Auto, false},
         0.5,
         odometer,
         "9/0@0.50 9/0@0.50 9/0@0.50 9/0@0.50 9/0@0.50 9/0@0.50"},
        {0xff, 0x100, {Direction::Auto, true}, 0.5, {16, "", true, 2}, "f/0@0.50 f/0@0.50"},
    });
    // Counting on past the wrap, and back, keeps the display's places.
    const QorNumberFormat format = formatOf(odometer);
    // Rolls forward across the wrap to 0 and then starts a second roll from there.
    const QorRoll on = QorRoll::settled(999990, format).rollTo(0, 1, {Direction::Up, true});
    // From 0 to 999998, the shorter way is down by 2, so halfway reads 999999 in all six places.
    const QorRoll back = on.rollTo(999998, 1, {Direction::Auto, true});
    EXPECT_EQ(describe(back.frame(0.5)), "9 9 9 9 9 9");
    // Once settled, the text keeps all six places.
    EXPECT_EQ(back.shownText(1), QStringLiteral("999998"));
}

// What is on screen mid-roll: the symbol that fills more of each place.
TEST(Reel, ReadsWhatIsOnScreen)
{
    // A roll read mid-way: the text and the value the screen shows at `progress`.
    struct Case
    {
        double from;
        double to;
        Options options;
        qreal progress;
        Display display;
        const char* text;
        double value;
    };
    const Options counting{Direction::Auto, true};
    const Options plain{Direction::Auto, false};
    // 192 to 208 while counting moves 16, so at 0.25 it stands at 196. At 0.28125 it stands at
    // 196.5 and reads 197. From 99 to 100, the reading stays at 99 until past halfway.
    const Case cases[] = {
        {192, 208, counting, 0.25, {}, "196", 196},
        {192, 208, counting, 0.28125, {}, "197", 197},
        {99, 100, counting, 0.25, {}, "99", 99},
        {99, 100, counting, 0.75, {}, "100", 100},
        {12, 15, plain, 0.4, {}, "13", 13},
        {-5, 5, plain, 0.25, {}, "-5", -5},
        {-5, 5, plain, 0.75, {}, "5", 5},
        {59, 61, counting, 0.5, {10, "m:ss"}, "1:00", 60},
        {1.25, 1.75, counting, 0.5, {10, "", false, 1, 2}, "1.50", 1.5},
        {0xfe, 0x102, counting, 0.5, {16}, "100", 0x100},
        {999990, 0, {Direction::Up, true}, 0.99, {10, "", true, 6}, "000000", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " at " << c.progress);
        const QorRoll r = roll(c.from, c.to, c.options, c.display);
        EXPECT_EQ(r.shownText(c.progress), QString::fromLatin1(c.text))
            << describe(r.frame(c.progress));
        EXPECT_DOUBLE_EQ(r.shownValue(c.progress), c.value);
        // At the end of a roll, the shown text and value are the roll's own text and value.
        EXPECT_EQ(r.shownText(1), r.text().toString());
        EXPECT_EQ(r.shownValue(1), r.value());
    }
}

} // namespace
