#include <QorWheel/QorWheelControl.h>

#include <QorWheel/QorRoller.h>
#include <QorWheel/QorTimingThread.h>

#include "QorAccessible.h"
#include "UnqualifiedNames.h"

#include <QPointer>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <utility>

namespace {

// Counts the depth of steps and reports, so that rollers freed inside them are not deleted
// while Qt may still be painting them. A handler inside may free the wheel itself.
class TBusyScope
{
public:
    TBusyScope(QObject* Owner, int& Depth) : FOwner(Owner), FDepth(Depth) { ++FDepth; }
    ~TBusyScope()
    {
        if (FOwner) --FDepth;
    }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    QPointer<QObject> FOwner;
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

TQorWheel::TQorWheel(TComponent* AOwner) : TQorWheel(AOwner, nullptr)
{
}

TQorWheel::TQorWheel(QWidget* AParent) : TQorWheel(nullptr, AParent)
{
}

TQorWheel::TQorWheel(TComponent* AOwner, QWidget* AParent) : TCustomControl(AOwner, AParent)
{
    // The wheel steps its rollers and takes their input; they learn it as they are made.
    SetDrivesOwned(true);
    // Wider only widens the digits' cells; taller would grow the digits out of them.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    InstallQorAccessibility();
    // The wheel paints no background of its own; the platform's fill in its Color shows in
    // the strip left of the first roller.
    ValueToDigits(0, FValueText);
    FShownText = FValueText;
    SetWidth(50);
    SetHeight(24);
    SetColor(clBlack);
    SetCtl3D(true);
    SetTabStop(true);
    SetFocusRepaints(true);
    Font()->SetColor(clWhite);
    FSpinning.store(false, std::memory_order_relaxed);
    UpdateLayout();
    FWindowExists = true;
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
    Relayout();
}

void TQorWheel::SetValue(int Value)
{
    if (Value == FValue || FReadOnly) return;
    const std::string previousText = GoalText();
    FValue = Value;
    ValueStored(previousText);
}

void TQorWheel::ValueStored(const std::string& PreviousText)
{
    ValidateRange();
    QPointer<TQorWheel> alive(this);
    DoChange();
    if (!alive) return; // the handler freed the wheel
    FValueText = GoalText();
    SpinTo(PreviousText);
}

void TQorWheel::SetMax(int Value)
{
    StoreBound(FMax, Value, FValue, true);
}

void TQorWheel::SetMin(int Value)
{
    StoreBound(FMin, Value, FValue, true);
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
    ValueSettled(this);
    // The signal tells of an arrival; the event also fires at reports while nothing rolls.
    if (std::exchange(FArrived, false)) emit stopped();
    if (FOnStop) FOnStop(this);
}

void TQorWheel::DoChange()
{
    EmitValueChanged();
    if (FOnChange) FOnChange(this);
}

void TQorWheel::EmitValueChanged()
{
    emit valueChanged(FValue);
}

void TQorWheel::KeyDown(std::uint16_t& Key, TShiftState Shift)
{
    // A handler of OnKeyDown may free this wheel.
    const QPointer<TQorWheel> alive(this);
    TCustomControl::KeyDown(Key, Shift);
    if (alive) StepForKey(Key);
}

void TQorWheel::StepForKey(std::uint16_t Key)
{
    switch (Key) {
    case VK_PRIOR:
        KeyStep(+1, true);
        break;
    case VK_NEXT:
        KeyStep(-1, true);
        break;
    case VK_UP:
        KeyStep(+1, false);
        break;
    case VK_DOWN:
        KeyStep(-1, false);
        break;
    default:
        break;
    }
}

bool TQorWheel::WantsKey(std::uint16_t Key) const
{
    const bool step = Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN;
    return step && !FReadOnly;
}

// The wheel steps as Up and Down do, and a read-only wheel leaves it to its window.
bool TQorWheel::DoMouseWheelUp(TShiftState, int, int)
{
    if (FReadOnly) return false;
    KeyStep(+1, false);
    return true;
}

bool TQorWheel::DoMouseWheelDown(TShiftState, int, int)
{
    if (FReadOnly) return false;
    KeyStep(-1, false);
    return true;
}

void TQorWheel::KeyStep(int Direction, bool Large)
{
    const std::int64_t change = Large ? FLargeChange : FSmallChange;
    SetValue(Saturated(FValue + Direction * change));
}

void TQorWheel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const QPointer<TQorWheel> alive(this);
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (alive && TabStop()) SetFocus();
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
    QPointer<TQorWheel> alive(this);
    BuildRollers();
    if (alive) SizeHintChanged(); // a per-digit handler may have freed the wheel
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
    QPointer<TQorWheel> alive(this);
    int x = FXOffset;
    for (int n = 1; n <= FDigitCount; ++n) {
        auto* roller = new TQorRoller(this);
        roller->SetParent(this);
        roller->SetLeft(x);
        roller->SetWidth(FDigitWidth);
        roller->SetTop(framed ? 2 : 0);
        roller->SetHeight(framed ? Height() - 4 : Height());
        roller->SetSpinDelay(SpinDelay());
        // A per-digit handler may free the wheel, and this roller with it.
        TFont* font = GetDigitFont(n);
        if (!alive) return;
        roller->SetFont(font);
        const TColor color = GetDigitColor(n);
        if (!alive) return;
        roller->SetColor(color);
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
    // Inside a step or a report one of them is being painted: they wait for the event loop,
    // still owned by the wheel, so nothing is lost if the wheel goes sooner.
    std::optional<TDeferredFree> hold;
    if (FBusy > 0) hold.emplace();
    for (TQorRoller* roller : rollers) {
        roller->SetOnStop(nullptr);
        delete roller;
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
    Relayout();
}

void TQorWheel::SetWidth(int Value)
{
    QPointer<TQorWheel> alive(this);
    TCustomControl::SetWidth(Value);
    if (alive) Relayout();
}

void TQorWheel::SetHeight(int Value)
{
    QPointer<TQorWheel> alive(this);
    TCustomControl::SetHeight(Value);
    if (alive) Relayout();
}

void TQorWheel::SetColor(TColor Value)
{
    TCustomControl::SetColor(Value);
    Relayout();
}

void TQorWheel::Relayout()
{
    QPointer<TQorWheel> alive(this);
    UpdateLayout();
    if (alive) Invalidate();
}

void TQorWheel::SetCtl3D(bool Value)
{
    TCustomControl::SetCtl3D(Value);
    SetBorderStyle(Ctl3D() ? bsCtl3D : bsFlat);
}

void TQorWheel::SetFont(const TFont* Value)
{
    Font()->Assign(Value);
    Relayout();
}

void TQorWheel::SetFont(const QFont& Value)
{
    TFont font;
    font.Assign(Font());
    font.Assign(Value);
    SetFont(&font);
}

QSize TQorWheel::HintForCell(QSize Cell) const
{
    const int frame = FBorderStyle != bsFlat ? 4 : 0;
    return QSize(std::max(FDigitCount, 0) * Cell.width() + frame, Cell.height() + frame);
}

QSize TQorWheel::sizeHint() const
{
    return HintForCell(TQorRoller::DigitCell(Font(), 0, 9));
}

QSize TQorWheel::minimumSizeHint() const
{
    // Narrower, the digits are cut; lower, the font would shrink with them.
    return sizeHint();
}

void TQorWheel::WMSize()
{
    TCustomControl::WMSize();
    if (FWindowExists && !ComponentState().Contains(csReading)) UpdateLayout();
}

unsigned TQorWheel::WMGetDlgCode()
{
    return DLGC_WANTARROWS;
}

// ---- Spinning ------------------------------------------------------------------------------

void TQorWheel::SpinTo(const std::string& PreviousText)
{
    if (FSpinStyle == NoSpin || ComponentState().Contains(csDesigning)) {
        HandOut(FValueText);
        if (!Spinning()) ValueSettled(this); // nothing rolls: the change has settled
        return;
    }
    if (!Counting()) {
        HandOut(FValueText);
        FLastTick.store(GetTickCount(), std::memory_order_relaxed);
        if (RollersSpinning())
            SetSpinningFlag(true);
        else if (!Spinning())
            ValueSettled(this);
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
    if (Value == was) return;
    FArrived = !Value;
    if (Value && FRegistered) TQorTimingThread::Wake();
    emit spinningChanged(Value);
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

std::string TQorWheel::GoalText() const
{
    std::string text;
    ValueToDigits(FValue, text);
    return text;
}

std::string TQorWheel::NextText() const
{
    // A refused negative Max leaves no number to count through; a refused negative Min is
    // only in the way where the count would go round to it.
    if (FMax < 0) return {};
    const std::int64_t next = NextCount(ShownNumber());
    if (next < 0) return {};
    std::string text;
    ValueToDigits(static_cast<int>(next), text);
    return text;
}

bool TQorWheel::CountArrived() const
{
    // A number, not a text: a change of Digits leaves the shown text at its old width.
    return ShownNumber() == FValue;
}

void TQorWheel::CountStep()
{
    // Each pass puts one number on the rollers. A number that changes none of them is
    // followed by the next at once, since no roller would report it; this ends, because
    // every pass changes a roller or lands on Value, Min or Max.
    for (;;) {
        if (CountArrived()) {
            SetSpinningFlag(false);
            DoStop();
            return;
        }
        std::string next = NextText();
        // The next number is one that no roller can show (a refused negative bound): the count
        // has not arrived, so it waits, spinning, and goes on at the first step or report
        // after a writer has mended the bound.
        if (next.empty()) {
            SetSpinningFlag(true);
            return;
        }
        // Past the precision of the number a step may not move the text: end at Value.
        if (next == FShownText) next = GoalText();
        FShownText = std::move(next);
        if (HandOut(FShownText)) {
            SetSpinningFlag(RollersSpinning());
            return;
        }
    }
}

void TQorWheel::RollerStopped(TObject*)
{
    if (ComponentState().Contains(csDestroying)) return; // freed, waiting for the event loop
    TBusyScope busy(this, FBusy);
    if (RollersSpinning()) {
        SetSpinningFlag(true);
        return;
    }
    // A count goes on or arrives in CountStep, which settles the flag itself: dropping it here
    // first would report the end of a spin at every carry.
    if (Counting()) {
        CountStep();
        return;
    }
    SetSpinningFlag(false);
    DoStop();
}

void TQorWheel::SpinStep()
{
    if (!Spinning() || ComponentState().Contains(csDestroying)) return;
    // The rollers' new frames reach the screen together, in one flush.
    TPaintBatch batch;
    QPointer<TQorWheel> alive(this);
    TBusyScope busy(this, FBusy);
    // A report may rebuild the rollers, or free the wheel: look afresh every time.
    for (int i = 0; i < FDigitCount && i < std::ssize(FRollers); ++i) {
        FRollers[static_cast<std::size_t>(i)]->SpinStep();
        if (!alive) return;
    }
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
