// How the wheel brings a new value onto its rollers: at once, digit by digit, or counting.
#include "FrozenClock.h"
#include "WheelProbe.h"

#include "UnqualifiedNames.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Probe = TQorWheelProbe;
using Texts = std::vector<std::string>;

// Fixture shared by every test here: it builds a wheel for each test and counts its OnStop and
// OnChange events. Most tests drive the animation themselves by calling SpinStep one frame at a
// time and recording each new number the wheel shows; only the window tests let focus and the
// timing thread drive it.
class WheelSpinTest : public ::testing::Test
{
protected:
    void SetUp() override { Make(nullptr); }

    // Both handlers append to Events as well as counting, so a test can check the order of the
    // reports, e.g. "change;stop;" for one assignment that runs to rest.
    void Make(TComponent* Owner, bool Decimal = false)
    {
        // The old wheel is destroyed before the new one is built, not after the assignment
        // replaces it.
        Wheel.reset();
        if (Decimal)
            Wheel = std::make_unique<TQorFloatWheel>(Owner);
        else
            Wheel = std::make_unique<TQorWheel>(Owner);
        Wheel->SetOnStop([this](TObject*) {
            ++Stops;
            Events += "stop;";
        });
        Wheel->SetOnChange([this](TObject*) {
            ++Changes;
            Events += "change;";
        });
    }

    // Puts a value on the rollers without animation and forgets the events so far.
    void Place(int Value)
    {
        // The style is saved and NoSpin set so that SetValue lands on the rollers without a count.
        // The old style is then restored, and Forget drops the change event this placement caused.
        const TSpinStyle style = Wheel->SpinStyle();
        Wheel->SetSpinStyle(NoSpin);
        Wheel->SetValue(Value);
        Wheel->SetSpinStyle(style);
        Forget();
    }
    void Forget()
    {
        // Shown is cleared too, so the next Record starts a fresh list of shown numbers.
        Stops = Changes = 0;
        Events.clear();
        Shown.clear();
    }

    // Notes the number a count has put on the rollers, once per number.
    void Record()
    {
        const std::string& text = Probe::ShownText(*Wheel);
        // Only repeats of the last entry are skipped, so a number shown again after others, as in
        // a wrap, is recorded again.
        if (Shown.empty() || Shown.back() != text) Shown.push_back(text);
    }

    void Step()
    {
        Wheel->SpinStep();
        Record();
    }

    // Steps until the wheel rests; every spin must end well within Limit steps.
    int RunToRest(int Limit = 200000)
    {
        // The text shown before the first step is recorded first, so Shown.front() is where the
        // run began. The loop is bounded by Limit, and the result is an EXPECT so the test can go
        // on to its other checks.
        int steps = 0;
        Record();
        while (Wheel->Spinning() && steps < Limit) {
            Step();
            ++steps;
        }
        EXPECT_FALSE(Wheel->Spinning()) << "still spinning after " << Limit << " steps";
        return steps;
    }

    void StepUntilShown(const std::string& Text)
    {
        // Gives up after 100000 frames; the ASSERT then reports the text that was reached instead.
        for (int i = 0; i < 100000 && Probe::ShownText(*Wheel) != Text; ++i)
            Step();
        ASSERT_EQ(Probe::ShownText(*Wheel), Text);
    }

    // Owned here; Make replaces it and its handlers.
    std::unique_ptr<TQorWheel> Wheel;
    int Stops = 0;
    int Changes = 0;
    std::string Events;
    // Each distinct number shown during stepping, in order, as Record collects it.
    Texts Shown;
};

// ---- Counting ------------------------------------------------------------------------------

struct CountCase
{
    const char* Name;
    int Digits;
    // Max is set above the rollers' width in some cases, so values can be wider than Digits.
    int Max;
    TSpinStyle Style;
    int From;
    int To;
    // Every number shown after SetValue(To). It never starts with From, because the shown text
    // already moves one number on during SetValue (see the carry test: 99 to 101 shows 00100 at
    // once).
    Texts Expected;
};
// gtest prints a failing parameter through this overload, so a failure shows the case name.
void PrintTo(const CountCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class WheelCountTest : public WheelSpinTest, public ::testing::WithParamInterface<CountCase>
{
};

TEST_P(WheelCountTest, CountsThroughEveryShownNumber)
{
    const CountCase& c = GetParam();
    Wheel->SetDigits(c.Digits);
    Wheel->SetMax(c.Max);
    Wheel->SetSpinStyle(c.Style);
    Place(c.From);
    Wheel->SetValue(c.To);
    RunToRest();
    EXPECT_EQ(Shown, c.Expected);
    EXPECT_EQ(Events, "change;stop;");
    // When the value is wider than the rollers, they hold only its leftmost digits: with Digits 2
    // and value 105, ValueText "105" leaves "10" on the rollers.
    EXPECT_EQ(Probe::RollerDigits(*Wheel), Probe::ValueText(*Wheel).substr(0, c.Digits));
    EXPECT_EQ(Probe::RollersSpinning(*Wheel), 0);
}

// In HiddenDigitsBackward, 104 down to 100 all show "10", the same as 105, so the count passes
// them at once to 99. In ArrivesWithoutRolling, 11 and 12 both show "1" like 10, so 12 is the only
// entry.
INSTANTIATE_TEST_SUITE_P(
    Counts, WheelCountTest,
    ::testing::Values(
        CountCase{
            "ForwardWraps", 1, 9, SpinForward, 5, 3, {"6", "7", "8", "9", "0", "1", "2", "3"}},
        CountCase{
            "BackwardWraps", 1, 9, SpinBackward, 3, 5, {"2", "1", "0", "9", "8", "7", "6", "5"}},
        // Numbers wider than the rollers: a run that changes no roller passes at once.
        CountCase{"HiddenDigitsForward", 2, 150, SpinForward, 98, 105, {"99", "100", "105"}},
        CountCase{"HiddenDigitsBackward", 2, 150, SpinBackward, 105, 98, {"99", "98"}},
        // 13 to 15 show as "1" and pass at once; Max goes round to Min, which rolls.
        CountCase{"HiddenDigitsReachMax", 1, 15, SpinForward, 12, 3, {"0", "1", "2", "3"}},
        CountCase{"ArrivesWithoutRolling", 1, 15, SpinForward, 10, 12, {"12"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(WheelSpinTest, ACarryRollsSeveralRollersAtOnce)
{
    Wheel->SetSpinStyle(SpinForward);
    // Five rollers show 00099. Going to 00100 changes the last three, which is why three rollers
    // spin at first; the step to 00101 then moves only the last one.
    Place(99);
    Wheel->SetValue(101);
    EXPECT_EQ(Probe::ShownText(*Wheel), "00100");
    EXPECT_EQ(Probe::RollersSpinning(*Wheel), 3);
    StepUntilShown("00101");
    EXPECT_EQ(Probe::RollersSpinning(*Wheel), 1);
    RunToRest();
    // A carry does not report a stop of its own; only the final rest does.
    EXPECT_EQ(Stops, 1);
}

struct RetargetCase
{
    const char* Name;
    int NewValue;
    // Compared against the end of Shown, since the numbers before the new goal depend on when it
    // was set.
    Texts Tail; // the last numbers shown
};
void PrintTo(const RetargetCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class WheelRetargetTest : public WheelSpinTest, public ::testing::WithParamInterface<RetargetCase>
{
};

TEST_P(WheelRetargetTest, AValueDuringACountMovesItsGoal)
{
    const RetargetCase& c = GetParam();
    Wheel->SetMax(60);
    Wheel->SetSpinStyle(SpinForward);
    Place(10);
    // With a goal of 50 from 10 and Max 60, the new value arrives at 15.
    Wheel->SetValue(50);
    StepUntilShown("00015");
    Wheel->SetValue(c.NewValue);
    RunToRest();
    ASSERT_GE(Shown.size(), c.Tail.size());
    EXPECT_EQ(Texts(Shown.end() - std::ssize(c.Tail), Shown.end()), c.Tail);
    // 00011 is what SetValue(50) put on display before any step, so the first count was carried on
    // and not restarted from 10.
    EXPECT_EQ(Shown.front(), "00011") << "the count goes on, it does not restart";
    EXPECT_EQ(Stops, 1);
    // One change for each SetValue, but only one stop: moving the goal does not end the count. A
    // forward count cannot go down, so the goal 5 is reached by running on to Max 60 and wrapping
    // to 0.
    EXPECT_EQ(Changes, 2);
}

INSTANTIATE_TEST_SUITE_P(Goals, WheelRetargetTest,
                         ::testing::Values(RetargetCase{"Ahead", 20, {"00019", "00020"}},
                                           RetargetCase{"Behind",
                                                        5,
                                                        {"00059", "00060", "00000", "00001",
                                                         "00002", "00003", "00004", "00005"}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(WheelSpinTest, AnAssignmentClampedBackArrivesAtOnce)
{
    Wheel->SetSpinStyle(SpinForward);
    Wheel->SetMax(10);
    Place(10);
    Wheel->SetValue(11);
    // Even though the value stays at Max, the assignment reports a change and then an immediate
    // stop, with no step needed.
    EXPECT_EQ(Events, "change;stop;");
    EXPECT_FALSE(Wheel->Spinning());
}

// ---- Counts that meet a moved bound --------------------------------------------------------

struct BoundCase
{
    const char* Name;
    TSpinStyle Style;
    int From, To;
    // The text shown at the moment the bound is moved.
    std::string MovedAt;
    bool MoveMax;
    // The new Max when MoveMax is set, otherwise the new Min.
    int Bound;
    std::string Next; // the first number shown after the move
    std::string Last;
};
void PrintTo(const BoundCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class WheelBoundTest : public WheelSpinTest, public ::testing::WithParamInterface<BoundCase>
{
};

TEST_P(WheelBoundTest, ACountOutsideTheRangeGoesRoundAtOnce)
{
    const BoundCase& c = GetParam();
    Wheel->SetMax(100);
    Wheel->SetSpinStyle(c.Style);
    Place(c.From);
    Wheel->SetValue(c.To);
    StepUntilShown(c.MovedAt);
    if (c.MoveMax)
        Wheel->SetMax(c.Bound);
    else
        Wheel->SetMin(c.Bound);
    // RunToRest records the current text again first, so Shown[0] is MovedAt and Shown[1] the
    // first number after the move.
    Shown.clear();
    RunToRest(20000);
    ASSERT_GE(Shown.size(), 2u);
    EXPECT_EQ(Shown[1], c.Next);
    EXPECT_EQ(Shown.back(), c.Last);
    // Shown[0] is skipped because it was shown under the old bounds.
    for (std::size_t i = 1; i < Shown.size(); ++i) {
        const int n = std::stoi(Shown[i]);
        EXPECT_TRUE(n >= Wheel->Min() && n <= Wheel->Max()) << Shown[i];
    }
    EXPECT_EQ(Stops, 1);
}

INSTANTIATE_TEST_SUITE_P(Bounds, WheelBoundTest,
                         ::testing::Values(BoundCase{"MaxLowered", SpinForward, 0, 50, "00030",
                                                     true, 20, "00000", "00020"},
                                           BoundCase{"MinRaised", SpinBackward, 60, 10, "00040",
                                                     false, 50, "00100", "00050"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A refused negative Min stays stored while a count runs. The count does no range check of its
// own: between the bounds it goes on to Value and arrives once; where it would have to show a
// number below zero it cannot go on, so it waits, still spinning, until the bound is mended.
struct RefusedBoundCase
{
    const char* Name;
    bool Decimal;
    TSpinStyle Style;
    long double Max, From, To;
    // Used by StepUntilShown before SetMin(-1) is tried.
    std::string RefusedAt; // shown when Min := -1 is refused
    std::string WaitsAt;   // where the count waits, or empty when it goes on
    std::string Arrives;   // the last number shown
};
void PrintTo(const RefusedBoundCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Adds setters that take the wheel's own number type. The float wheel gets the long double
// unchanged; the integer wheel gets it truncated by static_cast.
class WheelRefusedBoundTest : public WheelSpinTest,
                              public ::testing::WithParamInterface<RefusedBoundCase>
{
protected:
    // The writers of either wheel, in its own number type.
    void SetMax(long double V)
    {
        if (auto* f = dynamic_cast<TQorFloatWheel*>(Wheel.get()))
            f->SetMax(V);
        else
            Wheel->SetMax(static_cast<int>(V));
    }
    void SetMin(long double V)
    {
        if (auto* f = dynamic_cast<TQorFloatWheel*>(Wheel.get()))
            f->SetMin(V);
        else
            Wheel->SetMin(static_cast<int>(V));
    }
    void SetValue(long double V)
    {
        if (auto* f = dynamic_cast<TQorFloatWheel*>(Wheel.get()))
            f->SetValue(V);
        else
            Wheel->SetValue(static_cast<int>(V));
    }
};

TEST_P(WheelRefusedBoundTest, TheCountArrivesOrWaitsButNeverStopsShort)
{
    const RefusedBoundCase& c = GetParam();
    // Replaces the integer wheel from SetUp when the case asks for a decimal one.
    Make(nullptr, c.Decimal);
    SetMax(c.Max);
    // The placement is done by hand, because Place takes an int and would cut 0.03 to 0.
    Wheel->SetSpinStyle(NoSpin);
    SetValue(c.From);
    Wheel->SetSpinStyle(c.Style);
    Forget();
    SetValue(c.To);
    StepUntilShown(c.RefusedAt);
    // The exception is expected, yet the next check shows the setter still stored -1.
    EXPECT_THROW(SetMin(-1), ENegative);
    const auto* decimal = dynamic_cast<TQorFloatWheel*>(Wheel.get());
    EXPECT_EQ(decimal ? decimal->Min() : Wheel->Min(), -1) << "the refused bound stays stored";

    // Only cases whose count would have to pass below zero wait. After 2000 frames the count must
    // still be spinning at WaitsAt with no stop, and SetMin(0) then lets it go on.
    if (!c.WaitsAt.empty()) {
        for (int i = 0; i < 2000; ++i)
            Step();
        EXPECT_EQ(Shown.back(), c.WaitsAt);
        EXPECT_TRUE(Wheel->Spinning()) << "waiting is no arrival";
        EXPECT_EQ(Stops, 0);
        SetMin(0);
    }
    RunToRest();
    EXPECT_EQ(Shown.back(), c.Arrives);
    EXPECT_EQ(Probe::RollerDigits(*Wheel), c.Arrives);
    EXPECT_EQ(Stops, 1);
    // No shown number may carry a minus sign, whether the count waited or went on.
    for (const std::string& text : Shown)
        EXPECT_EQ(text.find('-'), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, WheelRefusedBoundTest,
    ::testing::Values(RefusedBoundCase{"IntegerGoesOn", false, SpinForward, 99999, 10, 50, "00015",
                                       "", "00050"},
                      RefusedBoundCase{"DecimalGoesOn", true, SpinForward, 99999.99L, 0.10L, 0.50L,
                                       "0000015", "", "0000050"},
                      RefusedBoundCase{"IntegerWaitsAtMax", false, SpinForward, 20, 15, 5, "00016",
                                       "00020", "00005"},
                      RefusedBoundCase{"DecimalWaitsAtZero", true, SpinBackward, 0.10L, 0.03L,
                                       0.05L, "0000002", "0000000", "0000005"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---- Per-digit styles and NoSpin -----------------------------------------------------------

TEST_F(WheelSpinTest, PerDigitRollersStartTogetherAndStopOnce)
{
    Wheel->SetDigits(4);
    // The style is left as the fixture built it. 0099 to 0100 changes three rollers, and all three
    // must start in the same SetValue.
    Place(99);
    Wheel->SetValue(100);
    EXPECT_EQ(Probe::RollersSpinning(*Wheel), 3);
    int steps = 0;
    while (Stops == 0 && steps < 1000) {
        // The wheel must keep reporting Spinning on every frame until the one stop arrives.
        EXPECT_TRUE(Wheel->Spinning()) << steps;
        Wheel->SpinStep();
        ++steps;
    }
    // New rollers 20 high: 21 frames of the roll, then the frame at rest that reports.
    EXPECT_EQ(steps, 22);
    EXPECT_EQ(Stops, 1);
    EXPECT_FALSE(Wheel->Spinning());
    EXPECT_EQ(Probe::RollerDigits(*Wheel), "0100");
}

TEST_F(WheelSpinTest, AChangeThatMovesNoRollerLeavesSpinningAsItWas)
{
    Wheel->SetMax(999999);
    // 123450 is six digits on five rollers, so the rollers show only 12345.
    Place(123450);
    // This changes only the hidden last digit, so no roller moves and nothing starts.
    Wheel->SetValue(123451);
    EXPECT_FALSE(Wheel->Spinning());
    Wheel->SetValue(200000);
    EXPECT_TRUE(Wheel->Spinning());
    // Again only the hidden digit changes, but the rollers still turning for 200000 keep the wheel
    // spinning.
    Wheel->SetValue(200001);
    EXPECT_TRUE(Wheel->Spinning());
    RunToRest();
    EXPECT_EQ(Stops, 1);
}

TEST_F(WheelSpinTest, NoSpinShowsAtOnceAndReportsOnRepaint)
{
    Wheel->SetSpinStyle(NoSpin);
    Wheel->SetValue(123);
    EXPECT_EQ(Probe::RollerDigits(*Wheel), "00123");
    EXPECT_FALSE(Wheel->Spinning());
    EXPECT_EQ(Stops, 0);
    Probe::RepaintRollers(*Wheel);
    // Each of the five rollers reports once when it paints, so one repaint gives five stops.
    EXPECT_EQ(Stops, 5);
    EXPECT_FALSE(Wheel->Spinning());
}

TEST_F(WheelSpinTest, InTheDesignerEveryStyleShowsAtOnce)
{
    // Wheels owned by a form in design state are not registered with the timing thread, and every
    // style lands at once.
    TNonVisualComponent form(nullptr);
    form.SetDesigning(true);
    Make(&form);
    EXPECT_FALSE(TQorTimingThread::IsRegistered(Wheel.get()));
    for (TSpinStyle style : {SpinOptimal, SpinForward}) {
        Wheel->SetSpinStyle(style);
        Wheel->SetValue(Wheel->Value() + 123);
        EXPECT_EQ(Probe::RollerDigits(*Wheel), Probe::ValueText(*Wheel));
        EXPECT_FALSE(Wheel->Spinning());
    }
    // The wheel is destroyed here while its owner, a local, still exists; the fixture would
    // otherwise destroy it after the form.
    Wheel.reset();
}

// ---- Style changes -------------------------------------------------------------------------

TEST_F(WheelSpinTest, ASwitchToAPerDigitStyleEndsTheCountWhereItIs)
{
    Wheel->SetSpinStyle(SpinForward);
    Wheel->SetValue(30);
    StepUntilShown("00012");
    Wheel->SetSpinStyle(SpinOptimal);
    for (const TQorRoller* roller : Probe::Rollers(*Wheel))
        EXPECT_EQ(roller->SpinStyle(), SpinOptimal);
    RunToRest();
    EXPECT_EQ(Stops, 1);
    EXPECT_EQ(Probe::RollerDigits(*Wheel), "00012");
    // The rollers keep the number the count had reached, 00012, while Value stays 30.
    EXPECT_EQ(Wheel->Value(), 30);
}

TEST_F(WheelSpinTest, ASwitchToCountingCountsFromTheLastShownNumberAtTheNextRepaint)
{
    Wheel->SetValue(500);
    RunToRest();
    Wheel->SetSpinStyle(SpinForward);
    Forget();
    // The switch alone starts nothing; the repaint does.
    Probe::RepaintRollers(*Wheel);
    EXPECT_TRUE(Wheel->Spinning());
    RunToRest();
    // 500 distinct numbers from 00001 to 00500 mean the count went up one by one from 0.
    ASSERT_EQ(Shown.size(), 500u);
    EXPECT_EQ(Shown.front(), "00001");
    EXPECT_EQ(Shown.back(), "00500");
    EXPECT_EQ(Stops, 1);
}

TEST_F(WheelSpinTest, RebuildingTheRollersDuringACountResumesIt)
{
    Wheel->SetSpinStyle(SpinForward);
    Wheel->SetValue(30);
    StepUntilShown("00010");
    // Width and digit count are changed mid-count, which rebuilds the rollers.
    Wheel->SetWidth(60);
    Wheel->SetDigits(6);
    Shown.clear();
    RunToRest();
    EXPECT_EQ(Shown.front(), "00010");
    // Shown[0] is the old five-digit text; the count then goes on from 11 on six rollers.
    EXPECT_EQ(Shown[1], "000011");
    EXPECT_EQ(Shown.back(), "000030");
    EXPECT_EQ(Stops, 1);
    EXPECT_EQ(Probe::RollerDigits(*Wheel), "000030");
}

// An OnStop handler runs inside a roller's paint; it may rebuild the rollers all the same.
TEST_F(WheelSpinTest, AStopHandlerMayRebuildTheRollers)
{
    // Replaces the fixture's handler. SetColor runs from inside the paint on every stop, and the
    // first stop sets a new value, which starts a second spin and so a second stop.
    Wheel->SetOnStop([this](TObject*) {
        ++Stops;
        Wheel->SetColor(clNavy);
        if (Stops == 1) Wheel->SetValue(777);
    });
    Wheel->SetValue(42);
    RunToRest();
    EXPECT_EQ(Stops, 2);
    EXPECT_EQ(Probe::RollerDigits(*Wheel), "00777");
    // Processes pending deferred deletions, so rollers replaced during the handler no longer
    // appear as children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Wheel->findChildren<TQorRoller*>().size(), 5);
}

// ---- With a window: focus, and the real timing thread --------------------------------------

class WheelWindowSpinTest : public WheelSpinTest
{
protected:
    void SetUp() override
    {
        WheelSpinTest::SetUp();
        // A line edit takes focus first, so that later focus changes to and from the wheel can be
        // made.
        Window.resize(200, 100);
        Edit = new QLineEdit(&Window);
        Wheel->SetParent(&Window);
        Wheel->SetTop(50);
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
        Edit->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Edit->hasFocus(); }));
        // The wheel's first paints report stops; Forget then drops them.
        QTest::qWait(20); // let the first paints report
        Forget();
    }
    // The wheel is in the base fixture and Window in this one, so Window would be destroyed first;
    // resetting here destroys the wheel while its parent still exists.
    void TearDown() override { Wheel.reset(); }

    QWidget Window;
    QLineEdit* Edit = nullptr;
};

TEST_F(WheelWindowSpinTest, FocusRepaintsTheRollersAndTheyReport)
{
    struct
    {
        TSpinStyle Style;
        bool Focus;
    } const cases[] = {{SpinOptimal, true}, {SpinForward, false}, {NoSpin, true}};
    for (const auto& c : cases) {
        Wheel->SetSpinStyle(c.Style);
        Forget();
        // Either gaining or losing focus repaints the rollers, and all five must report.
        if (c.Focus)
            Wheel->SetFocus();
        else
            Edit->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([this] { return Stops >= 5; })) << int(c.Style);
        EXPECT_FALSE(Wheel->Spinning());
    }
}

TEST_F(WheelWindowSpinTest, TheTimingThreadStepsAShownWheelToRest)
{
    // The frozen tick source is taken away so the real timing thread drives the spin. It is
    // restored right after the wait, before any check can end the test.
    SetTickSource(nullptr);
    Wheel->SetSpinDelay(0);
    Wheel->SetSpinStyle(SpinForward);
    Wheel->SetValue(3);
    // Waits up to 20000 ms for the timing thread alone to bring the count to rest.
    const bool rested = QTest::qWaitFor([this] { return Stops == 1; }, 20000);
    SetTickSource(&FrozenTick);
    EXPECT_TRUE(rested);
    EXPECT_FALSE(Wheel->Spinning());
    EXPECT_EQ(Probe::RollerDigits(*Wheel), "00003");
}

// ---- Random interleavings ------------------------------------------------------------------

TEST_F(WheelWindowSpinTest, RandomChangesAlwaysSettle)
{
    // Six fixed seeds make each run repeatable. Each seed applies 150 random operations, each
    // followed by up to 60 frames. A refused negative Min is swallowed, and check runs after every
    // change and every frame.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const auto pick = [&rng](int Low, int High) {
            return std::uniform_int_distribution<int>(Low, High)(rng);
        };
        std::string lastShown = Probe::ShownText(*Wheel);
        const auto check = [&] {
            const std::string& text = Probe::ShownText(*Wheel);
            // Only a newly shown number is checked.
            if (text == lastShown) return;
            lastShown = text;
            ASSERT_EQ(text.find('-'), std::string::npos);
            const bool counting =
                Wheel->SpinStyle() == SpinForward || Wheel->SpinStyle() == SpinBackward;
            // The range is checked only while counting and while both bounds are non-negative,
            // since a stored refused Min makes the range meaningless.
            if (counting && Wheel->Min() >= 0 && Wheel->Max() >= 0) {
                const long long n = std::stoll(text);
                EXPECT_TRUE(n >= Wheel->Min() && n <= Wheel->Max())
                    << text << " outside " << Wheel->Min() << ".." << Wheel->Max();
            }
        };
        for (int op = 0; op < 150; ++op) {
            try {
                switch (pick(0, 9)) {
                case 0:
                case 1:
                    // Values up to 5 past Max are picked so that some assignments go past Max.
                    Wheel->SetValue(pick(0, Wheel->Max() + 5));
                    break;
                case 2:
                    Wheel->SetMax(pick(0, 300));
                    break;
                case 3:
                    Wheel->SetMin(pick(0, 60));
                    break;
                case 4:
                    Wheel->SetSpinStyle(static_cast<TSpinStyle>(pick(0, 5)));
                    break;
                case 5:
                    Wheel->SetDigits(pick(1, 6));
                    break;
                case 6:
                    if (pick(0, 1))
                        Wheel->SetWidth(pick(30, 120));
                    else
                        Wheel->SetHeight(pick(10, 40));
                    break;
                case 7:
                    if (pick(0, 1))
                        Wheel->SetFocus();
                    else
                        Edit->setFocus();
                    QTest::qWait(0);
                    break;
                case 8:
                    // A negative Min is tried in only about one of four of these picks; the
                    // default case sets a non-negative one.
                    if (pick(0, 3) == 0) Wheel->SetMin(-1);
                    break;
                default:
                    Wheel->SetMin(pick(0, 20)); // repairs a negative bound
                    break;
                }
            } catch (const ENegative&) {
            }
            check();
            for (int i = pick(0, 60); i > 0; --i) {
                Wheel->SpinStep();
                check();
            }
        }

        // Bring the wheel to a valid range and one last change, then let it settle.
        if (Wheel->Min() < 0) Wheel->SetMin(0);
        // The range is widened to at least 11 values, so the loop below can always find a target
        // other than the current value.
        Wheel->SetMax(std::max(Wheel->Max(), Wheel->Min() + 10));
        Wheel->SetSpinStyle(static_cast<TSpinStyle>(pick(0, 5)));
        int target = Wheel->Value();
        while (target == Wheel->Value())
            target = pick(Wheel->Min(), Wheel->Max());
        Forget();
        Wheel->SetValue(target);
        // The allowance grows with Max and with the roller height. For example, Max 300 and Height
        // 20 give (302)(23)(2) = 13892 frames.
        const int limit = (Wheel->Max() + 2) * (Wheel->Height() + 3) * 2;
        RunToRest(limit);
        Probe::RepaintRollers(*Wheel); // NoSpin reports when the rollers repaint
        EXPECT_FALSE(Wheel->Spinning());
        EXPECT_GE(Stops, 1);
        EXPECT_EQ(Probe::RollerDigits(*Wheel),
                  Probe::Text(*Wheel, Wheel->Value()).substr(0, Wheel->Digits()));
        EXPECT_EQ(Probe::RollersSpinning(*Wheel), 0);
    }
}

} // namespace
