// Turning a roller by mouse and keyboard, its focus, hit test and dialog code.
#include "FrozenClock.h"
#include <QorWheel/QorWheel.h>

#include "UnqualifiedNames.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

// Fixture for one roller with no parent. Its OnChange handler appends "change;" to Log, so a test
// can check whether a change fired and in what order it came relative to other handlers.
class RollerInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A null owner leaves deletion to the unique_ptr at the end of each test.
        Roller = std::make_unique<TQorRoller>(nullptr);
        Roller->SetOnChange([this](TObject*) { Log += "change;"; });
    }

    // Sends a press and release at x 10 and the given Y with no modifiers, so only Y picks the
    // band.
    void Click(Qt::MouseButton Button, int Y)
    {
        QTest::mouseClick(Roller.get(), Button, {}, QPoint(10, Y));
    }

    std::unique_ptr<TQorRoller> Roller;
    std::string Log;
};

// Height 20 gives thirds of 6: the upper band steps up, the lower one down.
TEST_F(RollerInputTest, ALeftClickStepsByBand)
{
    ASSERT_EQ(Roller->Height(), 20);
    // Each y from 0 to 19 is tried: 0 to 5 step up to 6, 6 to 12 leave 5, and 13 to 19 step down
    // to 4.
    for (int y = 0; y < 20; ++y) {
        // Value is reset before every click, so each y is judged from 5 alone and not from the
        // previous click's result.
        Roller->SetValue(5);
        Click(Qt::LeftButton, y);
        const int expected = y <= 5 ? 6 : y <= 12 ? 5 : 4;
        EXPECT_EQ(Roller->Value(), expected) << "y " << y;
    }
}

// One row of the key table: the range's Max, the starting Value, the key pressed and the Value
// expected after it. Name labels the instance.
struct KeyCase
{
    const char* Name;
    std::int8_t Max;
    std::int8_t Start;
    Qt::Key Key;
    std::int8_t Expected;
};
// Lets gtest print a failing row by its name instead of its raw bytes.
void PrintTo(const KeyCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class RollerKeyTest : public RollerInputTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(RollerKeyTest, ArrowsStepAndWrapAtBothEnds)
{
    const KeyCase& c = GetParam();
    Roller->SetMax(c.Max);
    Roller->SetValue(c.Start);
    // The key is pressed with Control held; the rows still expect the usual step, so the modifier
    // does not hold the step back.
    QTest::keyClick(Roller.get(), c.Key, Qt::ControlModifier);
    EXPECT_EQ(Roller->Value(), c.Expected);
}

// The rows cover a plain step each way, wrapping at both ends of a decimal range (9 up gives 0, 0
// down gives 9), the same wrap at 15 for a hex range, and a key the roller ignores.
INSTANTIATE_TEST_SUITE_P(Keys, RollerKeyTest,
                         ::testing::Values(KeyCase{"Up", 9, 4, Qt::Key_Up, 5},
                                           KeyCase{"Down", 9, 4, Qt::Key_Down, 3},
                                           KeyCase{"UpFromMax", 9, 9, Qt::Key_Up, 0},
                                           KeyCase{"DownFromMin", 9, 0, Qt::Key_Down, 9},
                                           KeyCase{"HexUpFromMax", 15, 15, Qt::Key_Up, 0},
                                           KeyCase{"HexDownFromMin", 15, 0, Qt::Key_Down, 15},
                                           KeyCase{"OtherKey", 9, 4, Qt::Key_Right, 4}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(RollerInputTest, WithoutAllowPushNothingTurnsIt)
{
    // With AllowPush off, neither a key nor a click in either band may change Value.
    Roller->SetAllowPush(false);
    Roller->SetValue(5);
    QTest::keyClick(Roller.get(), Qt::Key_Up);
    // y 1 lies in the upper band and y 18 in the lower one, so both directions are tried.
    Click(Qt::LeftButton, 1);
    Click(Qt::LeftButton, 18);
    EXPECT_EQ(Roller->Value(), 5);
}

TEST_F(RollerInputTest, OtherButtonsNeverTurnIt)
{
    Roller->SetValue(5);
    // Right and middle clicks are each tried in both bands; Value must stay 5.
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        Click(button, 1);
        Click(button, 18);
    }
    EXPECT_EQ(Roller->Value(), 5);
}

TEST_F(RollerInputTest, AKeyHandlerThatClearsTheKeyStopsTheStep)
{
    // The handler gets the key as a 16-bit code, which is 38 for Up here rather than Qt's key
    // value. Setting it to 0 must stop the roller from stepping.
    Roller->SetOnKeyDown([this](TObject*, std::uint16_t& Key, TShiftState) {
        Log += "key " + std::to_string(Key) + ";";
        Key = 0;
    });
    QTest::keyClick(Roller.get(), Qt::Key_Up);
    // Value stays 0, and Log has no "change;", so no OnChange fired either.
    EXPECT_EQ(Roller->Value(), 0);
    EXPECT_EQ(Log, "key 38;");
}

TEST_F(RollerInputTest, TheMouseHandlerSeesTheValueAfterTheStep)
{
    // y 2 is in the upper band, so the click steps 0 to 1. The expected log shows OnChange first
    // and then the mouse handler already seeing Value 1.
    Roller->SetOnMouseDown([this](TObject*, TMouseButton, TShiftState, int, int Y) {
        Log += "mouse " + std::to_string(Y) + " at " + std::to_string(Roller->Value()) + ";";
    });
    Click(Qt::LeftButton, 2);
    EXPECT_EQ(Log, "change;mouse 2 at 1;");
}

TEST_F(RollerInputTest, InsideAWheelTheMouseGoesThrough)
{
    // A standalone roller takes mouse input itself: client hit test and no transparency attribute.
    EXPECT_EQ(Roller->HitTest(5, 5), HTCLIENT);
    EXPECT_FALSE(Roller->testAttribute(Qt::WA_TransparentForMouseEvents));

    TQorWheel wheel(nullptr);
    // With a wheel as parent, every point tried is transparent and the Qt attribute is set, so
    // mouse events pass through to what lies below.
    Roller->SetParent(&wheel);
    for (QPoint p : {QPoint(0, 0), QPoint(10, 10), QPoint(19, 19)})
        EXPECT_EQ(Roller->HitTest(p.x(), p.y()), HTTRANSPARENT);
    EXPECT_TRUE(Roller->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The parent decides, not the owner.
    QWidget plain;
    // Moving to a plain widget clears both again, so the check follows the current parent each
    // time it changes.
    Roller->SetParent(&plain);
    EXPECT_EQ(Roller->HitTest(5, 5), HTCLIENT);
    EXPECT_FALSE(Roller->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Detaches the roller before the local parents are destroyed, which leaves its deletion to the
    // unique_ptr.
    Roller->SetParent(nullptr);
}

// ---- In a dialog with other focusable widgets ----------------------------------------------

class RollerDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The layout, button and edit are all children of Dialog and go with it.
        auto* layout = new QVBoxLayout(&Dialog);
        Button = new QPushButton(QStringLiteral("OK"), &Dialog);
        Edit = new QLineEdit(&Dialog);
        layout->addWidget(Button);
        layout->addWidget(Edit);
        // Created without an owner. addWidget below places it in the dialog, and TearDown deletes
        // it before Dialog is destroyed.
        Roller = new TQorRoller(nullptr);
        Roller->SetOnEnter([this](TObject*) { Log += "enter;"; });
        Roller->SetOnExit([this](TObject*) { Log += "exit;"; });
        layout->addWidget(Roller);
        // Shortcuts of the window must not take the arrows from a control that wants them.
        auto* arrows = new QAction(&Dialog);
        // A window action that claims all four arrows. A "shortcut;" entry in Log would show that
        // the window took an arrow from the roller.
        arrows->setShortcuts({Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right});
        QObject::connect(arrows, &QAction::triggered, [this] { Log += "shortcut;"; });
        Dialog.addAction(arrows);
        Dialog.show();
        // Waits until the window is active and Edit holds the focus, so the roller starts
        // unfocused and a later focus gain logs "enter;".
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog));
        Edit->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Edit->hasFocus(); }));
    }
    void TearDown() override { delete Roller; }

    QDialog Dialog;
    QPushButton* Button = nullptr;
    QLineEdit* Edit = nullptr;
    TQorRoller* Roller = nullptr;
    std::string Log;
};

TEST_F(RollerDialogTest, ArrowKeysReachTheRollerAndKeepTheFocus)
{
    // The roller tells the dialog it wants arrow keys.
    EXPECT_EQ(Roller->DialogCode(), DLGC_WANTARROWS);
    Roller->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Roller->Focused(); }));
    const struct
    {
        Qt::Key Key;
        int Expected;
    } presses[] = {{Qt::Key_Up, 1},   {Qt::Key_Down, 0},  {Qt::Key_Down, 9},
                   {Qt::Key_Left, 9}, {Qt::Key_Right, 9}, {Qt::Key_Up, 0}};
    for (const auto& p : presses) {
        // Each key goes to whatever has focus, so if focus moved away, the following keys would
        // miss the roller.
        QTest::keyClick(QApplication::focusWidget(), p.Key);
        EXPECT_EQ(Roller->Value(), p.Expected) << p.Key;
        EXPECT_EQ(QApplication::focusWidget(), Roller) << p.Key;
    }
    // A single "enter;" shows that focus never left and that no window shortcut fired.
    EXPECT_EQ(Log, "enter;");
}

TEST_F(RollerDialogTest, AnyClickTakesTheFocusWhileTabStop)
{
    // With AllowPush off, a click in the upper band must still take focus but leave Value at 0.
    Roller->SetAllowPush(false);
    QTest::mouseClick(Roller, Qt::LeftButton, {}, QPoint(10, 2));
    EXPECT_TRUE(QTest::qWaitFor([this] { return Roller->Focused(); }));
    EXPECT_EQ(Roller->Value(), 0);

    Edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Edit->hasFocus(); }));
    // A right click, which never steps, also takes focus.
    QTest::mouseClick(Roller, Qt::RightButton, {}, QPoint(10, 2));
    EXPECT_TRUE(QTest::qWaitFor([this] { return Roller->Focused(); }));
    EXPECT_EQ(Roller->Value(), 0);
    // Enter on the first click, exit when Edit took focus back, and enter again on the right
    // click.
    EXPECT_EQ(Log, "enter;exit;enter;");

    // Without TabStop, a click must not take focus from Edit.
    Roller->SetTabStop(false);
    Edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Edit->hasFocus(); }));
    QTest::mouseClick(Roller, Qt::LeftButton, {}, QPoint(10, 2));
    // Runs pending events once, so a queued focus change would show before the check.
    QTest::qWait(0);
    EXPECT_TRUE(Edit->hasFocus());
}

} // namespace
