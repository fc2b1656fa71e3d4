// A form made in Qt Designer, compiled by uic: the generated code builds the controls, sets the
// values that the form stores through the Designer face, and the controls then run as usual.
#include "ui_ThreeControls.h"

#include <QorWheel/QorTimingThread.h>

#include <QTest>

#include <gtest/gtest.h>

namespace {

class UicForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Ui.setupUi(&Window);
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }

    QWidget Window;
    Ui::ThreeControls Ui;
};

TEST_F(UicForm, StoredValuesReachTheControls)
{
    EXPECT_EQ(Ui.counter->Digits(), 7);
    EXPECT_EQ(Ui.counter->Max(), 9999999);
    EXPECT_EQ(Ui.counter->Value(), 1234); // read after the bound that it needs
    EXPECT_EQ(Ui.counter->BorderStyle(), bsRaised);
    EXPECT_EQ(Ui.counter->SpinStyle(), SpinOptimalForward);
    EXPECT_EQ(Ui.counter->SpinDelay(), 0);
    EXPECT_EQ(Ui.counter->color(), QColor(0, 0, 128));
    EXPECT_EQ(Ui.counter->Font()->Color(), QColorToColor(QColor(255, 255, 0)));

    EXPECT_EQ(Ui.hex->Max(), 15);
    EXPECT_EQ(Ui.hex->Value(), 11);
    EXPECT_EQ(Ui.hex->SpinDelay(), 10);

    EXPECT_EQ(Ui.price->Digits(), 3);
    EXPECT_EQ(Ui.price->DecimalDigits(), 2);
    EXPECT_NEAR(static_cast<double>(Ui.price->Value()), 12.34, 1e-9);
    EXPECT_EQ(Ui.price->DecimalColor(), QColorToColor(QColor(255, 255, 0)));
    EXPECT_TRUE(Ui.price->DecimalFont()->Style() & fsBold);
    EXPECT_TRUE(Ui.price->DecimalFont()->Style() & fsItalic);
    // The decimal font keeps its colour: the form set none.
    EXPECT_EQ(Ui.price->DecimalFont()->Color(), clBlack);

    EXPECT_EQ(Ui.total->decimals(), 2);
    EXPECT_EQ(Ui.total->prefix(), QStringLiteral("$"));
    EXPECT_EQ(Ui.total->value(), 1234.5);
    EXPECT_EQ(Ui.total->direction(), QorOdometer::Shortest);
    EXPECT_EQ(Ui.total->text(), QStringLiteral("$1,234.50"));
}

TEST_F(UicForm, ControlsMadeByGeneratedCodeAnimate)
{
    for (QWidget* control : {static_cast<QWidget*>(Ui.counter), static_cast<QWidget*>(Ui.hex),
                             static_cast<QWidget*>(Ui.price)}) {
        EXPECT_FALSE(dynamic_cast<TComponent*>(control)->ComponentState().Contains(csDesigning));
        EXPECT_TRUE(TQorTimingThread::IsRegistered(dynamic_cast<IQorAnimated*>(control)));
    }
    for (TQorWheel* wheel :
         {static_cast<TQorWheel*>(Ui.counter), static_cast<TQorWheel*>(Ui.price)})
        wheel->setSpinDelay(0);
    Ui.hex->setSpinDelay(0);
    Ui.counter->setValue(1240);
    Ui.hex->setValue(3);
    Ui.price->setValue(12.5);
    EXPECT_TRUE(Ui.counter->Spinning());
    EXPECT_TRUE(Ui.hex->Spinning());
    EXPECT_TRUE(Ui.price->Spinning());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !Ui.counter->Spinning() && !Ui.hex->Spinning() && !Ui.price->Spinning(); },
        60000))
        << Ui.counter->Spinning() << Ui.hex->Spinning() << Ui.price->Spinning();
    EXPECT_EQ(Ui.counter->Value(), 1240);
    EXPECT_EQ(Ui.hex->Value(), 3);
}

// Designer's spin boxes give any int; a roller's digit keeps to its own 8 bits, then its range.
TEST(UicFormSetters, RollerNumbersBeyondItsTypeAreBroughtToTheNearestEnd)
{
    TQorRoller roller;
    roller.setMax(1000);
    EXPECT_EQ(roller.Max(), 127);
    roller.setMin(-1000);
    EXPECT_EQ(roller.Min(), -128);
    roller.setValue(300); // not 300 - 256 = 44
    EXPECT_EQ(roller.Value(), 127);
}

} // namespace
