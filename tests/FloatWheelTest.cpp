// The decimal wheel: its digit texts, its number model, its keys and its counts.
#include "QorFloatFormat.h"
#include "SysUtils.h"

#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

namespace {

// ---- A user locale whose decimal separator is a comma --------------------------------------

bool NumericLocaleHasComma()
{
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    return std::string(text) == "1,5";
}

bool TrySetNumericLocale(const char* Name)
{
    return std::setlocale(LC_NUMERIC, Name) && NumericLocaleHasComma();
}

// Sets LC_NUMERIC to a comma locale: an installed one, or one compiled into a scratch folder
// from the system's locale sources. Returns what went wrong, or an empty string.
std::string SetCommaNumericLocale()
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8"})
        if (TrySetNumericLocale(name)) return {};
    static QTemporaryDir folder;
    if (!folder.isValid()) return "no scratch folder for a compiled locale";
    const QString path = folder.filePath(QStringLiteral("de_DE.UTF-8"));
    const int exitCode = QProcess::execute(QStringLiteral("localedef"),
                                           {QStringLiteral("-i"), QStringLiteral("de_DE"),
                                            QStringLiteral("-f"), QStringLiteral("UTF-8"), path});
    qputenv("LOCPATH", folder.path().toLocal8Bit());
    if (TrySetNumericLocale("de_DE.UTF-8")) return {};
    return "no comma locale: localedef exited with " + std::to_string(exitCode) +
           "; install the 'locales' package or run 'localedef -i de_DE -f UTF-8 de_DE.UTF-8'";
}

// Puts a comma locale in place for the C library and for Qt while it lives.
class TCommaLocale
{
public:
    TCommaLocale() : FSavedQt(QLocale())
    {
        FError = SetCommaNumericLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~TCommaLocale()
    {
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
        if (GetParam() != TLocaleKind::Comma) return;
        FLocale = std::make_unique<TCommaLocale>();
        ASSERT_EQ(FLocale->Error(), "");
        ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    }
    void TearDown() override { FLocale.reset(); }

private:
    std::unique_ptr<TCommaLocale> FLocale;
};

long double Parse(const char* Text)
{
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
        const long double step = DecimalStep(places);
        long double x = 0;
        for (int i = 0; i < 3000; ++i) {
            const std::string text = FormatDigitText(x, 5, places);
            ASSERT_EQ(FormatDigitText(ReadDigitText(text, places), 5, places), text);
            x = ReadDigitText(text, places) + step;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, FormatTest,
                         testing::Values(TLocaleKind::Plain, TLocaleKind::Comma), LocaleName);

TEST(DecimalStepTest, IsTheNearestLongDoubleToOneUnitOfTheLastPlace)
{
    EXPECT_EQ(DecimalStep(0), 1.0L);
    for (int places = 1; places <= 27; ++places) {
        const std::string unit = "1e-" + std::to_string(places);
        EXPECT_EQ(DecimalStep(places), Parse(unit.c_str())) << unit;
    }
}

TEST(DigitTextTest, RefusesNumbersThatAreNotFinite)
{
    EXPECT_THROW(FormatDigitText(std::numeric_limits<long double>::quiet_NaN(), 5, 2), Exception);
    EXPECT_THROW(FormatDigitText(std::numeric_limits<long double>::infinity(), 5, 2), Exception);
}

} // namespace
