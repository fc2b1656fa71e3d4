// A single rolling digit that a user can also turn.
#pragma once

#include <QorWheel/Controls.h>
#include <QorWheel/QorTimingThread.h>
#include <QorWheel/QorTypes.h>
#include <QorWheel/QorWheelExport.h>

#include <QColor>
#include <QFont>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

Q_MOC_INCLUDE(<QorWheel / Menus.h>)

/// A single rolling digit, 0 to 9 by default or 0 to 15 for a hexadecimal digit (shown as A to
/// F), that a user can also turn.
///
/// A new Value does not jump: the roller rolls to it, one pixel per frame, each frame a step
/// that the timing thread hands to the UI thread every SpinDelay milliseconds (a wheel steps the
/// rollers that it owns itself). A left click on the upper third turns it up, on the lower third
/// down; so do the Up and Down keys and the mouse wheel, while AllowPush is set; it wraps from Max
/// to Min and back. A new roller is 20 by 20 pixels, white on black, and takes the focus.
///
/// Events, in order (see @ref events): OnChange when Value changes, before anything rolls; then
/// the roll, announced by spinningChanged(true); at its end spinningChanged(false), then OnStop.
/// OnStop also fires at every later paint at rest. Each event has a Qt signal emitted just before
/// its handler, but stopped() only with the paint that ends a roll: once per arrival.
class QORWHEEL_EXPORT TQorRoller : public TCustomControl, public IQorAnimated
{
    Q_OBJECT
    Q_PROPERTY(qint8 Value READ Value WRITE SetValue NOTIFY valueChanged USER true DESIGNABLE false)
    Q_PROPERTY(qint8 Max READ Max WRITE SetMax DESIGNABLE false)
    Q_PROPERTY(qint8 Min READ Min WRITE SetMin DESIGNABLE false)
    Q_PROPERTY(int SpinDelay READ SpinDelay WRITE SetSpinDelay DESIGNABLE false)
    Q_PROPERTY(Qor::TSpinStyle SpinStyle READ SpinStyle WRITE SetSpinStyle DESIGNABLE false)
    Q_PROPERTY(bool AllowPush READ AllowPush WRITE SetAllowPush DESIGNABLE false)
    Q_PROPERTY(bool Spinning READ Spinning NOTIFY spinningChanged DESIGNABLE false)
    Q_PROPERTY(int Width READ Width WRITE SetWidth DESIGNABLE false)
    Q_PROPERTY(int Height READ Height WRITE SetHeight DESIGNABLE false)
    Q_PROPERTY(quint32 Color READ Color WRITE SetColor DESIGNABLE false)
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont DESIGNABLE false)
    // Qt Designer's face: the same properties in types that its editors know, each under the
    // name whose setter uic's generated code calls. The bounds come before the value, so that a
    // stored form's value is not cut by the bounds that it has not yet set.
    Q_PROPERTY(int max READ Max WRITE setMax)
    Q_PROPERTY(int min READ Min WRITE setMin)
    Q_PROPERTY(int value READ Value WRITE setValue)
    Q_PROPERTY(int spinDelay READ SpinDelay WRITE setSpinDelay)
    Q_PROPERTY(Qor::TSpinStyle spinStyle READ SpinStyle WRITE setSpinStyle)
    Q_PROPERTY(bool allowPush READ AllowPush WRITE setAllowPush)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QFont digitFont READ digitFont WRITE setDigitFont)
public:
    /// Owned by AOwner, which frees it; SetParent places it. Registers with the timing thread
    /// unless AOwner is designing or drives the controls that it owns (a wheel steps its
    /// rollers and takes their input: see TComponent::DrivesOwned()).
    explicit TQorRoller(TComponent* AOwner);
    /// As any Qt widget: a child of AParent, shown and freed with it, or a window of its own.
    explicit TQorRoller(QWidget* AParent = nullptr);
    /// A window of its own, with neither owner nor parent.
    explicit TQorRoller(std::nullptr_t) : TQorRoller(nullptr, nullptr) {}
    /// A form (or a wheel) is both owner and parent.
    template <Qor::OwnerWidget T> explicit TQorRoller(T* AOwner) : TQorRoller(AOwner, AOwner) {}
    /// Owned by AOwner and a child of AParent; either may be null.
    TQorRoller(TComponent* AOwner, QWidget* AParent);
    /// Unregisters from the timing thread; the last control to go ends the thread.
    ~TQorRoller() override;

    /// The digit: 0 by default, always within Min..Max.
    std::int8_t Value() const { return FValue; }
    /// Sets Value and rolls to it.
    ///
    /// Equal to Value, nothing happens. Otherwise the new digit is stored and brought into
    /// Min..Max (to the nearer end, without notice), OnChange fires (also when the range has
    /// brought it back to the digit it was), and the roll starts: at once to the new digit with
    /// NoSpin or while designed, else one pixel per step in the direction that SpinStyle gives.
    /// A roll under way is redirected, not restarted; it turns back from where it stands when
    /// the new digit is the one rolling out. Raises nothing.
    void SetValue(std::int8_t NewValue);
    /// The top of the range: 9 by default, 15 for a hexadecimal digit.
    std::int8_t Max() const { return FMax; }
    /// Sets Max. Equal, nothing happens; otherwise the range is checked again (a Max below
    /// Min swaps the two, Value is moved into it) and the roller repaints. OnChange does not
    /// fire; valueChanged does when Value moved.
    void SetMax(std::int8_t NewMax);
    /// The bottom of the range: 0 by default.
    std::int8_t Min() const { return FMin; }
    /// Sets Min, as SetMax does Max.
    void SetMin(std::int8_t NewMin);
    /// Milliseconds between two steps of a roll, strictly more: 20 by default. Zero steps as
    /// soon as the tick count has moved, a negative delay at every look of the timing thread.
    int SpinDelay() const { return FSpinDelay.load(std::memory_order_relaxed); }
    /// Sets SpinDelay, which applies from the next step; always acts.
    void SetSpinDelay(int Value);
    /// Which way a roll goes: SpinOptimal (the shorter way) by default. NoSpin shows a new
    /// Value at once.
    TSpinStyle SpinStyle() const { return FSpinStyle; }
    /// Sets SpinStyle, which decides at the next frame; nothing else happens.
    void SetSpinStyle(TSpinStyle Value) { FSpinStyle = Value; }
    /// Whether clicks, the mouse wheel and the Up and Down keys turn the roller: true by
    /// default. A wheel clears it for its rollers.
    bool AllowPush() const { return FAllowPush; }
    /// Sets AllowPush; nothing else happens.
    void SetAllowPush(bool Value) { FAllowPush = Value; }
    /// Whether a roll is under way: false on a new roller. Read-only; spinningChanged tells of
    /// each change.
    bool Spinning() const { return FSpinning.load(std::memory_order_relaxed); }
    /// Sets the face colour (Color, clBlack on a new roller) and clears ParentColor; the same
    /// colour again does nothing.
    void SetColor(TColor NewColor);
    /// Sets the face colour from a Qt colour, as SetColor(TColor) does.
    void SetColor(const QColor& NewColor) { SetColor(QColorToColor(NewColor)); }
    /// Sets the face colour from one of Qt's named colours, as SetColor(TColor) does.
    void SetColor(Qt::GlobalColor NewColor) { SetColor(QColor(NewColor)); }
    /// Copies NewFont into Font (white on a new roller), then sets the height back to the
    /// roller's own, and repaints. Always acts: the digit's font is as high as the control.
    void SetFont(const TFont* NewFont) override;
    /// Typeface and style of a Qt font; the digit keeps its colour and the control's height.
    void SetFont(const QFont& NewFont);

    /// @name Qt Designer's face
    /// Properties of Qt types under the names that uic sets; each passes to the control's
    /// own writer above, so it behaves as the published property does. Numbers beyond the
    /// digit's own type are brought to its nearest end.
    ///@{
    /// Sets Value through its writer (Qt Designer, uic).
    void setValue(int NewValue);
    /// Sets Max through its writer (Qt Designer, uic).
    void setMax(int NewMax);
    /// Sets Min through its writer (Qt Designer, uic).
    void setMin(int NewMin);
    /// Sets SpinDelay through its writer (Qt Designer, uic).
    void setSpinDelay(int Value) { SetSpinDelay(Value); }
    /// Sets SpinStyle through its writer (Qt Designer, uic).
    void setSpinStyle(TSpinStyle Value) { SetSpinStyle(Value); }
    /// Sets AllowPush through its writer (Qt Designer, uic).
    void setAllowPush(bool Value) { SetAllowPush(Value); }
    /// Sets Color through its writer (Qt Designer, uic).
    void setColor(const QColor& NewColor) { SetColor(NewColor); }
    /// Sets DigitFont through its writer (Qt Designer, uic).
    void setDigitFont(const QFont& NewFont) { SetFont(NewFont); }
    ///@}

    /// Room for the widest digit from Min to Max at the height of a new roller.
    QSize sizeHint() const override;
    /// The same as sizeHint(): narrower, the digits are cut; lower, the font shrinks with them.
    QSize minimumSizeHint() const override;
    /// The cell that every digit from Min to Max of Font fits in, at the height of a new roller.
    static QSize DigitCell(const TFont* Font, std::int8_t Min, std::int8_t Max);

    /// The handler of OnStop: fires when a roll has arrived, and again at every paint at rest
    /// (each repaint, a change of focus). It may set a new Value, which starts the next roll,
    /// or free the roller.
    const TNotifyEvent& OnStop() const { return FOnStop; }
    /// Sets the handler of OnStop; an empty one removes it.
    void SetOnStop(TNotifyEvent Handler) { FOnStop = std::move(Handler); }
    /// The handler of OnChange: fires when SetValue has stored a new Value and brought it into
    /// range, before anything rolls. A new Max or Min that moves Value does not fire it.
    const TNotifyEvent& OnChange() const { return FOnChange; }
    /// Sets the handler of OnChange; an empty one removes it.
    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }

    /// Fires OnStop: emits stopped() if a roll has just arrived, then calls the handler if there
    /// is one.
    virtual void DoStop();
    /// Fires OnChange: emits valueChanged(), then calls the handler if there is one.
    virtual void DoChange();
    /// Brings the range into order: swaps Min and Max if inverted, then moves Value to the
    /// nearer end if it lies outside. Fires nothing.
    virtual void ValidateRange();
    /// The character of the digit to roll in next and the direction of the roll, chosen afresh
    /// at every paint from the digit on display and SpinStyle. With NoSpin neither output is
    /// written.
    virtual void GetNextDigit(char& NextChar, bool& Forward);
    /// One step of the animation: paints one frame at once while a roll is under way,
    /// otherwise does nothing. Runs on the UI thread.
    void SpinStep() override;

Q_SIGNALS:
    /// Emitted with OnChange, just before its handler, and alone when a new Max or Min moves
    /// Value.
    void valueChanged(qint8 Value);
    /// Emitted once per arrival: when a roll has ended, just before that paint's OnStop handler.
    /// OnStop itself fires at every paint at rest; this signal does not.
    void stopped();
    /// True when a roll starts (after OnChange), false when it has arrived (just before
    /// OnStop).
    void spinningChanged(bool Spinning);

protected:
    /// Draws one frame: during a roll the two digits moved on by one pixel, composed off
    /// screen; at rest the digit, then OnStop. A focused roller shows a focus rectangle.
    void Paint() override;
    /// After OnKeyDown (whose handler may change Key): Up turns the roller up and Down turns it
    /// down, while AllowPush is set. Key is not cleared.
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    /// Up and Down while AllowPush is set; other keys go on to the window.
    bool WantsKey(std::uint16_t Key) const override;
    /// One notch up turns the roller up, while AllowPush is set.
    bool DoMouseWheelUp(TShiftState Shift, int X, int Y) override;
    /// One notch down turns the roller down, while AllowPush is set.
    bool DoMouseWheelDown(TShiftState Shift, int X, int Y) override;
    /// A left click on the upper third turns the roller up, on the lower third down (while
    /// AllowPush is set); any click then takes the focus if TabStop, and last OnMouseDown fires.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    /// The font and the off-screen frame follow the new size.
    void WMSize() override;
    /// Transparent when its parent drives its rollers (a wheel: see TComponent::DrivesOwned()),
    /// so that the parent gets the mouse; otherwise the client area.
    int WMNCHitTest(int X, int Y) override;
    /// Wants the arrow keys, so that its window passes them on instead of moving the focus.
    unsigned WMGetDlgCode() override;

private:
    friend class TQorRollerProbe; // tests read the roll state

    TState AnimationState() const override { return {&FSpinning, &FSpinDelay, &FLastTick}; }
    void SetLastStepTick(std::uint32_t Tick) override
    {
        FLastTick.store(Tick, std::memory_order_relaxed);
    }

    bool Registers() const;
    void Settled();
    void SetSpinningFlag(bool Value);
    void RangeChanged();
    void StepUp();
    void StepDown();
    std::int8_t Following(std::int8_t Digit, bool Forward) const;
    bool DigitDone() const;
    std::int16_t WrapOffset(int Offset) const;
    void PaintRollFrame(int X, char NextChar);
    void PaintRestFrame(int X);

    std::int8_t FValue = 0;
    std::int8_t FMax = 9;
    std::int8_t FMin = 0;
    std::atomic<std::int32_t> FSpinDelay{20};
    TSpinStyle FSpinStyle = SpinOptimal;
    bool FAllowPush = true;
    std::atomic<std::uint32_t> FLastTick{0};
    TNotifyEvent FOnStop;
    TNotifyEvent FOnChange;
    std::unique_ptr<TBitmap> FBuffer;
    bool FForward = false;
    std::atomic<bool> FSpinning{false};
    char FShownChar = '0';
    char FTargetChar = '0';
    std::int8_t FShownValue = 0;
    // Kept in 8 bits for rollers up to 127 pixels high; taller ones count in 16 bits.
    std::int16_t FOffset = 0;
    bool FRegistered = false;
    bool FArrived = false; // a roll has just ended: the next OnStop tells of its arrival
};
