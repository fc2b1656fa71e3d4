// The integer counter wheel: a row of rollers, one per digit.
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
#include <string>
#include <vector>

class TQorRoller;
Q_MOC_INCLUDE(<QorWheel / Menus.h>)

/// The integer counter wheel: a non-negative number shown on a row of rollers, one per digit.
///
/// A new Value arrives by SpinStyle: at once (NoSpin), counting up or down through every number
/// (SpinForward, SpinBackward; a count goes round from Max to Min or back), or with each digit
/// rolling by itself (the three SpinOptimal styles). The timing thread steps the wheel every
/// SpinDelay milliseconds, and the wheel steps its rollers. The wheel draws a flat, sunken or
/// raised frame, and chooses each digit's colour and font through OnChangeColor and
/// OnChangeFont at every layout. The keys step Value: Up and Down by SmallChange, Page Up and
/// Page Down by LargeChange; so does the mouse wheel, by SmallChange. A new wheel is 50 by 24
/// pixels, five white digits on black in a sunken frame, and takes the focus.
///
/// Events, in order (see @ref events): OnChange when Value changes, before anything rolls;
/// spinningChanged(true) when a roll or count starts; spinningChanged(false) then OnStop once it
/// has arrived, however many digits carry on the way. Each event has a Qt signal emitted just
/// before its handler; stopped() comes only with an arrival, never with the further OnStop of a
/// roller's repaint at rest.
class QORWHEEL_EXPORT TQorWheel : public TCustomControl, public IQorAnimated
{
    Q_OBJECT
    Q_PROPERTY(int Digits READ Digits WRITE SetDigits DESIGNABLE false)
    Q_PROPERTY(Qor::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle DESIGNABLE false)
    Q_PROPERTY(Qor::TSpinStyle SpinStyle READ SpinStyle WRITE SetSpinStyle DESIGNABLE false)
    Q_PROPERTY(int SpinDelay READ SpinDelay WRITE SetSpinDelay DESIGNABLE false)
    Q_PROPERTY(int Value READ Value WRITE SetValue NOTIFY valueChanged USER true DESIGNABLE false)
    Q_PROPERTY(int Max READ Max WRITE SetMax DESIGNABLE false)
    Q_PROPERTY(int Min READ Min WRITE SetMin DESIGNABLE false)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly DESIGNABLE false)
    Q_PROPERTY(int SmallChange READ SmallChange WRITE SetSmallChange DESIGNABLE false)
    Q_PROPERTY(int LargeChange READ LargeChange WRITE SetLargeChange DESIGNABLE false)
    Q_PROPERTY(int DigitWidth READ DigitWidth DESIGNABLE false)
    Q_PROPERTY(bool Spinning READ Spinning NOTIFY spinningChanged DESIGNABLE false)
    Q_PROPERTY(int Width READ Width WRITE SetWidth DESIGNABLE false)
    Q_PROPERTY(int Height READ Height WRITE SetHeight DESIGNABLE false)
    Q_PROPERTY(quint32 Color READ Color WRITE SetColor DESIGNABLE false)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D DESIGNABLE false)
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont DESIGNABLE false)
    // Qt Designer's face: the same properties in types that its editors know, each under the
    // name whose setter uic's generated code calls. The bounds come before the value, so that a
    // stored form's value is not cut by the bounds that it has not yet set.
    Q_PROPERTY(int digits READ Digits WRITE setDigits)
    Q_PROPERTY(Qor::TBorderStyle borderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(Qor::TSpinStyle spinStyle READ SpinStyle WRITE setSpinStyle)
    Q_PROPERTY(int spinDelay READ SpinDelay WRITE setSpinDelay)
    Q_PROPERTY(int max READ Max WRITE setMax)
    Q_PROPERTY(int min READ Min WRITE setMin)
    Q_PROPERTY(int value READ Value WRITE setValue)
    Q_PROPERTY(bool readOnly READ ReadOnly WRITE setReadOnly)
    Q_PROPERTY(int smallChange READ SmallChange WRITE setSmallChange)
    Q_PROPERTY(int largeChange READ LargeChange WRITE setLargeChange)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(bool ctl3D READ Ctl3D WRITE setCtl3D)
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QFont digitFont READ digitFont WRITE setDigitFont)
public:
    /// Owned by AOwner, which frees it; SetParent places it. Registers with the timing thread
    /// unless AOwner is designing.
    explicit TQorWheel(TComponent* AOwner);
    /// As any Qt widget: a child of AParent, shown and freed with it, or a window of its own.
    explicit TQorWheel(QWidget* AParent = nullptr);
    /// A window of its own, with neither owner nor parent.
    explicit TQorWheel(std::nullptr_t) : TQorWheel(nullptr, nullptr) {}
    /// A form is both owner and parent.
    template <Qor::OwnerWidget T> explicit TQorWheel(T* AOwner) : TQorWheel(AOwner, AOwner) {}
    /// Owned by AOwner and a child of AParent; either may be null.
    TQorWheel(TComponent* AOwner, QWidget* AParent);
    /// Frees the rollers and unregisters from the timing thread; the last control to go ends
    /// the thread.
    ~TQorWheel() override;

    /// How many digits, one roller each: 5 by default, 1 to MaxDigitCount.
    int Digits() const { return FDigits; }
    /// Sets Digits and rebuilds the rollers (OnChangeFont and OnChangeColor fire for each).
    /// The current count, or one below 1, is ignored.
    /// @throws ETooManyDigits above MaxDigitCount; nothing changes then.
    void SetDigits(int Value);
    /// The frame: bsCtl3D (sunken) by default. Any frame but bsFlat takes 2 pixels on every
    /// side.
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    /// Sets BorderStyle and lays the wheel out anew; the current style does nothing. Ctl3D is
    /// left as it is.
    void SetBorderStyle(TBorderStyle Value);
    /// How a new Value arrives: SpinOptimal by default (see TSpinStyle).
    TSpinStyle SpinStyle() const { return FSpinStyle; }
    /// Sets SpinStyle and hands it to every roller at once, also during a roll; the current
    /// style does nothing. Nothing stops or restarts: the new style decides at the next report
    /// of a roller (a count changed to a per-digit style ends there, with OnStop, on the number
    /// it has reached) and at the next Value.
    void SetSpinStyle(TSpinStyle Value);
    /// Milliseconds between two steps, strictly more: 50 by default. Zero steps as soon as the
    /// tick count has moved.
    int SpinDelay() const { return FSpinDelay.load(std::memory_order_relaxed); }
    /// Sets SpinDelay, which applies from the next step; the current delay does nothing. The
    /// rollers keep theirs, as the wheel paces them.
    void SetSpinDelay(int Value);
    /// The number shown: 0 by default, within Min..Max after every successful range check.
    int Value() const { return FValue; }
    /// Sets Value and brings it onto the rollers by SpinStyle.
    ///
    /// Equal to Value, or while ReadOnly, nothing happens. Otherwise the number is stored and
    /// brought into Min..Max, OnChange fires (also when the range has brought it back to the
    /// number it was), and the rollers get the new digits: at once with NoSpin or while
    /// designed, each rolling by itself in the per-digit styles, or through a count in the
    /// counting styles. A count under way heads for the new number without restarting.
    /// @throws ENegative while Min or Max is negative: Value stays stored, unclamped, and
    /// OnChange does not fire.
    void SetValue(int Value);
    /// The top of the range: 99999 by default, never negative once checked.
    int Max() const { return FMax; }
    /// Sets Max, checks the range (a Max below Min swaps the two, Value is moved into it) and
    /// repaints; equal, nothing happens. OnChange does not fire and the rollers keep their
    /// digits (in a counting style the next report of a roller counts to the moved Value);
    /// valueChanged does fire when Value moved.
    /// @throws ENegative if Max or Min is negative; the new Max stays stored until a writer
    /// mends it.
    void SetMax(int Value);
    /// The bottom of the range: 0 by default, never negative once checked.
    int Min() const { return FMin; }
    /// Sets Min, as SetMax does Max.
    /// @throws ENegative if Min or Max is negative; the new Min stays stored until a writer
    /// mends it.
    void SetMin(int Value);
    /// Whether Value stays as it is, from the keys, the mouse wheel and code: false by default.
    bool ReadOnly() const { return FReadOnly; }
    /// Sets ReadOnly; nothing else happens.
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    /// The step of the Up and Down keys and the mouse wheel: 1 by default. Not checked; a
    /// negative step turns the keys round.
    int SmallChange() const { return FSmallChange; }
    /// Sets SmallChange; nothing else happens.
    void SetSmallChange(int Value) { FSmallChange = Value; }
    /// The step of Page Up and Page Down: 100 by default. Not checked.
    int LargeChange() const { return FLargeChange; }
    /// Sets LargeChange; nothing else happens.
    void SetLargeChange(int Value) { FLargeChange = Value; }
    /// The width of one roller, from the last layout. Read-only.
    int DigitWidth() const { return FDigitWidth; }
    /// Whether a roll or a count is under way: false on a new wheel. Read-only;
    /// spinningChanged tells of each change.
    bool Spinning() const { return FSpinning.load(std::memory_order_relaxed); }
    /// Sets the width (50 on a new wheel) and lays the wheel out anew; always acts.
    void SetWidth(int Value);
    /// Sets the height (24 on a new wheel) and lays the wheel out anew; always acts. The
    /// digits' font takes the inner height.
    void SetHeight(int Value);
    /// Sets the face colour of every digit (clBlack on a new wheel; OnChangeColor may choose
    /// per digit) and lays the wheel out anew; always acts, also with the same colour.
    void SetColor(TColor Value);
    /// Sets the face colour from a Qt colour, as SetColor(TColor) does.
    void SetColor(const QColor& Value) { SetColor(QColorToColor(Value)); }
    /// Sets the face colour from one of Qt's named colours, as SetColor(TColor) does.
    void SetColor(Qt::GlobalColor Value) { SetColor(QColor(Value)); }
    /// Sets Ctl3D (true on a new wheel) and with it BorderStyle: bsCtl3D when true, bsFlat
    /// when false.
    void SetCtl3D(bool Value);
    /// Copies Value into the digits' font (white on a new wheel; OnChangeFont may choose per
    /// digit) and lays the wheel out anew, which sets the height back to the inner height.
    /// Always acts.
    void SetFont(const TFont* Value) override;
    /// Typeface and style of a Qt font; the digits keep their colour and the wheel's height.
    void SetFont(const QFont& Value);

    /// @name Qt Designer's face
    /// Properties of Qt types under the names that uic sets; each passes to the control's
    /// own writer above, so it behaves as the published property does.
    ///@{
    /// Sets Digits through its writer (Qt Designer, uic).
    void setDigits(int Value) { SetDigits(Value); }
    /// Sets BorderStyle through its writer (Qt Designer, uic).
    void setBorderStyle(TBorderStyle Value) { SetBorderStyle(Value); }
    /// Sets SpinStyle through its writer (Qt Designer, uic).
    void setSpinStyle(TSpinStyle Value) { SetSpinStyle(Value); }
    /// Sets SpinDelay through its writer (Qt Designer, uic).
    void setSpinDelay(int Value) { SetSpinDelay(Value); }
    /// Sets Value through its writer (Qt Designer, uic).
    void setValue(int Value) { SetValue(Value); }
    /// Sets Max through its writer (Qt Designer, uic).
    void setMax(int Value) { SetMax(Value); }
    /// Sets Min through its writer (Qt Designer, uic).
    void setMin(int Value) { SetMin(Value); }
    /// Sets ReadOnly through its writer (Qt Designer, uic).
    void setReadOnly(bool Value) { SetReadOnly(Value); }
    /// Sets SmallChange through its writer (Qt Designer, uic).
    void setSmallChange(int Value) { SetSmallChange(Value); }
    /// Sets LargeChange through its writer (Qt Designer, uic).
    void setLargeChange(int Value) { SetLargeChange(Value); }
    /// Sets Color through its writer (Qt Designer, uic).
    void setColor(const QColor& Value) { SetColor(Value); }
    /// Sets Ctl3D through its writer (Qt Designer, uic).
    void setCtl3D(bool Value) { SetCtl3D(Value); }
    /// Sets DigitFont through its writer (Qt Designer, uic).
    void setDigitFont(const QFont& Value) { SetFont(Value); }
    ///@}

    /// Room for every roller's widest digit side by side, with the frame.
    QSize sizeHint() const override;
    /// The same as sizeHint(): narrower, the digits are cut; lower, the font shrinks with them.
    QSize minimumSizeHint() const override;

    /// Formats Number as digit text: zeros in front up to one character per roller, never cut.
    void ValueToDigits(int Number, std::string& Text) const;

    /// The handler of OnStop: fires once when a roll or a count has arrived, after
    /// spinningChanged(false). With NoSpin and the per-digit styles it also fires whenever a
    /// roller repaints at rest (the wheel's repaint, a change of focus), once per roller.
    const TNotifyEvent& OnStop() const { return FOnStop; }
    /// Sets the handler of OnStop; an empty one removes it.
    void SetOnStop(TNotifyEvent Handler) { FOnStop = std::move(Handler); }
    /// The handler of OnChange: fires when SetValue (or a key) has stored a new Value and
    /// checked its range, before anything rolls; never while ReadOnly, and not when a new Max
    /// or Min moves Value.
    const TNotifyEvent& OnChange() const { return FOnChange; }
    /// Sets the handler of OnChange; an empty one removes it.
    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }
    /// The handler of OnChangeColor: fires at every layout (a new size, Digits, BorderStyle,
    /// Color or Font), once per digit from the left, each right after that digit's
    /// OnChangeFont. It may change the digit's colour, which starts as Color.
    const TChangeColorEvent& OnChangeColor() const { return FOnChangeColor; }
    /// Sets the handler of OnChangeColor; it takes effect at the next layout.
    void SetOnChangeColor(TChangeColorEvent Handler) { FOnChangeColor = std::move(Handler); }
    /// The handler of OnChangeFont: fires at every layout, once per digit from the left, each
    /// just before that digit's OnChangeColor. It may hand another font, which the roller
    /// copies and which stays the handler's own.
    const TChangeFontEvent& OnChangeFont() const { return FOnChangeFont; }
    /// Sets the handler of OnChangeFont; it takes effect at the next layout.
    void SetOnChangeFont(TChangeFontEvent Handler) { FOnChangeFont = std::move(Handler); }

protected:
    /// The range check: raises if a bound is negative, swaps inverted bounds, then moves Value
    /// into the range. Fires nothing.
    /// @throws ENegative if Min or Max is negative; nothing is changed then.
    virtual void ValidateRange();
    /// Recomputes the geometry (the digits' width, the strip left over on the left), sets the
    /// font height to the inner height and rebuilds the rollers.
    virtual void UpdateLayout();
    /// Gives the digits' font the inner height of the wheel.
    virtual void SetFontHeight(int Height);
    /// Draws the sunken or raised frame; nothing for bsFlat.
    virtual void PaintBorder();
    /// The colour of a digit (from 1 at the left): Color, as OnChangeColor leaves it.
    virtual TColor GetDigitColor(int CurrentDigit);
    /// The font of a digit (from 1 at the left): Font, or what OnChangeFont hands instead.
    virtual TFont* GetDigitFont(int CurrentDigit);
    /// Frees the rollers and makes one per digit, each showing its digit of Value at rest,
    /// asking GetDigitFont and then GetDigitColor for each, from the left.
    virtual void BuildRollers();
    /// One step of a count: fires OnStop when the rollers show Value, otherwise hands them the
    /// next number (going round from Max to Min, or back).
    virtual void CountStep();
    /// Fires OnStop: emits stopped() if a roll or count has just arrived, then calls the handler
    /// if there is one.
    virtual void DoStop();
    /// Fires OnChange: emits the value signal, then calls the handler if there is one.
    virtual void DoChange();
    /// Fires OnChangeColor for a digit, if a handler is set.
    virtual void DoChangeColor(int CurrentDigit, TColor& Color);
    /// Fires OnChangeFont for a digit, if a handler is set.
    virtual void DoChangeFont(int CurrentDigit, TFont*& Font);

public:
    /// One step of the animation while the wheel spins: each roller, from the left, paints one
    /// frame; their frames reach the screen together. Runs on the UI thread.
    void SpinStep() override;

Q_SIGNALS:
    /// Emitted with OnChange, just before its handler, and alone when a new Max or Min moves
    /// Value. Never from a decimal wheel, which has floatValueChanged.
    void valueChanged(int Value);
    /// Emitted once per arrival of a roll or a count, just before that OnStop handler. The
    /// further OnStop of a roller's repaint at rest (NoSpin, the per-digit styles) comes
    /// without it.
    void stopped();
    /// True when a roll or a count starts, false when it has arrived (just before OnStop):
    /// once each, however many digits carry.
    void spinningChanged(bool Spinning);

protected:
    /// Emits the value signal of the wheel's own number type.
    virtual void EmitValueChanged();
    /// The writers of Max and Min, in either wheel's number type: equal, nothing happens;
    /// otherwise Bound takes NewBound, the range is checked, the wheel repaints if Repaint,
    /// and the value signal tells of a Value that the check moved (OnChange does not fire).
    /// @throws ENegative from the range check; NewBound stays stored.
    template <typename T> void StoreBound(T& Bound, T NewBound, const T& Value, bool Repaint)
    {
        if (NewBound == Bound) return;
        const T before = Value;
        Bound = NewBound;
        ValidateRange();
        if (Repaint) Invalidate();
        if (Value != before) EmitValueChanged();
    }
    /// The size of Cell digits side by side in the wheel's frame.
    QSize HintForCell(QSize Cell) const;
    // What the decimal wheel does its own way in the count, the value writers and the keys.
    /// The digit text of Value, where a count ends.
    virtual std::string GoalText() const;
    /// The digit text of the number that a count shows next; empty while a negative bound
    /// leaves no range to count in.
    virtual std::string NextText() const;
    /// Whether the count shows Value.
    virtual bool CountArrived() const;
    /// One step of Value by a key: Direction +1 or -1, by LargeChange or SmallChange.
    virtual void KeyStep(int Direction, bool Large);

    /// Draws the frame and the focus rectangle over it, and has every roller repaint.
    void Paint() override;
    /// After OnKeyDown (whose handler may change Key): Page Up and Page Down step Value by
    /// LargeChange, Up and Down by SmallChange, clamped to the range, never wrapping. Key is
    /// not cleared.
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    /// The four stepping keys, unless ReadOnly; other keys go on to the window.
    bool WantsKey(std::uint16_t Key) const override;
    /// One notch up steps Value up by SmallChange, unless ReadOnly.
    bool DoMouseWheelUp(TShiftState Shift, int X, int Y) override;
    /// One notch down steps Value down by SmallChange, unless ReadOnly.
    bool DoMouseWheelDown(TShiftState Shift, int X, int Y) override;
    /// OnMouseDown, then the wheel takes the focus if TabStop, for any button.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    /// Lays the wheel out for its new size.
    void WMSize() override;
    /// Wants the arrow keys, so that its window passes them on instead of moving the focus.
    unsigned WMGetDlgCode() override;

    /// The rest of a value writer once the new value is stored: check it, report it and put
    /// it on the rollers. PreviousText is the digit text of the value before.
    void ValueStored(const std::string& PreviousText);
    /// The spin branch of a value writer, run once the new value and its digit text are in
    /// place; PreviousText is the digit text of the value before, where a count starts.
    void SpinTo(const std::string& PreviousText);
    /// Steps Value for the keys that step it.
    void StepForKey(std::uint16_t Key);
    /// Rebuilds the rollers and repaints, unless a per-digit handler freed the wheel.
    void Relayout();
    /// Gives each roller its digit from Text; true when any roller took a new digit.
    bool HandOut(const std::string& Text);
    /// Whether any roller still rolls.
    bool RollersSpinning() const;
    /// Wakes the timing thread when the wheel starts spinning, so that it is stepped at once.
    void SetSpinningFlag(bool Value);
    /// The OnStop handler of every roller.
    void RollerStopped(TObject* Sender);
    /// Whether SpinStyle counts through every number.
    bool Counting() const { return FSpinStyle == SpinForward || FSpinStyle == SpinBackward; }

    /// Behind Digits.
    int FDigits = 5;
    /// Behind BorderStyle.
    TBorderStyle FBorderStyle = bsCtl3D;
    /// Behind SpinStyle.
    TSpinStyle FSpinStyle = SpinOptimal;
    /// Behind SpinDelay; the timing thread reads it.
    std::atomic<std::int32_t> FSpinDelay{50};
    /// Behind Value.
    int FValue = 0;
    /// Behind Max.
    int FMax = 99999;
    /// Behind Min.
    int FMin = 0;
    /// Behind ReadOnly.
    bool FReadOnly = false;
    /// Behind SmallChange.
    int FSmallChange = 1;
    /// Behind LargeChange.
    int FLargeChange = 100;
    /// Behind OnStop.
    TNotifyEvent FOnStop;
    /// Behind OnChange.
    TNotifyEvent FOnChange;
    /// Behind OnChangeColor.
    TChangeColorEvent FOnChangeColor;
    /// Behind OnChangeFont.
    TChangeFontEvent FOnChangeFont;
    /// The rollers, leftmost first; owned by the wheel.
    std::vector<TQorRoller*> FRollers;
    /// The tick of the last step, or of the start of a spin.
    std::atomic<std::uint32_t> FLastTick{0};
    /// Behind DigitWidth.
    int FDigitWidth = 0;
    /// Where the leftmost roller stands.
    int FXOffset = 0;
    /// The digit text that a count put on the rollers last.
    std::string FShownText;
    /// The digit text of Value: one character per roller, at least.
    std::string FValueText;
    /// How many rollers.
    int FDigitCount = 5;
    /// Behind Spinning.
    std::atomic<bool> FSpinning{false};

private:
    friend class TQorWheelProbe; // tests read the rollers and the digit texts

    TState AnimationState() const override { return {&FSpinning, &FSpinDelay, &FLastTick}; }
    void SetLastStepTick(std::uint32_t Tick) override
    {
        FLastTick.store(Tick, std::memory_order_relaxed);
    }

    std::int64_t ShownNumber() const;
    std::int64_t NextCount(std::int64_t Shown) const;
    void FreeRollers();

    bool FRegistered = false;
    bool FArrived = false; // a spin has just ended: the next OnStop tells of its arrival
    // Above zero while a step or a roller's report runs: rollers freed then may be painting.
    int FBusy = 0;
    // Set once the wheel is built. Before, and while a stored description is read into it,
    // its window does not exist yet: the size handler leaves the layout to the writers.
    bool FWindowExists = false;
};
