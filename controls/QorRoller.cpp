#include <QorWheel/QorRoller.h>

#include <QorWheel/QorTimingThread.h>

#include "QorAccessible.h"
#include "UnqualifiedNames.h"

#include <QHash>
#include <QPointer>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// The digit height of a new roller: size hints are measured there, never at the present
// height, which the font follows and which a layout sets from the hint.
constexpr int HintCellHeight = 20;

} // namespace

TQorRoller::TQorRoller(TComponent* AOwner) : TQorRoller(AOwner, nullptr)
{
}

TQorRoller::TQorRoller(QWidget* AParent) : TQorRoller(nullptr, AParent)
{
}

TQorRoller::TQorRoller(TComponent* AOwner, QWidget* AParent) : TCustomControl(AOwner, AParent)
{
    InstallQorAccessibility();
    // Every paint covers the whole control, so nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Wider is harmless; taller would grow the digit out of its cell.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setAutoFillBackground(false);
    TCustomControl::SetWidth(20);
    TCustomControl::SetHeight(20);
    SetColor(clBlack);
    Font()->SetColor(clWhite);
    SetTabStop(true);
    SetFocusRepaints(true);
    FBuffer = std::make_unique<TBitmap>();
    FBuffer->SetWidth(Width());
    FBuffer->SetHeight(Height());
    if (Registers()) {
        TQorTimingThread::Register(this);
        FRegistered = true;
    }
}

TQorRoller::~TQorRoller()
{
    FBuffer.reset();
    if (FRegistered) TQorTimingThread::Unregister(this);
}

bool TQorRoller::Registers() const
{
    // An owner that drives its rollers steps them itself.
    return !ComponentState().Contains(csDesigning) && !OwnerDrives();
}

void TQorRoller::SetValue(std::int8_t NewValue)
{
    if (NewValue == FValue) return;
    FShownValue = FValue;
    FValue = NewValue;
    ValidateRange();
    QPointer<TQorRoller> alive(this);
    DoChange();
    if (!alive) return; // the handler freed the roller

    const TComponentState state = ComponentState();
    if (state.Contains(csDesigning) || FSpinStyle == NoSpin) {
        Invalidate();
    } else if (Spinning() || state.Contains(csLoading) || state.Contains(csReading)) {
        if (CharToDigit(FShownChar) == FValue) {
            // The digit rolling out is wanted again: turn back from the mirrored position.
            FShownChar = FTargetChar;
            FShownValue = CharToDigit(FShownChar);
            FOffset = WrapOffset(Height() - FOffset);
        } else {
            FShownValue = CharToDigit(FShownChar);
        }
    } else {
        FLastTick.store(GetTickCount(), std::memory_order_relaxed);
        FShownChar = DigitToChar(FShownValue);
        SetSpinningFlag(true);
        if (FRegistered) TQorTimingThread::Wake();
    }
    FTargetChar = DigitToChar(FValue);
    if (!Spinning()) Settled(); // nothing rolls: the change has settled
}

void TQorRoller::Settled()
{
    // The digits of a driving owner are the owner's to tell.
    if (!OwnerDrives()) ValueSettled(this);
}

void TQorRoller::SetSpinningFlag(bool Value)
{
    if (FSpinning.exchange(Value, std::memory_order_acq_rel) == Value) return;
    FArrived = !Value;
    emit spinningChanged(Value);
}

void TQorRoller::SetMax(std::int8_t NewMax)
{
    if (NewMax == FMax) return;
    FMax = NewMax;
    RangeChanged();
}

void TQorRoller::SetMin(std::int8_t NewMin)
{
    if (NewMin == FMin) return;
    FMin = NewMin;
    RangeChanged();
}

void TQorRoller::RangeChanged()
{
    const std::int8_t before = FValue;
    ValidateRange();
    // The display follows a Value that the range has moved: a roll in progress would
    // otherwise circle the new Value for ever, looking for the old digit.
    FTargetChar = DigitToChar(FValue);
    Invalidate();
    SizeHintChanged();
    // No OnChange here, as the design has it; but Value's notification must not miss it.
    if (FValue != before) emit valueChanged(FValue);
}

void TQorRoller::SetSpinDelay(int Value)
{
    FSpinDelay.store(Value, std::memory_order_relaxed);
    if (FRegistered) TQorTimingThread::Wake();
}

void TQorRoller::SetColor(TColor NewColor)
{
    if (NewColor == Color()) return;
    TCustomControl::SetColor(NewColor);
    Invalidate();
}

void TQorRoller::SetFont(const TFont* NewFont)
{
    Font()->Assign(NewFont);
    Font()->SetHeight(Height());
    Invalidate();
    SizeHintChanged();
}

void TQorRoller::SetFont(const QFont& NewFont)
{
    TFont font;
    font.Assign(Font());
    font.Assign(NewFont);
    SetFont(&font);
}

QSize TQorRoller::DigitCell(const TFont* Font, std::int8_t Min, std::int8_t Max)
{
    // Asked at every layout of a wheel, by each of its rollers: measure each face once.
    static QHash<QString, QSize> cache;
    const QString key = QStringLiteral("%1/%2/%3/%4")
                            .arg(Font->Name())
                            .arg(Font->Style())
                            .arg(int{Min})
                            .arg(int{Max});
    if (const auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    TFont font;
    font.Assign(Font);
    font.SetHeight(HintCellHeight);
    const QFontMetrics& metrics = font.Metrics();
    // Every digit is drawn where a "0" is centred: a wider one needs room on the right.
    const int zero = metrics.horizontalAdvance(QLatin1Char('0'));
    int width = zero;
    for (int digit = Min; digit <= Max; ++digit) {
        const int advance = metrics.horizontalAdvance(QLatin1Char(DigitToChar(digit)));
        width = std::max(width, 2 * advance - zero);
    }
    return *cache.insert(key, QSize(width, HintCellHeight));
}

QSize TQorRoller::sizeHint() const
{
    return DigitCell(Font(), FMin, FMax);
}

QSize TQorRoller::minimumSizeHint() const
{
    // Narrower, the digits are cut; lower, the font would shrink with them.
    return sizeHint();
}

void TQorRoller::DoStop()
{
    Settled();
    // The signal tells of an arrival; the event fires at every paint at rest.
    if (std::exchange(FArrived, false)) emit stopped();
    if (FOnStop) FOnStop(this);
}

void TQorRoller::DoChange()
{
    emit valueChanged(FValue);
    if (FOnChange) FOnChange(this);
}

void TQorRoller::ValidateRange()
{
    OrderRange(FMin, FMax, FValue);
}

std::int8_t TQorRoller::Following(std::int8_t Digit, bool Forward) const
{
    // A digit that a change of range left outside wraps at once instead of counting
    // through all 256 values.
    if (Forward) return Digit >= FMax ? FMin : static_cast<std::int8_t>(Digit + 1);
    return Digit <= FMin ? FMax : static_cast<std::int8_t>(Digit - 1);
}

void TQorRoller::GetNextDigit(char& NextChar, bool& Forward)
{
    bool forward = false;
    switch (FSpinStyle) {
    case NoSpin:
        return;
    case SpinForward:
    case SpinOptimalForward:
        forward = true;
        break;
    case SpinBackward:
    case SpinOptimalBackward:
        forward = false;
        break;
    case SpinOptimal: {
        const int d = FValue - FShownValue;
        const int digits = FMax - FMin + 1;
        if (FShownValue > FMax || FShownValue < FMin) {
            // Left outside by a change of range: only one way leads back into it.
            forward = FShownValue < FMin;
        } else if (digits <= 11) {
            forward = std::abs(d) <= 5 ? d > 0 : d < 0;
        } else {
            // The threshold rule would swing between the ends of wide ranges: go round the
            // shorter way instead, which always arrives.
            const int ahead = ((d % digits) + digits) % digits;
            forward = ahead != 0 && ahead <= digits - ahead;
        }
        break;
    }
    }
    NextChar = DigitToChar(Following(FShownValue, forward));
    Forward = forward;
}

void TQorRoller::SpinStep()
{
    if (Spinning()) PaintNow();
}

std::int16_t TQorRoller::WrapOffset(int Offset) const
{
    if (Height() <= 127) return static_cast<std::int8_t>(static_cast<std::uint8_t>(Offset));
    return static_cast<std::int16_t>(Offset);
}

bool TQorRoller::DigitDone() const
{
    // No pixel to roll through: each frame brings the next digit.
    if (Height() <= 0) return true;
    if (Height() <= 127)
        return static_cast<std::int8_t>(std::abs(static_cast<int>(FOffset))) == Height();
    // Tall rollers count in 16 bits and never overshoot unnoticed.
    return std::abs(static_cast<int>(FOffset)) >= Height();
}

void TQorRoller::Paint()
{
    Canvas()->Font()->Assign(Font());
    char nextChar = FShownChar;
    GetNextDigit(nextChar, FForward);
    const int x = (Width() - Canvas()->TextWidth("0")) / 2;
    if (Spinning() && FShownChar != FTargetChar && FSpinStyle != NoSpin)
        PaintRollFrame(x, nextChar);
    else
        PaintRestFrame(x);
}

void TQorRoller::PaintRollFrame(int X, char NextChar)
{
    // Composed in this widget's own pixel ratio (it changes with the screen) and palette.
    FBuffer->SetDevicePixelRatio(devicePixelRatioF());
    TCanvas* buffer = FBuffer->Canvas();
    buffer->SetPalette(palette());
    buffer->Font()->Assign(Font());
    buffer->Brush().Color = Color();
    buffer->Brush().Style = bsSolid;
    buffer->FillRect(ClientRect());
    buffer->Brush().Style = bsClear;
    const std::string shown(1, FShownChar), next(1, NextChar);
    if (FForward) {
        buffer->TextOut(X, FOffset, shown);
        buffer->TextOut(X, FOffset - FBuffer->Height(), next);
    } else {
        buffer->TextOut(X, -FOffset, shown);
        buffer->TextOut(X, FBuffer->Height() - FOffset, next);
    }
    Canvas()->CopyRect(ClientRect(), *buffer, ClientRect());
    if (DigitDone()) {
        FOffset = 0;
        FShownValue = Following(FShownValue, FForward);
        FShownChar = NextChar;
    }
    FOffset = WrapOffset(FOffset + 1);
    if (Focused()) Canvas()->DrawFocusRect(ClientRect());
}

void TQorRoller::PaintRestFrame(int X)
{
    if (Spinning() && FShownChar != FTargetChar)
        FOffset = 0; // a roll cut short by NoSpin: the next one starts afresh
    FShownChar = FTargetChar;
    SetSpinningFlag(false);
    TCanvas* canvas = Canvas();
    canvas->Brush().Color = Color();
    canvas->Brush().Style = bsSolid;
    canvas->FillRect(ClientRect());
    canvas->Brush().Style = bsClear;
    canvas->TextOut(X, 0, std::string(1, FShownChar));
    // A handler that frees the roller inside Qt's paint cycle only marks it (the layer frees it
    // once Qt is done); elsewhere it is gone at once.
    QPointer<TQorRoller> alive(this);
    DoStop();
    // An OnStop handler may have freed this roller, or have painted it anew.
    if (!alive || Canvas() != canvas) return;
    if (Focused()) canvas->DrawFocusRect(ClientRect());
}

void TQorRoller::WMSize()
{
    Font()->SetHeight(Height());
    if (FBuffer) {
        FBuffer->SetWidth(Width());
        FBuffer->SetHeight(Height());
    }
    Invalidate();
}

void TQorRoller::StepUp()
{
    SetValue(FValue == FMax ? FMin : static_cast<std::int8_t>(FValue + 1));
}

void TQorRoller::StepDown()
{
    SetValue(FValue == FMin ? FMax : static_cast<std::int8_t>(FValue - 1));
}

void TQorRoller::KeyDown(std::uint16_t& Key, TShiftState Shift)
{
    // Any handler on the way may free this roller: look at it again only while it is there.
    const QPointer<TQorRoller> alive(this);
    TCustomControl::KeyDown(Key, Shift);
    if (!alive || !FAllowPush) return;
    if (Key == VK_UP)
        StepUp();
    else if (Key == VK_DOWN)
        StepDown();
}

bool TQorRoller::WantsKey(std::uint16_t Key) const
{
    return FAllowPush && (Key == VK_UP || Key == VK_DOWN);
}

bool TQorRoller::DoMouseWheelUp(TShiftState, int, int)
{
    if (!FAllowPush) return false;
    StepUp();
    return true;
}

bool TQorRoller::DoMouseWheelDown(TShiftState, int, int)
{
    if (!FAllowPush) return false;
    StepDown();
    return true;
}

void TQorRoller::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const QPointer<TQorRoller> alive(this);
    if (FAllowPush && Button == mbLeft) {
        const int third = Height() / 3;
        if (Y < third)
            StepUp();
        else if (Y > 2 * third)
            StepDown();
        if (!alive) return; // an OnChange handler freed the roller
    }
    if (!alive) return;
    if (TabStop()) SetFocus();
    if (!alive) return;
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

int TQorRoller::WMNCHitTest(int, int)
{
    // A parent that drives its rollers (a wheel) takes their mouse: the parent decides, not the
    // owner.
    const auto* parent = qobject_cast<const TCustomControl*>(parentWidget());
    return parent && parent->DrivesOwned() ? HTTRANSPARENT : HTCLIENT;
}

unsigned TQorRoller::WMGetDlgCode()
{
    return DLGC_WANTARROWS;
}
