// The decimal wheel's number text: fixed-point digit texts of long double numbers, read back
// and formatted the same way under every locale.
#pragma once

#include <limits>
#include <string>
#include <string_view>

// The wheel counts in the x87 80-bit extended format, and its 18-digit texts need at least its
// 64 significant bits; a wider long double (binary128) serves as well.
static_assert(std::numeric_limits<long double>::digits >= 64,
              "TQorFloatWheel needs the 80-bit extended type (a long double of at least 64 "
              "significant bits); this compiler's long double is only a double");

// Digits + DecimalDigits digit characters with no separator: Number taken to 18 significant
// digits (to nearest), then to DecimalDigits places, a half rounded away from zero. The
// integer part is zero-filled to Digits characters and never cut, so 10^Digits or more gives a
// longer text. Number must be finite; a negative one gets a leading "-".
std::string FormatDigitText(long double Number, int Digits, int DecimalDigits);

// The number a digit text shows: its last DecimalDigits characters are the decimal places.
// Read to the nearest long double, with "." as separator whatever the locale.
long double ReadDigitText(std::string_view Text, int DecimalDigits);

// One unit of the last decimal place, 1 / 10^DecimalDigits, the power formed by repeated
// multiplication in long double.
long double DecimalStep(int DecimalDigits);
