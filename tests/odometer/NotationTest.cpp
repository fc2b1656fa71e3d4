// Compact numbers, sizes of data and 12-hour clocks: how each is written, and what its reels
// show mid-roll.
#include <QorWheel/QorRollModel.h>

#include "FrameText.h"

#include <QRegularExpression>
#include <QTime>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using Direction = QorRoll::Direction;
using Options = QorRoll::Options;

QorNumberFormat compactOf(const char* locale = "en_US", int decimals = 1,
                          QStringList units = QorNumberFormat().compactUnits)
{
    QorNumberFormat format;
    format.locale = QLocale(QString::fromLatin1(locale));
    format.decimals = decimals;
    format.notation = QorRolling::Compact;
    format.compactUnits = std::move(units);
    return format;
}

QorNumberFormat clockOf(const char* time)
{
    QorNumberFormat format;
    format.timeFormat = QString::fromLatin1(time);
    return format;
}

// The symbols that a frame's columns show and bring in, as one string per column.
QStringList symbolsOf(const QVector<QorRollColumn>& columns)
{
    QStringList symbols;
    for (const QorRollColumn& column : columns)
        symbols << QString(column.glyph) + column.incoming;
    return symbols;
}

TEST(Compact, WritesTheScaledNumberAndItsUnit)
{
    struct Case
    {
        double value;
        QorNumberFormat format;
        const char* expected;
    };
    const Case cases[] = {
        {0, compactOf(), "0"},
        {999, compactOf(), "999"},    // below the first unit: no decimals
        {999.5, compactOf(), "1.0K"}, // a whole count that rounds up to the unit
        {1000, compactOf(), "1.0K"},
        {999949, compactOf(), "999.9K"},
        {999950, compactOf(), "1.0M"}, // rounds to 1000.0K: the next unit
        {1234567, compactOf(), "1.2M"},
        {-1234567, compactOf(), "-1.2M"},
        {-0.4, compactOf(), "0"}, // no sign on a shown zero
        {1500, compactOf("en_US", 0), "2K"},
        {1234567, compactOf("en_US", 3), "1.235M"},
        {1234567, compactOf("de_DE"), "1,2M"},
        {2.5e15, compactOf(), "2500.0T"}, // past the last unit it keeps that unit
        {2.5e9, compactOf("en_US", 1, {QStringLiteral("k"), QStringLiteral("m")}), "2500.0m"},
        {1234, compactOf("en_US", 1, {QStringLiteral("\u0BF1")}), "1.2\u0BF1"},
        // An invalid list falls back to the default units.
        {1234, compactOf("en_US", 1, {QStringLiteral("K"), QStringLiteral("K")}), "1.2K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.format.locale.name().toStdString());
        EXPECT_EQ(QorNumberText::format(c.value, c.format).toString(),
                  QString::fromUtf8(c.expected));
        EXPECT_EQ(QorRoll::settled(c.value, c.format).shownText(1), QString::fromUtf8(c.expected));
    }
    // The locale's own digits and point, as it writes the scaled number.
    const QLocale arabic(QStringLiteral("ar_EG"));
    EXPECT_EQ(QorNumberText::format(1234567, compactOf("ar_EG")).toString(),
              arabic.toString(1.2, 'f', 1) + u'M');
}

TEST(Compact, CountsWholeThingsAndIgnoresWrapping)
{
    QorNumberFormat format = compactOf();
    format.wrapping = true;
    EXPECT_EQ(format.shown(1234567.4), 1234567);
    EXPECT_EQ(QorNumberText::format(1234567, format).toString(), u"1.2M");
    EXPECT_EQ(QorNumberText::format(1234567, format).unit, u"M");
}

// The unit is a place on its reel: it rolls from K to M while the number rolls from 999.9 to
// 1.0, and no frame shows a unit from outside the list or a digit in the unit's place.
TEST(Compact, RollsTheUnitOnItsReel)
{
    const QorNumberFormat format = compactOf();
    const QorRoll up = QorRoll::settled(999900, format).rollTo(1000000, 1, {});
    EXPECT_EQ(describe(up.frame(0.5)), "9/0@0.50[w0.50] 9/0@0.50[w0.50] 0 . 9/0@0.50 K/M@0.50");
    EXPECT_EQ(describe(up.frame(1)), "1 . 0 M");
    EXPECT_EQ(up.shownText(0.9), u"1.0M");
    EXPECT_EQ(up.shownValue(0.9), 1e6);
    EXPECT_EQ(up.shownText(0.1), u"999.9K");
    EXPECT_EQ(up.shownValue(0.1), 999900);

    const QStringList custom = {QStringLiteral("k"), QStringLiteral("m"), QStringLiteral("g")};
    struct Case
    {
        double from;
        double to;
        Options options;
    };
    const Case cases[] = {
        {999, 1000, {}},
        {999900, 1000000, {}},
        {1000000, 999900, {}},
        {1e3, 1e9, {}},
        {1e9, 1e3, {Direction::Up, false}},
        {-2e6, 3e3, {Direction::Shortest, false}},
        {5e5, 2e9, {Direction::Auto, true}}, // counting turns each place to its target
    };
    for (const Case& c : cases)
        for (int step = 0; step <= 40; ++step) {
            const QorRoll r =
                QorRoll::settled(c.from, compactOf("en_US", 1, custom)).rollTo(c.to, 1, c.options);
            const QVector<QorRollColumn> columns = r.frame(step / 40.0);
            SCOPED_TRACE(testing::Message()
                         << c.from << " -> " << c.to << ": " << describe(columns));
            for (const QString& symbols : symbolsOf(columns))
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9]{2}|[kmg]{2}|-{2}|\\.{2})$"))
                                .match(symbols)
                                .hasMatch())
                    << symbols.toStdString();
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?[0-9]+(\\.[0-9][kmg])?$"))
                            .match(r.shownText(step / 40.0))
                            .hasMatch())
                << r.shownText(step / 40.0).toStdString();
        }
}

// Giving way to a text, a unit fades out as the unit it shows, not as a digit of its reel.
TEST(Compact, LeavesForATextAsItReads)
{
    const QString list = QorRoll::defaultCharacters();
    EXPECT_EQ(describe(QorRoll::settled(1234567, compactOf())
                           .rollToText(QStringLiteral("OK"), list, 1, {})
                           .frame(0)),
              "1 . 2 M");
    QorNumberFormat sizes;
    sizes.notation = QorRolling::DataSizeIec;
    EXPECT_EQ(
        describe(
            QorRoll::settled(2048, sizes).rollToText(QStringLiteral("OK"), list, 1, {}).frame(0)),
        "2   K i B");
}

TEST(Compact, RefusesAUnitListNotOfDistinctSingleCharacters)
{
    struct Case
    {
        QStringList units;
        bool valid;
    };
    const Case cases[] = {
        {{QStringLiteral("K"), QStringLiteral("M")}, true},
        {{QStringLiteral("\U0001F600")}, true}, // a surrogate pair is one character
        {{}, false},
        {{QStringLiteral("K"), QStringLiteral("K")}, false},
        {{QStringLiteral("K"), QString()}, false},
        {{QStringLiteral("Mio")}, false},
        {{QStringLiteral("1")}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QorNumberFormat::isUnitList(c.units), c.valid)
            << c.units.join(u',').toStdString();
}

// The number comes from QLocale::formattedDataSize and rolls; the unit is its own. Qt is the
// oracle, with the locale's own group separators ("1,000 bytes", "1.023,00 KiB") or without.
TEST(DataSize, WritesAsFormattedDataSize)
{
    const std::pair<QorRolling::Notation, QLocale::DataSizeFormats> notations[] = {
        {QorRolling::DataSizeIec, QLocale::DataSizeIecFormat},
        {QorRolling::DataSizeTraditional, QLocale::DataSizeTraditionalFormat},
        {QorRolling::DataSizeSI, QLocale::DataSizeSIFormat},
    };
    // 1000-1023 bytes, and scaled numbers of 1000 and more: Qt writes groups in them.
    const double values[] = {
        0,       1,       999, 1000,      1023,     1024, 1536, 999999,
        1000000, 1048575, 1e6, 123456789, 1023.9e6, 5e15, 9e18, 1152921504606846976.0 * 7.5};
    for (const char* name : {"en_US", "de_DE", "fr_FR", "de_CH", "ar_EG", "C"})
        for (bool omitted : {true, false})
            for (const auto& [notation, sizes] : notations)
                for (int decimals : {0, 2})
                    for (double value : values) {
                        QorNumberFormat format;
                        format.locale = QLocale(QString::fromLatin1(name));
                        if (omitted) format.locale.setNumberOptions(QLocale::OmitGroupSeparator);
                        format.notation = notation;
                        format.decimals = decimals;
                        SCOPED_TRACE(testing::Message() << name << " omitted " << omitted << " "
                                                        << notation << " " << value);
                        const QString expected = format.locale.formattedDataSize(
                            static_cast<qint64>(value), decimals, sizes);
                        EXPECT_EQ(QorNumberText::format(value, format).toString(), expected);
                        EXPECT_EQ(QorNumberText::format(-value, format).toString(),
                                  value == 0 ? expected : format.locale.negativeSign() + expected);
                        EXPECT_EQ(QorRoll::settled(value, format).shownText(1), expected);
                    }
    {
        // A locale that leaves the separators out still shows them where the format asks.
        QorNumberFormat format;
        format.locale = QLocale::c();
        format.notation = QorRolling::DataSizeIec;
        EXPECT_EQ(QorNumberText::format(1000, format).toString(), u"1000 bytes");
        format.groupSeparatorShown = true;
        EXPECT_EQ(QorNumberText::format(1000, format).toString(), u"1,000 bytes");
        format.digitCount = 5;
        EXPECT_EQ(QorNumberText::format(1000, format).toString(), u"01,000 bytes");
    }
    QorNumberFormat format;
    format.notation = QorRolling::DataSizeIec;
    format.decimals = 2;
    const QorNumberText text = QorNumberText::format(1536, format);
    EXPECT_EQ(text.integer + u'|' + text.point + u'|' + text.fraction + u'|' + text.unit,
              u"1|.|50| KiB");
    // What is on screen reads as bytes, whichever unit it shows.
    const QorRoll kibs = QorRoll::settled(2048, format).rollTo(3072, 1, {});
    EXPECT_EQ(kibs.shownText(0.1), u"2.00 KiB");
    EXPECT_EQ(kibs.shownValue(0.1), 2048);
    EXPECT_EQ(kibs.shownValue(0.9), 3072);
    format.notation = QorRolling::DataSizeSI;
    EXPECT_EQ(QorRoll::settled(999, format).rollTo(2e6, 1, {}).shownValue(0.99), 2e6);
    format.notation = QorRolling::DataSizeIec;
    // Rolled from 1023 bytes to 1.50 KiB: the digits roll, the unit reads as one of the two.
    const QorRoll r = QorRoll::settled(1023, format).rollTo(1536, 1, {});
    for (int step = 0; step <= 20; ++step)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9,]+(\\.[0-9]+)?( bytes| KiB)+$"))
                        .match(r.shownText(step / 20.0))
                        .hasMatch())
            << r.shownText(step / 20.0).toStdString();
}

// A data size's unit is one place: a unit that changes turns there, each of its characters on
// the reel of units, and never stands beside the unit it replaces. Every frame of the roll, at
// each 1/24 of it, reads as a size with one of the units it passes.
TEST(DataSize, TurnsTheUnitInItsOnePlace)
{
    struct Case
    {
        double from;
        double to;
        QorRolling::Notation notation;
        const char* locale;
        Options options;
    };
    const Case cases[] = {
        {1023.0 * 1024, 1024.0 * 1024, QorRolling::DataSizeIec, "en_US", {}}, // KiB to MiB
        {1536.0 * 1024, 1023.0 * 1024, QorRolling::DataSizeIec, "en_US", {}}, // and back
        {1000, 1048576, QorRolling::DataSizeIec, "en_US", {}},                // bytes past KiB
        {3 * 1048576.0, 700, QorRolling::DataSizeIec, "en_US", {Direction::Up, false}},
        {-1023, -2048, QorRolling::DataSizeIec, "en_US", {}},
        {999999, 1000000, QorRolling::DataSizeSI, "en_US", {Direction::Shortest, false}},
        {5e9, 5e6, QorRolling::DataSizeTraditional, "de_DE", {Direction::Auto, true}},
        {999, 2e6, QorRolling::DataSizeSI, "fr_FR", {}},
    };
    for (const Case& c : cases) {
        QorNumberFormat format;
        format.locale = QLocale(QString::fromLatin1(c.locale));
        format.notation = c.notation;
        format.decimals = 2;
        const QString fromUnit = QorNumberText::format(c.from, format).unit;
        const QString toUnit = QorNumberText::format(c.to, format).unit;
        const QorRoll r = QorRoll::settled(c.from, format).rollTo(c.to, 1, c.options);
        // The units as the locale writes them: what every frame's unit must read as.
        QStringList units;
        for (double bytes = 1; bytes < 1e19; bytes *= 1000)
            units << QRegularExpression::escape(QorNumberText::format(bytes, format).unit);
        const QRegularExpression size(QStringLiteral("^-?[^a-zA-Z ]+(%1)$").arg(units.join(u'|')));
        for (int step = 0; step <= 24; ++step) {
            const QVector<QorRollColumn> columns = r.frame(step / 24.0);
            SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " at " << step
                                            << "/24: " << describe(columns));
            // The unit: the columns after the last digit, as wide as the longer unit at most.
            qsizetype unitColumns = 0;
            for (qsizetype i = columns.size(); i-- > 0 && !columns[i].glyph.isDigit();)
                ++unitColumns;
            EXPECT_LE(unitColumns, std::max(fromUnit.size(), toUnit.size()));
            // One column at most shows or brings in a unit's first letter (K of KiB, M of MiB).
            int firstLetters = 0;
            for (const QorRollColumn& column : columns)
                firstLetters +=
                    QStringLiteral("bBKkMGo").contains(column.glyph) ||
                    (column.roll != 0 && QStringLiteral("bKkMGo").contains(column.incoming));
            EXPECT_LE(firstLetters, 2) << "two units side by side"; // the b of bytes, and its B
            EXPECT_TRUE(size.match(r.shownText(step / 24.0)).hasMatch())
                << r.shownText(step / 24.0).toStdString();
        }
        EXPECT_EQ(describe(r.frame(1)), describe(QorRoll::settled(c.to, format).frame(1)));
        EXPECT_EQ(r.shownValue(1), format.shown(c.to));
    }
    // KiB to MiB: the K turns to M where it stands; the space, i and B stand still.
    QorNumberFormat format;
    format.notation = QorRolling::DataSizeIec;
    const QorRoll r = QorRoll::settled(1023.0 * 1024, format).rollTo(1024.0 * 1024, 1, {});
    EXPECT_EQ(describe(r.frame(0.5)),
              "5/6@0.50[w0.50] ,[w0.50] 0[w0.50] 6[w0.50] 7   K/M@0.50 i B");
    EXPECT_TRUE(r.shownText(0.45).endsWith(u" KiB"));
    EXPECT_TRUE(r.shownText(0.55).endsWith(u" MiB"));
    EXPECT_EQ(r.shownValue(0.55), 7 * 1024.0 * 1024); // the digits read 7 as the unit reads MiB
}

TEST(TwelveHour, ReadsAMarkerAfterHoursFirst)
{
    for (const char* good :
         {"h:mm AP", "hh:mm ap", "h:mm:ss A", "h:mm a", "h:mm:ss.zzz AP", "h:mmAP", "hh AP"})
        EXPECT_TRUE(QorNumberFormat::isTimeFormat(QString::fromLatin1(good))) << good;
    for (const char* bad : {"mm:ss AP", "AP h:mm", "h:mm AP ", "h:mm Ap", "h:mm APx", "h:mm PM",
                            "h:mm AP AP", "ss AP", "h:mm AM"})
        EXPECT_FALSE(QorNumberFormat::isTimeFormat(QString::fromLatin1(bad))) << bad;
}

// Every minute of a day as QTime::toString writes it, wrapping or not: a 12-hour time is a time
// of day.
TEST(TwelveHour, WritesAsQTime)
{
    for (const char* time : {"h:mm AP", "hh:mm ap", "h:mm:ss A", "h:mm a"})
        for (bool wrapping : {false, true})
            for (int minute = 0; minute < 24 * 60; minute += 7) {
                QorNumberFormat format = clockOf(time);
                format.wrapping = wrapping;
                const QString expected =
                    QTime(0, 0).addSecs(minute * 60).toString(QString::fromLatin1(time));
                ASSERT_EQ(QorNumberText::format(minute * 60, format).toString(), expected)
                    << time << " " << minute;
                ASSERT_EQ(QorNumberText::format(minute * 60 + 3 * 86400, format).toString(),
                          expected);
                ASSERT_EQ(QorNumberText::format(minute * 60 - 86400, format).toString(), expected);
            }
}

TEST(TwelveHour, CountsAsAClock)
{
    const Options counting{Direction::Auto, true};
    struct Case
    {
        int from; // minutes
        int to;
        Options options;
        qreal progress;
        const char* expected;
    };
    const Case cases[] = {
        // 11:59 AM to 12:00 PM: the hours roll 11 to 12 and the marker A to P, the tens stand.
        {11 * 60 + 59, 12 * 60, counting, 0.5, "1 1/2@0.50 : 5/0@0.50 9/0@0.50   A/P@0.50 M"},
        // 12:59 to 1:00: the tens roll out from 1 to 0 as the hours roll 12 to 1.
        {12 * 60 + 59, 13 * 60, counting, 0.5,
         "1/0@0.50[w0.50] 2/1@0.50 : 5/0@0.50 9/0@0.50   P M"},
        // 11:59 PM to 12:00 AM, the day round.
        {23 * 60 + 59, 24 * 60, counting, 0.5, "1 1/2@0.50 : 5/0@0.50 9/0@0.50   P/A@0.50 M"},
        // Backwards from 12:00 PM to 11:59 AM.
        {12 * 60, 11 * 60 + 59, counting, 0.5, "1 2/1@-0.50 : 0/5@-0.50 0/9@-0.50   P/A@-0.50 M"},
        // The shorter way round, counting still: 11 PM, 12 AM, 1 AM.
        {23 * 60, 60, {Direction::Shortest, false}, 0.5, "1 2 : 0 0   A M"},
        {11 * 60, 60, {Direction::Shortest, false}, 0.5, "6 : 0 0   A M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        const QorRoll r =
            QorRoll::settled(c.from * 60, clockOf("h:mm AP")).rollTo(c.to * 60, 1, c.options);
        EXPECT_EQ(describe(r.frame(c.progress)), c.expected);
    }
}

// Every frame of a 12-hour clock reads as a time that clock can show: hours 1-12, never 0 or
// 13, minutes 00-59 and the marker AM or PM. (Unpadded hours' tens read as 0 while half gone.)
TEST(TwelveHour, ShowsOnlyWhatEachReelHoldsInEveryFrame)
{
    const int cases[][2] = {
        {11 * 60 + 59, 12 * 60},    {12 * 60 + 59, 13 * 60}, {23 * 60 + 59, 0}, {0, 23 * 60 + 59},
        {9 * 60 + 58, 10 * 60 + 2}, {60, 11 * 60},           {13 * 60, 0},      {7 * 60, 19 * 60}};
    const QRegularExpression clock(QStringLiteral("^(1[0-2]|0?[1-9]):[0-5][0-9] [AP]M$"));
    const QRegularExpression halfGoneTens(QStringLiteral("^0(?=[1-9]:)"));
    const QRegularExpression padded(QStringLiteral("^(1[0-2]|0[1-9]):[0-5][0-9] [ap]m$"));
    for (const char* time : {"h:mm AP", "hh:mm ap"})
        for (const auto& [from, to] : cases)
            for (bool counting : {false, true})
                for (Direction direction :
                     {Direction::Auto, Direction::Up, Direction::Down, Direction::Shortest}) {
                    const QorRoll r = QorRoll::settled(from * 60, clockOf(time))
                                          .rollTo(to * 60, 1, {direction, counting});
                    for (int step = 0; step <= 60; ++step) {
                        const QString shown = r.shownText(step / 60.0);
                        SCOPED_TRACE(testing::Message()
                                     << time << " " << from << " -> " << to << " counting "
                                     << counting << " " << int(direction) << " at " << step << ": "
                                     << describe(r.frame(step / 60.0)));
                        EXPECT_TRUE((time[1] == 'h' ? padded : clock).match(shown).hasMatch())
                            << shown.toStdString();
                        const double value = r.shownValue(step / 60.0);
                        EXPECT_EQ(QorNumberText::format(value, clockOf(time)).toString(),
                                  time[1] == 'h' ? shown : QString(shown).remove(halfGoneTens));
                        for (const QString& symbols : symbolsOf(r.frame(step / 60.0)))
                            EXPECT_TRUE(QRegularExpression(
                                            QStringLiteral("^([0-9]{2}|[AaPp]{2}|[:Mm ]{2})$"))
                                            .match(symbols)
                                            .hasMatch());
                    }
                    EXPECT_EQ(r.shownText(1),
                              QTime(0, 0).addSecs(to * 60).toString(QString::fromLatin1(time)));
                }
}

} // namespace
