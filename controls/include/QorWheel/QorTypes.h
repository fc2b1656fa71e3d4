// Types shared by every control of the unit, and the digit coding.
#pragma once

#include <QorWheel/Classes.h>
#include <QorWheel/Graphics.h>
#include <QorWheel/QorWheelExport.h>
#include <QorWheel/SysUtils.h>

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace Qor {
Q_NAMESPACE_EXPORT(QORWHEEL_EXPORT)

enum TSpinStyle : std::uint8_t {
    NoSpin,
    SpinForward,
    SpinBackward,
    SpinOptimal,
    SpinOptimalForward,
    SpinOptimalBackward,
};
Q_ENUM_NS(TSpinStyle)

enum TBorderStyle : std::uint8_t { bsFlat, bsCtl3D, bsRaised };
Q_ENUM_NS(TBorderStyle)

} // namespace Qor

using Qor::TBorderStyle;
using Qor::TSpinStyle;
using enum Qor::TSpinStyle;
using enum Qor::TBorderStyle;

// CurrentDigit counts from 1 at the left; the handler may change the colour or font.
using TChangeColorEvent = std::function<void(TObject* Sender, int CurrentDigit, TColor& Color)>;
using TChangeFontEvent = std::function<void(TObject* Sender, int CurrentDigit, TFont*& Font)>;

class QORWHEEL_EXPORT ENegative : public Qor::Exception
{
public:
    ENegative() : Exception("TQorWheel cannot handle negative numbers") {}
};

// A wheel lays out one child window per digit: more than any number needs, but few enough that
// a stored count in the millions cannot keep the program busy for ever.
inline constexpr int MaxDigitCount = 64;

class QORWHEEL_EXPORT ETooManyDigits : public Qor::Exception
{
public:
    ETooManyDigits()
        : Exception("TQorWheel cannot show more than " + std::to_string(MaxDigitCount) + " digits")
    {
    }
};

// The range check of both wheels: negative bounds are refused, inverted ones swapped, and the
// value brought between them.
template <typename T> void ValidateWheelRange(T& Min, T& Max, T& Value)
{
    if (Min < 0 || Max < 0) throw ENegative();
    if (Max < Min) std::swap(Max, Min);
    if (Value > Max)
        Value = Max;
    else if (Value < Min)
        Value = Min;
}

// Digit values and their characters, computed in 8 bits: 10 to 15 are "A" to "F".
QORWHEEL_EXPORT char DigitToChar(std::int8_t Digit);
QORWHEEL_EXPORT std::int8_t CharToDigit(char Character);
