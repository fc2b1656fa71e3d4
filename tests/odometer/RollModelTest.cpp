// The roll model: formatting through the locale, and what each frame of a roll draws.
#include <QorWheel/QorRollModel.h>

#include "FrameText.h"

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTime>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using Direction = QorRoll::Direction;
using Options = QorRoll::Options;

QorNumberFormat formatOf(const char* locale, int decimals = 0, bool grouped = false,
                         int digitCount = 1)
{
    QorNumberFormat format;
    format.locale = QLocale(QString::fromLatin1(locale));
    format.decimals = decimals;
    format.groupSeparatorShown = grouped;
    format.digitCount = digitCount;
    return format;
}

// What the eye sees of a frame: each visible column's wheel reading (0..10) and width.
std::vector<std::pair<double, double>> picture(const QVector<QorRollColumn>& columns)
{
    std::vector<std::pair<double, double>> seen;
    for (const QorRollColumn& c : columns) {
        if (c.width < 0.01 && c.opacity < 0.01) continue;
        const int digit = c.glyph.digitValue();
        const double reading = digit < 0 ? c.glyph.unicode() : std::fmod(digit + c.roll + 10, 10);
        seen.emplace_back(reading, c.width);
    }
    return seen;
}

void expectSamePicture(const QVector<QorRollColumn>& a, const QVector<QorRollColumn>& b)
{
    const auto pa = picture(a);
    const auto pb = picture(b);
    ASSERT_EQ(pa.size(), pb.size()) << describe(a) << " vs " << describe(b);
    for (std::size_t i = 0; i < pa.size(); ++i) {
        const double gap = std::fabs(pa[i].first - pb[i].first);
        EXPECT_LT(std::min(gap, 10 - gap), 0.01)
            << "column " << i << ": " << describe(a) << " vs " << describe(b);
        EXPECT_NEAR(pa[i].second, pb[i].second, 0.01) << "column " << i;
    }
}

QorRoll roll(double from, double to, Options options, const QorNumberFormat& format = {})
{
    return QorRoll::settled(from, format).rollTo(to, 1, options);
}

// ---------------------------------------------------------------------------------------------

// Without padding, the text is what QDoubleSpinBox shows for the same locale, decimals and
// grouping, at every number of decimals.
TEST(NumberFormat, WritesAsQDoubleSpinBox)
{
    const char* locales[] = {"en_US", "de_DE", "fr_FR", "ar_EG", "he_IL", "hi_IN", "es_ES"};
    const double values[] = {0, 7, 0.5, 2.5, 1234.5678, -9876543.21, 0.1, 1e15 + 0.3, 123456789012};
    QDoubleSpinBox box;
    box.setRange(-1e300, 1e300);
    for (const char* name : locales)
        for (bool grouped : {false, true})
            for (int decimals = 0; decimals <= QorNumberFormat::MaxDecimals; ++decimals)
                for (double value : values) {
                    const QorNumberFormat format = formatOf(name, decimals, grouped);
                    box.setLocale(format.locale);
                    box.setDecimals(decimals);
                    box.setGroupSeparatorShown(grouped);
                    SCOPED_TRACE(testing::Message() << name << " grouped " << grouped << " "
                                                    << decimals << " " << value);
                    EXPECT_EQ(QorNumberText::format(value, format).toString(),
                              box.textFromValue(value));
                }
}

// Where Qt writes the same thing, it is the oracle: QSpinBox in another base (with the sign Qt
// writes), and QTime::toString for a time of day, with and without milliseconds.
TEST(NumberFormat, WritesAsQSpinBoxAndQTime)
{
    struct : QSpinBox
    {
        using QSpinBox::textFromValue; // protected in QSpinBox
    } box;
    box.setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    for (const char* name : {"en_US", "de_DE"})
        for (int base : {2, 8, 10, 16, 36})
            for (bool grouped : {false, true})
                for (int value : {0, 1, -42, 255, 1000, 65535, -123456789, 2147483647}) {
                    QorNumberFormat format = formatOf(name, 0, grouped);
                    format.integerBase = base;
                    box.setLocale(format.locale);
                    box.setDisplayIntegerBase(base);
                    box.setGroupSeparatorShown(grouped);
                    SCOPED_TRACE(testing::Message() << name << " base " << base << " grouped "
                                                    << grouped << " " << value);
                    EXPECT_EQ(QorNumberText::format(value, format).toString(),
                              box.textFromValue(value));
                }
    for (const char* time : {"h:mm", "hh:mm:ss", "h:mm:ss.zzz", "hh:mm:ss.zzz"})
        for (int ms = 0; ms < 86400000; ms += 86400000 / 97 + 7) {
            QorNumberFormat format;
            format.timeFormat = QString::fromLatin1(time);
            format.wrapping = true;
            // Whole units of the last field: a time rounds to it, where QTime cuts.
            const int unit = std::strchr(time, 'z') ? 1 : std::strchr(time, 's') ? 1000 : 60000;
            const double seconds = ms / unit * unit / 1000.0;
            SCOPED_TRACE(testing::Message() << time << " " << seconds);
            EXPECT_EQ(QorNumberText::format(seconds, format).toString(),
                      QTime(0, 0).addMSecs(ms / unit * unit).toString(format.timeFormat));
        }
}

TEST(NumberFormat, WritesEachPart)
{
    struct Case
    {
        const char* locale;
        double value;
        int decimals;
        bool grouped;
        int digitCount;
        const char16_t* expected;
    };
    const double twoTo53 = 9007199254740992.0;
    const Case cases[] = {
        {"en_US", -0.0, 2, false, 1, u"0.00"},
        {"en_US", -0.004, 2, false, 1, u"0.00"},
        {"en_US", -0.006, 2, false, 1, u"-0.01"},
        {"en_US", -0.4, 0, false, 1, u"0"},
        {"en_US", 42, 0, false, 5, u"00042"},
        {"en_US", 42, 0, true, 5, u"00,042"},
        {"en_US", -42.5, 1, true, 7, u"-0,000,042.5"},
        {"en_US", 123456, 0, true, 3, u"123,456"},
        {"en_US", twoTo53 + 2, 0, false, 1, u"9007199254740994"},
        {"en_US", twoTo53 * twoTo53, 0, true, 1, u"81,129,638,414,606,681,695,789,005,144,064"},
        {"en_US", -1e20, 2, false, 1, u"-100000000000000000000.00"},
        {"en_US", 0.1, 99, false, 1, u"0.100000000000000"},
        {"en_US", 3, -1, false, 99, u"00000000000000000000000000000003"},
        {"de_DE", -1234.5, 2, true, 1, u"-1.234,50"},
        {"fr_FR", 1234567.25, 2, true, 1, u"1\u202F234\u202F567,25"},
        {"fr_FR", 7, 0, true, 4, u"0\u202F007"},
        {"es_ES", 12, 0, true, 4, u"0012"},
        {"es_ES", 12, 0, true, 5, u"00.012"},
        {"hi_IN", 5, 0, true, 6, u"0,00,005"},
        {"ar_EG", -1234.5, 1, true, 1, u"\u061C-\u0661\u066C\u0662\u0663\u0664\u066B\u0665"},
        {"ar_EG", 7, 0, false, 3, u"\u0660\u0660\u0667"},
        {"he_IL", -3.25, 2, false, 1, u"\u200E-3.25"},
        {"he_IL", -0.001, 2, false, 1, u"0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.value << " " << c.decimals);
        const QorNumberText text =
            QorNumberText::format(c.value, formatOf(c.locale, c.decimals, c.grouped, c.digitCount));
        EXPECT_EQ(text.toString(), QString::fromUtf16(c.expected));
    }

    QorNumberFormat price = formatOf("de_DE", 2, true);
    price.prefix = QStringLiteral("ca. ");
    price.suffix = QStringLiteral(" €");
    const QorNumberText text = QorNumberText::format(-1234.5, price);
    EXPECT_EQ(text.prefix, price.prefix);
    EXPECT_EQ(text.sign, QStringLiteral("-"));
    EXPECT_EQ(text.integer, QStringLiteral("1.234"));
    EXPECT_EQ(text.point, QStringLiteral(","));
    EXPECT_EQ(text.fraction, QStringLiteral("50"));
    EXPECT_EQ(text.suffix, price.suffix);

    for (double value : {std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_TRUE(QorNumberText::format(value, price).toString().isEmpty());
}

// ---------------------------------------------------------------------------------------------

struct FrameCase
{
    double from;
    double to;
    Options options;
    qreal progress;
    const char* expected;
    int decimals = 0;
    bool grouped = false;
};

void expectFrames(const FrameCase* begin, const FrameCase* end)
{
    for (const FrameCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(testing::Message() << c->from << " -> " << c->to << " at " << c->progress);
        const QorRoll r =
            roll(c->from, c->to, c->options, formatOf("en_US", c->decimals, c->grouped));
        EXPECT_EQ(describe(r.frame(c->progress)), c->expected);
    }
}

TEST(Roll, TurnsEachDigitInItsDirection)
{
    const Options autoDir{Direction::Auto, false};
    const Options up{Direction::Up, false};
    const Options down{Direction::Down, false};
    const Options shortest{Direction::Shortest, false};
    const FrameCase cases[] = {
        {12, 15, autoDir, 0.5, "1 3/4@0.50"},
        {15, 12, autoDir, 0.5, "1 4/3@-0.50"},
        {18, 12, up, 0.375, "1 9/0@0.50"},
        {12, 18, down, 0.375, "1 1/0@-0.50"},
        {12, 19, shortest, 0.5, "1 1/0@-0.50"},
        {10, 15, shortest, 0.5, "1 2/3@0.50"},
        {19, 12, shortest, 0.5, "1 0/1@0.50"},
        {-5, -3, autoDir, 0.5, "- 9"},
        // Overshooting easing rolls past the target and back.
        {12, 15, autoDir, 1.1, "1 5/6@0.30"},
        {12, 15, autoDir, -0.1, "1 1/2@0.70"},
    };
    expectFrames(std::begin(cases), std::end(cases));
}

TEST(Roll, ReflowsWithoutMovingTheDigitsThatStay)
{
    const Options autoDir{Direction::Auto, false};
    const FrameCase cases[] = {
        {99, 100, autoDir, 0.5, "0/1@0.50[w0.50] 9/0@0.50 9/0@0.50"},
        {100, 99, autoDir, 0.5, "1/0@-0.50[w0.50] 0/9@-0.50 0/9@-0.50"},
        {5, -5, autoDir, 0.5, "-[w0.50] 5"},
        {-5, 5, autoDir, 0.25, "-[w0.75] 5"},
        {999, 1000, autoDir, 0.5, "0/1@0.50[w0.50] ,[w0.50] 9/0@0.50 9/0@0.50 9/0@0.50", 0, true},
        {1.5, 12.25, autoDir, 0.5, "0/1@0.50[w0.50] 1/2@0.50 . 8/9@0.50 2/3@0.50", 2},
        {100, 99, autoDir, 1, "9 9"},
        {99, 100, autoDir, 0, "9 9"},
    };
    expectFrames(std::begin(cases), std::end(cases));

    // A column that leaves fades with its width; the decimals are marked.
    const QVector<QorRollColumn> leaving =
        roll(100, 9.5, autoDir, formatOf("en_US", 1)).frame(0.25);
    ASSERT_EQ(leaving.size(), 5);
    EXPECT_DOUBLE_EQ(leaving[0].opacity, 0.75);
    EXPECT_DOUBLE_EQ(leaving[1].opacity, 0.75);
    EXPECT_DOUBLE_EQ(leaving[2].opacity, 1);
    EXPECT_FALSE(leaving[2].fraction);
    EXPECT_TRUE(leaving[4].fraction);
}

TEST(Roll, CountsAsAMechanicalCounter)
{
    const Options counting{Direction::Auto, true};
    const FrameCase cases[] = {
        {192, 208, counting, 0.25, "1 9 6"},
        {192, 208, counting, 0.28125, "1 9 6/7@0.50"},
        {192, 208, counting, 0.46875, "1/2@0.50 9/0@0.50 9/0@0.50"},
        {192, 208, counting, 0.53125, "2 0 0/1@0.50"},
        {192, 208, counting, 0.5625, "2 0 1"},
        {208, 192, counting, 0.53125, "2/1@-0.50 0/9@-0.50 0/9@-0.50"},
        {95, 103, counting, 0.5625, "0/1@0.50[w0.50] 9/0@0.50 9/0@0.50"},
        {95, 103, counting, 0.375, "9 8"},
        // Past the ends, a count nudges on by half a step at most, and never below zero.
        {0, 999, counting, 1.1, "9/0@0.50 9/0@0.50 9/0@0.50"},
        {2, 0, counting, 1.1, "0"},
        {-2, 2, counting, 0.375, "-[w0.50] 1/0@-0.50"},
        {-2, 2, counting, 0.625, "0/1@0.50"},
        {0.98, 1.02, counting, 0.375, "0/1@0.50 . 9/0@0.50 9/0@0.50", 2},
        {990, 1010, counting, 0.475, "0/1@0.50[w0.50] ,[w0.50] 9/0@0.50 9/0@0.50 9/0@0.50", 0,
         true},
        // A count a thousand billion long is a function of progress, not of steps taken.
        {0, 1e15, counting, 0.5, "5 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
    };
    expectFrames(std::begin(cases), std::end(cases));
}

// Every roll starts from the screen it was cut from, ends on the settled text, and stays finite
// and in range under an overshooting easing curve.
TEST(Roll, StartsOnTheScreenAndEndsOnTheSettledText)
{
    struct Case
    {
        double from;
        double to;
        Options options;
        const char* locale;
        int decimals;
    };
    const double huge = 9007199254740992.0 * 65536;
    const Case cases[] = {
        {12, 15, {Direction::Auto, false}, "en_US", 0},
        {-7.25, 1234.5, {Direction::Shortest, false}, "de_DE", 2},
        {0.5, -0.004, {Direction::Down, false}, "fr_FR", 2},
        {99, 100, {Direction::Up, true}, "ar_EG", 0},
        {-3, 1e15, {Direction::Auto, true}, "en_US", 0},
        {1e20, -1e20, {Direction::Auto, true}, "en_US", 3},
        {huge, huge + 2048, {Direction::Auto, true}, "he_IL", 0},
        {0, 5, {Direction::Auto, false}, "ccp_BD", 1},
        {-std::numeric_limits<double>::max(),
         std::numeric_limits<double>::max(),
         {Direction::Auto, true},
         "en_US",
         15},
    };
    const qreal progresses[] = {-1e9,        -0.2, 0.001, 0.37,
                                0.999,       1.1,  1e9,   std::numeric_limits<qreal>::infinity(),
                                std::nan("")};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " " << c.locale);
        const QorNumberFormat format = formatOf(c.locale, c.decimals, true);
        const QorRoll r = roll(c.from, c.to, c.options, format);
        EXPECT_EQ(r.frame(0), QorRoll::settled(c.from, format).frame(0));
        EXPECT_EQ(r.frame(1), QorRoll::settled(c.to, format).frame(0));
        EXPECT_EQ(r.text().toString(), QorNumberText::format(c.to, format).toString());
        QString glyphs; // a surrogate pair's two columns read as its character
        for (const QorRollColumn& column : r.frame(1))
            glyphs += column.glyph;
        EXPECT_EQ(glyphs, r.text().toString());
        for (qreal progress : progresses)
            for (const QorRollColumn& column : r.frame(progress)) {
                EXPECT_TRUE(column.roll > -1 && column.roll < 1) << progress;
                EXPECT_TRUE(column.width >= 0 && column.width <= 1) << progress;
                EXPECT_TRUE(column.opacity >= 0 && column.opacity <= 1) << progress;
            }
    }
}

// A new value during a roll starts from exactly what is on screen, and moves on from there
// without a jump.
TEST(Roll, TakesOverFromTheScreenWhenInterrupted)
{
    struct Case
    {
        double from;
        double first;
        Options firstOptions;
        qreal cut;
        double second;
        Options secondOptions;
    };
    const Options plain{Direction::Auto, false};
    const Options counting{Direction::Auto, true};
    const Case cases[] = {
        {0, 99, plain, 0.3, 50, plain},           {0, 99, plain, 0.3, 50, {Direction::Up, false}},
        {0, 1000, counting, 0.5, 200, counting},  {0, 1000, counting, 0.5, 200, plain},
        {12, 98, plain, 0.3, 40, counting},       {99, 100, plain, 0.5, 5, plain},
        {99, 100, counting, 0.7, 5, counting},    {5, -5, plain, 0.5, 7, counting},
        {-20, 20, counting, 0.45, -30, counting}, {10, 20, plain, 1.1, 30, plain},
        {10, 20, counting, 1, 30, counting},
    };
    const QorNumberFormat format = formatOf("en_US", 1, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.from << " -> " << c.first << " cut at " << c.cut << " -> " << c.second);
        const QorRoll first = QorRoll::settled(c.from, format).rollTo(c.first, 1, c.firstOptions);
        const QorRoll second = first.rollTo(c.second, c.cut, c.secondOptions);
        EXPECT_EQ(second.frame(0), first.frame(c.cut));
        expectSamePicture(second.frame(1e-6), first.frame(c.cut));
        EXPECT_EQ(second.frame(1), QorRoll::settled(c.second, format).frame(0));
    }
}

TEST(Roll, KeepsItsTargetWhenGivenNoNumber)
{
    const QorNumberFormat format = formatOf("en_US");
    const QorRoll rolling = roll(10, 20, {Direction::Auto, false}, format);
    const QorRoll kept = rolling.rollTo(std::nan(""), 0.5, {});
    EXPECT_EQ(kept.value(), 20);
    EXPECT_EQ(kept.frame(0), rolling.frame(0.5));
    EXPECT_EQ(kept.frame(1), QorRoll::settled(20, format).frame(0));

    EXPECT_TRUE(QorRoll().frame(0.5).isEmpty());
    EXPECT_TRUE(QorRoll().rollTo(std::nan(""), 1, {}).frame(0.5).isEmpty());
    EXPECT_TRUE(QorRoll::settled(std::nan(""), format).frame(1).isEmpty());
    EXPECT_EQ(describe(QorRoll().rollTo(7, 1, {}).frame(0.5)), "3/4@0.50[w0.50]");
}

TEST(Roll, ReformatsAtOnce)
{
    const QorRoll rolling = roll(1234.5, 99, {Direction::Auto, false}, formatOf("en_US", 1));
    const QorRoll reformatted = rolling.reformatted(formatOf("de_DE", 2, true));
    EXPECT_EQ(reformatted.value(), 99);
    EXPECT_EQ(describe(reformatted.frame(0)), "9 9 , 0 0");
    EXPECT_TRUE(QorRoll().reformatted(formatOf("de_DE")).frame(1).isEmpty());
}

// A number that follows whatever was on screen is written in the format given for it: the same
// text and picture as from nothing, after a text (at rest or mid-roll), another notation or
// another base, counting or not.
TEST(Roll, WritesTheNumberAfterAnythingInItsFormat)
{
    const auto with = [](auto change) {
        QorNumberFormat format = formatOf("en_US");
        change(format);
        return format;
    };
    struct Family
    {
        const char* name;
        QorNumberFormat format;
        double value;
    };
    const Family families[] = {
        {"time", with([](QorNumberFormat& f) { f.timeFormat = QStringLiteral("h:mm:ss"); }), 3725},
        {"12-hour time", with([](QorNumberFormat& f) { f.timeFormat = QStringLiteral("h:mm AP"); }),
         13 * 3600 + 300},
        {"decimals", formatOf("en_US", 2), 1234.5},
        {"grouping", formatOf("de_DE", 1, true), 1234567.5},
        {"compact", with([](QorNumberFormat& f) {
             f.notation = QorRolling::Compact;
             f.decimals = 1;
         }),
         1234567},
        {"data size", with([](QorNumberFormat& f) {
             f.notation = QorRolling::DataSizeIec;
             f.decimals = 2;
         }),
         1572864},
        {"base", with([](QorNumberFormat& f) { f.integerBase = 16; }), 255},
        {"prefix and suffix", with([](QorNumberFormat& f) {
             f.prefix = QStringLiteral("$");
             f.suffix = QStringLiteral(" km");
         }),
         42},
        {"digit count", formatOf("en_US", 0, false, 5), 42},
        {"locale digits", formatOf("ar_EG", 1), 1234.5},
    };
    const QString list = QorRoll::defaultCharacters();
    const std::pair<const char*, QorRoll> befores[] = {
        {"nothing", QorRoll()},
        {"a text", QorRoll::settledText(QStringLiteral("HELLO"), list)},
        {"a text mid-roll", QorRoll::settledText(QStringLiteral("AB"), list)
                                .rollToText(QStringLiteral("XYZ"), list, 1, {})},
        {"another notation", QorRoll::settled(7654321, with([](QorNumberFormat& f) {
                                                  f.notation = QorRolling::Compact;
                                              }))},
        {"another base", QorRoll::settled(5, with([](QorNumberFormat& f) { f.integerBase = 2; }))},
    };
    for (const Family& family : families)
        for (const auto& [name, before] : befores)
            for (bool counting : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << family.name << " after " << name << " counting " << counting);
                const QorRoll r = before.withFormat(family.format)
                                      .rollTo(family.value, 0.4, {Direction::Auto, counting});
                const QString expected =
                    QorNumberText::format(family.value, family.format).toString();
                EXPECT_EQ(r.text().toString(), expected);
                EXPECT_EQ(r.shownText(1), expected);
                EXPECT_EQ(r.shownValue(1), family.format.shown(family.value));
                EXPECT_EQ(r.frame(1), QorRoll::settled(family.value, family.format).frame(1));
                EXPECT_EQ(r.format(), family.format);
            }
    // A number roll in its own format is itself; the next roll after that is in the format.
    const QorRoll number = QorRoll::settled(12, formatOf("en_US", 1));
    EXPECT_EQ(number.withFormat(formatOf("en_US", 1)).rollTo(13, 1, {}).frame(0.5),
              number.rollTo(13, 1, {}).frame(0.5));
    // A text mid-roll stays as it is on screen until the number comes.
    const QorRoll text = befores[2].second;
    EXPECT_EQ(text.withFormat(formatOf("de_DE", 2)).frame(0.3), text.frame(0.3));
}

// Digits outside the Basic Multilingual Plane take two columns, rolled together.
TEST(Roll, SplitsDigitsOutsideTheBasicPlaneIntoSurrogatePairs)
{
    const QorNumberFormat format = formatOf("ccp_BD");
    const QString zero = format.locale.zeroDigit();
    ASSERT_EQ(zero.size(), 2);
    const QVector<QorRollColumn> columns = roll(0, 3, {Direction::Up, false}, format).frame(0.5);
    const auto digit = [&zero](uint n) {
        return QString::fromStdU32String(std::u32string(1, zero.toUcs4()[0] + n));
    };
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(QString(columns[0].glyph) + columns[1].glyph, digit(1));
    EXPECT_EQ(QString(columns[0].incoming) + columns[1].incoming, digit(2));
    EXPECT_EQ(columns[0].roll, columns[1].roll);
}

// A list kept from frame to frame, as a widget keeps one, gets exactly what frame() returns,
// whatever it held before: a longer frame, another roll's, or one that a copy still shares.
TEST(Roll, FillsAKeptListAsFrameReturnsIt)
{
    struct Case
    {
        double from;
        double to;
        Options options;
        const char* locale;
        int decimals;
    };
    const Case cases[] = {
        {123456789, 5, {Direction::Auto, false}, "en_US", 2}, // shrinks: leaves a longer list
        {0, 1000, {Direction::Auto, true}, "en_US", 1},
        {-20, 20, {Direction::Shortest, true}, "de_DE", 0},
        {0, 3, {Direction::Up, false}, "ccp_BD", 0},
        {99999, 100000, {Direction::Auto, true}, "hi_IN", 0},
    };
    const qreal progresses[] = {-0.5, 0, 0.25, 0.5, 0.999, 1, 1.3, std::nan("")};
    QVector<QorRollColumn> kept;
    for (const Case& c : cases) {
        const QorRoll r = roll(c.from, c.to, c.options, formatOf(c.locale, c.decimals, true));
        for (qreal progress : progresses) {
            SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " at " << progress);
            const QVector<QorRollColumn> shared = kept;
            const QVector<QorRollColumn> before(shared.begin(), shared.end()); // a deep copy
            r.frame(progress, kept);
            EXPECT_EQ(kept, r.frame(progress));
            EXPECT_EQ(shared, before);
        }
    }
    QorRoll().frame(0.5, kept);
    EXPECT_TRUE(kept.isEmpty());
}

// ---- Stagger --------------------------------------------------------------------------------

// Each place of 0000 -> 9999 at a moment, left to right: '-' not yet started, '*' rolling,
// '9' arrived.
std::string movedPlaces(const QorRoll& roll, qreal time, const QorRoll::Stagger& stagger)
{
    QVector<QorRollColumn> columns;
    roll.frame(time, stagger, columns);
    std::string moved;
    for (const QorRollColumn& c : columns)
        moved += c.roll != 0 ? '*' : c.glyph == QLatin1Char('0') ? '-' : c.glyph.toLatin1();
    return moved;
}

QorRoll fourNines(bool counting = false)
{
    const QorNumberFormat format = formatOf("en_US", 0, false, 4);
    return QorRoll::settled(0, format).rollTo(9999, 1, {Direction::Up, counting});
}

struct StaggerCase
{
    const char* name;
    qreal delay; // as a share of the roll
    qreal time;
    const char* moved;
};

class RollStagger : public ::testing::TestWithParam<StaggerCase>
{
};

// Place k from the right rolls over [k*s, k*s + 1 - 3*s]: the rightmost starts first and the
// leftmost arrives as the roll ends.
TEST_P(RollStagger, StartsRightToLeftAndArrivesTogether)
{
    const StaggerCase& row = GetParam();
    EXPECT_EQ(movedPlaces(fourNines(), row.time, {row.delay, QEasingCurve(QEasingCurve::Linear)}),
              row.moved);
}

INSTANTIATE_TEST_SUITE_P(
    Times, RollStagger,
    ::testing::Values(StaggerCase{"AtTheStart", 0.1, 0, "----"},
                      StaggerCase{"RightmostFirst", 0.1, 0.05, "---*"},
                      StaggerCase{"OneMoreEachStep", 0.1, 0.25, "-***"},
                      StaggerCase{"RightmostArrivesFirst", 0.1, 0.75, "***9"},
                      StaggerCase{"LeftmostStillRollingAtTheEnd", 0.1, 0.99, "*999"},
                      StaggerCase{"AllArriveByTheEnd", 0.1, 1, "9999"},
                      StaggerCase{"NoDelayMovesAllAtOnce", 0, 0.05, "****"},
                      // 0.5 is held to 1/6, leaving each place half the roll: [k/6, k/6 + 1/2].
                      StaggerCase{"LongDelayShortened", 0.5, 0.45, "-***"},
                      StaggerCase{"LongDelayStillEndsInTime", 0.5, 0.55, "***9"},
                      StaggerCase{"LongDelayLastPlace", 0.5, 0.99, "*999"},
                      StaggerCase{"LongDelayArrives", 0.5, 1, "9999"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every place stays on its own reel between 0 and 9, and only ever moves forwards, under a
// curve that does not overshoot: a place's progress never runs outside its own part.
TEST(Roll, StaggeredPlacesStayOnTheirReels)
{
    const QorRoll roll = fourNines();
    for (const QEasingCurve::Type type : {QEasingCurve::Linear, QEasingCurve::OutCubic}) {
        const QorRoll::Stagger stagger{0.15, QEasingCurve(type)};
        std::vector<double> last(4, 0);
        QVector<QorRollColumn> columns;
        for (int step = 0; step <= 200; ++step) {
            roll.frame(step / 200.0, stagger, columns);
            ASSERT_EQ(columns.size(), 4);
            for (int i = 0; i < 4; ++i) {
                const double reading = columns[i].glyph.digitValue() + columns[i].roll;
                EXPECT_GE(reading, last[std::size_t(i)]) << "type " << type << " step " << step;
                EXPECT_LE(reading, 9) << "type " << type << " step " << step;
                last[std::size_t(i)] = reading;
            }
        }
        EXPECT_EQ(last, std::vector<double>(4, 9));
    }
}

// The curve paces each place's own part: place 0 under OutCubic at a third of its part.
TEST(Roll, StaggerEasesEachPlace)
{
    const QEasingCurve curve(QEasingCurve::OutCubic);
    const QorRoll::Stagger stagger{0.1, curve};
    const QorRoll roll = fourNines();
    EXPECT_DOUBLE_EQ(roll.placeProgress(0, 0.7 / 3, stagger), curve.valueForProgress(1.0 / 3));
    EXPECT_DOUBLE_EQ(roll.placeProgress(3, 0.3 + 0.7 / 3, stagger),
                     curve.valueForProgress(1.0 / 3));
    EXPECT_DOUBLE_EQ(roll.placeProgress(3, 0.29, stagger), 0);
}

// A count turns one counter for every place: a stagger changes none of its frames.
TEST(Roll, CountingIgnoresStagger)
{
    const QorRoll roll = fourNines(true);
    const QEasingCurve curve(QEasingCurve::OutCubic);
    QVector<QorRollColumn> staggered;
    for (const qreal time : {0.1, 0.4, 0.8}) {
        roll.frame(time, {0.2, curve}, staggered);
        EXPECT_EQ(staggered, roll.frame(curve.valueForProgress(time))) << time;
        EXPECT_EQ(roll.shownText(time, {0.2, curve}), roll.shownText(curve.valueForProgress(time)));
    }
}

// A new value mid-roll starts from the staggered picture on screen, with no jump.
TEST(Roll, StaggeredRollTakesOverFromTheScreen)
{
    const QorRoll::Stagger stagger{0.1, QEasingCurve(QEasingCurve::Linear)};
    const QorRoll roll = fourNines();
    QVector<QorRollColumn> before;
    roll.frame(0.35, stagger, before);
    const QorRoll next = roll.rollTo(5555, 0.35, stagger, {});
    QVector<QorRollColumn> after;
    next.frame(0, stagger, after);
    expectSamePicture(before, after);
    EXPECT_EQ(next.shownText(0, stagger), roll.shownText(0.35, stagger));
}

// Each motion keeps its own progress: a place that enters or leaves takes its width from the
// reflow and its opacity from the fade, while the digits spin on their own.
struct SeparateCase
{
    const char* name;
    double from, to;
    QorRoll::Progress progress;
    qreal tensWidth, tensOpacity; // of the place that enters or leaves
    double units;                 // the last place's reading
};

class RollSeparate : public ::testing::TestWithParam<SeparateCase>
{
};

TEST_P(RollSeparate, PacesWidthAndFadeApartFromTheSpin)
{
    const SeparateCase& row = GetParam();
    const QorRoll roll = QorRoll::settled(row.from, {}).rollTo(row.to, 1, Options{});
    const QVector<QorRollColumn> columns = roll.frame(row.progress);
    ASSERT_EQ(columns.size(), 2) << describe(columns);
    EXPECT_DOUBLE_EQ(columns[0].width, row.tensWidth) << describe(columns);
    EXPECT_DOUBLE_EQ(columns[0].opacity, row.tensOpacity) << describe(columns);
    EXPECT_NEAR(columns[1].glyph.digitValue() + columns[1].roll, row.units, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Progresses, RollSeparate,
    ::testing::Values(
        // 5 to 17: the tens enter while the units turn 5 to 7.
        SeparateCase{"EnteringAllTogether", 5, 17, {0.5, 0.5, 0.5}, 0.5, 0.5, 6},
        SeparateCase{"EnteringWidthFirst", 5, 17, {0.5, 0, 1}, 1, 0, 6},
        SeparateCase{"EnteringFadeFirst", 5, 17, {0.5, 1, 0.25}, 0.25, 1, 6},
        SeparateCase{"SpunButStillEntering", 5, 17, {1, 0.25, 0.75}, 0.75, 0.25, 7},
        SeparateCase{"EnteringBeforeTheSpin", 5, 17, {0, 0.5, 0.5}, 0.5, 0.5, 5},
        // 17 to 5: the tens leave while the units turn back, 7 to 5.
        SeparateCase{"LeavingWidthLast", 17, 5, {1, 1, 0.25}, 0.75, 0, 5},
        SeparateCase{"LeavingFadeLast", 17, 5, {0.5, 0.5, 1}, 0, 0.5, 6},
        // An overshooting curve holds the width and the opacity within 0..1.
        SeparateCase{"OvershootHeld", 5, 17, {1.2, 1.3, 1.1}, 1, 1, 7.4}),
    [](const auto& info) { return std::string(info.param.name); });

// frame(p) is frame({p, p, p}), and a count follows its spin alone.
TEST(Roll, OneProgressIsAllThreeAlike)
{
    const QorRoll rolls[] = {
        QorRoll::settled(5, {}).rollTo(1234, 1, Options{}),
        QorRoll::settled(5, {}).rollTo(1234, 1, Options{Direction::Auto, true}),
        QorRoll::settled(987, {}).rollTo(-4, 1, Options{Direction::Down, false}),
    };
    for (const QorRoll& roll : rolls)
        for (const qreal t : {-0.2, 0.0, 0.3, 0.5, 0.9, 1.0, 1.4}) {
            EXPECT_EQ(roll.frame(QorRoll::Progress{t, t, t}), roll.frame(t)) << t;
            EXPECT_EQ(roll.shownText(QorRoll::Progress{t, t, t}), roll.shownText(t)) << t;
            EXPECT_EQ(roll.shownValue(QorRoll::Progress{t, t, t}), roll.shownValue(t)) << t;
        }
    const QorRoll counting = rolls[1];
    EXPECT_EQ(counting.frame(QorRoll::Progress{0.4, 1, 0}), counting.frame(0.4));
}

// Under a stagger, each place spins in its own part, while every entering place takes the
// whole roll's width and fade.
TEST(Roll, StaggeredPlacesShareTheWidthAndFade)
{
    const QorRoll roll = QorRoll::settled(5, {}).rollTo(12345, 1, Options{});
    const QorRoll::Stagger stagger{0.1, QEasingCurve(QEasingCurve::Linear)};
    QVector<QorRollColumn> apart, together;
    roll.frame(QorRoll::Progress{0.5, 0.6, 0.4}, stagger, apart);
    roll.frame(0.5, stagger, together);
    ASSERT_EQ(apart.size(), 5) << describe(apart);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(apart[i].width, 0.4) << i;
        EXPECT_DOUBLE_EQ(apart[i].opacity, 0.6) << i;
        EXPECT_EQ(apart[i].roll, together[i].roll) << i; // the spin as it was
    }
    EXPECT_NE(together[0].width, together[3].width) << "each place its own, as it was";
    // With the spin at its end, a reflow still under way keeps the roll from resting.
    roll.frame(QorRoll::Progress{1, 1, 0.5}, stagger, apart);
    EXPECT_DOUBLE_EQ(apart[0].width, 0.5);
    const QorRoll next = roll.rollTo(12345, QorRoll::Progress{1, 1, 0.5}, stagger, Options{});
    EXPECT_DOUBLE_EQ(next.frame(0)[0].width, 0.5) << "takes over from the screen";
}

// The lines each place turns, which the speed on screen is measured in.
struct TravelCase
{
    const char* name;
    double from, to;
    Options options;
    int rollingPlace;
    qreal last, tens; // travel of places 0 and 1
};

class RollTravel : public ::testing::TestWithParam<TravelCase>
{
};

TEST_P(RollTravel, CountsTheLinesEachPlaceTurns)
{
    const TravelCase& row = GetParam();
    const QorRoll roll = QorRoll::settled(row.from, {}).rollTo(row.to, 1, row.options);
    EXPECT_EQ(roll.rollingPlace(), row.rollingPlace);
    EXPECT_DOUBLE_EQ(roll.travel(0), row.last);
    EXPECT_DOUBLE_EQ(roll.travel(1), row.tens);
    EXPECT_EQ(roll.travel(-1), 0);
    EXPECT_EQ(roll.travel(7), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rolls, RollTravel,
    ::testing::Values(TravelCase{"Up", 5, 17, {}, 0, 2, 1},
                      TravelCase{"UpRoundTheReel", 8, 13, {}, 0, 5, 1},
                      TravelCase{"Down", 17, 5, {}, 0, -2, -1},
                      TravelCase{"LastPlaceStands", 13, 23, {}, 1, 0, 1},
                      TravelCase{"Counting", 5, 17, {Direction::Auto, true}, 0, 12, 1.2},
                      TravelCase{"AtRest", 4, 4, {}, -1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
