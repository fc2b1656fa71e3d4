// The shared timing thread: its life with the registered controls, its pacing on a fake clock,
// and what it does with controls that stop, go away or fail.
#include <QorWheel/QorRoller.h>
#include <QorWheel/QorTimingThread.h>
#include <QorWheel/QorWheelControl.h>

#include "NamedRows.h"
#include "UnqualifiedNames.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int WaitMs = 20000; // generous: sanitizers slow everything down

std::atomic<std::uint32_t> Clock{0};
std::uint32_t FakeClock()
{
    return Clock.load();
}

std::set<std::string> ThreadIds()
{
    std::set<std::string> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(task.path().filename().string());
    return ids;
}

// A roller whose steps the tests count; it rolls on only when asked to.
class TCountingRoller : public TQorRoller
{
public:
    explicit TCountingRoller(int SpinDelay, bool Rolls = false) : TQorRoller(nullptr), FRolls(Rolls)
    {
        SetSpinDelay(SpinDelay);
    }

    void SpinStep() override
    {
        ++Steps;
        if (OnStep) OnStep();
        if (FRolls) TQorRoller::SpinStep();
    }

    int Steps = 0;
    std::function<void()> OnStep;

private:
    bool FRolls;
};

class Timing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(TimingThread, nullptr) << "a control of an earlier test is still registered";
        QCoreApplication::processEvents(); // nothing left over from earlier tests
        SetExceptionHandler([this](const std::string& Message) { Handled.push_back(Message); });
    }
    void TearDown() override
    {
        EXPECT_EQ(TimingThread, nullptr);
        SetTickSource(nullptr);
        SetExceptionHandler(nullptr);
    }

    static void UseFakeClock(std::uint32_t Start)
    {
        Clock = Start;
        SetTickSource(&FakeClock);
    }

    // Waits until Sentinel, listed behind the controls under test, has been stepped N more
    // times: by then the thread has looked at every control in front of it at least once.
    static void WaitPasses(const TCountingRoller& Sentinel, int N = 2)
    {
        const int target = Sentinel.Steps + N;
        ASSERT_TRUE(QTest::qWaitFor([&] { return Sentinel.Steps >= target; }, WaitMs));
    }

    std::vector<std::string> Handled;
};

// ---- Life of the thread --------------------------------------------------------------------

TEST_F(Timing, LivesExactlyAsLongAsARegisteredControl)
{
    auto first = std::make_unique<TQorRoller>(nullptr);
    // The constructor returns with the thread running and the control listed.
    ASSERT_NE(TimingThread, nullptr);
    EXPECT_TRUE(TQorTimingThread::IsRegistered(first.get()));
    EXPECT_EQ(TQorTimingThread::RegisteredCount(), 1);

    TQorTimingThread* const thread = TimingThread;
    auto second = std::make_unique<TQorRoller>(nullptr);
    EXPECT_EQ(TimingThread, thread);
    EXPECT_EQ(TQorTimingThread::RegisteredCount(), 2);

    const TQorRoller* gone = first.get();
    first.reset();
    EXPECT_EQ(TimingThread, thread);
    EXPECT_FALSE(TQorTimingThread::IsRegistered(gone));
    EXPECT_TRUE(TQorTimingThread::IsRegistered(second.get()));

    second.reset();
    EXPECT_EQ(TimingThread, nullptr);

    // The threads that come with the control, told apart from helper threads of Qt and of
    // the runtime, which come and go on their own.
    const std::set<std::string> threadsIdle = ThreadIds();
    auto third = std::make_unique<TQorRoller>(nullptr);
    ASSERT_NE(TimingThread, nullptr);
    EXPECT_TRUE(TQorTimingThread::IsRegistered(third.get()));
    EXPECT_EQ(TQorTimingThread::RegisteredCount(), 1);
    std::set<std::string> started;
    std::ranges::set_difference(ThreadIds(), threadsIdle, std::inserter(started, started.end()));
    EXPECT_EQ(started.size(), 1u);
    third.reset();
    // A joined thread leaves the task list a moment after the join returns.
    for (const std::string& id : started)
        EXPECT_TRUE(QTest::qWaitFor([&id] { return !ThreadIds().contains(id); }, 2000))
            << "the thread outlived the last control";
}

struct TOwnerCase
{
    const char* Name;
    std::function<std::unique_ptr<TComponent>()> MakeOwner;
};

class TimingOwner : public Timing, public ::testing::WithParamInterface<TOwnerCase>
{
};

TEST_P(TimingOwner, RollerNeverRegisters)
{
    auto keeper = std::make_unique<TQorRoller>(nullptr);
    std::unique_ptr<TComponent> owner = GetParam().MakeOwner();
    TQorTimingThread* const thread = TimingThread;
    const int listed = TQorTimingThread::RegisteredCount();

    auto* roller = new TQorRoller(owner.get());
    EXPECT_FALSE(TQorTimingThread::IsRegistered(roller));
    EXPECT_EQ(TQorTimingThread::RegisteredCount(), listed);
    delete roller;
    EXPECT_EQ(TimingThread, thread);
    EXPECT_EQ(TQorTimingThread::RegisteredCount(), listed);

    // Freed by its owner, it does not touch the thread either.
    new TQorRoller(owner.get());
    owner.reset();
    EXPECT_EQ(TimingThread, thread);
    EXPECT_TRUE(TQorTimingThread::IsRegistered(keeper.get()));
}

// Only an owner that drives its rollers (a wheel) keeps them out of the list: a roller owned by
// another roller is a control of its own, stepped by the thread until it arrives.
TEST_F(Timing, ARollerOwnedByARollerIsSteppedToRest)
{
    auto outer = std::make_unique<TQorRoller>(nullptr);
    auto* inner = new TQorRoller(outer.get());
    EXPECT_TRUE(TQorTimingThread::IsRegistered(inner));
    EXPECT_EQ(inner->HitTest(1, 1), HTCLIENT);
    inner->SetSpinDelay(0);
    inner->SetValue(2);
    ASSERT_TRUE(inner->Spinning());
    EXPECT_TRUE(QTest::qWaitFor([inner] { return !inner->Spinning(); }, WaitMs));
    outer.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Timing, TimingOwner,
    ::testing::Values(TOwnerCase{"Wheel", [] { return std::make_unique<TQorWheel>(nullptr); }},
                      TOwnerCase{"Designer",
                                 [] {
                                     auto owner = std::make_unique<TNonVisualComponent>(nullptr);
                                     owner->SetDesigning(true);
                                     return owner;
                                 }}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Pacing on a fake clock ----------------------------------------------------------------

struct TPacingCase
{
    const char* Name;
    std::uint32_t Start;
    int Delay;
    std::optional<std::uint32_t> NotDue; // a tick at which the control must wait
    std::optional<std::uint32_t> Due;    // the first tick at which it is stepped
};

class TimingPacing : public Timing, public ::testing::WithParamInterface<TPacingCase>
{
};

TEST_P(TimingPacing, StepsOnlyWhenMoreThanSpinDelayHasPassed)
{
    const TPacingCase& c = GetParam();
    UseFakeClock(c.Start);
    TCountingRoller control(c.Delay);
    TCountingRoller sentinel(-1);
    control.SetValue(1); // the roll starts at Start
    sentinel.SetValue(1);
    WaitPasses(sentinel);

    if (c.NotDue) {
        Clock = *c.NotDue;
        WaitPasses(sentinel);
        EXPECT_EQ(control.Steps, 0) << "stepped at tick " << *c.NotDue;
    }
    if (!c.Due) return;
    Clock = *c.Due;
    ASSERT_TRUE(QTest::qWaitFor([&] { return control.Steps >= 1; }, WaitMs));
    if (c.Delay < 0) {
        // Due at every visit, though the clock stands still.
        ASSERT_TRUE(QTest::qWaitFor([&] { return control.Steps >= 3; }, WaitMs));
    } else {
        // Measured afresh from the step: not due again until the clock moves on.
        WaitPasses(sentinel);
        EXPECT_EQ(control.Steps, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Timing, TimingPacing,
    ::testing::Values(TPacingCase{"Delay20", 1000, 20, 1020, 1021},
                      TPacingCase{"Delay0", 1000, 0, 1000, 1001},
                      TPacingCase{"Negative", 1000, -1, std::nullopt, 1000},
                      TPacingCase{"TickWraps", 0xFFFFFFF0u, 20, 4, 5},
                      TPacingCase{"TickWrapsDelay0", 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0},
                      TPacingCase{"LongestDelay", 1000, INT_MAX, 1000u + INT_MAX, std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Timing, MeasuresTheNextStepFromTheEndOfTheLast)
{
    UseFakeClock(1000);
    TCountingRoller control(20);
    TCountingRoller sentinel(-1);
    control.OnStep = [] { Clock = 1030; }; // a step that takes 9 ms
    control.SetValue(1);
    sentinel.SetValue(1);
    Clock = 1021;
    ASSERT_TRUE(QTest::qWaitFor([&] { return control.Steps == 1; }, WaitMs));
    control.OnStep = nullptr;
    WaitPasses(sentinel); // the thread notes the end of the step only after it returned

    Clock = 1050; // 29 ms after the step began, 20 after it ended
    WaitPasses(sentinel);
    EXPECT_EQ(control.Steps, 1);
    Clock = 1051;
    ASSERT_TRUE(QTest::qWaitFor([&] { return control.Steps == 2; }, WaitMs));
}

struct TWakeCase
{
    const char* Name;
    std::function<void(TCountingRoller&)> Before, Wake;
};

class TimingWake : public Timing, public ::testing::WithParamInterface<TWakeCase>
{
};

// On the real clock the thread sleeps until it has work; these changes must wake it.
TEST_P(TimingWake, ASleepingThreadIsWoken)
{
    TCountingRoller control(0);
    GetParam().Before(control);
    GetParam().Wake(control);
    ASSERT_TRUE(QTest::qWaitFor([&] { return control.Steps >= 1; }, WaitMs));
}

INSTANTIATE_TEST_SUITE_P(Timing, TimingWake,
                         ::testing::Values(TWakeCase{"StartsSpinning", [](TCountingRoller&) {},
                                                     [](TCountingRoller& C) { C.SetValue(1); }},
                                           TWakeCase{
                                               "DelayShortened",
                                               [](TCountingRoller& C) {
                                                   C.SetSpinDelay(10'000'000);
                                                   C.SetValue(1);
                                               },
                                               [](TCountingRoller& C) { C.SetSpinDelay(0); }}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- Controls that stop, go away or fail ---------------------------------------------------

TEST_F(Timing, RollsAControlToItsEndAndThenLeavesItAlone)
{
    UseFakeClock(1000);
    TCountingRoller control(-1, /*Rolls=*/true);
    TCountingRoller sentinel(-1);
    int stops = 0;
    control.SetOnStop([&](TObject*) { ++stops; });
    sentinel.SetValue(1);
    control.SetValue(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control.Spinning(); }, WaitMs));
    EXPECT_EQ(control.Steps, 21 + 1); // the frames of one digit and the frame at rest
    EXPECT_EQ(stops, 1);

    WaitPasses(sentinel, 3);
    EXPECT_EQ(control.Steps, 22);
    EXPECT_TRUE(TQorTimingThread::IsRegistered(&control));
}

// Frees its victim when the hand-over of a step reaches the UI thread, just before the step
// runs: the step is then waiting for a control that no longer exists.
class TFreeOnHandOver : public QObject
{
public:
    explicit TFreeOnHandOver(TQorRoller* Victim) : FVictim(Victim)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TFreeOnHandOver() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool Done() const { return FVictim == nullptr; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (FVictim && Event->type() == QEvent::MetaCall &&
            QLatin1String(Watched->metaObject()->className()) == QLatin1String("TSyncDispatcher"))
            delete std::exchange(FVictim, nullptr);
        return false;
    }

private:
    TQorRoller* FVictim;
};

class TimingDestroyed : public Timing, public ::testing::WithParamInterface<bool>
{
};

TEST_P(TimingDestroyed, WhileItsStepWaitsIsNotStepped)
{
    const bool alone = GetParam();
    UseFakeClock(1000);
    std::unique_ptr<TCountingRoller> other;
    if (!alone) other = std::make_unique<TCountingRoller>(-1);
    auto* victim = new TCountingRoller(-1);
    int victimSteps = 0;
    victim->OnStep = [&] { ++victimSteps; };

    victim->SetValue(1); // due at once
    TFreeOnHandOver freer(victim);
    ASSERT_TRUE(QTest::qWaitFor([&] { return freer.Done(); }, WaitMs));
    if (alone) {
        EXPECT_EQ(TimingThread, nullptr);
        QCoreApplication::processEvents();
    } else {
        // The thread goes on serving the others.
        other->SetValue(1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return other->Steps >= 3; }, WaitMs));
    }
    EXPECT_EQ(victimSteps, 0);
}

INSTANTIATE_TEST_SUITE_P(Timing, TimingDestroyed, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Alone" : "WithOthers"; });

struct TFailureCase
{
    const char* Name;
    std::function<std::unique_ptr<TCountingRoller>()> MakeFailing;
    const char* Message;
};

class TimingFailure : public Timing, public ::testing::WithParamInterface<TFailureCase>
{
};

TEST_P(TimingFailure, ReachesTheHandlerAndTheThreadGoesOn)
{
    const TFailureCase& c = GetParam();
    UseFakeClock(1000);
    std::unique_ptr<TCountingRoller> failing = c.MakeFailing();
    TCountingRoller other(-1);
    failing->SetValue(1);
    other.SetValue(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Handled.empty(); }, WaitMs));
    WaitPasses(other, 3);
    EXPECT_EQ(Handled, std::vector<std::string>{c.Message});
    EXPECT_TRUE(TQorTimingThread::IsRegistered(failing.get()));
}

INSTANTIATE_TEST_SUITE_P(
    Timing, TimingFailure,
    ::testing::Values(TFailureCase{"SpinStep",
                                   [] {
                                       auto r = std::make_unique<TCountingRoller>(-1);
                                       r->OnStep = [r = r.get()] {
                                           if (r->Steps == 1) throw Exception("step failed");
                                       };
                                       return r;
                                   },
                                   "step failed"},
                      TFailureCase{"OnStop",
                                   [] {
                                       auto r = std::make_unique<TCountingRoller>(-1, true);
                                       r->SetOnStop(
                                           [](TObject*) { throw Exception("stop failed"); });
                                       return r;
                                   },
                                   "stop failed"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- One hand-over per pass ----------------------------------------------------------------

// Counts the hand-overs that reach the UI thread.
class THandOvers : public QObject
{
public:
    THandOvers() { QCoreApplication::instance()->installEventFilter(this); }
    ~THandOvers() override { QCoreApplication::instance()->removeEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::MetaCall &&
            QLatin1String(Watched->metaObject()->className()) == QLatin1String("TSyncDispatcher"))
            ++Count;
        return false;
    }
};

// Four controls due at the same tick; each step takes 10 ms of the fake clock.
class TimingBatch : public Timing
{
protected:
    void SetUp() override
    {
        Timing::SetUp();
        UseFakeClock(1000);
        for (int i = 0; i < 4; ++i) {
            auto control = std::make_unique<TCountingRoller>(100);
            control->OnStep = [this, i] {
                Order += static_cast<char>('0' + i);
                Clock += 10;
                if (Actions[i]) Actions[i]();
            };
            Controls.push_back(std::move(control));
        }
        for (auto& control : Controls)
            control->SetValue(1);
    }
    void TearDown() override
    {
        Controls.clear();
        Timing::TearDown();
    }
    static std::uint32_t LastTick(TCountingRoller& Control)
    {
        return static_cast<IQorAnimated&>(Control).AnimationState().LastTick->load();
    }

    std::vector<std::unique_ptr<TCountingRoller>> Controls;
    std::function<void()> Actions[4];
    std::string Order;
};

TEST_F(TimingBatch, HandsEveryDueControlOverAtOnceInListOrder)
{
    THandOvers handOvers;
    Clock = 1101;
    ASSERT_TRUE(QTest::qWaitFor([this] { return Order.size() == 4; }, WaitMs));
    EXPECT_EQ(Order, "0123");
    EXPECT_EQ(handOvers.Count, 1);
    // Each tick is read right after the control's own step.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(LastTick(*Controls[static_cast<std::size_t>(i)]),
                  static_cast<std::uint32_t>(1111 + 10 * i))
            << i;
}

TEST_F(TimingBatch, SkipsAControlThatAnEarlierStepFreed)
{
    Actions[1] = [this] { Controls[2].reset(); };
    Clock = 1101;
    ASSERT_TRUE(QTest::qWaitFor([this] { return Order.size() == 3; }, WaitMs));
    EXPECT_EQ(Order, "013");
    EXPECT_EQ(LastTick(*Controls[3]), 1131u);
}

TEST_F(TimingBatch, GoesOnAfterAFailureThatReachesTheHandler)
{
    Actions[1] = [] { throw Exception("step failed"); };
    THandOvers handOvers;
    Clock = 1101;
    ASSERT_TRUE(QTest::qWaitFor([this] { return Order.size() == 4; }, WaitMs));
    EXPECT_EQ(Order, "0123");
    EXPECT_EQ(handOvers.Count, 1);
    EXPECT_EQ(Handled, std::vector<std::string>{"step failed"});
    EXPECT_EQ(LastTick(*Controls[1]), 1121u) << "a failed step counts as a step";
}

// A step that frees the last control ends the thread while the rest of its batch waits.
TEST_F(Timing, EndsWhenAStepFreesTheLastControl)
{
    UseFakeClock(1000);
    std::vector<std::unique_ptr<TQorRoller>> rollers;
    for (int i = 0; i < 3; ++i) {
        rollers.push_back(std::make_unique<TQorRoller>(nullptr));
        rollers.back()->SetSpinDelay(-1);
    }
    rollers.front()->SetOnStop([&rollers](TObject*) { rollers.clear(); });
    for (auto& roller : rollers)
        roller->SetValue(1);
    ASSERT_TRUE(QTest::qWaitFor([&rollers] { return rollers.empty(); }, WaitMs));
    EXPECT_EQ(TimingThread, nullptr);
    QCoreApplication::processEvents();
}

} // namespace
