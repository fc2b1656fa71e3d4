#include "QorFloatFormat.h"

#include <QorWheel/SysUtils.h>

#include "UnqualifiedNames.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

constexpr int SignificantDigits = 18;

// Adds one to a string of decimal digits.
void Increment(std::string& Digits)
{
    for (auto it = Digits.rbegin(); it != Digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    Digits.insert(Digits.begin(), '1');
}

// The magnitude times 10^DecimalDigits, rounded as the wheel rounds, as decimal digits.
std::string ScaledDigits(long double Magnitude, int DecimalDigits)
{
    // to_chars is correctly rounded and ignores the locale, unlike printf.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Magnitude,
                                      std::chars_format::scientific, SignificantDigits - 1);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    std::string mantissa;
    mantissa.reserve(SignificantDigits);
    for (char c : text.substr(0, e))
        if (c != '.') mantissa += c;
    // The buffer is not terminated: read the exponent within the text only.
    const std::string_view exponentText = text.substr(e + 1);
    const std::size_t sign = exponentText.front() == '+' ? 1 : 0;
    long exponent = 0;
    std::from_chars(exponentText.data() + sign, exponentText.data() + exponentText.size(),
                    exponent);

    // How many of the 18 digits stand at the last decimal place or before it.
    const long kept = exponent + DecimalDigits + 1;
    if (kept >= SignificantDigits) return mantissa + std::string(kept - SignificantDigits, '0');
    if (kept < 0) return "0"; // the first digit cut off is a leading zero
    std::string digits = mantissa.substr(0, static_cast<std::size_t>(kept));
    if (mantissa[static_cast<std::size_t>(kept)] >= '5') Increment(digits);
    return digits.empty() ? "0" : digits;
}

} // namespace

std::string FormatDigitText(long double Number, int Digits, int DecimalDigits)
{
    if (!std::isfinite(Number)) throw Exception("A digit text needs a finite number");
    Digits = std::max(Digits, 0);
    DecimalDigits = std::max(DecimalDigits, 0);
    std::string digits = Number == 0 ? "0" : ScaledDigits(std::fabs(Number), DecimalDigits);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    const std::size_t width = static_cast<std::size_t>(Digits) + DecimalDigits;
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    if (std::signbit(Number) && digits.find_first_not_of('0') != std::string::npos)
        digits.insert(digits.begin(), '-');
    return digits;
}

long double ReadDigitText(std::string_view Text, int DecimalDigits)
{
    std::string number(Text);
    const bool negative = !number.empty() && number.front() == '-';
    const std::size_t first = negative ? 1 : 0;
    const std::size_t places = static_cast<std::size_t>(std::max(DecimalDigits, 0));
    // A text narrower than its places (made for another layout) reads as leading zeros.
    if (number.size() - first < places + 1)
        number.insert(first, places + 1 - (number.size() - first), '0');
    if (places > 0) number.insert(number.size() - places, 1, '.');
    long double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Only the rounding of a number next to the largest one can overflow; tiny places
        // far beyond the format's range read as zero.
        const bool huge = number.find_first_not_of("-0") < number.find('.');
        value = huge ? std::numeric_limits<long double>::max() : 0;
        if (negative) value = -value;
    }
    return value;
}

long double DecimalStep(int DecimalDigits)
{
    long double power = 1;
    for (int i = 0; i < DecimalDigits; ++i)
        power *= 10;
    return 1 / power;
}
