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
    // Owned by AOwner, which frees it; SetParent places it.
    explicit TQorRoller(TComponent* AOwner);
    // As any Qt widget: a child of AParent, shown and freed with it, or a window of its own.
    explicit TQorRoller(QWidget* AParent = nullptr);
    explicit TQorRoller(std::nullptr_t) : TQorRoller(nullptr, nullptr) {}
    // A form (or a wheel) is both owner and parent.
    template <Qor::OwnerWidget T> explicit TQorRoller(T* AOwner) : TQorRoller(AOwner, AOwner) {}
    TQorRoller(TComponent* AOwner, QWidget* AParent);
    ~TQorRoller() override;

    std::int8_t Value() const { return FValue; }
    void SetValue(std::int8_t NewValue);
    std::int8_t Max() const { return FMax; }
    void SetMax(std::int8_t NewMax);
    std::int8_t Min() const { return FMin; }
    void SetMin(std::int8_t NewMin);
    int SpinDelay() const { return FSpinDelay.load(std::memory_order_relaxed); }
    void SetSpinDelay(int Value);
    TSpinStyle SpinStyle() const { return FSpinStyle; }
    void SetSpinStyle(TSpinStyle Value) { FSpinStyle = Value; }
    bool AllowPush() const { return FAllowPush; }
    void SetAllowPush(bool Value) { FAllowPush = Value; }
    bool Spinning() const { return FSpinning.load(std::memory_order_relaxed); }
    void SetColor(TColor NewColor);
    void SetColor(const QColor& NewColor) { SetColor(QColorToColor(NewColor)); }
    void SetColor(Qt::GlobalColor NewColor) { SetColor(QColor(NewColor)); }
    void SetFont(const TFont* NewFont);
    // Typeface and style of a Qt font; the digit keeps its colour and the control's height.
    void SetFont(const QFont& NewFont);

    // Qt Designer's face; numbers beyond the digit's own type are brought to its nearest end.
    void setValue(int NewValue);
    void setMax(int NewMax);
    void setMin(int NewMin);
    void setSpinDelay(int Value) { SetSpinDelay(Value); }
    void setSpinStyle(TSpinStyle Value) { SetSpinStyle(Value); }
    void setAllowPush(bool Value) { SetAllowPush(Value); }
    QColor color() const;
    void setColor(const QColor& NewColor) { SetColor(NewColor); }
    QColor fontColor() const;
    void setFontColor(const QColor& NewColor);
    QFont digitFont() const;
    void setDigitFont(const QFont& NewFont) { SetFont(NewFont); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The cell that every digit from Min to Max of Font fits in, at the height of a new roller.
    static QSize DigitCell(const TFont* Font, std::int8_t Min, std::int8_t Max);

    const TNotifyEvent& OnStop() const { return FOnStop; }
    void SetOnStop(TNotifyEvent Handler) { FOnStop = std::move(Handler); }
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }

    virtual void DoStop();
    virtual void DoChange();
    virtual void ValidateRange();
    virtual void GetNextDigit(char& NextChar, bool& Forward);
    void SpinStep() override;

Q_SIGNALS:
    // Each beside its event, just before it: valueChanged with OnChange (and when a new Max or
    // Min moves Value), stopped with OnStop, at every paint at rest.
    void valueChanged(qint8 Value);
    void stopped();
    // When a roll starts and when it ends.
    void spinningChanged(bool Spinning);

protected:
    void Paint() override;
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    bool WantsKey(std::uint16_t Key) const override;
    bool DoMouseWheelUp(TShiftState Shift, int X, int Y) override;
    bool DoMouseWheelDown(TShiftState Shift, int X, int Y) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DoEnter() override;
    void DoExit() override;
    void WMSize() override;
    int WMNCHitTest(int X, int Y) override;
    unsigned WMGetDlgCode() override;

private:
    friend class TQorRollerProbe; // tests read the roll state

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

    bool Registers() const;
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
};
