// What assistive tools read of the controls, the labels and the spin edits: roles, names,
// values and ranges, and when they hear that a value has changed.
#include "FrozenClock.h"
#include "WheelProbe.h"

#include <QorWheel/QorWheel.h>
#include <QorWheel/StdCtrls.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLabel>
#include <QWidget>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Probe = TQorWheelProbe;

// One event as the update handler received it, kept after Qt has disposed of the event; Value is
// filled only for ValueChanged and stays an invalid QVariant otherwise.
struct TToldEvent
{
    QAccessible::Event Type;
    QObject* Object;
    QVariant Value;
};

// What the tools are told, recorded instead of sent to a platform bridge.
std::vector<TToldEvent>* Told = nullptr;

// Installed as Qt's update handler by SetUp. It drops everything while no fixture has set Told,
// and it copies the new value out of the event before the event is gone.
void Record(QAccessibleEvent* Event)
{
    if (!Told) return;
    QVariant value;
    // Only a ValueChanged event is a QAccessibleValueChangeEvent, so the cast is guarded by the
    // event type.
    if (Event->type() == QAccessible::ValueChanged)
        value = static_cast<QAccessibleValueChangeEvent*>(Event)->value();
    Told->push_back({Event->type(), Event->object(), value});
}

// Listens as a screen reader does once it has arrived: Qt tells tools of changes only then,
// and only the platform can say so.
void SetListening(bool Listening)
{
    // QAccessible reports tools as active only through the platform's accessibility object, and
    // this private call is how a test can flip that flag.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(Listening);
}

// Each test starts with an empty record, a handler that gathers failure messages, and the platform
// listening. TearDown undoes these steps in reverse order, so no later test keeps a handler that
// writes into a destroyed Events.
class AccessibilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Messages given to the exception handler are collected instead of shown, so a test can
        // check how many there were and what they said.
        SetExceptionHandler([this](const std::string& Message) { Failures.push_back(Message); });
        // A plain function pointer carries no context, so Record reaches this fixture's Events
        // through the file-level pointer.
        Told = &Events;
        QAccessible::installUpdateHandler(&Record);
        SetListening(true);
    }
    void TearDown() override
    {
        // The order is reversed from SetUp: the handler is removed before Told is cleared, and
        // Told is cleared before Events dies with the fixture.
        SetListening(false);
        QAccessible::installUpdateHandler(nullptr);
        Told = nullptr;
        SetExceptionHandler({});
    }

    // Uses EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
    // returns a value; a null result fails the test and is still returned.
    static QAccessibleInterface* Accessible(QObject* Object)
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Object);
        EXPECT_NE(accessible, nullptr);
        return accessible;
    }
    // Fails the test when the object offers tools no number to read or write.
    static QAccessibleValueInterface* Value(QObject* Object)
    {
        QAccessibleValueInterface* value = Accessible(Object)->valueInterface();
        EXPECT_NE(value, nullptr);
        return value;
    }
    static QString Name(QObject* Object) { return Accessible(Object)->text(QAccessible::Name); }

    // The values that the tools were told of for Object, in order.
    std::vector<QVariant> ValuesTold(const QObject* Object) const
    {
        std::vector<QVariant> values;
        // Events of other objects and other types are skipped; repeats are kept, so a value told
        // twice shows twice.
        for (const TToldEvent& event : Events)
            if (event.Type == QAccessible::ValueChanged && event.Object == Object)
                values.push_back(event.Value);
        return values;
    }
    // Counts NameChanged events for Object; the bool from the comparison adds 1 or 0.
    int NamesChanged(const QObject* Object) const
    {
        int count = 0;
        for (const TToldEvent& event : Events)
            count += event.Type == QAccessible::NameChanged && event.Object == Object;
        return count;
    }

    // Filled by Record through Told; tests clear it after their setup steps, so that only the step
    // under test is counted.
    std::vector<TToldEvent> Events;
    std::vector<std::string> Failures;
};

// Steps a control's roll until it rests; no roll may need more than Limit steps.
template <typename TControl> int RunToRest(TControl& Control, int Limit = 100000)
{
    int steps = 0;
    // Spinning is checked before the counter, so the loop ends after Limit steps even when a roll
    // never rests, and the EXPECT_FALSE below then reports it. The returned count is the number of
    // frames the roll took.
    while (Control.Spinning() && steps++ < Limit)
        Control.SpinStep();
    EXPECT_FALSE(Control.Spinning());
    return steps;
}

// ---- What each control shows to the tools --------------------------------------------------

struct ControlCase
{
    const char* Name;
    std::function<std::unique_ptr<QWidget>()> Make;
    QString AccessibleName;
    // Compared as doubles; the long double settings of decimal wheels are narrowed with
    // static_cast in the cases, so that both sides round alike.
    double Value, Min, Max, Step;
    // Written with '.', which the test replaces with the control's own decimal point before
    // comparing.
    QString ValueText;
};
// Lets gtest print a case by its name, since the std::function member has no printable form.
void PrintTo(const ControlCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class ControlInterfaceTest : public AccessibilityTest,
                             public ::testing::WithParamInterface<ControlCase>
{
};

// Each control must be one focusable, writable SpinBox whose value interface reports the case's
// value, range and step.
TEST_P(ControlInterfaceTest, IsANamedSpinBoxWithValueAndRange)
{
    const ControlCase& c = GetParam();
    const std::unique_ptr<QWidget> control = c.Make();
    QAccessibleInterface* accessible = Accessible(control.get());
    EXPECT_EQ(accessible->role(), QAccessible::SpinBox);
    EXPECT_EQ(accessible->text(QAccessible::Name), c.AccessibleName);
    QString valueText = c.ValueText; // a decimal point as the control's locale writes it
    valueText.replace(u'.', control->locale().decimalPoint());
    EXPECT_EQ(accessible->text(QAccessible::Value), valueText);
    EXPECT_TRUE(accessible->state().focusable);
    EXPECT_FALSE(accessible->state().readOnly);
    QAccessibleValueInterface* value = Value(control.get());
    EXPECT_EQ(value->currentValue().toDouble(), c.Value);
    EXPECT_EQ(value->minimumValue().toDouble(), c.Min);
    EXPECT_EQ(value->maximumValue().toDouble(), c.Max);
    EXPECT_EQ(value->minimumStepSize().toDouble(), c.Step);
}

// A roller with maximum 15 and value 10 must show the text "A", with a step of 1.
const ControlCase ControlCases[] = {
    {"HexRoller",
     [] {
         auto roller = std::make_unique<TQorRoller>(nullptr);
         roller->SetMax(15);
         roller->SetValue(10);
         return std::unique_ptr<QWidget>(std::move(roller));
     },
     "Rolling digit", 10, 0, 15, 1, "A"},
    {"Wheel",
     [] {
         // Seven digits let 1234567 show in full; the small change of 5 is what tools read as the
         // minimum step.
         auto wheel = std::make_unique<TQorWheel>(nullptr);
         wheel->SetDigits(7);
         wheel->SetMax(9999999);
         wheel->SetValue(1234567);
         wheel->SetSmallChange(5);
         return std::unique_ptr<QWidget>(std::move(wheel));
     },
     "Counter wheel", 1234567, 0, 9999999, 5, "1234567"},
    // The value text is the number as the rollers round it, with a decimal point.
    {"DecimalWheel",
     [] {
         // The value 1.005 is shown as "1.01" while tools still read 1.005; with no other settings
         // the range is 0 to 99999.99 and the step is 0.1.
         auto wheel = std::make_unique<TQorFloatWheel>(nullptr);
         wheel->SetValue(1.005L);
         return std::unique_ptr<QWidget>(std::move(wheel));
     },
     "Decimal counter wheel", static_cast<double>(1.005L), 0, static_cast<double>(99999.99L),
     static_cast<double>(0.1L), "1.01"},
    {"DecimalWheelWithoutPlaces",
     [] {
         auto wheel = std::make_unique<TQorFloatWheel>(nullptr);
         // With no decimal places, 12.5 is shown as "13" while the reported value stays 12.5.
         wheel->SetDecimalDigits(0);
         wheel->SetValue(12.5L);
         return std::unique_ptr<QWidget>(std::move(wheel));
     },
     "Decimal counter wheel", 12.5, 0, static_cast<double>(99999.99L), static_cast<double>(0.1L),
     "13"},
};
// Names each generated test after its case's Name, so a failure reads as, for example, .../Wheel.
INSTANTIATE_TEST_SUITE_P(Controls, ControlInterfaceTest, ::testing::ValuesIn(ControlCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Two routes to readOnly: a wheel set read-only, and a roller that may not be pushed.
TEST_F(AccessibilityTest, ReadOnlyShowsAsSuch)
{
    TQorWheel wheel(nullptr);
    wheel.SetReadOnly(true);
    EXPECT_TRUE(Accessible(&wheel)->state().readOnly);
    TQorRoller roller(nullptr);
    roller.SetAllowPush(false);
    EXPECT_TRUE(Accessible(&roller)->state().readOnly);
}

// A default wheel holds five rollers, yet tools see it as a leaf: it has no children, no child at
// index 0, and its first roller is not found among its children.
TEST_F(AccessibilityTest, AWheelIsOneStopWithoutItsRollers)
{
    TQorWheel wheel(nullptr);
    ASSERT_EQ(Probe::Rollers(wheel).size(), 5u);
    QAccessibleInterface* accessible = Accessible(&wheel);
    EXPECT_EQ(accessible->childCount(), 0);
    EXPECT_EQ(accessible->child(0), nullptr);
    EXPECT_EQ(accessible->indexOfChild(Accessible(Probe::Rollers(wheel)[0])), -1);
}

// ---- Names ---------------------------------------------------------------------------------

// A wheel on a window, with whatever names it.
class NamingTest : public AccessibilityTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so events raised while the wheel is placed are already
        // recorded; none of them is a NameChanged, as the counts below require.
        AccessibilityTest::SetUp();
        Wheel = new TQorWheel(nullptr);
        Wheel->SetParent(&Window);
    }

    // Declared before Wheel, so it is built first; it is the form that the labels and the wheel
    // share.
    QWidget Window;
    TQorWheel* Wheel = nullptr;
};

TEST_F(NamingTest, ALabelWhoseFocusControlIsTheWheelNamesIt)
{
    auto* label = new TLabel(nullptr);
    label->SetParent(&Window);
    // The '&' marks a mnemonic and is left out of the name the wheel takes.
    label->SetCaption(QStringLiteral("&Total"));
    // Until a label points at it, the wheel has its own default name.
    EXPECT_EQ(Name(Wheel), QStringLiteral("Counter wheel"));

    // Linking raises exactly one NameChanged for the wheel and sets both ends of the
    // Label/Labelled relation.
    label->SetFocusControl(Wheel);
    EXPECT_EQ(Name(Wheel), QStringLiteral("Total"));
    EXPECT_EQ(NamesChanged(Wheel), 1);
    const auto labelled = Accessible(label)->relations(QAccessible::Labelled);
    ASSERT_EQ(labelled.size(), 1);
    EXPECT_EQ(labelled[0].first->object(), Wheel);
    const auto labels = Accessible(Wheel)->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].first->object(), label);

    // Changing the caption renames the wheel again, with a second NameChanged.
    label->SetCaption(QStringLiteral("Sum"));
    EXPECT_EQ(Name(Wheel), QStringLiteral("Sum"));
    EXPECT_EQ(NamesChanged(Wheel), 2);

    // The label outlives the control it named, and names nothing then.
    delete Wheel;
    // Once the wheel is deleted, the label reports no Labelled relation at all.
    EXPECT_TRUE(Accessible(label)->relations(QAccessible::Labelled).isEmpty());
}

TEST_F(NamingTest, AQtLabelsBuddyIsNamedAsWell)
{
    // A plain QLabel with a buddy names the wheel the same way: the '&' is dropped and the colon
    // is kept.
    auto* label = new QLabel(QStringLiteral("&Count:"), &Window);
    label->setBuddy(Wheel);
    EXPECT_EQ(Name(Wheel), QStringLiteral("Count:"));
}

TEST_F(NamingTest, AnAccessibleNameComesBeforeALabel)
{
    auto* label = new TLabel(nullptr);
    label->SetParent(&Window);
    label->SetCaption(QStringLiteral("Total"));
    label->SetFocusControl(Wheel);
    // A name set on the wheel itself wins over the label's caption, even though the label was
    // linked first.
    Wheel->setAccessibleName(QStringLiteral("Grand total"));
    EXPECT_EQ(Name(Wheel), QStringLiteral("Grand total"));
}

// ---- When a changed value is heard ---------------------------------------------------------

struct SettleCase
{
    TSpinStyle Style;
    // From is reached under NoSpin, so the test starts at rest; To is set under the style being
    // tested.
    int From, To;
    bool AtOnce; // settled as soon as it is set, with nothing to roll
};
// The style is printed as its integer value.
void PrintTo(const SettleCase& Case, std::ostream* Out)
{
    *Out << int(Case.Style) << ": " << Case.From << " to " << Case.To;
}

class SettleTest : public AccessibilityTest, public ::testing::WithParamInterface<SettleCase>
{
};

TEST_P(SettleTest, AChangedValueIsHeardOnceWhenItHasSettled)
{
    const SettleCase& c = GetParam();
    TQorWheel wheel(nullptr);
    // Setting From while the style is NoSpin reaches it at once, with nothing left rolling.
    wheel.SetSpinStyle(NoSpin);
    wheel.SetValue(c.From);
    wheel.SetSpinStyle(c.Style);
    // Events from reaching From are dropped, so only the move to To is counted.
    Events.clear();

    wheel.SetValue(c.To);
    // Under NoSpin the single event comes from SetValue itself; every rolling style must tell
    // nothing yet.
    EXPECT_EQ(ValuesTold(&wheel).size(), c.AtOnce ? 1u : 0u);
    // Frame by frame, and through every number counted, nothing is told until the end.
    while (wheel.Spinning()) {
        EXPECT_TRUE(ValuesTold(&wheel).empty());
        wheel.SpinStep();
    }
    Probe::RepaintRollers(wheel); // reports at rest tell nothing new
    // Exactly one event, carrying To, whatever the style.
    EXPECT_EQ(ValuesTold(&wheel), std::vector<QVariant>{c.To});
    // The rollers inside the wheel tell nothing of their own, so a tool hears each change once,
    // from the wheel.
    for (TQorRoller* roller : Probe::Rollers(wheel))
        EXPECT_TRUE(ValuesTold(roller).empty());
}

// SpinBackward runs from 101 down to 98, and the other rolling styles from 98 up to 101; either
// way the ones, tens and hundreds digits all change.
INSTANTIATE_TEST_SUITE_P(Styles, SettleTest,
                         ::testing::Values(SettleCase{NoSpin, 98, 101, true},
                                           SettleCase{SpinForward, 98, 101, false},
                                           SettleCase{SpinBackward, 101, 98, false},
                                           SettleCase{SpinOptimal, 98, 101, false},
                                           SettleCase{SpinOptimalForward, 98, 101, false},
                                           SettleCase{SpinOptimalBackward, 98, 101, false}));

TEST_F(AccessibilityTest, OneCountedRollTellsOneValue)
{
    TQorWheel wheel(nullptr);
    wheel.SetSpinStyle(SpinForward);
    Events.clear();
    // The move from 0 to 1 rolls a single digit over many frames, yet only the final 1 is told.
    wheel.SetValue(1);
    EXPECT_GT(RunToRest(wheel), 20); // every frame of the digit's roll
    EXPECT_EQ(ValuesTold(&wheel), std::vector<QVariant>{1});
}

TEST_F(AccessibilityTest, ARollRedirectedOnItsWayTellsOnlyWhereItEnds)
{
    TQorWheel wheel(nullptr);
    wheel.SetSpinStyle(SpinForward);
    wheel.SetValue(10);
    RunToRest(wheel);
    Events.clear();
    // The roll toward 50 is caught midway, while the rollers show 00015, and sent to 20 instead;
    // neither 50 nor the 15 passed on the way is ever told.
    wheel.SetValue(50);
    while (Probe::ShownText(wheel) != "00015")
        wheel.SpinStep();
    wheel.SetValue(20);
    RunToRest(wheel);
    EXPECT_EQ(ValuesTold(&wheel), std::vector<QVariant>{20});
}

TEST_F(AccessibilityTest, AValueThatTheRangeBringsBackTellsNothing)
{
    TQorWheel wheel(nullptr);
    wheel.SetSpinStyle(SpinForward);
    wheel.SetMax(9);
    wheel.SetValue(9);
    RunToRest(wheel);
    Events.clear();
    wheel.SetValue(12); // clamped to 9: OnChange fires, the value is as it was
    RunToRest(wheel);
    // The clamped value equals the one before, so no ValueChanged is raised.
    EXPECT_TRUE(ValuesTold(&wheel).empty());
}

TEST_F(AccessibilityTest, ADecimalWheelTellsItsValueAsADouble)
{
    TQorFloatWheel wheel(nullptr);
    wheel.SetSpinStyle(SpinForward);
    wheel.SetValue(0.10L);
    RunToRest(wheel);
    Events.clear();
    wheel.SetValue(0.13L);
    RunToRest(wheel);
    // The tool hears the long double narrowed to a double, so the expected value is
    // static_cast<double>(0.13L) rather than the literal 0.13, which may differ in its last bits.
    EXPECT_EQ(ValuesTold(&wheel), std::vector<QVariant>{static_cast<double>(0.13L)});
}

TEST_F(AccessibilityTest, ARollerTellsItsDigitOnceItHasRolledIn)
{
    TQorRoller roller(nullptr);
    roller.SetValue(7);
    // SetValue alone tells nothing while the digit still has to roll in.
    EXPECT_TRUE(ValuesTold(&roller).empty());
    RunToRest(roller);
    roller.PaintNow(); // a repaint at rest fires OnStop again, and tells nothing
    EXPECT_EQ(ValuesTold(&roller), std::vector<QVariant>{7});

    roller.SetSpinStyle(NoSpin);
    // Under NoSpin the new digit is told at once, after the 7 already heard.
    roller.SetValue(3);
    EXPECT_EQ(ValuesTold(&roller), (std::vector<QVariant>{7, 3}));
}

TEST_F(AccessibilityTest, NothingIsToldWhileNoToolListens)
{
    // Listening is off before the wheel exists, so even a NoSpin change, which would otherwise be
    // told at once, records nothing.
    SetListening(false);
    TQorWheel wheel(nullptr);
    wheel.SetSpinStyle(NoSpin);
    wheel.SetValue(5);
    EXPECT_TRUE(ValuesTold(&wheel).empty());
}

// ---- Values written by the tools -----------------------------------------------------------

TEST_F(AccessibilityTest, AToolSetsAValueAsTheUserWould)
{
    TQorWheel wheel(nullptr);
    wheel.SetSpinStyle(NoSpin);
    // A write from a tool goes through the same range and read-only checks as input from the user.
    Value(&wheel)->setCurrentValue(42);
    EXPECT_EQ(wheel.Value(), 42);
    Value(&wheel)->setCurrentValue(1e12); // brought into the range, as a key step is
    EXPECT_EQ(wheel.Value(), 99999);
    // Once the wheel is read-only, a write from a tool changes nothing.
    wheel.SetReadOnly(true);
    Value(&wheel)->setCurrentValue(7);
    EXPECT_EQ(wheel.Value(), 99999);

    TQorFloatWheel decimal(nullptr);
    Value(&decimal)->setCurrentValue(1.5);
    EXPECT_EQ(decimal.Value(), 1.5L);
    // A NaN write is ignored and leaves 1.5 in place.
    Value(&decimal)->setCurrentValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(decimal.Value(), 1.5L);

    TQorRoller roller(nullptr);
    // 300 lies beyond a default roller's range and ends at 9.
    Value(&roller)->setCurrentValue(300);
    EXPECT_EQ(roller.Value(), 9);
    // A roller that may not be pushed ignores writes, as a read-only wheel does.
    roller.SetAllowPush(false);
    Value(&roller)->setCurrentValue(4);
    EXPECT_EQ(roller.Value(), 9);
    // None of these writes handed a failure to the handler.
    EXPECT_TRUE(Failures.empty());
}

TEST_F(AccessibilityTest, AFailureOfAToolsWriteGoesToTheHandler)
{
    TQorWheel wheel(nullptr);
    wheel.SetMin(1);
    // SetMax(-1) throws ENegative straight to its caller, here. The later write from a tool does
    // not throw out of setCurrentValue; its failure reaches the handler as exactly one message.
    try {
        wheel.SetMax(-1);
    } catch (const ENegative&) {
    }
    Value(&wheel)->setCurrentValue(3);
    ASSERT_EQ(Failures.size(), 1u);
    EXPECT_EQ(Failures[0], "TQorWheel cannot handle negative numbers");
}

// ---- Labels and spin edits -----------------------------------------------------------------

class FormControlsTest : public AccessibilityTest
{
protected:
    void SetUp() override
    {
        // The label and the spin edit share Window, as they would on a form.
        AccessibilityTest::SetUp();
        Label = new TLabel(nullptr);
        Label->SetParent(&Window);
        Edit = new TSpinEdit(nullptr);
        Edit->SetParent(&Window);
    }
    // The spin box inside the spin edit, which takes its focus.
    QWidget* Box() const { return Edit->Editor()->parentWidget(); }

    QWidget Window;
    TLabel* Label = nullptr;
    TSpinEdit* Edit = nullptr;
};

TEST_F(FormControlsTest, ALabelShowsItsCaptionAsText)
{
    // '&D' is a mnemonic and '&&' is an escaped ampersand, so tools get "Spin Delay & more", 17
    // characters long.
    Label->SetCaption(QStringLiteral("Spin &Delay && more"));
    QAccessibleInterface* accessible = Accessible(Label);
    EXPECT_EQ(accessible->role(), QAccessible::StaticText);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Spin Delay & more"));
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 17);
    EXPECT_EQ(text->text(0, -1), QStringLiteral("Spin Delay & more"));
    // text(5, 10) covers characters 5 to 9, the word "Delay"; a word lookup from offset 6, inside
    // that word, returns the same span.
    EXPECT_EQ(text->text(5, 10), QStringLiteral("Delay"));
    int start = 0, end = 0;
    EXPECT_EQ(text->textAtOffset(6, QAccessible::WordBoundary, &start, &end),
              QStringLiteral("Delay"));
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 10);
    // A label is text only and takes no focus.
    EXPECT_FALSE(accessible->state().focusable);
}

TEST_F(FormControlsTest, ALabelNamesTheSpinEditThatItsFocusControlIs)
{
    Label->SetCaption(QStringLiteral("Value"));
    // Before the label is linked, the inner box has no name of its own.
    EXPECT_TRUE(Name(Box()).isEmpty());
    Label->SetFocusControl(Edit);
    // The box inside takes the focus, so it is the one named, as a Qt buddy would be.
    EXPECT_EQ(Name(Box()), QStringLiteral("Value"));
    EXPECT_EQ(Accessible(Label)->relations(QAccessible::Labelled)[0].first->object(), Box());
    EXPECT_EQ(NamesChanged(Box()), 1);
    // An accessible name set on the spin edit reaches the inner box and wins over the label's
    // caption.
    Edit->setAccessibleName(QStringLiteral("Wheel value"));
    EXPECT_EQ(Name(Box()), QStringLiteral("Wheel value"));
}

struct SpinEditCase
{
    // A range of 0 to 0 reads as no range, so tools are given the whole int range.
    int MinValue, MaxValue;
    const char* Text;
    int Value, Min, Max;
};

class SpinEditValueTest : public FormControlsTest,
                          public ::testing::WithParamInterface<SpinEditCase>
{
};

TEST_P(SpinEditValueTest, TheValueIsTheOneShownInItsRange)
{
    const SpinEditCase& c = GetParam();
    Edit->SetMinValue(c.MinValue);
    Edit->SetMaxValue(c.MaxValue);
    Edit->SetText(QString::fromLatin1(c.Text));
    QAccessibleInterface* accessible = Accessible(Box());
    EXPECT_EQ(accessible->role(), QAccessible::SpinBox);
    EXPECT_EQ(accessible->text(QAccessible::Value), QString::fromLatin1(c.Text));
    EXPECT_EQ(accessible->textInterface()->text(0, -1), QString::fromLatin1(c.Text));
    EXPECT_EQ(Value(Box())->currentValue(), c.Value);
    EXPECT_EQ(Value(Box())->minimumValue(), c.Min);
    EXPECT_EQ(Value(Box())->maximumValue(), c.Max);
    // At least one ValueChanged was raised for the box, and the last one carries the value shown.
    ASSERT_FALSE(ValuesTold(Box()).empty());
    EXPECT_EQ(ValuesTold(Box()).back(), c.Value);
}

constexpr int IntMin = std::numeric_limits<int>::min();
constexpr int IntMax = std::numeric_limits<int>::max();
// A lone "-" reads as 0, and empty text in the range 5 to 10 reads as the minimum, 5.
INSTANTIATE_TEST_SUITE_P(Values, SpinEditValueTest,
                         ::testing::Values(SpinEditCase{0, 0, "123", 123, IntMin, IntMax},
                                           SpinEditCase{0, 0, "-", 0, IntMin, IntMax},
                                           SpinEditCase{5, 10, "7", 7, 5, 10},
                                           SpinEditCase{5, 10, "", 5, 5, 10}));

// A control that shows a Qt widget of its own is, to tools, that widget: no nameless filler
// stands around a button, a radio group or a spin edit.
TEST_F(FormControlsTest, AWrapperIsWhatItShows)
{
    auto* button = new TButton(nullptr);
    button->SetParent(&Window);
    button->SetCaption(QStringLiteral("&Close"));
    auto* group = new TRadioGroup(nullptr);
    group->SetParent(&Window);
    group->SetCaption(QStringLiteral("Spin Style"));
    Label->SetCaption(QStringLiteral("Value"));
    Label->SetFocusControl(Edit);

    // Role and name are read from the wrapper, while child count and the presence of an action
    // interface must match the widget it shows, its focus proxy.
    const struct
    {
        QWidget* Wrapper;
        QAccessible::Role Role;
        QString Name;
    } cases[] = {
        {button, QAccessible::Button, QStringLiteral("Close")},
        {group, QAccessible::Grouping, QStringLiteral("Spin Style")},
        {Edit, QAccessible::SpinBox, QStringLiteral("Value")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        QAccessibleInterface* wrapper = Accessible(c.Wrapper);
        QAccessibleInterface* shown = Accessible(c.Wrapper->focusProxy());
        EXPECT_EQ(wrapper->role(), c.Role);
        EXPECT_EQ(wrapper->text(QAccessible::Name), c.Name);
        EXPECT_EQ(wrapper->childCount(), shown->childCount());
        EXPECT_EQ(wrapper->actionInterface() != nullptr, shown->actionInterface() != nullptr);
    }
    // The spin edit's value interface reports the same maximum as the box inside it.
    EXPECT_EQ(Value(Edit)->maximumValue(), Value(Box())->maximumValue());
}

TEST_F(FormControlsTest, AToolWritesASpinEditAsTheUserWould)
{
    Window.show(); // a spin edit fires OnChange once it has its window
    int changes = 0;
    Edit->SetOnChange([&changes](TObject*) { ++changes; });
    // A value written by a tool appears as the text of the edit.
    Value(Box())->setCurrentValue(42);
    EXPECT_EQ(Edit->Text(), QStringLiteral("42"));
    // Inserting "7" at offset 2 of "42" gives 427, as typing there would.
    Accessible(Box())->editableTextInterface()->insertText(2, QStringLiteral("7"));
    EXPECT_EQ(Edit->Value(), 427);
    // At least one OnChange for each of the two writes; more calls are allowed.
    EXPECT_GE(changes, 2);
}

} // namespace
