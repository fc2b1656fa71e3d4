// The Qt-typed properties that Qt Designer edits and that uic's generated code sets: each
// passes to the control's own writer.
#include <QorWheel/QorFloatWheel.h>
#include <QorWheel/QorRoller.h>
#include <QorWheel/QorWheelControl.h>

#include <algorithm>
#include <limits>

namespace {

std::int8_t ToDigit(int Value)
{
    using Limits = std::numeric_limits<std::int8_t>;
    return static_cast<std::int8_t>(std::clamp<int>(Value, Limits::min(), Limits::max()));
}

} // namespace

void TQorRoller::setValue(int NewValue)
{
    SetValue(ToDigit(NewValue));
}

void TQorRoller::setMax(int NewMax)
{
    SetMax(ToDigit(NewMax));
}

void TQorRoller::setMin(int NewMin)
{
    SetMin(ToDigit(NewMin));
}

QColor TQorFloatWheel::decimalColor() const
{
    return ColorToQColor(DecimalColor(), palette());
}

QColor TQorFloatWheel::decimalFontColor() const
{
    return ColorToQColor(DecimalFont()->Color(), palette());
}

void TQorFloatWheel::setDecimalFontColor(const QColor& Value)
{
    // The font writers copy what they get.
    TFont font;
    font.Assign(DecimalFont());
    font.SetColor(QColorToColor(Value));
    SetDecimalFont(&font);
}

QFont TQorFloatWheel::decimalFont() const
{
    return DecimalFont()->ToQFont();
}
