#include <QorWheel/QorFloatWheel.h>

#include <QorWheel/QorRoller.h>

#include "QorFloatFormat.h"
#include "UnqualifiedNames.h"

#include <QMetaType>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace {

std::string NonFiniteName(long double Value)
{
    if (std::isnan(Value)) return "NaN";
    return Value > 0 ? "+INF" : "-INF";
}

void CheckFinite(const char* Property, long double Value)
{
    if (!std::isfinite(Value)) throw ENotFinite(Property, Value);
}

} // namespace

ENotFinite::ENotFinite(const char* Property, long double Value)
    : Exception("TQorFloatWheel cannot handle " + NonFiniteName(Value) + " as " + Property)
{
}

void RegisterLongDoubleType()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<long double>("long double");
        QMetaType::registerConverter<int, long double>();
        QMetaType::registerConverter<qlonglong, long double>();
        QMetaType::registerConverter<double, long double>();
        QMetaType::registerConverter<long double, double>();
    });
}

// ---- Construction --------------------------------------------------------------------------

TQorFloatWheel::TQorFloatWheel(TComponent* AOwner) : TQorFloatWheel(AOwner, nullptr)
{
}

TQorFloatWheel::TQorFloatWheel(QWidget* AParent) : TQorFloatWheel(nullptr, AParent)
{
}

TQorFloatWheel::TQorFloatWheel(TComponent* AOwner, QWidget* AParent) : TQorWheel(AOwner, AParent)
{
    RegisterLongDoubleType();
    FStep = DecimalStep(FDecimalDigits);
    ValueToDigits(0, FValueText);
    FShownText = FValueText;
    FDecimalFont = std::make_unique<TFont>();
    FDecimalFont->Assign(Font());
    FDecimalFont->SetColor(clBlack);
    TQorWheel::SetColor(clBlack);
    UpdateLayout();
}

TQorFloatWheel::~TQorFloatWheel()
{
    FDecimalFont.reset();
}

// ---- Number model --------------------------------------------------------------------------

void TQorFloatWheel::ValueToDigits(long double Number, std::string& Text)
{
    FDigitCount = FDigits + FDecimalDigits;
    Text = TextOf(Number);
}

std::string TQorFloatWheel::TextOf(long double Number) const
{
    return FormatDigitText(Number, FDigits, FDecimalDigits);
}

void TQorFloatWheel::SetValue(long double Value)
{
    CheckFinite("Value", Value);
    if (Value == FValue || FReadOnly) return;
    const std::string previousText = GoalText();
    FValue = Value;
    ValueStored(previousText);
}

// Unlike the integer wheel's, these writers do not repaint.
void TQorFloatWheel::SetMax(long double Value)
{
    CheckFinite("Max", Value);
    StoreBound(FMax, Value, FValue, false);
}

void TQorFloatWheel::SetMin(long double Value)
{
    CheckFinite("Min", Value);
    StoreBound(FMin, Value, FValue, false);
}

void TQorFloatWheel::EmitValueChanged()
{
    emit floatValueChanged(FValue);
}

void TQorFloatWheel::ValidateRange()
{
    ValidateWheelRange(FMin, FMax, FValue);
}

void TQorFloatWheel::KeyDown(std::uint16_t& Key, TShiftState Shift)
{
    // The step's OnChange may free this wheel.
    const QPointer<TQorFloatWheel> alive(this);
    StepForKey(Key);
    if (!alive) return;
    // The key is used up: OnKeyDown sees 0. The integer wheel's handler is passed over, as a
    // handler that put a key back would make it step its own integer value and text.
    Key = 0;
    TCustomControl::KeyDown(Key, Shift);
}

// ---- Layout --------------------------------------------------------------------------------

void TQorFloatWheel::SetDigits(int Value)
{
    if (Value < 1) return;
    if (std::int64_t{Value} + FDecimalDigits > MaxDigitCount) throw ETooManyDigits();
    const int oldDecimalDigits = FDecimalDigits;
    FDigits = Value;
    ValueToDigits(FValue, FValueText);
    RelayoutShownText(oldDecimalDigits);
    Relayout();
}

void TQorFloatWheel::SetDecimalDigits(int Value)
{
    // A digit text has no fewer than zero decimal places.
    if (Value == FDecimalDigits || Value < 0) return;
    if (std::int64_t{FDigits} + Value > MaxDigitCount) throw ETooManyDigits();
    const int oldDecimalDigits = FDecimalDigits;
    FDecimalDigits = Value;
    FStep = DecimalStep(Value);
    ValueToDigits(FValue, FValueText);
    RelayoutShownText(oldDecimalDigits);
    Relayout();
}

void TQorFloatWheel::RelayoutShownText(int OldDecimalDigits)
{
    // A count goes on from the number it showed; at rest the rollers are rebuilt showing
    // Value, and the count's text must say the same, or the next report would count.
    if (Spinning() && Counting())
        FShownText = TextOf(ReadDigitText(FShownText, OldDecimalDigits));
    else
        FShownText = FValueText;
}

void TQorFloatWheel::SetDecimalColor(TColor Value)
{
    if (Value == FDecimalColor) return;
    FDecimalColor = Value;
    Relayout();
}

void TQorFloatWheel::SetDecimalFont(const TFont* Value)
{
    FDecimalFont->Assign(Value);
    Relayout();
}

void TQorFloatWheel::SetDecimalFont(const QFont& Value)
{
    TFont font;
    font.Assign(FDecimalFont.get());
    font.Assign(Value);
    SetDecimalFont(&font);
}

QSize TQorFloatWheel::sizeHint() const
{
    // Every roller is as wide as every other: the wider of the two fonts sets the cell.
    const QSize cell = TQorRoller::DigitCell(Font(), 0, 9);
    if (!FDecimalFont || FDecimalDigits == 0) return HintForCell(cell);
    return HintForCell(cell.expandedTo(TQorRoller::DigitCell(FDecimalFont.get(), 0, 9)));
}

QSize TQorFloatWheel::minimumSizeHint() const
{
    return sizeHint();
}

void TQorFloatWheel::SetFontHeight(int Height)
{
    TQorWheel::SetFontHeight(Height);
    // The integer wheel lays the control out before the decimal font exists.
    if (FDecimalFont) FDecimalFont->SetHeight(Height);
}

TColor TQorFloatWheel::GetDigitColor(int CurrentDigit)
{
    QPointer<TQorFloatWheel> alive(this);
    const TColor color = TQorWheel::GetDigitColor(CurrentDigit);
    if (!alive) return color; // the handler freed the wheel
    return CurrentDigit > FDigits ? FDecimalColor : color;
}

TFont* TQorFloatWheel::GetDigitFont(int CurrentDigit)
{
    QPointer<TQorFloatWheel> alive(this);
    TFont* font = TQorWheel::GetDigitFont(CurrentDigit);
    if (!alive) return font; // the handler freed the wheel
    return CurrentDigit > FDigits ? FDecimalFont.get() : font;
}

// ---- Counting ------------------------------------------------------------------------------

long double TQorFloatWheel::NextCount(long double Shown) const
{
    // The bounds as the rollers show them: a count compares what is shown, so that it meets
    // them even when they carry more places than the wheel has.
    const long double lo = ReadDigitText(TextOf(FMin), FDecimalDigits);
    const long double hi = ReadDigitText(TextOf(FMax), FDecimalDigits);
    // A number wider than the rollers moves by one unit of its last shown place.
    const auto hidden = static_cast<std::ptrdiff_t>(FShownText.size()) - FDigitCount;
    long double unit = FStep;
    for (std::ptrdiff_t i = 0; i < hidden; ++i)
        unit *= 10;

    if (FSpinStyle == SpinForward) {
        // At or beyond the bound ahead, or below the range, the count goes round to Min.
        if (Shown >= hi || Shown < lo) return FMin;
        long double next = Shown + unit;
        if (Shown < FValue && FValue < next) next = FValue;
        return std::min(next, FMax);
    }
    if (Shown <= lo || Shown > hi) return FMax;
    long double next = Shown - unit;
    // Dropping below a power of ten narrows the text: go on from its widest number, so that
    // no shown state is passed over.
    if (hidden > 0 && TextOf(next).size() < FShownText.size()) {
        long double power = 1;
        for (std::ptrdiff_t i = 1; i < std::ssize(FShownText) - FDecimalDigits; ++i)
            power *= 10;
        next = power - FStep;
    }
    if (next < FValue && FValue < Shown) next = FValue;
    return std::max(next, FMin);
}

std::string TQorFloatWheel::GoalText() const
{
    return TextOf(FValue);
}

std::string TQorFloatWheel::NextText() const
{
    // As the integer wheel's: a count waits where it would show a refused negative bound.
    if (FMax < 0) return {};
    const long double next = NextCount(ReadDigitText(FShownText, FDecimalDigits));
    if (next < 0) return {};
    return TextOf(next);
}

bool TQorFloatWheel::CountArrived() const
{
    // Digit texts, not numbers: a Value with more places than the wheel shows, or a sum of
    // key steps, is reached when its text is.
    return FShownText == GoalText();
}

void TQorFloatWheel::KeyStep(int Direction, bool Large)
{
    SetValue(FValue + Direction * (Large ? FLargeChange : FSmallChange));
}
