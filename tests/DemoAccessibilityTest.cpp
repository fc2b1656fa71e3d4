// The demonstration window as assistive tools read it: every control named by the label
// beside it, though the stored description names no focus controls.
#include "WheelT1.h"

#include <QorWheel/Accessibility.h>

#include <QAccessible>

#include <gtest/gtest.h>

namespace {

QAccessibleInterface* Accessible(QWidget* Control)
{
    // A spin edit's focus, and with it its name, lies with the box inside it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(FocusTarget(Control));
    EXPECT_NE(accessible, nullptr);
    return accessible;
}

TEST(DemoAccessibilityTest, EveryControlIsNamedByItsLabel)
{
    TForm1 form(nullptr);
    const struct
    {
        TLabel* Label;
        QWidget* Control;
        QString Name;
    } cases[] = {
        {form.Label1, form.SpinEdit2, QStringLiteral("Spin Delay")},
        {form.Label2, form.SpinEdit1, QStringLiteral("Value")},
        {form.Label3, form.QorWheel1, QStringLiteral("Integer QorWheel")},
        {form.Label4, form.QorRoller1, QStringLiteral("Hex QorRoller")},
        {form.Label5, form.QorFloatWheel1, QStringLiteral("QorFloatWheel")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        QAccessibleInterface* label = Accessible(c.Label);
        EXPECT_EQ(label->role(), QAccessible::StaticText);
        EXPECT_EQ(label->textInterface()->text(0, -1), c.Name);
        QAccessibleInterface* control = Accessible(c.Control);
        EXPECT_EQ(control->role(), QAccessible::SpinBox);
        EXPECT_EQ(control->text(QAccessible::Name), c.Name);
        EXPECT_NE(control->valueInterface(), nullptr);
    }
}

} // namespace
