// Types shared by every control of the unit, and the digit coding.
#pragma once

#include <QorWheel/Classes.h>
#include <QorWheel/Graphics.h>
#include <QorWheel/QorRollEnums.h>
#include <QorWheel/QorWheelExport.h>
#include <QorWheel/SysUtils.h>

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

// The enumerations that Qt's property system shows by name live in the roll core's namespace Qor:
// Qt gives a namespace one meta-object, made in one header.

using Qor::TBorderStyle;
using Qor::TSpinStyle;
using enum Qor::TSpinStyle;
using enum Qor::TBorderStyle;

/// The per-digit colour hook of a wheel (TQorWheel::OnChangeColor): CurrentDigit counts from 1
/// at the left; the handler may change Color.
using TChangeColorEvent = std::function<void(TObject* Sender, int CurrentDigit, TColor& Color)>;
/// The per-digit font hook of a wheel (TQorWheel::OnChangeFont): CurrentDigit counts from 1 at
/// the left; the handler may put another font in Font, which stays its own (the roller copies
/// it).
using TChangeFontEvent = std::function<void(TObject* Sender, int CurrentDigit, TFont*& Font)>;

/// Raised by a wheel's range check when Min or Max is negative, with the message "TQorWheel
/// cannot handle negative numbers". The writer that raised has already stored its value.
class QORWHEEL_EXPORT ENegative : public Qor::Exception
{
public:
    /// Makes the exception with its one message.
    ENegative() : Exception("TQorWheel cannot handle negative numbers") {}
};

/// The most rollers a wheel lays out, Digits and DecimalDigits together.
///
/// A wheel lays out one child window per digit: more than any number needs, but few enough that
/// a stored count in the millions cannot keep the program busy for ever.
inline constexpr int MaxDigitCount = 64;

/// Raised by the digit-count writers of the wheels when the wheel would have more than
/// MaxDigitCount rollers; nothing has been changed then.
class QORWHEEL_EXPORT ETooManyDigits : public Qor::Exception
{
public:
    /// Makes the exception; its message names MaxDigitCount.
    ETooManyDigits()
        : Exception("TQorWheel cannot show more than " + std::to_string(MaxDigitCount) + " digits")
    {
    }
};

/// The range check of every control of the unit: inverted bounds are swapped, then Value is
/// moved to the nearer end if it lies outside. Raises nothing.
template <typename T> void OrderRange(T& Min, T& Max, T& Value)
{
    if (Max < Min) std::swap(Max, Min);
    if (Value > Max)
        Value = Max;
    else if (Value < Min)
        Value = Min;
}

/// The range check of both wheels: negative bounds are refused, then the range is put in order
/// as OrderRange does.
/// @throws ENegative if Min or Max is below 0; nothing is changed then.
template <typename T> void ValidateWheelRange(T& Min, T& Max, T& Value)
{
    if (Min < 0 || Max < 0) throw ENegative();
    OrderRange(Min, Max, Value);
}

/// The character of a digit value, computed in 8 bits: 0 to 9 are "0" to "9", 10 to 15 are "A"
/// to "F".
QORWHEEL_EXPORT char DigitToChar(std::int8_t Digit);
/// The digit value of a character, the reverse of DigitToChar: "7" is 7, "A" is 10.
QORWHEEL_EXPORT std::int8_t CharToDigit(char Character);
