#include "QorAccessible.h"

#include <QorWheel/Accessibility.h>
#include <QorWheel/QorWheel.h>

#include "QorFloatFormat.h"

#include <QAccessibleValueInterface>
#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

namespace {

QString Kind(const char* Text)
{
    return QCoreApplication::translate("QorAccessible", Text);
}

// A whole number from what a tool writes, brought into Low..High; nothing from what is no
// finite number.
std::optional<int> IntegerFrom(const QVariant& Value, int Low, int High)
{
    bool ok = false;
    const double number = Value.toDouble(&ok);
    if (!ok || !std::isfinite(number)) return std::nullopt;
    return static_cast<int>(
        std::clamp(std::round(number), static_cast<double>(Low), static_cast<double>(High)));
}

// A control that shows a number: a spin box to assistive tools, which hear of its value once
// a roll has brought it into view.
class TValueAccessible : public TAccessibleControl, public QAccessibleValueInterface
{
public:
    TValueAccessible(QWidget* Control, const char* KindText)
        : TAccessibleControl(Control, QAccessible::SpinBox, Kind(KindText))
    {
    }

    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        if (Type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return TAccessibleControl::interface_cast(Type);
    }

    // What tools have heard of so far: the value at rest, or nothing while a roll brings it in.
    void Remember(bool Rolling)
    {
        if (!Rolling) FHeard = currentValue().toDouble();
    }

    void Settled()
    {
        const QVariant value = currentValue();
        if (FHeard == value.toDouble()) return;
        FHeard = value.toDouble();
        QAccessibleValueChangeEvent event(object(), value);
        QAccessible::updateAccessibility(&event);
    }

private:
    std::optional<double> FHeard;
};

class TRollerAccessible : public TValueAccessible
{
public:
    explicit TRollerAccessible(TQorRoller* Roller) : TValueAccessible(Roller, "Rolling digit") {}

    TQorRoller* Roller() const { return static_cast<TQorRoller*>(object()); }

    QAccessible::State state() const override
    {
        QAccessible::State state = TValueAccessible::state();
        state.readOnly = !Roller()->AllowPush();
        return state;
    }
    QString text(QAccessible::Text Text) const override
    {
        if (Text == QAccessible::Value) return QString(QChar(DigitToChar(Roller()->Value())));
        return TValueAccessible::text(Text);
    }

    QVariant currentValue() const override { return int(Roller()->Value()); }
    QVariant maximumValue() const override { return int(Roller()->Max()); }
    QVariant minimumValue() const override { return int(Roller()->Min()); }
    QVariant minimumStepSize() const override { return 1; }
    void setCurrentValue(const QVariant& Value) override
    {
        // Tools turn the digit as the user does, so only when the roller lets itself be turned.
        const auto digit = IntegerFrom(Value, std::numeric_limits<std::int8_t>::min(),
                                       std::numeric_limits<std::int8_t>::max());
        if (!digit || !Roller()->AllowPush()) return;
        GuardEvent([this, digit] { Roller()->SetValue(static_cast<std::int8_t>(*digit)); });
    }
};

class TWheelAccessible : public TValueAccessible
{
public:
    explicit TWheelAccessible(TQorWheel* Wheel, const char* KindText = "Counter wheel")
        : TValueAccessible(Wheel, KindText)
    {
    }

    TQorWheel* Wheel() const { return static_cast<TQorWheel*>(object()); }

    // The wheel is one stop: its rollers are how it draws, not controls of their own.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QAccessible::State state() const override
    {
        QAccessible::State state = TValueAccessible::state();
        state.readOnly = Wheel()->ReadOnly();
        return state;
    }
    QString text(QAccessible::Text Text) const override
    {
        if (Text == QAccessible::Value) return QString::number(Wheel()->Value());
        return TValueAccessible::text(Text);
    }

    QVariant currentValue() const override { return Wheel()->Value(); }
    QVariant maximumValue() const override { return Wheel()->Max(); }
    QVariant minimumValue() const override { return Wheel()->Min(); }
    QVariant minimumStepSize() const override { return Wheel()->SmallChange(); }
    void setCurrentValue(const QVariant& Value) override
    {
        const auto number =
            IntegerFrom(Value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        if (number) GuardEvent([this, number] { Wheel()->SetValue(*number); });
    }
};

class TFloatWheelAccessible : public TWheelAccessible
{
public:
    explicit TFloatWheelAccessible(TQorFloatWheel* Wheel)
        : TWheelAccessible(Wheel, "Decimal counter wheel")
    {
    }

    TQorFloatWheel* Wheel() const { return static_cast<TQorFloatWheel*>(object()); }

    QString text(QAccessible::Text Text) const override
    {
        if (Text != QAccessible::Value) return TWheelAccessible::text(Text);
        // The number as the rollers round it, read with a decimal point and no leading zeros.
        const TQorFloatWheel* wheel = Wheel();
        std::string digits = FormatDigitText(wheel->Value(), 1, wheel->DecimalDigits());
        const bool negative = digits.starts_with('-');
        if (negative) digits.erase(0, 1);
        const std::size_t places = static_cast<std::size_t>(wheel->DecimalDigits());
        const std::size_t whole = digits.size() - places;
        QString text = QString::fromStdString(digits.substr(0, whole));
        if (places > 0)
            text += wheel->locale().decimalPoint() + QString::fromStdString(digits.substr(whole));
        return negative ? QStringLiteral("-") + text : text;
    }

    QVariant currentValue() const override { return static_cast<double>(Wheel()->Value()); }
    QVariant maximumValue() const override { return static_cast<double>(Wheel()->Max()); }
    QVariant minimumValue() const override { return static_cast<double>(Wheel()->Min()); }
    QVariant minimumStepSize() const override
    {
        return static_cast<double>(Wheel()->SmallChange());
    }
    void setCurrentValue(const QVariant& Value) override
    {
        bool ok = false;
        const double number = Value.toDouble(&ok);
        if (ok && std::isfinite(number)) GuardEvent([this, number] { Wheel()->SetValue(number); });
    }
};

// Set while an interface is made in order to tell a settled value: tools knew of no value
// before it, so that value is told.
bool Telling = false;

template <typename TInterface, typename TControl> QAccessibleInterface* Make(QObject* Object)
{
    auto* control = qobject_cast<TControl*>(Object);
    if (!control) return nullptr;
    auto* accessible = new TInterface(control);
    if (!Telling) accessible->Remember(control->Spinning());
    return accessible;
}

QAccessibleInterface* Factory(const QString& ClassName, QObject* Object)
{
    // Qt asks for each class from the most derived one up, so a descendant of a wheel that
    // brings no interface of its own gets its base's.
    if (ClassName == QLatin1String("TQorFloatWheel"))
        return Make<TFloatWheelAccessible, TQorFloatWheel>(Object);
    if (ClassName == QLatin1String("TQorWheel")) return Make<TWheelAccessible, TQorWheel>(Object);
    if (ClassName == QLatin1String("TQorRoller"))
        return Make<TRollerAccessible, TQorRoller>(Object);
    return nullptr;
}

} // namespace

void InstallQorAccessibility()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(&Factory); });
}

void ValueSettled(QWidget* Control)
{
    if (!QAccessible::isActive()) return;
    Telling = true;
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(Control);
    Telling = false;
    if (auto* accessible = dynamic_cast<TValueAccessible*>(made)) accessible->Settled();
}
