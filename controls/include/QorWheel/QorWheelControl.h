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
    // Owned by AOwner, which frees it; SetParent places it.
    explicit TQorWheel(TComponent* AOwner);
    // As any Qt widget: a child of AParent, shown and freed with it, or a window of its own.
    explicit TQorWheel(QWidget* AParent = nullptr);
    explicit TQorWheel(std::nullptr_t) : TQorWheel(nullptr, nullptr) {}
    // A form is both owner and parent.
    template <Qor::OwnerWidget T> explicit TQorWheel(T* AOwner) : TQorWheel(AOwner, AOwner) {}
    TQorWheel(TComponent* AOwner, QWidget* AParent);
    ~TQorWheel() override;

    int Digits() const { return FDigits; }
    void SetDigits(int Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TSpinStyle SpinStyle() const { return FSpinStyle; }
    void SetSpinStyle(TSpinStyle Value);
    int SpinDelay() const { return FSpinDelay.load(std::memory_order_relaxed); }
    void SetSpinDelay(int Value);
    int Value() const { return FValue; }
    void SetValue(int Value);
    int Max() const { return FMax; }
    void SetMax(int Value);
    int Min() const { return FMin; }
    void SetMin(int Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    int SmallChange() const { return FSmallChange; }
    void SetSmallChange(int Value) { FSmallChange = Value; }
    int LargeChange() const { return FLargeChange; }
    void SetLargeChange(int Value) { FLargeChange = Value; }
    int DigitWidth() const { return FDigitWidth; }
    bool Spinning() const { return FSpinning.load(std::memory_order_relaxed); }
    void SetWidth(int Value);
    void SetHeight(int Value);
    void SetColor(TColor Value);
    void SetColor(const QColor& Value) { SetColor(QColorToColor(Value)); }
    void SetColor(Qt::GlobalColor Value) { SetColor(QColor(Value)); }
    void SetCtl3D(bool Value);
    void SetFont(const TFont* Value);
    // Typeface and style of a Qt font; the digits keep their colour and the wheel's height.
    void SetFont(const QFont& Value);

    // Qt Designer's face.
    void setDigits(int Value) { SetDigits(Value); }
    void setBorderStyle(TBorderStyle Value) { SetBorderStyle(Value); }
    void setSpinStyle(TSpinStyle Value) { SetSpinStyle(Value); }
    void setSpinDelay(int Value) { SetSpinDelay(Value); }
    void setValue(int Value) { SetValue(Value); }
    void setMax(int Value) { SetMax(Value); }
    void setMin(int Value) { SetMin(Value); }
    void setReadOnly(bool Value) { SetReadOnly(Value); }
    void setSmallChange(int Value) { SetSmallChange(Value); }
    void setLargeChange(int Value) { SetLargeChange(Value); }
    QColor color() const;
    void setColor(const QColor& Value) { SetColor(Value); }
    void setCtl3D(bool Value) { SetCtl3D(Value); }
    QColor fontColor() const;
    void setFontColor(const QColor& Value);
    QFont digitFont() const;
    void setDigitFont(const QFont& Value) { SetFont(Value); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Formats Number as digit text: zeros in front up to one character per roller, never cut.
    void ValueToDigits(int Number, std::string& Text) const;

    const TNotifyEvent& OnStop() const { return FOnStop; }
    void SetOnStop(TNotifyEvent Handler) { FOnStop = std::move(Handler); }
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }
    const TChangeColorEvent& OnChangeColor() const { return FOnChangeColor; }
    void SetOnChangeColor(TChangeColorEvent Handler) { FOnChangeColor = std::move(Handler); }
    const TChangeFontEvent& OnChangeFont() const { return FOnChangeFont; }
    void SetOnChangeFont(TChangeFontEvent Handler) { FOnChangeFont = std::move(Handler); }

protected:
    virtual void ValidateRange();
    virtual void UpdateLayout();
    virtual void SetFontHeight(int Height);
    virtual void PaintBorder();
    virtual TColor GetDigitColor(int CurrentDigit);
    virtual TFont* GetDigitFont(int CurrentDigit);
    virtual void BuildRollers();
    virtual void CountStep();
    virtual void DoStop();
    virtual void DoChange();
    virtual void DoChangeColor(int CurrentDigit, TColor& Color);
    virtual void DoChangeFont(int CurrentDigit, TFont*& Font);

public:
    void SpinStep() override;

Q_SIGNALS:
    // Each beside its event, just before it: valueChanged with OnChange (and when a new Max or
    // Min moves Value; never from a decimal wheel), stopped with OnStop.
    void valueChanged(int Value);
    void stopped();
    // When a spin starts and when it has ended, once each, however many digits carry.
    void spinningChanged(bool Spinning);

protected:
    // Emits the value signal of the wheel's own number type.
    virtual void EmitValueChanged();
    // The size of Cell digits side by side in the wheel's frame.
    QSize HintForCell(QSize Cell) const;
    // What the decimal wheel does its own way in the count, the value writers and the keys.
    // The digit text of Value, where a count ends.
    virtual std::string GoalText() const;
    // The digit text of the number that a count shows next; empty while a negative bound
    // leaves no range to count in.
    virtual std::string NextText() const;
    // Whether the count shows Value.
    virtual bool CountArrived() const;
    // One step of Value by a key: Direction +1 or -1, by LargeChange or SmallChange.
    virtual void KeyStep(int Direction, bool Large);

    void Paint() override;
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    bool WantsKey(std::uint16_t Key) const override;
    bool DoMouseWheelUp(TShiftState Shift, int X, int Y) override;
    bool DoMouseWheelDown(TShiftState Shift, int X, int Y) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DoEnter() override;
    void DoExit() override;
    void WMSize() override;
    unsigned WMGetDlgCode() override;

    // The rest of a value writer once the new value is stored: check it, report it and put
    // it on the rollers. PreviousText is the digit text of the value before.
    void ValueStored(const std::string& PreviousText);
    // The spin branch of a value writer, run once the new value and its digit text are in
    // place; PreviousText is the digit text of the value before, where a count starts.
    void SpinTo(const std::string& PreviousText);
    // Steps Value for the keys that step it.
    void StepForKey(std::uint16_t Key);
    // Rebuilds the rollers and repaints, unless a per-digit handler freed the wheel.
    void Relayout();
    // Gives each roller its digit from Text; true when any roller took a new digit.
    bool HandOut(const std::string& Text);
    bool RollersSpinning() const;
    // Wakes the timing thread when the wheel starts spinning, so that it is stepped at once.
    void SetSpinningFlag(bool Value);
    // The OnStop handler of every roller.
    void RollerStopped(TObject* Sender);
    bool Counting() const { return FSpinStyle == SpinForward || FSpinStyle == SpinBackward; }

    int FDigits = 5;
    TBorderStyle FBorderStyle = bsCtl3D;
    TSpinStyle FSpinStyle = SpinOptimal;
    std::atomic<std::int32_t> FSpinDelay{50};
    int FValue = 0;
    int FMax = 99999;
    int FMin = 0;
    bool FReadOnly = false;
    int FSmallChange = 1;
    int FLargeChange = 100;
    TNotifyEvent FOnStop;
    TNotifyEvent FOnChange;
    TChangeColorEvent FOnChangeColor;
    TChangeFontEvent FOnChangeFont;
    std::vector<TQorRoller*> FRollers;
    std::atomic<std::uint32_t> FLastTick{0};
    int FDigitWidth = 0;
    int FXOffset = 0;
    std::string FShownText;
    std::string FValueText;
    int FDigitCount = 5;
    std::atomic<bool> FSpinning{false};

private:
    friend class TQorWheelProbe; // tests read the rollers and the digit texts

    bool IsAnimating() const override { return FSpinning.load(std::memory_order_acquire); }
    int StepDelay() const override { return SpinDelay(); }
    std::uint32_t LastStepTick() const override
    {
        return FLastTick.load(std::memory_order_relaxed);
    }
    void SetLastStepTick(std::uint32_t Tick) override
    {
        FLastTick.store(Tick, std::memory_order_relaxed);
    }

    std::int64_t ShownNumber() const;
    std::int64_t NextCount(std::int64_t Shown) const;
    void FreeRollers();

    bool FRegistered = false;
    // Above zero while a step or a roller's report runs: rollers freed then may be painting.
    int FBusy = 0;
    // Set once the wheel is built. Before, and while a stored description is read into it,
    // its window does not exist yet: the size handler leaves the layout to the writers.
    bool FWindowExists = false;
};
