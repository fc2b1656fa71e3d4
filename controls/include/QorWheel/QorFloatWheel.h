// The decimal counter wheel: the integer wheel's rollers for a number with decimal places,
// which show in their own colour and font.
#pragma once

#include <QorWheel/QorWheelControl.h>
#include <QorWheel/QorWheelExport.h>

#include <cstdint>
#include <memory>
#include <string>

/// A number that the wheel cannot show: NaN or an infinity given to Value, Max or Min.
class QORWHEEL_EXPORT ENotFinite : public Qor::Exception
{
public:
    /// Names the property and the number, as in "TQorFloatWheel cannot handle NaN as Value".
    ENotFinite(const char* Property, long double Value);
};

/// The decimal counter wheel: a non-negative number with Digits places before and
/// DecimalDigits places after the (unshown) decimal point, one roller each.
///
/// Everything of TQorWheel holds, with a long double Value, Max, Min, SmallChange and
/// LargeChange in place of the integer ones. The decimal places stand apart by their own colour
/// and font (DecimalColor, DecimalFont): black digits on white on a new wheel, while the places
/// before them are white on black. A number is shown rounded half away from zero to
/// DecimalDigits places; a count steps by one unit of the last place. The keys step Value and
/// are used up: OnKeyDown sees 0, after the step and its OnChange.
///
/// Its value signal is floatValueChanged. The integer wheel's valueChanged(int) never comes from
/// a decimal wheel: connecting to it through a TQorFloatWheel does not compile, and through a
/// TQorWheel pointer it stays silent.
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
    /// Owned by AOwner, which frees it; SetParent places it. Registers with the timing thread
    /// unless AOwner is designing.
    explicit TQorFloatWheel(TComponent* AOwner);
    /// As any Qt widget: a child of AParent, shown and freed with it, or a window of its own.
    explicit TQorFloatWheel(QWidget* AParent = nullptr);
    /// A window of its own, with neither owner nor parent.
    explicit TQorFloatWheel(std::nullptr_t) : TQorFloatWheel(nullptr, nullptr) {}
    /// A form is both owner and parent.
    template <Qor::OwnerWidget T>
    explicit TQorFloatWheel(T* AOwner) : TQorFloatWheel(AOwner, AOwner)
    {
    }
    /// Owned by AOwner and a child of AParent; either may be null.
    TQorFloatWheel(TComponent* AOwner, QWidget* AParent);
    /// Frees DecimalFont, then everything the integer wheel frees.
    ~TQorFloatWheel() override;

    /// How many places before the decimal places: 5 by default, at least 1; Digits and
    /// DecimalDigits together at most MaxDigitCount.
    int Digits() const { return FDigits; }
    /// Sets Digits and rebuilds the rollers; always acts, also with the current count. One
    /// below 1 is ignored.
    /// @throws ETooManyDigits when Digits and DecimalDigits would exceed MaxDigitCount;
    /// nothing changes then.
    void SetDigits(int Value);
    /// The number: 0 by default, within Min..Max after every successful range check, shown
    /// rounded half away from zero to DecimalDigits places.
    long double Value() const { return FValue; }
    /// Sets Value, as TQorWheel::SetValue does: equal (exactly) or while ReadOnly, nothing
    /// happens; otherwise it is stored, checked, OnChange fires and the rollers get the new
    /// digits by SpinStyle.
    /// @throws ENotFinite for NaN or an infinity; nothing changes then.
    /// @throws ENegative while Min or Max is negative: Value stays stored, unclamped, and
    /// OnChange does not fire.
    void SetValue(long double Value);
    /// The top of the range: 99999.99 on a new wheel, never negative once checked.
    long double Max() const { return FMax; }
    /// Sets Max and checks the range (a Max below Min swaps the two, Value is moved into it);
    /// equal, nothing happens. Neither OnChange nor a repaint follows, and the rollers keep
    /// their digits until Value is next written (in a counting style, until a roller next
    /// reports); floatValueChanged is emitted when Value moved.
    /// @throws ENotFinite for NaN or an infinity; nothing changes then.
    /// @throws ENegative if Max or Min is negative; the new Max stays stored until a writer
    /// mends it.
    void SetMax(long double Value);
    /// The bottom of the range: 0 by default, never negative once checked.
    long double Min() const { return FMin; }
    /// Sets Min, as SetMax does Max.
    /// @throws ENotFinite for NaN or an infinity; nothing changes then.
    /// @throws ENegative if Min or Max is negative; the new Min stays stored until a writer
    /// mends it.
    void SetMin(long double Value);
    /// The step of the Up and Down keys and the mouse wheel: 0.1 on a new wheel. Not checked.
    long double SmallChange() const { return FSmallChange; }
    /// Sets SmallChange; nothing else happens.
    void SetSmallChange(long double Value) { FSmallChange = Value; }
    /// The step of Page Up and Page Down: 100 on a new wheel. Not checked.
    long double LargeChange() const { return FLargeChange; }
    /// Sets LargeChange; nothing else happens.
    void SetLargeChange(long double Value) { FLargeChange = Value; }
    /// How many decimal places, each on a roller of its own: 2 by default, 0 or more. No
    /// decimal point is shown.
    int DecimalDigits() const { return FDecimalDigits; }
    /// Sets DecimalDigits, the step of a count with it (one unit of the last place), and
    /// rebuilds the rollers. The current count, or a negative one, is ignored.
    /// @throws ETooManyDigits when Digits and DecimalDigits would exceed MaxDigitCount;
    /// nothing changes then.
    void SetDecimalDigits(int Value);
    /// The face colour of the decimal places: white by default. OnChangeColor is asked for
    /// them too, but cannot change it.
    TColor DecimalColor() const { return FDecimalColor; }
    /// Sets DecimalColor and lays the wheel out anew; the current colour does nothing.
    void SetDecimalColor(TColor Value);
    /// Sets DecimalColor from a Qt colour, as SetDecimalColor(TColor) does.
    void SetDecimalColor(const QColor& Value) { SetDecimalColor(QColorToColor(Value)); }
    /// Sets DecimalColor from one of Qt's named colours, as SetDecimalColor(TColor) does.
    void SetDecimalColor(Qt::GlobalColor Value) { SetDecimalColor(QColor(Value)); }
    /// The font of the decimal places, owned by the wheel: a new wheel's is Font in black.
    /// OnChangeFont is asked for them too, but cannot change it. Its height follows the
    /// wheel's inner height at every layout; a change made to it directly shows at the next.
    TFont* DecimalFont() const { return FDecimalFont.get(); }
    /// Copies Value into DecimalFont and lays the wheel out anew; always acts.
    void SetDecimalFont(const TFont* Value);
    /// Typeface and style of a Qt font; the decimal places keep their colour.
    void SetDecimalFont(const QFont& Value);

    /// @name Qt Designer's face
    /// Properties of Qt types under the names that uic sets; each passes to the control's
    /// own writer above, so it behaves as the published property does.
    ///@{
    /// Sets Digits through its writer (Qt Designer, uic).
    void setDigits(int Value) { SetDigits(Value); }
    /// Value as a Qt type (Qt Designer).
    double value() const { return static_cast<double>(FValue); }
    /// Sets Value through its writer (Qt Designer, uic).
    void setValue(double Value) { SetValue(Value); }
    /// Max as a Qt type (Qt Designer).
    double max() const { return static_cast<double>(FMax); }
    /// Sets Max through its writer (Qt Designer, uic).
    void setMax(double Value) { SetMax(Value); }
    /// Min as a Qt type (Qt Designer).
    double min() const { return static_cast<double>(FMin); }
    /// Sets Min through its writer (Qt Designer, uic).
    void setMin(double Value) { SetMin(Value); }
    /// SmallChange as a Qt type (Qt Designer).
    double smallChange() const { return static_cast<double>(FSmallChange); }
    /// Sets SmallChange through its writer (Qt Designer, uic).
    void setSmallChange(double Value) { SetSmallChange(Value); }
    /// LargeChange as a Qt type (Qt Designer).
    double largeChange() const { return static_cast<double>(FLargeChange); }
    /// Sets LargeChange through its writer (Qt Designer, uic).
    void setLargeChange(double Value) { SetLargeChange(Value); }
    /// Sets DecimalDigits through its writer (Qt Designer, uic).
    void setDecimalDigits(int Value) { SetDecimalDigits(Value); }
    /// DecimalColor as a Qt type (Qt Designer).
    QColor decimalColor() const;
    /// Sets DecimalColor through its writer (Qt Designer, uic).
    void setDecimalColor(const QColor& Value) { SetDecimalColor(Value); }
    /// DecimalFontColor as a Qt type (Qt Designer).
    QColor decimalFontColor() const;
    /// Sets DecimalFontColor through its writer (Qt Designer, uic).
    void setDecimalFontColor(const QColor& Value);
    /// DecimalFont as a Qt type (Qt Designer).
    QFont decimalFont() const;
    /// Sets DecimalFont through its writer (Qt Designer, uic).
    void setDecimalFont(const QFont& Value) { SetDecimalFont(Value); }
    ///@}

    /// Room for every roller's widest digit, in the wider of the two fonts, with the frame.
    QSize sizeHint() const override;
    /// The same as sizeHint().
    QSize minimumSizeHint() const override;

    /// Formats Number as the wheel's digit text and sets the roller count to match.
    void ValueToDigits(long double Number, std::string& Text);

    /// Not a signal of this wheel: the integer wheel's valueChanged(int) never comes from a
    /// decimal wheel, whose numbers are no integers. Hidden here, so that a connection to it
    /// through a TQorFloatWheel does not compile; connect to floatValueChanged instead.
    void valueChanged(int Value) = delete;

Q_SIGNALS:
    /// The decimal wheel's value signal, beside OnChange, just before it (and alone when a new
    /// Max or Min moves Value). The integer wheel's valueChanged never comes from a decimal
    /// wheel.
    void floatValueChanged(long double Value);

protected:
    /// Emits floatValueChanged.
    void EmitValueChanged() override;

    /// The range check of the decimal numbers, as the integer wheel's.
    /// @throws ENegative if Min or Max is negative; nothing is changed then.
    void ValidateRange() override;
    /// Gives both fonts, Font and DecimalFont, the inner height of the wheel.
    void SetFontHeight(int Height) override;
    /// Color (as OnChangeColor leaves it) before the decimal places, DecimalColor on them.
    TColor GetDigitColor(int CurrentDigit) override;
    /// Font (or what OnChangeFont hands) before the decimal places, DecimalFont on them.
    TFont* GetDigitFont(int CurrentDigit) override;
    /// Steps Value first (Page keys by LargeChange, Up and Down by SmallChange), then clears
    /// Key for every key and fires OnKeyDown with 0: a handler cannot hold a step back.
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    /// The digit text of Value at DecimalDigits places.
    std::string GoalText() const override;
    /// The digit text of the next number of a count, one unit of the last place on.
    std::string NextText() const override;
    /// Whether the rollers show the text of Value.
    bool CountArrived() const override;
    /// One step of Value by a key, in long double arithmetic.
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

/// Lets a QVariant carry a long double, so that a stored form can write the wheel's numbers by
/// name; numbers held as int, qlonglong or double convert on the way in. Safe to call again;
/// every decimal wheel calls it.
QORWHEEL_EXPORT void RegisterLongDoubleType();
