// The decimal counter wheel: the integer wheel's rollers for a number with decimal places,
// which show in their own colour and font.
#pragma once

#include <QorWheel/QorWheelControl.h>
#include <QorWheel/QorWheelExport.h>

#include <cstdint>
#include <memory>
#include <string>

// A number that the wheel cannot show: NaN or an infinity given to Value, Max or Min.
class QORWHEEL_EXPORT ENotFinite : public Qor::Exception
{
public:
    ENotFinite(const char* Property, long double Value);
};

class QORWHEEL_EXPORT TQorFloatWheel : public TQorWheel
{
    Q_OBJECT
    Q_PROPERTY(int Digits READ Digits WRITE SetDigits DESIGNABLE false)
    Q_PROPERTY(long double Value READ Value WRITE SetValue NOTIFY floatValueChanged
                   USER true DESIGNABLE false)
    Q_PROPERTY(long double Max READ Max WRITE SetMax DESIGNABLE false)
    Q_PROPERTY(long double Min READ Min WRITE SetMin DESIGNABLE false)
    Q_PROPERTY(long double SmallChange READ SmallChange WRITE SetSmallChange DESIGNABLE false)
    Q_PROPERTY(long double LargeChange READ LargeChange WRITE SetLargeChange DESIGNABLE false)
    Q_PROPERTY(int DecimalDigits READ DecimalDigits WRITE SetDecimalDigits DESIGNABLE false)
    Q_PROPERTY(quint32 DecimalColor READ DecimalColor WRITE SetDecimalColor DESIGNABLE false)
    Q_PROPERTY(TFont* DecimalFont READ DecimalFont WRITE SetDecimalFont DESIGNABLE false)
    // Qt Designer's face, in place of the integer wheel's numbers (double is its editor's type),
    // the bounds and places before the value.
    Q_PROPERTY(int digits READ Digits WRITE setDigits)
    Q_PROPERTY(int decimalDigits READ DecimalDigits WRITE setDecimalDigits)
    Q_PROPERTY(double max READ max WRITE setMax)
    Q_PROPERTY(double min READ min WRITE setMin)
    Q_PROPERTY(double value READ value WRITE setValue)
    Q_PROPERTY(double smallChange READ smallChange WRITE setSmallChange)
    Q_PROPERTY(double largeChange READ largeChange WRITE setLargeChange)
    Q_PROPERTY(QColor decimalColor READ decimalColor WRITE setDecimalColor)
    Q_PROPERTY(QColor decimalFontColor READ decimalFontColor WRITE setDecimalFontColor)
    Q_PROPERTY(QFont decimalFont READ decimalFont WRITE setDecimalFont)
public:
    // Owned by AOwner, which frees it; SetParent places it.
    explicit TQorFloatWheel(TComponent* AOwner);
    // As any Qt widget: a child of AParent, shown and freed with it, or a window of its own.
    explicit TQorFloatWheel(QWidget* AParent = nullptr);
    explicit TQorFloatWheel(std::nullptr_t) : TQorFloatWheel(nullptr, nullptr) {}
    // A form is both owner and parent.
    template <Qor::OwnerWidget T>
    explicit TQorFloatWheel(T* AOwner) : TQorFloatWheel(AOwner, AOwner)
    {
    }
    TQorFloatWheel(TComponent* AOwner, QWidget* AParent);
    ~TQorFloatWheel() override;

    int Digits() const { return FDigits; }
    void SetDigits(int Value);
    long double Value() const { return FValue; }
    void SetValue(long double Value);
    long double Max() const { return FMax; }
    void SetMax(long double Value);
    long double Min() const { return FMin; }
    void SetMin(long double Value);
    long double SmallChange() const { return FSmallChange; }
    void SetSmallChange(long double Value) { FSmallChange = Value; }
    long double LargeChange() const { return FLargeChange; }
    void SetLargeChange(long double Value) { FLargeChange = Value; }
    int DecimalDigits() const { return FDecimalDigits; }
    void SetDecimalDigits(int Value);
    TColor DecimalColor() const { return FDecimalColor; }
    void SetDecimalColor(TColor Value);
    void SetDecimalColor(const QColor& Value) { SetDecimalColor(QColorToColor(Value)); }
    void SetDecimalColor(Qt::GlobalColor Value) { SetDecimalColor(QColor(Value)); }
    TFont* DecimalFont() const { return FDecimalFont.get(); }
    void SetDecimalFont(const TFont* Value);
    // Typeface and style of a Qt font; the decimal places keep their colour.
    void SetDecimalFont(const QFont& Value);

    // Qt Designer's face.
    void setDigits(int Value) { SetDigits(Value); }
    double value() const { return static_cast<double>(FValue); }
    void setValue(double Value) { SetValue(Value); }
    double max() const { return static_cast<double>(FMax); }
    void setMax(double Value) { SetMax(Value); }
    double min() const { return static_cast<double>(FMin); }
    void setMin(double Value) { SetMin(Value); }
    double smallChange() const { return static_cast<double>(FSmallChange); }
    void setSmallChange(double Value) { SetSmallChange(Value); }
    double largeChange() const { return static_cast<double>(FLargeChange); }
    void setLargeChange(double Value) { SetLargeChange(Value); }
    void setDecimalDigits(int Value) { SetDecimalDigits(Value); }
    QColor decimalColor() const;
    void setDecimalColor(const QColor& Value) { SetDecimalColor(Value); }
    QColor decimalFontColor() const;
    void setDecimalFontColor(const QColor& Value);
    QFont decimalFont() const;
    void setDecimalFont(const QFont& Value) { SetDecimalFont(Value); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Formats Number as the wheel's digit text and sets the roller count to match.
    void ValueToDigits(long double Number, std::string& Text);

Q_SIGNALS:
    // The decimal wheel's value signal, beside OnChange, just before it (and when a new Max or
    // Min moves Value). The integer wheel's valueChanged never comes from a decimal wheel.
    void floatValueChanged(long double Value);

protected:
    void EmitValueChanged() override;

    void ValidateRange() override;
    void SetFontHeight(int Height) override;
    TColor GetDigitColor(int CurrentDigit) override;
    TFont* GetDigitFont(int CurrentDigit) override;
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    std::string GoalText() const override;
    std::string NextText() const override;
    bool CountArrived() const override;
    void KeyStep(int Direction, bool Large) override;

private:
    friend class TQorFloatWheelProbe; // tests read the step

    // Brings the count's text into the new layout after Digits or DecimalDigits changed.
    void RelayoutShownText(int OldDecimalDigits);
    std::string TextOf(long double Number) const;
    long double NextCount(long double Shown) const;

    long double FValue = 0;
    long double FMax = 99999.99L;
    long double FMin = 0;
    long double FSmallChange = 0.1L;
    long double FLargeChange = 100;
    std::int32_t FDecimalDigits = 2;
    TColor FDecimalColor = clWhite;
    std::unique_ptr<TFont> FDecimalFont;
    long double FStep = 0.01L;
};

// Lets a QVariant carry a long double, so that a stored form can write the wheel's numbers by
// name; numbers held as int, qlonglong or double convert on the way in.
QORWHEEL_EXPORT void RegisterLongDoubleType();
