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

// A copy of Font in another colour, for the writers, which copy the fonts that they get.
template <typename Writer> void WithFontColor(const TFont* Font, const QColor& Color, Writer Write)
{
    TFont font;
    font.Assign(Font);
    font.SetColor(QColorToColor(Color));
    Write(&font);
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

QColor TQorRoller::color() const
{
    return ColorToQColor(Color(), palette());
}

QColor TQorRoller::fontColor() const
{
    return ColorToQColor(Font()->Color(), palette());
}

void TQorRoller::setFontColor(const QColor& NewColor)
{
    WithFontColor(Font(), NewColor, [this](const TFont* F) { SetFont(F); });
}

QFont TQorRoller::digitFont() const
{
    return Font()->ToQFont();
}

QColor TQorWheel::color() const
{
    return ColorToQColor(Color(), palette());
}

QColor TQorWheel::fontColor() const
{
    return ColorToQColor(Font()->Color(), palette());
}

void TQorWheel::setFontColor(const QColor& Value)
{
    WithFontColor(Font(), Value, [this](const TFont* F) { SetFont(F); });
}

QFont TQorWheel::digitFont() const
{
    return Font()->ToQFont();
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
    WithFontColor(DecimalFont(), Value, [this](const TFont* F) { SetDecimalFont(F); });
}

QFont TQorFloatWheel::decimalFont() const
{
    return DecimalFont()->ToQFont();
}
