// The decimal wheel: its digit texts, its number model, its keys and its counts.
#include "QorFloatFormat.h"
#include <QorWheel/QorWheel.h>
#include <QorWheel/SysUtils.h>

#include "FrozenClock.h"
#include "UnqualifiedNames.h"

#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// Read access to a decimal wheel's step, digit texts and rollers.
class TQorFloatWheelProbe
{
public:
    // The probe reads private members of the wheel directly, so tests can check its step, its two
    // digit texts and its rollers.
    static long double Step(const TQorFloatWheel& Wheel) { return Wheel.FStep; }
    static const std::string& ShownText(const TQorFloatWheel& Wheel) { return Wheel.FShownText; }
    static const std::string& ValueText(const TQorFloatWheel& Wheel) { return Wheel.FValueText; }
    static const std::vector<TQorRoller*>& Rollers(const TQorFloatWheel& Wheel)
    {
        return Wheel.FRollers;
    }
    // The digits the rollers are heading for, leftmost first.
    static std::string RollerDigits(const TQorFloatWheel& Wheel)
    {
        std::string digits;
        // One character per roller, from each roller's target digit.
        for (const TQorRoller* roller : Wheel.FRollers)
            digits += DigitToChar(roller->Value());
        return digits;
    }
    // Paints every roller now, as a repaint of the window would.
    static void RepaintRollers(TQorFloatWheel& Wheel)
    {
        // Copied first, so the loop walks a fixed list even if painting changes the wheel's own.
        const std::vector<TQorRoller*> rollers = Wheel.FRollers;
        for (TQorRoller* roller : rollers)
            roller->PaintNow();
    }
};

namespace {

// ---- A user locale whose decimal separator is a comma --------------------------------------

bool NumericLocaleHasComma()
{
    // snprintf follows LC_NUMERIC, so 1.5 prints as "1,5" only under a comma locale.
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    return std::string(text) == "1,5";
}

bool TrySetNumericLocale(const char* Name)
{
    // setlocale returns null for a locale that is not available; one that exists but prints a
    // point also fails.
    return std::setlocale(LC_NUMERIC, Name) && NumericLocaleHasComma();
}

// Sets LC_NUMERIC to a comma locale: an installed one, or one compiled into a scratch folder
// from the system's locale sources. Returns what went wrong, or an empty string.
std::string SetCommaNumericLocale()
{
    // Installed locales are tried first, in this order.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8"})
        if (TrySetNumericLocale(name)) return {};
    // Static, so the compiled locale stays on disk for the rest of the run; later comma tests find
    // it through LOCPATH.
    static QTemporaryDir folder;
    if (!folder.isValid()) return "no scratch folder for a compiled locale";
    const QString path = folder.filePath(QStringLiteral("de_DE.UTF-8"));
    // localedef builds the de_DE locale into the scratch folder; its exit code only goes into the
    // message.
    const int exitCode = QProcess::execute(QStringLiteral("localedef"),
                                           {QStringLiteral("-i"), QStringLiteral("de_DE"),
                                            QStringLiteral("-f"), QStringLiteral("UTF-8"), path});
    // LOCPATH makes the C library look for locales in the scratch folder.
    qputenv("LOCPATH", folder.path().toLocal8Bit());
    if (TrySetNumericLocale("de_DE.UTF-8")) return {};
    return "no comma locale: localedef exited with " + std::to_string(exitCode) +
           "; install the 'locales' package or run 'localedef -i de_DE -f UTF-8 de_DE.UTF-8'";
}

// Puts a comma locale in place for the C library and for Qt while it lives.
class TCommaLocale
{
public:
    // Qt's default locale is saved before it is changed, and Qt gets German whether or not the C
    // library found a comma locale; the caller checks Error.
    TCommaLocale() : FSavedQt(QLocale())
    {
        FError = SetCommaNumericLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~TCommaLocale()
    {
        // LC_NUMERIC goes back to "C", the locale the plain runs use.
        std::setlocale(LC_NUMERIC, "C");
        QLocale::setDefault(FSavedQt);
    }
    TCommaLocale(const TCommaLocale&) = delete;
    TCommaLocale& operator=(const TCommaLocale&) = delete;
    const std::string& Error() const { return FError; }

private:
    QLocale FSavedQt;
    std::string FError;
};

// Each table runs in the C locale and again under a comma locale.
enum class TLocaleKind { Plain, Comma };

std::string LocaleName(const testing::TestParamInfo<TLocaleKind>& Info)
{
    return Info.param == TLocaleKind::Plain ? "PlainLocale" : "CommaLocale";
}

class LocaleTest : public testing::TestWithParam<TLocaleKind>
{
protected:
    void SetUp() override
    {
        // Plain keeps the C locale and Qt's default as they are.
        if (GetParam() != TLocaleKind::Comma) return;
        FLocale = std::make_unique<TCommaLocale>();
        // Both the C library and Qt must use a comma, or the comma case would test nothing.
        ASSERT_EQ(FLocale->Error(), "");
        ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    }
    // Restores both locales before the next test.
    void TearDown() override { FLocale.reset(); }

private:
    std::unique_ptr<TCommaLocale> FLocale;
};

long double Parse(const char* Text)
{
    // from_chars ignores the locale, so "1.23" parses alike under both; if it fails the result
    // stays 0.
    long double value = 0;
    std::from_chars(Text, Text + std::char_traits<char>::length(Text), value);
    return value;
}

// ---- Digit texts ---------------------------------------------------------------------------

struct TFormatCase
{
    long double Number;
    int Digits;
    int DecimalDigits;
    const char* Text;
};

// Seven places for Digits 5 and DecimalDigits 2: 1.23 becomes 123 units of 0.01, padded to
// "0000123"; 12.5 with no decimals rounds to "00013".
const TFormatCase FormatCases[] = {
    {0, 5, 2, "0000000"},
    {1.23L, 5, 2, "0000123"},
    // The nearest long doubles lie just below these; 18 digits round them back up first.
    {1.005L, 5, 2, "0000101"},
    {2.675L, 5, 2, "0000268"},
    {0.005L, 5, 2, "0000001"},
    {0.004L, 5, 2, "0000000"},
    {0.004999999999999999999L, 5, 2, "0000001"},
    {0.00499999999999999999L, 5, 2, "0000000"},
    {1e-30L, 5, 2, "0000000"},
    {12.5L, 5, 0, "00013"},
    {99999.99L, 5, 2, "9999999"},
    {1.5L, 5, 3, "00001500"},
    {1.23L, 3, 2, "00123"},
    // 10^Digits or more: the integer part grows instead of being cut.
    {123456.78L, 5, 2, "12345678"},
    {99999.995L, 5, 2, "10000000"},
    // Places past the 18th significant digit show 0.
    {123456789012345.6789L, 16, 4, "01234567890123456790"},
    {0.1L + 0.1L + 0.1L + 0.1L + 0.1L + 0.1L + 0.1L, 5, 1, "000007"},
    // Only a value stored by a failed assignment can be negative.
    {-1.5L, 5, 2, "-0000150"},
};

using FormatTest = LocaleTest;

// Every case is formatted under the test's locale, so the comma run shows that the result does not
// depend on it.
TEST_P(FormatTest, FormatsFixedPointDigitTexts)
{
    for (const TFormatCase& c : FormatCases)
        EXPECT_EQ(FormatDigitText(c.Number, c.Digits, c.DecimalDigits), c.Text)
            << "Digits " << c.Digits << ", DecimalDigits " << c.DecimalDigits << ", number "
            << static_cast<double>(c.Number);
}

struct TReadCase
{
    const char* Text;
    int DecimalDigits;
    const char* Number;
};

// A text shorter than Digits plus DecimalDigits still reads as units of the last place: "5" with 3
// decimals is 0.005.
const TReadCase ReadCases[] = {
    {"0000000", 2, "0"},        {"0000123", 2, "1.23"},
    {"9999999", 2, "99999.99"}, {"00013", 0, "13"},
    {"00001500", 3, "1.5"},     {"12345678", 2, "123456.78"},
    {"0000007", 1, "0.7"},      {"-0000150", 2, "-1.5"},
    {"5", 3, "0.005"},          {"01234567890123456790", 4, "123456789012345.679"},
};

TEST_P(FormatTest, ReadsDigitTextsBackToTheNearestNumber)
{
    for (const TReadCase& c : ReadCases)
        EXPECT_EQ(ReadDigitText(c.Text, c.DecimalDigits), Parse(c.Number)) << c.Text;
}

TEST_P(FormatTest, EveryShownTextReadsBackToItself)
{
    // A count reads what it showed and formats the next number: the round trip must be exact.
    for (int places = 0; places <= 4; ++places) {
        // For each number of places, 3000 steps from 0: with 2 places x runs to 29.99.
        const long double step = DecimalStep(places);
        long double x = 0;
        for (int i = 0; i < 3000; ++i) {
            const std::string text = FormatDigitText(x, 5, places);
            ASSERT_EQ(FormatDigitText(ReadDigitText(text, places), 5, places), text);
            // Each step starts from the number read back from the text, so rounding error cannot
            // build up over the 3000 steps.
            x = ReadDigitText(text, places) + step;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, FormatTest,
                         testing::Values(TLocaleKind::Plain, TLocaleKind::Comma), LocaleName);

TEST(DecimalStepTest, IsTheNearestLongDoubleToOneUnitOfTheLastPlace)
{
    // DecimalStep(p) must equal "1e-p" parsed directly, the nearest long double, which repeated
    // division by ten need not give.
    EXPECT_EQ(DecimalStep(0), 1.0L);
    for (int places = 1; places <= 27; ++places) {
        const std::string unit = "1e-" + std::to_string(places);
        EXPECT_EQ(DecimalStep(places), Parse(unit.c_str())) << unit;
    }
}

TEST(DigitTextTest, RefusesNumbersThatAreNotFinite)
{
    // A NaN or an infinity has no digit text, so both raise Exception.
    EXPECT_THROW(FormatDigitText(std::numeric_limits<long double>::quiet_NaN(), 5, 2), Exception);
    EXPECT_THROW(FormatDigitText(std::numeric_limits<long double>::infinity(), 5, 2), Exception);
}

// ---- The wheel ------------------------------------------------------------------------------

// A decimal wheel with its events counted. The clock stands still (FrozenClock.h), so the
// timing thread never finds the wheel due: the tests step it themselves.
class TRig
{
public:
    // The counting handlers are attached before any test touches the wheel.
    TRig()
    {
        Wheel = std::make_unique<TQorFloatWheel>(nullptr);
        Wheel->SetOnChange([this](TObject*) { ++Changes; });
        Wheel->SetOnStop([this](TObject*) { ++Stops; });
    }
    // The wheel is destroyed in the body, before the counters its handlers write to; left to
    // member order it would go after them.
    ~TRig() { Wheel.reset(); }
    TRig(const TRig&) = delete;
    TRig& operator=(const TRig&) = delete;

    TQorFloatWheel& operator*() { return *Wheel; }
    TQorFloatWheel* operator->() { return Wheel.get(); }

    const std::string& ValueText() const { return TQorFloatWheelProbe::ValueText(*Wheel); }
    const std::string& ShownText() const { return TQorFloatWheelProbe::ShownText(*Wheel); }
    std::string RollerDigits() const { return TQorFloatWheelProbe::RollerDigits(*Wheel); }

    // Steps the wheel until it rests; the texts that the count put on the rollers, in turn.
    std::vector<std::string> RunCount(int MaxFrames = 200000)
    {
        // The first entry is the text before any step; a text is added only when it differs from
        // the last, and MaxFrames bounds a count that would not end.
        std::vector<std::string> texts{ShownText()};
        for (int frame = 0; frame < MaxFrames && Wheel->Spinning(); ++frame) {
            Wheel->SpinStep();
            if (ShownText() != texts.back()) texts.push_back(ShownText());
        }
        return texts;
    }

    std::unique_ptr<TQorFloatWheel> Wheel;
    int Changes = 0;
    int Stops = 0;
};

using Texts = std::vector<std::string>;

TEST(FloatWheelTest, NewWheelShowsSevenPlacesWithTheDecimalsInTheirOwnColours)
{
    TRig wheel;
    EXPECT_EQ(wheel->Digits(), 5);
    EXPECT_EQ(wheel->DecimalDigits(), 2);
    EXPECT_EQ(wheel->Value(), 0.0L);
    EXPECT_EQ(wheel->Max(), 99999.99L);
    EXPECT_EQ(wheel->Min(), 0.0L);
    EXPECT_EQ(wheel->SmallChange(), 0.1L);
    EXPECT_EQ(wheel->LargeChange(), 100.0L);
    // One unit of the second decimal place.
    EXPECT_EQ(TQorFloatWheelProbe::Step(*wheel), 0.01L);
    EXPECT_EQ(wheel.ValueText(), "0000000");
    EXPECT_EQ(wheel.ShownText(), "0000000");
    EXPECT_FALSE(wheel->Spinning());
    EXPECT_EQ(wheel->DecimalColor(), clWhite);
    EXPECT_EQ(wheel->DecimalFont()->Color(), clBlack);
    EXPECT_EQ(wheel->DecimalFont()->Name(), wheel->Font()->Name());
    EXPECT_EQ(wheel->DecimalFont()->Style(), wheel->Font()->Style());
    EXPECT_EQ(wheel->DecimalFont()->Height(), wheel->Font()->Height());

    const auto& rollers = TQorFloatWheelProbe::Rollers(*wheel);
    ASSERT_EQ(rollers.size(), 7u);
    for (int n = 1; n <= 7; ++n) {
        const TQorRoller* roller = rollers[static_cast<std::size_t>(n - 1)];
        // Places 6 and 7, past the five whole digits, are the decimals.
        const bool decimal = n > 5;
        EXPECT_EQ(roller->Color(), decimal ? clWhite : clBlack) << "place " << n;
        EXPECT_EQ(roller->Font()->Color(), decimal ? clBlack : clWhite) << "place " << n;
        EXPECT_EQ(roller->Value(), 0) << "place " << n;
    }
}

struct TValueCase
{
    int Digits;
    int DecimalDigits;
    long double Max;
    long double Value;
    long double Stored;
    const char* Text;
};

// 100000 is stored as 99999.99 because it is clamped to Max; 1.005 keeps its own value while its
// text rounds to "0000101".
const TValueCase ValueCases[] = {
    {5, 2, 99999.99L, 1.23L, 1.23L, "0000123"},
    {5, 2, 99999.99L, 1.005L, 1.005L, "0000101"},
    {5, 2, 99999.99L, 2.675L, 2.675L, "0000268"},
    {5, 2, 99999.99L, 0.005L, 0.005L, "0000001"},
    {5, 2, 99999.99L, 0.004L, 0.004L, "0000000"},
    {5, 0, 99999.99L, 12.5L, 12.5L, "00013"},
    {5, 2, 99999.99L, 99999.99L, 99999.99L, "9999999"},
    {5, 2, 99999.99L, 100000, 99999.99L, "9999999"},
    {5, 3, 99999.99L, 1.5L, 1.5L, "00001500"},
    {3, 2, 99999.99L, 1.23L, 1.23L, "00123"},
    // Wider than the rollers: they show its leftmost characters.
    {5, 2, 1e6L, 123456.78L, 123456.78L, "12345678"},
};

using ValueTest = LocaleTest;

TEST_P(ValueTest, ValueBecomesDigitTextAndRollerDigits)
{
    for (const TValueCase& c : ValueCases) {
        TRig wheel;
        // NoSpin puts the value's text on the rollers at once, so no count has to run.
        wheel->SetSpinStyle(NoSpin);
        wheel->SetDigits(c.Digits);
        wheel->SetDecimalDigits(c.DecimalDigits);
        wheel->SetMax(c.Max);
        wheel->SetValue(c.Value);
        const std::string context = "value " + std::to_string(static_cast<double>(c.Value));
        EXPECT_EQ(wheel->Value(), c.Stored) << context;
        // Exactly one OnChange per assignment.
        EXPECT_EQ(wheel.Changes, 1) << context;
        EXPECT_EQ(wheel.ValueText(), c.Text) << context;
        const std::size_t places = static_cast<std::size_t>(c.Digits + c.DecimalDigits);
        EXPECT_EQ(TQorFloatWheelProbe::Rollers(*wheel).size(), places) << context;
        // Only the leftmost places fit: for "12345678" on seven rollers this is "1234567".
        EXPECT_EQ(wheel.RollerDigits(), std::string(c.Text).substr(0, places)) << context;
        EXPECT_EQ(TQorFloatWheelProbe::Step(*wheel), DecimalStep(c.DecimalDigits)) << context;
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, ValueTest,
                         testing::Values(TLocaleKind::Plain, TLocaleKind::Comma), LocaleName);

TEST(FloatWheelTest, DigitsRebuildsEvenWhenUnchangedAndIgnoresBadCounts)
{
    TRig wheel;
    int layouts = 0;
    // Each layout asks OnChangeColor once per place from 1 up, so the calls for place 1 count
    // layouts.
    wheel->SetOnChangeColor([&](TObject*, int Digit, TColor&) { layouts += Digit == 1; });
    wheel->SetDigits(5);
    EXPECT_EQ(layouts, 1);
    // A digit count of 0 and a decimal count of -1 are ignored, and setting DecimalDigits to its
    // current 2 does not lay out again, unlike SetDigits.
    wheel->SetDigits(0);
    wheel->SetDecimalDigits(-1);
    wheel->SetDecimalDigits(2);
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(TQorFloatWheelProbe::Rollers(*wheel).size(), 7u);
    EXPECT_EQ(TQorFloatWheelProbe::Step(*wheel), 0.01L);
}

TEST(FloatWheelTest, NumbersAreLongDoublePropertiesThatAFormCanWriteByName)
{
    TRig wheel;
    const QMetaObject* meta = wheel->metaObject();
    for (const char* name : {"Value", "Max", "Min", "SmallChange", "LargeChange"}) {
        const QMetaProperty property = meta->property(meta->indexOfProperty(name));
        // Each numeric property is declared with the long double meta type.
        EXPECT_EQ(property.metaType(), QMetaType::fromType<long double>()) << name;
    }
    // 1.23 as a double is not 1.23 as a long double: the variant must carry the long double.
    EXPECT_TRUE(wheel->setProperty("Max", QVariant::fromValue(1000.05L)));
    EXPECT_TRUE(wheel->setProperty("Value", QVariant::fromValue(1.23L)));
    EXPECT_TRUE(wheel->setProperty("SmallChange", QVariant::fromValue(0.01L)));
    EXPECT_TRUE(wheel->setProperty("DecimalDigits", 3));
    EXPECT_EQ(wheel->Max(), 1000.05L);
    EXPECT_EQ(wheel->Value(), 1.23L);
    EXPECT_EQ(wheel->SmallChange(), 0.01L);
    EXPECT_EQ(wheel.ValueText(), "00001230");
    EXPECT_EQ(wheel->property("Value").value<long double>(), 1.23L);
    // Whole numbers may come as int or double.
    EXPECT_TRUE(wheel->setProperty("LargeChange", 250));
    EXPECT_EQ(wheel->LargeChange(), 250.0L);
    // 0.5 arrives as a double; it is exactly representable, so it equals 0.5L.
    EXPECT_TRUE(wheel->setProperty("Min", 0.5));
    EXPECT_EQ(wheel->Min(), 0.5L);
}

TEST(FloatWheelTest, InvertedBoundsAreSwapped)
{
    TRig wheel;
    // Raising Min above the value moves the value up with it, but with no OnChange, as Changes
    // stays 0.
    wheel->SetMin(10);
    EXPECT_EQ(wheel->Value(), 10.0L);
    // A Max below Min swaps the two: Min 5, Max 10.
    wheel->SetMax(5);
    EXPECT_EQ(wheel->Min(), 5.0L);
    EXPECT_EQ(wheel->Max(), 10.0L);
    EXPECT_EQ(wheel.Changes, 0);
}

TEST(FloatWheelTest, BoundThatClampsValueLeavesTheRollersUntilACountHeadsThere)
{
    TRig wheel;
    wheel->SetSpinStyle(NoSpin);
    wheel->SetValue(500);
    wheel->SetDigits(5); // at rest this puts the value's text on the count too
    ASSERT_EQ(wheel.ShownText(), "0050000");
    wheel->SetSpinStyle(SpinBackward);
    wheel.Changes = 0;
    // Clamping the value to the new Max fires no OnChange and leaves the rollers on the old
    // digits.
    wheel->SetMax(100);
    EXPECT_EQ(wheel->Value(), 100.0L);
    EXPECT_EQ(wheel.Changes, 0);
    EXPECT_EQ(wheel.RollerDigits(), "0050000");
    // A repaint makes the rollers report; the count heads for the clamped value, which the
    // value's own (older) text does not hold.
    TQorFloatWheelProbe::RepaintRollers(*wheel);
    EXPECT_EQ(wheel.RunCount(), (Texts{"0010000"}));
    EXPECT_EQ(wheel.RollerDigits(), "0010000");
    EXPECT_FALSE(wheel->Spinning());
}

TEST(FloatWheelTest, NegativeBoundRaisesKeepsWhatWasStoredAndRecovers)
{
    TRig wheel;
    wheel->SetValue(4);
    wheel.Changes = 0;
    try {
        // The bound is stored before the throw, so Max reads -1 afterwards.
        wheel->SetMax(-1);
        FAIL() << "no exception";
    } catch (const ENegative& e) {
        EXPECT_STREQ(e.what(), "TQorWheel cannot handle negative numbers");
    }
    EXPECT_EQ(wheel->Max(), -1.0L);
    // SetValue also stores 7 and then throws, with no OnChange, and the text stays on 4.
    EXPECT_THROW(wheel->SetValue(7), ENegative);
    EXPECT_EQ(wheel->Value(), 7.0L);
    EXPECT_EQ(wheel.Changes, 0);
    EXPECT_EQ(wheel.ValueText(), "0000400");

    // A valid Max clamps the stored 7 to 5, and the wheel works normally again.
    wheel->SetMax(5);
    EXPECT_EQ(wheel->Value(), 5.0L);
    wheel->SetValue(3);
    EXPECT_EQ(wheel.Changes, 1);
    EXPECT_EQ(wheel.ValueText(), "0000300");
}

struct TNotFiniteCase
{
    const char* Property;
    void (TQorFloatWheel::*Writer)(long double);
    long double Number;
    const char* Message;
};

// Each message names the number and the property it was given for.
const TNotFiniteCase NotFiniteCases[] = {
    {"Value", &TQorFloatWheel::SetValue, std::numeric_limits<long double>::quiet_NaN(),
     "TQorFloatWheel cannot handle NaN as Value"},
    {"Value", &TQorFloatWheel::SetValue, std::numeric_limits<long double>::infinity(),
     "TQorFloatWheel cannot handle +INF as Value"},
    {"Max", &TQorFloatWheel::SetMax, std::numeric_limits<long double>::infinity(),
     "TQorFloatWheel cannot handle +INF as Max"},
    {"Max", &TQorFloatWheel::SetMax, std::numeric_limits<long double>::quiet_NaN(),
     "TQorFloatWheel cannot handle NaN as Max"},
    {"Min", &TQorFloatWheel::SetMin, -std::numeric_limits<long double>::infinity(),
     "TQorFloatWheel cannot handle -INF as Min"},
    {"Min", &TQorFloatWheel::SetMin, std::numeric_limits<long double>::quiet_NaN(),
     "TQorFloatWheel cannot handle NaN as Min"},
};

TEST(FloatWheelTest, NumbersThatAreNotFiniteAreRefusedBeforeAnythingIsStored)
{
    for (const TNotFiniteCase& c : NotFiniteCases) {
        TRig wheel;
        // A count runs to 1.5 and ends before the bad write, so the checks further down show that
        // nothing new started.
        wheel->SetSpinStyle(SpinForward);
        wheel->SetValue(1.5L);
        wheel.RunCount();
        wheel.Changes = wheel.Stops = 0;
        try {
            (*wheel.*c.Writer)(c.Number);
            ADD_FAILURE() << c.Message << ": no exception";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
        EXPECT_EQ(wheel->Value(), 1.5L) << c.Message;
        EXPECT_EQ(wheel->Max(), 99999.99L) << c.Message;
        EXPECT_EQ(wheel->Min(), 0.0L) << c.Message;
        EXPECT_EQ(wheel.ValueText(), "0000150") << c.Message;
        EXPECT_FALSE(wheel->Spinning()) << c.Message;
        // No event at all may fire for a refused number.
        EXPECT_EQ(wheel.Changes + wheel.Stops, 0) << c.Message;
    }
}

TEST(FloatWheelTest, DecimalPlacesKeepTheirColourAndFontWhateverTheEventsChoose)
{
    TRig wheel;
    TFont handlerFont;
    handlerFont.SetName(QStringLiteral("DejaVu Serif"));
    std::vector<int> fontCalls, colorCalls;
    wheel->SetOnChangeFont([&](TObject*, int Digit, TFont*& Font) {
        fontCalls.push_back(Digit);
        Font = &handlerFont;
    });
    wheel->SetOnChangeColor([&](TObject*, int Digit, TColor& Color) {
        colorCalls.push_back(Digit);
        Color = clRed;
    });
    // A layout calls both events for all seven places, but only the five whole places take the
    // answers.
    wheel->SetColor(clBlack); // one layout
    EXPECT_EQ(fontCalls, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(colorCalls, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    const auto& rollers = TQorFloatWheelProbe::Rollers(*wheel);
    for (int n = 1; n <= 7; ++n) {
        const TQorRoller* roller = rollers[static_cast<std::size_t>(n - 1)];
        const bool decimal = n > 5;
        // Places 6 and 7 keep DecimalColor and DecimalFont; the whole places take red and the
        // handler's font.
        EXPECT_EQ(roller->Color(), decimal ? clWhite : clRed) << "place " << n;
        EXPECT_EQ(roller->Font()->Name(),
                  decimal ? wheel->DecimalFont()->Name() : handlerFont.Name())
            << "place " << n;
    }
    wheel->SetDecimalColor(clYellow);
    // rollers[6] is place 7, a decimal place, and it takes the new colour at once.
    EXPECT_EQ(rollers[6]->Color(), clYellow);
}

TEST(FloatWheelTest, DecimalFontTakesTheInnerHeightAtEveryLayout)
{
    TRig wheel;
    TFont small;
    small.SetHeight(-11);
    small.SetColor(clBlue);
    // The copy takes the colour but not the height: the decimal font is set to the wheel's inner
    // height, 20 here.
    wheel->SetDecimalFont(&small);
    EXPECT_EQ(wheel->DecimalFont()->Color(), clBlue);
    EXPECT_EQ(wheel->DecimalFont()->Height(), 20);
    // A height set on the decimal font directly lasts only until the next layout.
    wheel->DecimalFont()->SetHeight(7);
    wheel->SetHeight(40);
    // With the border the inner height is 4 less than the wheel's, so 40 gives 36; flat, it is the
    // full 40.
    EXPECT_EQ(wheel->DecimalFont()->Height(), 36);
    wheel->SetBorderStyle(bsFlat);
    EXPECT_EQ(wheel->DecimalFont()->Height(), 40);
    EXPECT_EQ(wheel->Font()->Height(), 40);
}

// ---- Keys ----------------------------------------------------------------------------------

struct TKeyCase
{
    const char* Name;
    TSpinStyle Style;
    long double Start;
    Qt::Key Key;
    long double Expected;
    int Changes;
    int Stops;
};

// Page Up at Max under SpinForward still assigns, so one OnChange fires, and a count with nothing
// to do stops at once, so one OnStop.
const TKeyCase KeyCases[] = {
    {"Up adds SmallChange", NoSpin, 0, Qt::Key_Up, 0.1L, 1, 0},
    {"Down subtracts SmallChange", NoSpin, 5, Qt::Key_Down, 5 - 0.1L, 1, 0},
    {"Down at Min clamps", NoSpin, 0, Qt::Key_Down, 0, 1, 0},
    {"Page Down subtracts LargeChange", NoSpin, 150.25L, Qt::Key_PageDown, 50.25L, 1, 0},
    {"Page Up near Max stops at Max", NoSpin, 99950, Qt::Key_PageUp, 99999.99L, 1, 0},
    {"Page Up at Max counts nowhere", SpinForward, 99999.99L, Qt::Key_PageUp, 99999.99L, 1, 1},
    {"Other keys make no step", NoSpin, 3, Qt::Key_Left, 3, 0, 0},
};

TEST(FloatWheelTest, KeysStepInLongDoubleAndConsumeEveryKey)
{
    for (const TKeyCase& c : KeyCases) {
        TRig wheel;
        wheel->SetSpinStyle(NoSpin);
        // Start is set under NoSpin so the wheel rests there; the case's style follows.
        wheel->SetValue(c.Start);
        wheel->SetSpinStyle(c.Style);
        wheel.Changes = 0;
        std::vector<std::uint16_t> seen;
        wheel->SetOnKeyDown([&](TObject*, std::uint16_t& Key, TShiftState) {
            seen.push_back(Key);
            Key = VK_DOWN; // too late to change the step, and no second step follows
        });
        QTest::keyClick(wheel.Wheel.get(), c.Key);
        EXPECT_EQ(wheel->Value(), c.Expected) << c.Name;
        EXPECT_EQ(wheel.Changes, c.Changes) << c.Name;
        EXPECT_EQ(wheel.Stops, c.Stops) << c.Name;
        EXPECT_FALSE(wheel->Spinning()) << c.Name;
        // The handler sees Key already 0: the wheel has handled the key before OnKeyDown runs, so
        // changing it does nothing.
        EXPECT_EQ(seen, std::vector<std::uint16_t>{0}) << c.Name;
    }
}

// ---- Counts --------------------------------------------------------------------------------

using CountTest = LocaleTest;

TEST_P(CountTest, ForwardCountGoesRoundFromMaxToMin)
{
    TRig wheel;
    wheel->SetSpinStyle(NoSpin);
    // From 99999.98 forward to 0.01 the count passes Max 99999.99, wraps to Min 0 and stops at
    // 0.01.
    wheel->SetValue(99999.98L);
    wheel->SetSpinStyle(SpinForward);
    wheel.Changes = 0;
    wheel->SetValue(0.01L);
    EXPECT_TRUE(wheel->Spinning());
    EXPECT_EQ(wheel.RunCount(), (Texts{"9999999", "0000000", "0000001"}));
    EXPECT_FALSE(wheel->Spinning());
    EXPECT_EQ(wheel.Stops, 1);
    // One OnChange for the assignment, whatever the count shows on the way.
    EXPECT_EQ(wheel.Changes, 1);
    EXPECT_EQ(wheel.RollerDigits(), "0000001");
}

TEST_P(CountTest, BackwardCountGoesRoundFromMinToMax)
{
    TRig wheel;
    wheel->SetSpinStyle(NoSpin);
    wheel->SetValue(0.10L);
    wheel->SetSpinStyle(SpinBackward);
    wheel->SetValue(0.13L);
    Texts texts;
    // Collects the first 13 distinct texts; a whole round backward would take far longer.
    for (int frame = 0; frame < 100000 && texts.size() < 13; ++frame) {
        wheel->SpinStep();
        if (texts.empty() || wheel.ShownText() != texts.back()) texts.push_back(wheel.ShownText());
    }
    EXPECT_EQ(texts,
              (Texts{"0000009", "0000008", "0000007", "0000006", "0000005", "0000004", "0000003",
                     "0000002", "0000001", "0000000", "9999999", "9999998", "9999997"}));
    // The whole way round is ten million numbers; a goal near by ends it.
    wheel->SetValue(99999.95L);
    // The nearby goal 99999.95 ends the count on "9999995".
    EXPECT_EQ(wheel.RunCount().back(), "9999995");
    EXPECT_EQ(wheel.Stops, 1);
}

TEST_P(CountTest, NarrowWheelCountsBackwardAllTheWayRound)
{
    TRig wheel;
    wheel->SetHeight(12); // short rollers: few frames per number
    // One whole digit and two decimals make three places, and Max 9.99 gives 1000 numbers.
    wheel->SetDigits(1);
    wheel->SetMax(9.99L);
    wheel->SetSpinStyle(NoSpin);
    wheel->SetValue(0.10L);
    wheel->SetSpinStyle(SpinBackward);
    wheel->SetValue(0.13L);
    const Texts texts = wheel.RunCount(1000000);
    // 997 texts: ten ending at "000" at index 9, then 987 from "999" down to "013".
    ASSERT_EQ(texts.size(), 997u);
    EXPECT_EQ(texts[9], "000");
    EXPECT_EQ(texts[10], "999");
    EXPECT_EQ(texts.back(), "013");
    EXPECT_EQ(wheel.Stops, 1);
    EXPECT_FALSE(wheel->Spinning());
}

INSTANTIATE_TEST_SUITE_P(Locales, CountTest,
                         testing::Values(TLocaleKind::Plain, TLocaleKind::Comma), LocaleName);

TEST(FloatWheelTest, CountReachesAValueWithMorePlacesThanShown)
{
    // From 0, the seventh press of Up gives a value just above the long double nearest 0.7.
    TRig wheel;
    wheel->SetSpinStyle(SpinForward);
    for (int press = 0; press < 7; ++press)
        QTest::keyClick(wheel.Wheel.get(), Qt::Key_Up);
    ASSERT_GT(wheel->Value(), 0.7L);
    const Texts texts = wheel.RunCount();
    EXPECT_EQ(texts.size(), 70u);
    EXPECT_EQ(texts.back(), "0000070");
    EXPECT_EQ(wheel.Stops, 1);
    EXPECT_FALSE(wheel->Spinning());
}

TEST(FloatWheelTest, CountWrapsAtBoundsWithMorePlacesThanShown)
{
    TRig wheel;
    wheel->SetMax(0.125L); // shown as 0.13
    wheel->SetMin(0.104L); // shown as 0.10
    wheel->SetSpinStyle(NoSpin);
    wheel->SetValue(0.12L);
    wheel->SetSpinStyle(SpinForward);
    wheel->SetValue(0.11L);
    // Forward from 0.12 to 0.11 passes Max, shown 0.13, and wraps to Min, shown 0.10.
    EXPECT_EQ(wheel.RunCount(), (Texts{"0000013", "0000010", "0000011"}));
    EXPECT_EQ(wheel.Stops, 1);
}

TEST(FloatWheelTest, CountsOverNumbersWiderThanTheRollersEnd)
{
    TRig wheel;
    wheel->SetMax(1e6L);
    wheel->SetSpinStyle(NoSpin);
    wheel->SetValue(99999.98L);
    wheel->SetSpinStyle(SpinForward);
    wheel->SetValue(100000.3L);
    // Past 10^Digits every step moves the last shown place.
    EXPECT_EQ(wheel.RunCount(), (Texts{"9999999", "10000000", "10000010", "10000020", "10000030"}));
    // Seven rollers show the leftmost seven characters of "10000030".
    EXPECT_EQ(wheel.RollerDigits(), "1000003");
    wheel->SetSpinStyle(SpinBackward);
    wheel->SetValue(99999.97L);
    EXPECT_EQ(wheel.RunCount(),
              (Texts{"10000020", "10000010", "10000000", "9999999", "9999998", "9999997"}));
    // One stop for each of the two counts.
    EXPECT_EQ(wheel.Stops, 2);
}

TEST(FloatWheelTest, StepThatCannotMoveAWideTextEndsTheCountAtTheValue)
{
    // Twenty places: at 10^15 one unit of the fourth decimal lies past the 18th digit.
    TRig wheel;
    wheel->SetDigits(16);
    wheel->SetDecimalDigits(4);
    wheel->SetMax(1e16L);
    wheel->SetSpinStyle(NoSpin);
    wheel->SetValue(1e15L);
    wheel->SetSpinStyle(SpinForward);
    wheel->SetValue(1e15L + 100);
    const Texts texts = wheel.RunCount();
    EXPECT_EQ(texts.back(), wheel.ValueText());
    // 1e15 + 100 has 16 whole digits, 1000000000000100, and four zero decimals follow.
    EXPECT_EQ(wheel.ValueText(), "10000000000001000000");
    EXPECT_EQ(wheel.RollerDigits(), wheel.ValueText());
    EXPECT_EQ(wheel.Stops, 1);
    EXPECT_FALSE(wheel->Spinning());
}

TEST(FloatWheelTest, NewPlacesAtRestLeaveNothingToCount)
{
    TRig wheel;
    wheel->SetSpinStyle(NoSpin);
    wheel->SetValue(1.23L);
    wheel->SetSpinStyle(SpinForward);
    wheel->SetDecimalDigits(3);
    // At rest a new decimal place is filled in at once: 1.23 shows as "00001230".
    EXPECT_EQ(wheel.ShownText(), "00001230");
    wheel->SetDigits(3);
    // Three whole digits leave six places.
    EXPECT_EQ(wheel.ShownText(), "001230");
    wheel.Stops = 0;
    // A repaint makes every roller report; with nothing to count each one ends at once.
    TQorFloatWheelProbe::RepaintRollers(*wheel);
    EXPECT_FALSE(wheel->Spinning());
    // One OnStop for each of the six rollers.
    EXPECT_EQ(wheel.Stops, 6);
    EXPECT_EQ(wheel.ShownText(), "001230");
}

TEST(FloatWheelTest, NewPlacesDuringACountLetItGoOnToTheValue)
{
    TRig wheel;
    wheel->SetSpinStyle(SpinForward);
    wheel->SetValue(0.05L);
    // Sixty frames stop the count somewhere on the way.
    for (int frame = 0; frame < 60; ++frame)
        wheel->SpinStep();
    const long double shown = ReadDigitText(wheel.ShownText(), 2);
    wheel->SetDecimalDigits(3);
    // The shown number survives the change of places, only written with one more decimal.
    EXPECT_EQ(ReadDigitText(wheel.ShownText(), 3), shown);
    // 0.05 with three decimals is "00000050", and the count goes on to it.
    EXPECT_EQ(wheel.RunCount().back(), "00000050");
    EXPECT_EQ(wheel.RollerDigits(), "00000050");
    EXPECT_EQ(wheel.Stops, 1);
}

} // namespace
