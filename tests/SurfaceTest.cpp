// What every control of the unit inherits from the layer: the mouse buttons, clicks, moves,
// key up and key press, focus that changes only within the form, popup menus, drag and drop,
// hints, the published order, and handlers that free their own control.
#include <QorWheel/Forms.h>
#include <QorWheel/Menus.h>
#include <QorWheel/QorWheel.h>

#include "UnqualifiedNames.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QPointer>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Gives the log a readable name for a sender: the component's own name, "?" for an object that is
// not a TComponent, and "nil" for null. The drag tests rely on the last case, where an end without
// a target logs "end nil 0,0".
std::string Name(const QObject* Object)
{
    // A dynamic_cast of a null pointer yields null, so a null Object and a non-component both fall
    // through to the fallback.
    const auto* component = dynamic_cast<const TComponent*>(Object);
    return component ? component->Name() : std::string(Object ? "?" : "nil");
}

// Every input event of a control, written down as it fires.
void Record(TCustomControl* Control, std::string& Log)
{
    // Only the double-click flag is written, as a "d" after the button number, so the second press
    // of a double click logs "down0d".
    const auto shift = [](TShiftState Shift) { return std::string(Shift & ssDouble ? "d" : ""); };
    // Each setter replaces any handler set before, so a test that calls Record and then sets its
    // own handler for one event logs that event its own way, as the roller step test does with
    // OnKeyDown.
    Control->SetOnMouseDown([&Log, shift](TObject*, TMouseButton B, TShiftState S, int, int) {
        Log += "down" + std::to_string(B) + shift(S) + ";";
    });
    Control->SetOnMouseUp([&Log](TObject*, TMouseButton B, TShiftState, int, int) {
        Log += "up" + std::to_string(B) + ";";
    });
    // Coordinates are the control's own, so a move to Middle on any control logs "move 10,10".
    Control->SetOnMouseMove([&Log](TObject*, TShiftState, int X, int Y) {
        Log += "move " + std::to_string(X) + "," + std::to_string(Y) + ";";
    });
    Control->SetOnClick([&Log](TObject*) { Log += "click;"; });
    Control->SetOnDblClick([&Log](TObject*) { Log += "dblclick;"; });
    // The key is logged as its number, with no shift state, so Up shows as "keydown 38" in the
    // sequence table.
    Control->SetOnKeyDown([&Log](TObject*, std::uint16_t& Key, TShiftState) {
        Log += "keydown " + std::to_string(Key) + ";";
    });
    Control->SetOnKeyUp([&Log](TObject*, std::uint16_t& Key, TShiftState) {
        Log += "keyup " + std::to_string(Key) + ";";
    });
    // Only keys that carry a character reach OnKeyPress, so the letter case logs "press a" while
    // the arrow case logs nothing here.
    Control->SetOnKeyPress(
        [&Log](TObject*, char& Key) { Log += std::string("press ") + Key + ";"; });
    // Enter and exit log the sender's name, which lets the focus tests tell First from Second in
    // one shared log.
    Control->SetOnEnter([&Log](TObject* Sender) { Log += "enter " + Name(Sender) + ";"; });
    Control->SetOnExit([&Log](TObject* Sender) { Log += "exit " + Name(Sender) + ";"; });
}

// A window with a line edit, for the controls of a test; it is shown and active. Its helpers
// are public, for the tables of cases.
class SurfaceTest : public ::testing::Test
{
public:
    // Each test starts with a fresh host window of 320 by 200 and a line edit in its lower right
    // corner. The edit is a focus target away from the controls placed at the left.
    void SetUp() override
    {
        // Exceptions raised in handlers are collected here instead of escaping, and tests check
        // Failures is empty. The handler captures this, so TearDown must clear it before the
        // fixture goes.
        SetExceptionHandler([this](const std::string& Message) { Failures.push_back(Message); });
        Host.setGeometry(100, 100, 320, 200);
        Edit = new QLineEdit(&Host);
        Edit->setGeometry(220, 150, 90, 22);
    }
    void TearDown() override
    {
        // A popup left open by a test would keep grabbing input, so it is closed before the next
        // test builds its window.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        SetExceptionHandler({});
    }

    // Creates a control with no owner, names it for the log, and puts it in Host at X,Y in Host's
    // coordinates. Its size is left to the control's default.
    template <typename T> T* Place(const char* Name, int X, int Y)
    {
        auto* control = new T(nullptr);
        control->SetName(Name);
        control->SetParent(&Host);
        control->SetLeft(X);
        control->SetTop(Y);
        return control;
    }
    // Keys go to the active window, so every test that types must wait here until Host is active.
    void Show()
    {
        Host.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Host));
    }
    // Returns only after the widget holds the focus and the pending events have run, so the
    // OnEnter and OnExit of this move are already in the log.
    void Focus(QWidget* Widget)
    {
        Widget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([Widget] { return Widget->hasFocus(); }));
        // OnEnter and OnExit fire once Qt is done moving the focus.
        QCoreApplication::processEvents();
    }

    // Input is sent to the QWindow, not the widget, so Qt does its own hit-testing and mouse
    // grabbing as for real events.
    QWindow* Window() { return Host.windowHandle(); }
    // Maps a control-local point to Host coordinates, which are the window's own because Host is
    // top level. For example, a roller at 20,20 and Middle at 10,10 give 30,30.
    QPoint At(const QWidget* Control, QPoint Local) const { return Control->mapTo(&Host, Local); }
    // Real input, through the window, as the window system delivers it.
    void Click(const QWidget* Control, Qt::MouseButton Button, QPoint Local)
    {
        QTest::mouseClick(Window(), Button, {}, At(Control, Local));
    }
    void Press(const QWidget* Control, QPoint Local)
    {
        QTest::mousePress(Window(), Qt::LeftButton, {}, At(Control, Local));
    }
    void MoveTo(const QWidget* Control, QPoint Local)
    {
        QTest::mouseMove(Window(), At(Control, Local));
    }
    void Release(const QWidget* Control, QPoint Local)
    {
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, At(Control, Local));
    }
    // The key goes to the window and reaches whichever widget has the focus at that moment.
    void Key(Qt::Key Key) { QTest::keyClick(Window(), Key); }

    QWidget Host;
    QLineEdit* Edit = nullptr;
    // Log is shared by every handler Record installs and by the handlers the tests set themselves.
    // Expected strings compare it whole.
    std::string Log;
    std::vector<std::string> Failures;
};

// ---- Mouse buttons -------------------------------------------------------------------------

struct TButtonCase
{
    const char* Name;
    Qt::MouseButton Button;
    // The integer form of the expected button, which is also what the handler writes into seen.
    int Expected; // the TMouseButton that OnMouseDown sees
    // Whether the left-edge click at 10,2 should raise the value from 5 to 6.
    bool Steps;
};
// Lets gtest print the case by its name instead of its raw bytes.
void PrintTo(const TButtonCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class MouseButtonTest : public SurfaceTest, public ::testing::WithParamInterface<TButtonCase>
{
};

// Only the left button turns a roller; every other one, the extra ones included, only focuses.
TEST_P(MouseButtonTest, OnlyTheLeftButtonStepsAndEveryButtonFocuses)
{
    // A case's fields drive a roller that starts at 5, so a step shows as 6.
    const TButtonCase& c = GetParam();
    auto* roller = Place<TQorRoller>("Roller", 20, 20);
    roller->SetValue(5);
    // Stays at -1 if OnMouseDown never fires, which the last check would catch.
    int seen = -1;
    roller->SetOnMouseDown([&seen](TObject*, TMouseButton B, TShiftState, int, int) { seen = B; });
    Show();
    // The focus starts on the edit, so the click itself must move the focus to the roller.
    Focus(Edit);
    // The point 10,2 lies in the upper band, where a left click steps the roller.
    Click(roller, c.Button, QPoint(10, 2));
    EXPECT_TRUE(QTest::qWaitFor([roller] { return roller->Focused(); }));
    EXPECT_EQ(roller->Value(), c.Steps ? 6 : 5);
    EXPECT_EQ(seen, c.Expected);
}

// The Task and Extra4 cases expect the button numbers to continue past mbExtra2 by one and two.
// The name generator turns each case's Name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Buttons, MouseButtonTest,
    ::testing::Values(TButtonCase{"Left", Qt::LeftButton, mbLeft, true},
                      TButtonCase{"Right", Qt::RightButton, mbRight, false},
                      TButtonCase{"Middle", Qt::MiddleButton, mbMiddle, false},
                      TButtonCase{"Back", Qt::BackButton, mbExtra1, false},
                      TButtonCase{"Forward", Qt::ForwardButton, mbExtra2, false},
                      TButtonCase{"Task", Qt::TaskButton, mbExtra2 + 1, false},
                      TButtonCase{"Extra4", Qt::ExtraButton4, mbExtra2 + 2, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---- Clicks, moves and keys ----------------------------------------------------------------

struct TSequenceCase
{
    const char* Name;
    // Drives the input through the fixture's helpers or by sending events directly.
    std::function<void(SurfaceTest&, TQorRoller*)> Act;
    // The exact log the input must produce, compared as one string.
    const char* Expected;
};
void PrintTo(const TSequenceCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class EventSequenceTest : public SurfaceTest, public ::testing::WithParamInterface<TSequenceCase>
{
};

// The middle band of the roller: clicks there turn nothing, so only the events show.
const QPoint Middle(10, 10);

// The focus and the approach move happen before Record, so neither shows in the log, and each
// case's string holds only its own events.
TEST_P(EventSequenceTest, FiresInThePlatformsOrder)
{
    auto* roller = Place<TQorRoller>("Roller", 20, 20);
    Show();
    Focus(roller);
    MoveTo(roller, Middle); // a real mouse comes to the control before it clicks
    Record(roller, Log);
    GetParam().Act(*this, roller);
    EXPECT_EQ(Log, GetParam().Expected);
    // No handler or event path may raise an exception for any sequence.
    EXPECT_TRUE(Failures.empty());
}

// In the left click case the click is logged between the press and the release. A right click
// gives no click at all.
INSTANTIATE_TEST_SUITE_P(
    Sequences, EventSequenceTest,
    ::testing::Values(
        TSequenceCase{"LeftClick",
                      [](SurfaceTest& T, TQorRoller* R) { T.Click(R, Qt::LeftButton, Middle); },
                      "down0;click;up0;"},
        TSequenceCase{"RightClick",
                      [](SurfaceTest& T, TQorRoller* R) { T.Click(R, Qt::RightButton, Middle); },
                      "down1;up1;"},
        TSequenceCase{"DoubleClick",
                      [](SurfaceTest& T, TQorRoller* R) {
                          // QTest's double click gives the first press, release and click, then
                          // the double click, then the second press with the double flag. The
                          // explicit Release ends that second press, giving the last up0.
                          QTest::mouseDClick(T.Window(), Qt::LeftButton, {}, T.At(R, Middle));
                          T.Release(R, Middle);
                      },
                      "down0;click;up0;dblclick;down0d;up0;"},
        TSequenceCase{"ReleasedOutsideIsNoClick",
                      [](SurfaceTest& T, TQorRoller* R) {
                          // The press is at Middle, which does not step, and the release is 40
                          // pixels right. The release at a new point brings a move first; the
                          // roller still holds the mouse and logs it. No click follows the release
                          // away from the press.
                          T.Press(R, Middle);
                          T.Release(R, QPoint(40, 10));
                      },
                      "down0;move 40,10;up0;"},
        TSequenceCase{"MoveWithoutAButton",
                      [](SurfaceTest& T, TQorRoller* R) { T.MoveTo(R, QPoint(4, 7)); },
                      "move 4,7;"},
        TSequenceCase{"LetterKey", [](SurfaceTest& T, TQorRoller*) { T.Key(Qt::Key_A); },
                      "keydown 65;press a;keyup 65;"},
        TSequenceCase{"ArrowKeyHasNoCharacter",
                      [](SurfaceTest& T, TQorRoller*) { T.Key(Qt::Key_Up); },
                      "keydown 38;keyup 38;"},
        TSequenceCase{"HeldKeyRepeatsItsPressOnly",
                      [](SurfaceTest&, TQorRoller* R) {
                          // Both events carry the auto-repeat flag and are sent straight to the
                          // roller, not through the window. A repeated key gives keydown and press
                          // but no keyup.
                          QKeyEvent down(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b", true);
                          QKeyEvent up(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, "b", true);
                          QApplication::sendEvent(R, &down);
                          QApplication::sendEvent(R, &up);
                      },
                      "keydown 66;press b;"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// No focus is set first, so the click's step runs before the focus moves and before OnMouseDown.
// The move logged first comes from QTest moving to the click's point.
TEST_F(SurfaceTest, TheNewEventsLeaveTheRollersStepsAsTheyWere)
{
    auto* roller = Place<TQorRoller>("Roller", 20, 20);
    Show();
    Record(roller, Log);
    // Logging OnChange places the step's change among the input events.
    roller->SetOnChange([this](TObject*) { Log += "change;"; });
    Click(roller, Qt::LeftButton, QPoint(10, 2));
    // The roller starts at 0 and the click in its upper band steps it once.
    EXPECT_EQ(roller->Value(), 1);
    // A handler that clears the key stops the step; the character still follows.
    roller->SetOnKeyDown([this](TObject*, std::uint16_t& Key, TShiftState) {
        Log += "keydown;";
        // Setting Key to 0 stops the roller's step, so Up leaves the value at 1. The keyup after
        // it is still logged by Record's handler.
        Key = 0;
    });
    Key(Qt::Key_Up);
    EXPECT_EQ(roller->Value(), 1);
    // The step, the focus, then OnMouseDown, as before.
    EXPECT_EQ(Log, "move 10,2;change;enter Roller;down0;click;up0;keydown;keyup 38;");
}

// ---- Focus within the form -----------------------------------------------------------------

class FocusTest : public SurfaceTest
{
protected:
    // First is a roller and Second a wheel. Both are recorded before Show so the initial focus is
    // logged, and "enter First;" is the baseline every focus test extends.
    void SetUp() override
    {
        SurfaceTest::SetUp();
        First = Place<TQorRoller>("First", 20, 20);
        Second = Place<TQorWheel>("Second", 20, 60);
        Record(First, Log);
        Record(Second, Log);
        Show();
        Focus(First);
        ASSERT_EQ(Log, "enter First;");
    }
    // Another window takes the activation, then hands it back.
    void Deactivate()
    {
        // Other is a separate top-level window, placed beside Host so it can take the activation.
        Other.setGeometry(500, 100, 100, 100);
        Other.show();
        Other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Other));
        // Deferred focus handling runs here, so any enter or exit the switch caused is logged
        // before the test checks.
        QCoreApplication::processEvents();
    }
    void Reactivate()
    {
        // Hands the activation back and runs the pending events for the same reason as Deactivate.
        Host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Host));
        QCoreApplication::processEvents();
    }

    QWidget Other;
    TQorRoller* First = nullptr;
    TQorWheel* Second = nullptr;
};

// Losing and getting back the activation leaves First focused and adds nothing to the log.
TEST_F(FocusTest, AnotherWindowComingAndGoingIsNoChange)
{
    Deactivate();
    Reactivate();
    EXPECT_TRUE(First->Focused());
    EXPECT_EQ(Log, "enter First;");
}

// The menu opens over Host and closes again. The focus must return to First with no exit or enter
// in between.
TEST_F(FocusTest, APopupOpeningAndClosingIsNoChange)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    menu.popup(Host.mapToGlobal(QPoint(50, 50)));
    ASSERT_TRUE(QTest::qWaitFor([&menu] { return menu.isVisible(); }));
    menu.close();
    ASSERT_TRUE(QTest::qWaitFor([this] { return First->Focused(); }));
    EXPECT_EQ(Log, "enter First;");
}

TEST_F(FocusTest, FocusMovedWhileInactiveChangesOnceTheWindowIsBack)
{
    Deactivate();
    // The move asked for while Host is inactive logs nothing yet, as the next check shows.
    Second->SetFocus();
    EXPECT_EQ(Log, "enter First;");
    Reactivate();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Second->Focused(); }));
    // Once Host is active again, the pending move fires in order: exit First, then enter Second.
    EXPECT_EQ(Log, "enter First;exit First;enter Second;");
}

TEST_F(FocusTest, FocusMovedToAnotherWidgetWhileInactiveLeavesTheControl)
{
    Deactivate();
    // The edit has no handlers, so after reactivation only First's exit is logged. Focusing First
    // again logs a new enter.
    Edit->setFocus();
    Reactivate();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Edit->hasFocus(); }));
    EXPECT_EQ(Log, "enter First;exit First;");
    Focus(First);
    EXPECT_EQ(Log, "enter First;exit First;enter First;");
}

// Moves inside an active window still fire: First to Second logs exit and enter, and Second to the
// edit logs only Second's exit.
TEST_F(FocusTest, MovesWithinTheFormStillFire)
{
    Focus(Second);
    Focus(Edit);
    EXPECT_EQ(Log, "enter First;exit First;enter Second;exit Second;");
}

// ---- Handlers that free their own control --------------------------------------------------

enum class TKind { Roller, Wheel, FloatWheel };
// Prints the kind by name in gtest's output.
void PrintTo(TKind Kind, std::ostream* Out)
{
    *Out << (Kind == TKind::Roller ? "Roller" : Kind == TKind::Wheel ? "Wheel" : "FloatWheel");
}

using TFree = std::function<void(TObject*)>;

struct TFreeCase
{
    // Names the case and forms the second half of each test's name.
    const char* Name;
    // Makes the handler under test free its control, through Free.
    std::function<void(TCustomControl* Control, const TFree& Free)> Arm;
    // Sets it off, through the window as real input would, wherever there is some.
    std::function<void(SurfaceTest& T, TCustomControl* Control, TCustomControl* Other)> Fire;
};
void PrintTo(const TFreeCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Runs every free-in-handler case against each of the three control kinds.
class FreeInHandlerTest : public SurfaceTest,
                          public ::testing::WithParamInterface<std::tuple<TKind, TFreeCase>>
{
};

// The upper third of every control here: a roller steps there.
const QPoint Top(8, 2);

// Each case arms one handler to delete its own control and then fires it. The control must go, the
// handler must run once, and the window must stay usable.
TEST_P(FreeInHandlerTest, TheStackUnwindsWithoutTouchingIt)
{
    const auto& [kind, c] = GetParam();
    TCustomControl* control = nullptr;
    if (kind == TKind::Roller)
        control = Place<TQorRoller>("Control", 20, 20);
    else if (kind == TKind::Wheel)
        control = Place<TQorWheel>("Control", 20, 20);
    else
        control = Place<TQorFloatWheel>("Control", 20, 20);
    // Sits below the control under test. It is the drop source or target for the drag cases and
    // proves input still works at the end.
    auto* other = Place<TQorRoller>("Other", 20, 100);
    // A QPointer becomes null when its object is deleted, so it can check the control is gone
    // without touching freed memory.
    const QPointer<TCustomControl> watch(control);
    // Counts handler runs. More than one would mean the handler ran again after its control was
    // deleted.
    int freed = 0;
    c.Arm(control, [&freed](TObject* Sender) {
        ++freed;
        delete Sender;
    });
    Show();
    c.Fire(*this, control, other);
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(watch.isNull());
    // gtest evaluates the streamed message only when the expectation fails, so Failures.front() is
    // read only when Failures holds a message.
    EXPECT_TRUE(Failures.empty()) << Failures.front();
    // A drag cut short by the free must not leave an override cursor behind.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The window goes on taking input.
    Click(other, Qt::LeftButton, Top);
    // The other roller starts at 0, so one click at Top in its upper band must give 1.
    EXPECT_EQ(other->Value(), 1);
}

const TFreeCase FreeCases[] = {
    {"OnKeyDown",
     [](TCustomControl* C, const TFree& F) {
         // Each mouse and key case sets one handler that hands its sender to F, which deletes it.
         C->SetOnKeyDown([F](TObject* S, std::uint16_t&, TShiftState) { F(S); });
     },
     [](SurfaceTest& T, TCustomControl* C, TCustomControl*) {
         T.Focus(C);
         // The control must hold the focus for the key to reach it.
         T.Key(Qt::Key_Up);
     }},
    {"OnKeyUp",
     [](TCustomControl* C, const TFree& F) {
         C->SetOnKeyUp([F](TObject* S, std::uint16_t&, TShiftState) { F(S); });
     },
     [](SurfaceTest& T, TCustomControl* C, TCustomControl*) {
         T.Focus(C);
         T.Key(Qt::Key_Up);
     }},
    {"OnKeyPress",
     [](TCustomControl* C, const TFree& F) { C->SetOnKeyPress([F](TObject* S, char&) { F(S); }); },
     [](SurfaceTest& T, TCustomControl* C, TCustomControl*) {
         // A letter is used because only keys with a character reach OnKeyPress.
         T.Focus(C);
         T.Key(Qt::Key_A);
     }},
    {"OnMouseDownLeft",
     [](TCustomControl* C, const TFree& F) {
         C->SetOnMouseDown([F](TObject* S, TMouseButton, TShiftState, int, int) { F(S); });
     },
     [](SurfaceTest& T, TCustomControl* C, TCustomControl*) { T.Click(C, Qt::LeftButton, Top); }},
    {"OnMouseDownRight",
     [](TCustomControl* C, const TFree& F) {
         // The right and back button cases fire OnMouseDown for buttons that do not step, so the
         // free happens on that path too.
         C->SetOnMouseDown([F](TObject* S, TMouseButton, TShiftState, int, int) { F(S); });
     },
     [](SurfaceTest& T, TCustomControl* C, TCustomControl*) { T.Click(C, Qt::RightButton, Top); }},
    {"OnMouseDownBack",
     [](TCustomControl* C, const TFree& F) {
         C->SetOnMouseDown([F](TObject* S, TMouseButton, TShiftState, int, int) { F(S); });
     },
     [](SurfaceTest& T, TCustomControl* C, TCustomControl*) { T.Click(C, Qt::BackButton, Top); }},
    {"OnMouseUp",
     [](TCustomControl* C, const TFree& F) {
         C->SetOnMouseUp([F](TObject* S, TMouseButton, TShiftState, int, int) { F(S); });
     },
     [](SurfaceTest& T, TCustomControl* C, TCustomControl*) { T.Click(C, Qt::LeftButton, Top); }},
    {"OnMouseMove",
     [](TCustomControl* C, const TFree& F) {
         // A move onto the control's upper band fires OnMouseMove.
         C->SetOnMouseMove([F](TObject* S, TShiftState, int, int) { F(S); });
     },
     [](SurfaceTest& T, TCustomControl* C, TCustomControl*) { T.MoveTo(C, Top); }},
    {"OnClick", [](TCustomControl* C, const TFree& F) { C->SetOnClick(F); },
     [](SurfaceTest& T, TCustomControl* C, TCustomControl*) { T.Click(C, Qt::LeftButton, Top); }},
    {"OnDblClick", [](TCustomControl* C, const TFree& F) { C->SetOnDblClick(F); },
     [](SurfaceTest& T, TCustomControl* C, TCustomControl*) {
         const QPoint at = T.At(C, Top);
         // The point is taken before any input, because the control may be gone by the time the
         // release is sent.
         QTest::mouseDClick(T.Window(), Qt::LeftButton, {}, at);
         QTest::mouseRelease(T.Window(), Qt::LeftButton, {}, at);
     }},
    {"OnEnter", [](TCustomControl* C, const TFree& F) { C->SetOnEnter(F); },
     [](SurfaceTest& T, TCustomControl* C, TCustomControl*) {
         // The focus goes to the edit first, so SetFocus makes a real move and fires OnEnter.
         T.Focus(T.Edit);
         C->SetFocus();
     }},
    {"OnExit", [](TCustomControl* C, const TFree& F) { C->SetOnExit(F); },
     [](SurfaceTest& T, TCustomControl* C, TCustomControl*) {
         // Focusing the control and then the edit fires OnExit on the second move.
         T.Focus(C);
         T.Focus(T.Edit);
     }},
    {"OnStartDrag",
     [](TCustomControl* C, const TFree& F) {
         // In automatic mode a press followed by a move away starts a drag, which fires
         // OnStartDrag.
         C->SetDragMode(dmAutomatic);
         C->SetOnStartDrag([F](TObject* S, TDragObject*&) { F(S); });
     },
     [](SurfaceTest& T, TCustomControl* C, TCustomControl* Other) {
         T.Press(C, Top);
         T.MoveTo(Other, Top);
         // The release ends the drag, which fires OnEndDrag in the next case.
         T.Release(Other, Top);
     }},
    {"OnEndDrag",
     [](TCustomControl* C, const TFree& F) {
         C->SetDragMode(dmAutomatic);
         C->SetOnEndDrag([F](TObject* S, TObject*, int, int) { F(S); });
     },
     [](SurfaceTest& T, TCustomControl* C, TCustomControl* Other) {
         T.Press(C, Top);
         T.MoveTo(Other, Top);
         T.Release(Other, Top);
     }},
    {"OnDragOver",
     [](TCustomControl* C, const TFree& F) {
         // Here the control is the target, and the other roller is the source.
         C->SetOnDragOver([F](TObject* S, TObject*, int, int, TDragState, bool&) { F(S); });
     },
     [](SurfaceTest& T, TCustomControl* C, TCustomControl* Other) {
         Other->SetDragMode(dmAutomatic);
         const QPoint onto = T.At(C, Top); // the control is gone when the button is up
         // The drag starts from the other roller's middle band, which does not step it.
         T.Press(Other, QPoint(10, 10));
         QTest::mouseMove(T.Window(), onto);
         QTest::mouseRelease(T.Window(), Qt::LeftButton, {}, onto);
     }},
    {"OnDragDrop",
     [](TCustomControl* C, const TFree& F) {
         // The target accepts, so the release over it fires OnDragDrop. There the control frees
         // itself.
         C->SetOnDragOver(
             [](TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; });
         C->SetOnDragDrop([F](TObject* S, TObject*, int, int) { F(S); });
     },
     [](SurfaceTest& T, TCustomControl* C, TCustomControl* Other) {
         Other->SetDragMode(dmAutomatic);
         const QPoint onto = T.At(C, Top); // the control is gone when the button is up
         T.Press(Other, QPoint(10, 10));
         QTest::mouseMove(T.Window(), onto);
         QTest::mouseRelease(T.Window(), Qt::LeftButton, {}, onto);
     }},
};

// Test names join the kind and the case, for example RollerOnKeyDown.
INSTANTIATE_TEST_SUITE_P(Events, FreeInHandlerTest,
                         ::testing::Combine(::testing::Values(TKind::Roller, TKind::Wheel,
                                                              TKind::FloatWheel),
                                            ::testing::ValuesIn(FreeCases)),
                         [](const auto& Info) {
                             const TKind kind = std::get<0>(Info.param);
                             return std::string(kind == TKind::Roller  ? "Roller"
                                                : kind == TKind::Wheel ? "Wheel"
                                                                       : "FloatWheel") +
                                    std::get<1>(Info.param).Name;
                         });

// A key or a click that steps a control fires OnChange through the value writer, which must
// itself survive a handler that frees the control before this can run.
TEST_F(SurfaceTest, AStepWhoseOnChangeFreesTheControlIsSafe)
{
    auto* roller = Place<TQorRoller>("Roller", 20, 20);
    auto* wheel = Place<TQorWheel>("Wheel", 20, 60);
    // Each OnChange deletes its own control, so the step that fires it must not touch the control
    // afterwards.
    roller->SetOnChange([](TObject* Sender) { delete Sender; });
    wheel->SetOnChange([](TObject* Sender) { delete Sender; });
    const QPointer<QWidget> watchRoller(roller), watchWheel(wheel);
    Show();
    // The roller is stepped by a click at Top, and the wheel by an Up key once it has the focus.
    Click(roller, Qt::LeftButton, Top);
    Focus(wheel);
    Key(Qt::Key_Up);
    EXPECT_TRUE(watchRoller.isNull());
    EXPECT_TRUE(watchWheel.isNull());
}

// ---- Popup menus ---------------------------------------------------------------------------

class PopupMenuTest : public SurfaceTest
{
public:
    // Each test gets a menu with one item named Reset1. Choosing it logs "chosen" with the
    // sender's name, and showing the menu logs "popup".
    void SetUp() override
    {
        SurfaceTest::SetUp();
        Menu = new TPopupMenu(nullptr);
        // The item is made with Menu as its owner and is also added to the menu's list.
        Item = new TMenuItem(Menu);
        Item->SetCaption(QStringLiteral("Reset"));
        Item->SetOnClick([this](TObject* Sender) { Log += "chosen " + Name(Sender) + ";"; });
        Item->SetName("Reset1");
        Menu->Items()->Add(Item);
        Menu->SetOnPopup([this](TObject*) { Log += "popup;"; });
    }
    // The base teardown closes any open popup before the menu is deleted. Deleting a null Menu, as
    // left by one test, does nothing.
    void TearDown() override
    {
        SurfaceTest::TearDown();
        delete Menu;
    }
    bool Shown() const
    {
        // Waits up to qWaitFor's default timeout for the menu's QMenu to become visible.
        return QTest::qWaitFor([this] { return Menu->Menu()->isVisible(); });
    }

    TPopupMenu* Menu = nullptr;
    TMenuItem* Item = nullptr;
};

TEST_F(PopupMenuTest, ARightClickShowsTheMenuOnceTheButtonIsUp)
{
    auto* roller = Place<TQorRoller>("Roller", 20, 20);
    roller->SetPopupMenu(Menu);
    Record(roller, Log);
    Show();
    // The menu appears only after the right button is up, which the log shows as popup after up1.
    Click(roller, Qt::RightButton, Middle);
    ASSERT_TRUE(Shown());
    // The control that was clicked is recorded as the menu's popup component.
    EXPECT_EQ(Menu->PopupComponent(), roller);
    // Triggering the action directly runs the item's OnClick with the item as sender.
    Menu->Menu()->actions().front()->trigger();
    EXPECT_EQ(Log, "move 10,10;enter Roller;down1;up1;popup;chosen Reset1;");
}

TEST_F(PopupMenuTest, TheMenuKeyShowsItAndAWheelsDigitsShowTheWheels)
{
    auto* wheel = Place<TQorWheel>("Wheel", 20, 20);
    wheel->SetPopupMenu(Menu);
    Show();
    // The digits of a wheel let the mouse through to it.
    Click(wheel, Qt::RightButton, QPoint(12, 10));
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Menu->PopupComponent(), wheel);
    Menu->Menu()->close();

    Focus(wheel);
    // A keyboard context-menu event, as the menu key sends, also shows the menu and is marked
    // accepted.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5),
                          wheel->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(wheel, &key);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(key.isAccepted());
}

TEST_F(PopupMenuTest, NoMenuWithoutAutoPopupOrOnceTheMenuIsFreed)
{
    auto* roller = Place<TQorRoller>("Roller", 20, 20);
    roller->SetPopupMenu(Menu);
    Menu->SetAutoPopup(false);
    Show();
    Click(roller, Qt::RightButton, Middle);
    // A zero wait runs the pending events, so a deferred popup would already show.
    QTest::qWait(0);
    EXPECT_FALSE(Menu->Menu()->isVisible());
    // Deleting the menu clears the roller's reference, so the second right click opens nothing.
    // Menu is set to null so TearDown does not delete it again.
    delete Menu;
    Menu = nullptr;
    EXPECT_EQ(roller->PopupMenu(), nullptr);
    Click(roller, Qt::RightButton, Middle);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(PopupMenuTest, AnItemMayFreeTheControlAndItself)
{
    auto* roller = Place<TQorRoller>("Roller", 20, 20);
    roller->SetPopupMenu(Menu);
    const QPointer<TQorRoller> watch(roller);
    Item->SetOnClick([this](TObject* Sender) {
        // The handler deletes the clicked roller, found through PopupComponent, and then the item
        // itself.
        delete dynamic_cast<QObject*>(Menu->PopupComponent());
        delete Sender;
    });
    Show();
    Click(roller, Qt::RightButton, Middle);
    ASSERT_TRUE(Shown());
    // A real click at the item's centre runs the handler from inside the menu's own event
    // handling.
    QTest::mouseClick(Menu->Menu(), Qt::LeftButton, {},
                      Menu->Menu()->actionGeometry(Menu->Menu()->actions().front()).center());
    EXPECT_TRUE(QTest::qWaitFor([&watch] { return watch.isNull(); }));
    // The deleted item is gone from the menu's list.
    EXPECT_EQ(Menu->Items()->Count(), 0);
    EXPECT_TRUE(Failures.empty());
}

// ---- Drag and drop -------------------------------------------------------------------------

class DragTest : public SurfaceTest
{
public:
    // Source is a roller and Target a wheel to its right. OnEndDrag logs the target's name and
    // point. Target's OnDragOver logs the drag state and accepts only while Accepting is true. The
    // window is shown here, so each drag test starts active.
    void SetUp() override
    {
        SurfaceTest::SetUp();
        Source = Place<TQorRoller>("Source", 20, 20);
        Target = Place<TQorWheel>("Target", 100, 20);
        // In these tests crHandPoint shows as Qt's pointing hand cursor during the drag.
        Source->SetDragCursor(crHandPoint);
        Source->SetOnStartDrag([this](TObject*, TDragObject*&) { Log += "start;"; });
        Source->SetOnEndDrag([this](TObject*, TObject* To, int X, int Y) {
            Log += "end " + Name(To) + " " + std::to_string(X) + "," + std::to_string(Y) + ";";
        });
        Target->SetOnDragOver(
            [this](TObject*, TObject* From, int, int, TDragState State, bool& Accept) {
                Log += "over " + Name(From) + " " + std::to_string(State) + ";";
                Accept = Accepting;
            });
        Target->SetOnDragDrop([this](TObject*, TObject* From, int X, int Y) {
            Log += "drop " + Name(From) + " " + std::to_string(X) + "," + std::to_string(Y) + ";";
        });
        Show();
    }
    // With no override cursor set, the arrow is returned.
    Qt::CursorShape Cursor() const
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor ? cursor->shape() : Qt::ArrowCursor;
    }

    TQorRoller* Source = nullptr;
    TQorWheel* Target = nullptr;
    bool Accepting = true;
};

TEST_F(DragTest, ABeginDragInOnMouseDownDropsOnATargetThatAccepts)
{
    Source->SetOnMouseDown([this](TObject*, TMouseButton Button, TShiftState, int, int) {
        Log += "down;";
        // BeginDrag(false) waits for the mouse to move far enough, so the press alone does not
        // drag.
        if (Button == mbLeft) Source->BeginDrag(false);
    });
    Press(Source, Middle);
    // A one-pixel move stays within that distance, so no drag starts.
    MoveTo(Source, QPoint(11, 10)); // within the distance: still a press
    EXPECT_FALSE(Source->Dragging());
    // Entering Target starts the drag and logs "over Source 0". The later moves log 1 on leaving
    // for the edit, 0 on entering again, and 2 on moving within Target.
    MoveTo(Target, QPoint(5, 5));
    EXPECT_TRUE(Source->Dragging());
    EXPECT_EQ(Cursor(), Qt::PointingHandCursor);
    MoveTo(Edit, QPoint(5, 5)); // no control there: nothing takes the drop
    EXPECT_EQ(Cursor(), Qt::ForbiddenCursor);
    MoveTo(Target, QPoint(6, 7));
    MoveTo(Target, QPoint(8, 9));
    // The release over an accepting target logs the drop and then the end, both at Target's point
    // 8,9.
    Release(Target, QPoint(8, 9));
    EXPECT_FALSE(Source->Dragging());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Log, "down;start;over Source 0;over Source 1;over Source 0;over Source 2;"
                   "drop Source 8,9;end Target 8,9;");
}

TEST_F(DragTest, ARefusedDropEndsWithoutATarget)
{
    Accepting = false;
    Source->SetDragMode(dmAutomatic);
    Press(Source, Middle);
    MoveTo(Target, QPoint(5, 5));
    EXPECT_EQ(Cursor(), Qt::ForbiddenCursor);
    // A refused drop logs a leave state 1 and ends with no target at 0,0. No drop is logged.
    Release(Target, QPoint(5, 5));
    EXPECT_EQ(Log, "start;over Source 0;over Source 1;end nil 0,0;");
}

TEST_F(DragTest, EscapeCallsItOffAndAutomaticModeKeepsTheClick)
{
    Source->SetDragMode(dmAutomatic);
    Source->SetOnMouseDown(
        [this](TObject*, TMouseButton, TShiftState, int, int) { Log += "down;"; });
    // In automatic mode the press still reaches the roller, so it steps from 0 to 1 and logs down.
    Press(Source, Top); // the upper third still steps the roller
    EXPECT_EQ(Source->Value(), 1);
    MoveTo(Target, QPoint(5, 5));
    // Escape ends the drag at once. The log shows a leave and an end with no target before the
    // button is up.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Source->Dragging());
    Release(Target, QPoint(5, 5));
    EXPECT_EQ(Log, "down;start;over Source 0;over Source 1;end nil 0,0;");
    // A press and release without moving is a click, not a drag.
    Log.clear();
    // A click with no move starts no drag, so only OnMouseDown is logged.
    Click(Source, Qt::LeftButton, Middle);
    EXPECT_EQ(Log, "down;");
}

// What a handler hands out in OnStartDrag is what the targets see, and it picks the cursor.
class TNamedDrag : public TDragObject
{
public:
    // Picks the cursor from whether the target accepts: crCross shows as Qt's cross cursor, and
    // crNo otherwise.
    TCursor GetDragCursor(bool Accepted, int, int) override { return Accepted ? crCross : crNo; }
};

TEST_F(DragTest, ADragObjectStandsForTheSource)
{
    TNamedDrag carried;
    carried.setObjectName(QStringLiteral("carried"));
    // Hands out a drag object instead of the source. The target accepts only if From is that
    // object, so the cross cursor shows that targets see it.
    Source->SetOnStartDrag([&carried](TObject*, TDragObject*& Object) { Object = &carried; });
    Target->SetOnDragOver([](TObject*, TObject* From, int, int, TDragState, bool& Accept) {
        Accept = From->objectName() == QLatin1String("carried");
    });
    // BeginDrag(true) starts the drag at once, with no press. EndDrag is called before carried
    // goes out of scope.
    Source->BeginDrag(true);
    MoveTo(Target, QPoint(5, 5));
    EXPECT_EQ(Cursor(), Qt::CrossCursor);
    Source->EndDrag(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// ---- Hints and the published order ---------------------------------------------------------

TEST_F(SurfaceTest, ShowHintFollowsTheParentUntilSetAndGatesTheHint)
{
    // The form is a local and the roller is made with it as owner and parent. A new roller follows
    // its parent's ShowHint, which starts false here.
    TForm form(nullptr);
    auto* roller = new TQorRoller(&form);
    roller->SetParent(&form);
    roller->SetHint(QStringLiteral("Turn me"));
    EXPECT_TRUE(roller->ParentShowHint());
    EXPECT_FALSE(roller->ShowHint());
    // Turning the form's hints on reaches the roller while ParentShowHint is still true.
    form.SetShowHint(true);
    EXPECT_TRUE(roller->ShowHint());
    EXPECT_TRUE(roller->ParentShowHint());

    // Setting ShowHint directly clears ParentShowHint, so later changes to the form no longer
    // reach the roller.
    roller->SetShowHint(false);
    EXPECT_FALSE(roller->ParentShowHint());
    form.SetShowHint(false);
    form.SetShowHint(true);
    EXPECT_FALSE(roller->ShowHint());

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The help event asks for a tooltip, and none shows while ShowHint is false.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), roller->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(roller, &help);
    EXPECT_FALSE(QToolTip::isVisible());
    // Following the parent again takes the form's current true at once, and the same event now
    // shows the hint text.
    roller->SetParentShowHint(true);
    EXPECT_TRUE(roller->ShowHint());
    QApplication::sendEvent(roller, &help);
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::text() == QLatin1String("Turn me"); }));
    QToolTip::hideText();
}

TEST(PublishedPropertiesTest, EachControlPublishesTheInheritedOnes)
{
    const char* const inherited[] = {"Hint",       "ShowHint",       "ParentColor", "ParentCtl3D",
                                     "ParentFont", "ParentShowHint", "Enabled",     "Visible",
                                     "TabOrder",   "TabStop",        "DragCursor",  "DragMode",
                                     "PopupMenu"};
    // Checks that each of the three control classes exposes every one of the 13 names as a
    // writable Qt property. A failure names the class and the property. ASSERT stops at a missing
    // name, since index -1 has no property to check.
    for (const QMetaObject* meta : {&TQorRoller::staticMetaObject, &TQorWheel::staticMetaObject,
                                    &TQorFloatWheel::staticMetaObject}) {
        for (const char* name : inherited) {
            const int index = meta->indexOfProperty(name);
            ASSERT_GE(index, 0) << meta->className() << "." << name;
            EXPECT_TRUE(meta->property(index).isWritable()) << meta->className() << "." << name;
        }
    }
}

} // namespace
