#include <QorWheel/QorWheelControl.h>

#include <QorWheel/QorRoller.h>
#include <QorWheel/QorTimingThread.h>

#include "SystemNames.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

namespace {

// Counts the depth of steps and reports, so that rollers freed inside them are not deleted
// while Qt may still be painting them.
class TBusyScope
{
public:
    explicit TBusyScope(int& Depth) : FDepth(Depth) { ++FDepth; }
    ~TBusyScope() { --FDepth; }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    int& FDepth;
};

// A key step that runs past the 32-bit range stops at its end, so that the range check
// clamps it instead of a wrapped sum landing at the other bound.
int Saturated(std::int64_t Number)
{
    return static_cast<int>(std::clamp<std::int64_t>(Number, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

std::int64_t Power10(int Exponent)
{
    std::int64_t p = 1;
    while (Exponent-- > 0)
        p *= 10;
    return p;
}

int DecimalLength(std::int64_t Number)
{
    int length = 1;
    while (Number >= 10) {
        Number /= 10;
        ++length;
    }
    return length;
}

} // namespace

// ---- Construction --------------------------------------------------------------------------

TQorWheel::TQorWheel(TComponent* AOwner) : TCustomControl(AOwner)
{
    // The wheel paints no background of its own; the platform's fill in its Color shows in
    // the strip left of the first roller.
    ValueToDigits(0, FValueText);
    FShownText = FValueText;
    SetWidth(50);
    SetHeight(24);
    SetColor(clBlack);
    SetCtl3D(true);
    SetTabStop(true);
    Font()->SetColor(clWhite);
    FSpinning.store(false, std::memory_order_relaxed);
    UpdateLayout();
    if (!ComponentState().Contains(csDesigning)) {
        TQorTimingThread::Register(this);
        FRegistered = true;
    }
}

TQorWheel::~TQorWheel()
{
    FreeRollers();
    if (FRegistered) TQorTimingThread::Unregister(this);
}

// ---- Value model ---------------------------------------------------------------------------

void TQorWheel::SetDigits(int Value)
{
    if (Value == FDigits || Value < 1) return;
    if (Value > MaxDigitCount) throw ETooManyDigits();
    FDigits = Value;
    FDigitCount = Value;
    ValueToDigits(FValue, FValueText);
    UpdateLayout();
    Invalidate();
}

void TQorWheel::SetValue(int Value)
{
    if (Value == FValue || FReadOnly) return;
    const int previous = FValue;
    FValue = Value;
    ValidateRange();
    DoChange();
    ValueToDigits(FValue, FValueText);
    std::string previousText;
    ValueToDigits(previous, previousText);
    SpinTo(previousText);
}

void TQorWheel::SetMax(int Value)
{
    if (Value == FMax) return;
    FMax = Value;
    ValidateRange();
    Invalidate();
}

void TQorWheel::SetMin(int Value)
{
    if (Value == FMin) return;
    FMin = Value;
    ValidateRange();
    Invalidate();
}

void TQorWheel::ValidateRange()
{
    ValidateWheelRange(FMin, FMax, FValue);
}

void TQorWheel::ValueToDigits(int Number, std::string& Text) const
{
    Text = std::to_string(Number);
    if (std::ssize(Text) < FDigitCount) Text.insert(0, FDigitCount - Text.size(), '0');
}

void TQorWheel::DoStop()
{
    if (FOnStop) FOnStop(this);
}

void TQorWheel::DoChange()
{
    if (FOnChange) FOnChange(this);
}

void TQorWheel::KeyDown(std::uint16_t& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    const std::int64_t value = FValue;
    switch (Key) {
    case VK_PRIOR:
        SetValue(Saturated(value + FLargeChange));
        break;
    case VK_NEXT:
        SetValue(Saturated(value - FLargeChange));
        break;
    case VK_UP:
        SetValue(Saturated(value + FSmallChange));
        break;
    case VK_DOWN:
        SetValue(Saturated(value - FSmallChange));
        break;
    default:
        break;
    }
}

void TQorWheel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (TabStop()) SetFocus();
}

// ---- Layout and appearance -----------------------------------------------------------------

void TQorWheel::UpdateLayout()
{
    int w = Width();
    int h = Height();
    const bool framed = FBorderStyle != bsFlat;
    if (framed) {
        w -= 4;
        h -= 4;
    }
    // A descendant may count no rollers at all; then the whole width is left over.
    FDigitWidth = FDigitCount > 0 ? w / FDigitCount : 0;
    FXOffset = w - FDigitWidth * std::max(FDigitCount, 0);
    if (framed) FXOffset += 2;
    SetFontHeight(h);
    BuildRollers();
}

void TQorWheel::SetFontHeight(int Height)
{
    Font()->SetHeight(Height);
}

void TQorWheel::PaintBorder()
{
    if (FBorderStyle != bsCtl3D && FBorderStyle != bsRaised) return;
    const bool sunken = FBorderStyle == bsCtl3D;
    const int w = Width();
    const int h = Height();
    TCanvas* canvas = Canvas();
    canvas->Pen().Color = sunken ? clGray : clWhite;
    canvas->MoveTo(0, h - 1);
    canvas->LineTo(0, 0);
    canvas->LineTo(w - 1, 0);
    canvas->Pen().Color = sunken ? clWhite : clGray;
    canvas->LineTo(w - 1, h - 1);
    canvas->LineTo(0, h - 1);
    canvas->Pen().Color = sunken ? clBlack : clSilver;
    canvas->MoveTo(1, h - 2);
    canvas->LineTo(1, 1);
    canvas->LineTo(w - 2, 1);
    canvas->Pen().Color = sunken ? clSilver : clBlack;
    canvas->LineTo(w - 2, h - 2);
    canvas->LineTo(1, h - 2);
}

TColor TQorWheel::GetDigitColor(int CurrentDigit)
{
    TColor color = Color();
    DoChangeColor(CurrentDigit, color);
    return color;
}

TFont* TQorWheel::GetDigitFont(int CurrentDigit)
{
    TFont* font = Font();
    DoChangeFont(CurrentDigit, font);
    return font;
}

void TQorWheel::BuildRollers()
{
    FreeRollers();
    const bool framed = FBorderStyle != bsFlat;
    int x = FXOffset;
    for (int n = 1; n <= FDigitCount; ++n) {
        auto* roller = new TQorRoller(this);
        roller->SetParent(this);
        roller->SetLeft(x);
        roller->SetWidth(FDigitWidth);
        roller->SetTop(framed ? 2 : 0);
        roller->SetHeight(framed ? Height() - 4 : Height());
        roller->SetSpinDelay(SpinDelay());
        roller->SetFont(GetDigitFont(n));
        roller->SetColor(GetDigitColor(n));
        roller->SetAllowPush(false);
        roller->SetTabStop(false);
        // The first digit shows at once; later ones roll in the wheel's style.
        roller->SetSpinStyle(NoSpin);
        const std::size_t at = static_cast<std::size_t>(n - 1);
        if (at < FValueText.size()) roller->SetValue(CharToDigit(FValueText[at]));
        roller->SetSpinStyle(FSpinStyle);
        roller->SetOnStop([this](TObject* Sender) { RollerStopped(Sender); });
        FRollers.push_back(roller);
        x += FDigitWidth;
    }
}

void TQorWheel::FreeRollers()
{
    std::vector<TQorRoller*> rollers;
    rollers.swap(FRollers);
    for (TQorRoller* roller : rollers) {
        if (FBusy == 0) {
            delete roller;
            continue;
        }
        // Inside a step or a report one of them is being painted: let it finish first. It
        // stays owned by the wheel until then, so nothing is lost if the wheel goes sooner.
        roller->SetOnStop(nullptr);
        roller->hide();
        roller->deleteLater();
    }
}

void TQorWheel::DoChangeColor(int CurrentDigit, TColor& Color)
{
    if (FOnChangeColor) FOnChangeColor(this, CurrentDigit, Color);
}

void TQorWheel::DoChangeFont(int CurrentDigit, TFont*& Font)
{
    if (FOnChangeFont) FOnChangeFont(this, CurrentDigit, Font);
}

void TQorWheel::Paint()
{
    PaintBorder();
    if (Focused()) Canvas()->DrawFocusRect(ClientRect());
    // The rollers paint opaquely, so the wheel's repaint leaves them out: ask them too.
    for (int i = 0; i < FDigitCount && i < std::ssize(FRollers); ++i)
        FRollers[static_cast<std::size_t>(i)]->Invalidate();
}

void TQorWheel::SetBorderStyle(TBorderStyle Value)
{
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    UpdateLayout();
    Invalidate();
}

void TQorWheel::SetWidth(int Value)
{
    TCustomControl::SetWidth(Value);
    UpdateLayout();
    Invalidate();
}

void TQorWheel::SetHeight(int Value)
{
    TCustomControl::SetHeight(Value);
    UpdateLayout();
    Invalidate();
}

void TQorWheel::SetColor(TColor Value)
{
    TCustomControl::SetColor(Value);
    UpdateLayout();
    Invalidate();
}

void TQorWheel::SetCtl3D(bool Value)
{
    TCustomControl::SetCtl3D(Value);
    SetBorderStyle(Ctl3D() ? bsCtl3D : bsFlat);
}

void TQorWheel::SetFont(const TFont* Value)
{
    Font()->Assign(Value);
    UpdateLayout();
    Invalidate();
}

void TQorWheel::WMSize()
{
    TCustomControl::WMSize();
    UpdateLayout();
}

unsigned TQorWheel::WMGetDlgCode()
{
    return DLGC_WANTARROWS;
}

void TQorWheel::DoEnter()
{
    TCustomControl::DoEnter();
    Invalidate();
}

void TQorWheel::DoExit()
{
    TCustomControl::DoExit();
    Invalidate();
}

// ---- Spinning ------------------------------------------------------------------------------

void TQorWheel::SpinTo(const std::string& PreviousText)
{
    if (FSpinStyle == NoSpin || ComponentState().Contains(csDesigning)) {
        HandOut(FValueText);
        return;
    }
    if (!Counting()) {
        HandOut(FValueText);
        FLastTick.store(GetTickCount(), std::memory_order_relaxed);
        if (RollersSpinning()) SetSpinningFlag(true);
        return;
    }
    // A count under way heads for the new value by itself.
    if (Spinning()) return;
    FLastTick.store(GetTickCount(), std::memory_order_relaxed);
    SetSpinningFlag(true);
    FShownText = PreviousText;
    CountStep();
}

bool TQorWheel::HandOut(const std::string& Text)
{
    bool changed = false;
    const std::size_t count = std::min<std::size_t>(
        {static_cast<std::size_t>(std::max(FDigitCount, 0)), FRollers.size(), Text.size()});
    for (std::size_t i = 0; i < count; ++i) {
        TQorRoller* roller = FRollers[i];
        const std::int8_t before = roller->Value();
        roller->SetValue(CharToDigit(Text[i]));
        changed = changed || roller->Value() != before;
    }
    return changed;
}

bool TQorWheel::RollersSpinning() const
{
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max(FDigitCount, 0)), FRollers.size());
    return std::any_of(FRollers.begin(), FRollers.begin() + static_cast<std::ptrdiff_t>(count),
                       [](const TQorRoller* r) { return r->Spinning(); });
}

void TQorWheel::SetSpinningFlag(bool Value)
{
    const bool was = FSpinning.exchange(Value, std::memory_order_acq_rel);
    if (Value && !was && FRegistered) TQorTimingThread::Wake();
}

std::int64_t TQorWheel::ShownNumber() const
{
    std::int64_t number = 0;
    const char* first = FShownText.data();
    const char* last = first + FShownText.size();
    const auto [end, error] = std::from_chars(first, last, number);
    // Only a count writes the text, always from a number in range; anything else ends it.
    if (error != std::errc() || end != last || number < 0) return FValue;
    return number;
}

std::int64_t TQorWheel::NextCount(std::int64_t Shown) const
{
    const std::int64_t lo = FMin, hi = FMax, goal = FValue;
    // Numbers wider than the rollers differ only in digits that are not shown; a run of
    // them changes no roller and is passed over in one go.
    const int hidden = DecimalLength(Shown) - FDigitCount;
    const std::int64_t run = hidden > 0 ? Power10(hidden) : 1;
    if (FSpinStyle == SpinForward) {
        // A number at or beyond the bound ahead, or below the range, goes round to Min.
        if (Shown >= hi || Shown < lo) return lo;
        const std::int64_t visible = (Shown / run + 1) * run;
        return std::min(visible, goal > Shown ? goal : hi);
    }
    if (Shown <= lo || Shown > hi) return hi;
    const std::int64_t start = Shown / run * run;
    const std::int64_t visible = Shown > start ? start - 1 : Shown - 1;
    return std::max(visible, goal < Shown ? goal : lo);
}

void TQorWheel::CountStep()
{
    // Each pass puts one number on the rollers. A number that changes none of them is
    // followed by the next at once, since no roller would report it; this ends, because
    // every pass changes a roller or lands on Value, Min or Max.
    for (;;) {
        const std::int64_t shown = ShownNumber();
        if (shown == FValue) {
            SetSpinningFlag(false);
            DoStop();
            return;
        }
        // A negative bound leaves no range to count in: hold until a writer repairs it and
        // the repaint that follows makes the rollers report again.
        if (FMin < 0 || FMax < 0) {
            SetSpinningFlag(false);
            return;
        }
        ValueToDigits(static_cast<int>(NextCount(shown)), FShownText);
        if (HandOut(FShownText)) {
            SetSpinningFlag(RollersSpinning());
            return;
        }
    }
}

void TQorWheel::RollerStopped(TObject*)
{
    TBusyScope busy(FBusy);
    if (RollersSpinning()) {
        SetSpinningFlag(true);
        return;
    }
    SetSpinningFlag(false);
    if (Counting())
        CountStep();
    else
        DoStop();
}

void TQorWheel::SpinStep()
{
    if (!Spinning()) return;
    TBusyScope busy(FBusy);
    // A report may rebuild the rollers: index afresh and re-check the count every time.
    for (int i = 0; i < FDigitCount && i < std::ssize(FRollers); ++i)
        FRollers[static_cast<std::size_t>(i)]->SpinStep();
    // Rollers rebuilt during a spin start at rest and owe no report; settle as one would,
    // rather than be stepped for nothing until they happen to be repainted.
    if (Spinning() && !RollersSpinning()) RollerStopped(this);
}

void TQorWheel::SetSpinStyle(TSpinStyle Value)
{
    if (Value == FSpinStyle) return;
    FSpinStyle = Value;
    for (int i = 0; i < FDigitCount && i < std::ssize(FRollers); ++i)
        FRollers[static_cast<std::size_t>(i)]->SetSpinStyle(Value);
}

void TQorWheel::SetSpinDelay(int Value)
{
    if (Value == SpinDelay()) return;
    FSpinDelay.store(Value, std::memory_order_relaxed);
    if (FRegistered) TQorTimingThread::Wake();
}
