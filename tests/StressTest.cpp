// Controls created, shown, set rolling, re-valued, resized, re-styled and freed at random while
// the real timing thread steps them through the event loop, with handlers that re-value (and,
// when asked, free) their own control. What must always hold is checked after every operation;
// every so often everything is brought to rest and checked more closely.
//
//   QOR_STRESS_SEED=n        the seed of the operations (printed; the thread's timing varies)
//   QOR_STRESS_OPS=n         the number of operations
//   QOR_STRESS_SELF_DELETE=  events whose handlers may free their own control: "all", or a
//                            list of stop,change,color,font,key,mouse,enter,exit (default none)
//   QOR_STRESS_TINY=1        also sizes too small for the digits, zero included
#include <QorWheel/QorWheel.h>

#include "UnqualifiedNames.h"
#include "WheelProbe.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---- Settings ------------------------------------------------------------------------------

const char* const SelfDeleteEvents[] = {"stop", "change", "color", "font",
                                        "key",  "mouse",  "enter", "exit"};

struct TConfig
{
    // The default seed of the operations, used unless QOR_STRESS_SEED is set.
    std::uint32_t Seed = 20240611;
    int Ops = 3000;
    std::set<std::string> SelfDelete;
    bool Tiny = false;

    // True when handlers for the named event may free their own control; names match only as
    // written, so a name that is not in SelfDeleteEvents never matches an event.
    bool Frees(const std::string& Event) const { return SelfDelete.contains(Event); }
};

// Each setting keeps its default unless its variable is set. strtoul with base 0 also takes
// hexadecimal ("0x...") and octal seeds. atoi gives 0 for text that is not a number, so
// QOR_STRESS_OPS=abc runs no operations at all.
TConfig ReadConfig()
{
    TConfig config;
    if (const char* seed = std::getenv("QOR_STRESS_SEED"))
        config.Seed = static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 0));
    if (const char* ops = std::getenv("QOR_STRESS_OPS")) config.Ops = std::atoi(ops);
    if (const char* events = std::getenv("QOR_STRESS_SELF_DELETE")) {
        std::stringstream list(events);
        std::string event;
        // The list is split on commas: "all" or "1" adds every event name, empty items and "0" are
        // skipped, and anything else is added as written. For example "stop,,key" gives {stop,
        // key}, and "0" alone leaves the set empty. The set drops duplicates.
        while (std::getline(list, event, ','))
            if (event == "all" || event == "1")
                config.SelfDelete.insert(std::begin(SelfDeleteEvents), std::end(SelfDeleteEvents));
            else if (!event.empty() && event != "0")
                config.SelfDelete.insert(event);
    }
    // Any nonzero integer turns tiny sizes on; text that is not a number turns them off.
    if (const char* tiny = std::getenv("QOR_STRESS_TINY")) config.Tiny = std::atoi(tiny) != 0;
    return config;
}

// ---- The world: every live control, and what the checks need to know of it ----------------

enum class TKind : std::uint8_t { Roller, Wheel, FloatWheel };

// What a handler does when its event fires.
enum class TReaction : std::uint8_t { Nothing, Revalue, Free };

// One reaction per event a handler can see. All are Nothing until Wire draws them.
struct TReactions
{
    TReaction Stop = TReaction::Nothing;
    TReaction Change = TReaction::Nothing;
    TReaction Color = TReaction::Nothing;
    TReaction Font = TReaction::Nothing;
    TReaction Key = TReaction::Nothing;
    TReaction Mouse = TReaction::Nothing;
    TReaction Enter = TReaction::Nothing;
    TReaction Exit = TReaction::Nothing;
};

// What the world keeps per live control: the kind, used to pick casts; an Id from LastId, used
// only in messages; and the reactions its handlers look up.
struct TLive
{
    TKind Kind;
    int Id;
    TReactions React;
};

class TWorld;
// Born, Died, Stepped and every handler go through this pointer, so it must be set before any
// stress control is constructed.
TWorld* World = nullptr;

class TWorld
{
public:
    // Ids come from ++LastId, so the first control is #1 and an Id is never reused. Reactions stay
    // empty until Wire fills them.
    void Born(TCustomControl* Control, TKind Kind)
    {
        Live[Control] = TLive{Kind, ++LastId, {}};
        Order.push_back(Control);
    }
    // Called from each stress destructor, so every delete updates both containers and Freed,
    // whether it came from Step, a handler or Teardown.
    void Died(TCustomControl* Control)
    {
        Live.erase(Control);
        Order.erase(std::remove(Order.begin(), Order.end(), Control), Order.end());
        ++Freed;
    }
    // Every SpinStep override calls this before the base step. A control that is no longer in Live
    // records a failure. The const_cast is needed only because the map's key is a non-const
    // pointer.
    void Stepped(const TCustomControl* Control)
    {
        ++Steps;
        if (!Live.contains(const_cast<TCustomControl*>(Control)))
            Fail("a control was stepped after it was freed");
    }
    // Only the first 20 failures are kept, each tagged with the operation in progress; later ones
    // are dropped.
    void Fail(const std::string& What)
    {
        if (Failures.size() < 20) Failures.push_back(What + " (during: " + Current + ")");
    }

    // A map ordered by address, which differs between runs; for that reason seeded picks use Order
    // instead.
    std::map<TCustomControl*, TLive> Live;
    std::vector<TCustomControl*> Order; // creation order, for seeded choices
    std::vector<std::string> Failures;
    // The operation under way, set by Note, Settle and Teardown, and appended to each failure.
    std::string Current;
    int LastId = 0;
    long Steps = 0;
    long Freed = 0;
    // Stops counts every OnStop call; HandlerFrees counts the controls deleted by their own
    // handler.
    long Stops = 0;
    long HandlerFrees = 0;
    bool Settling = false; // no handler starts new work while everything comes to rest
};

// Live.at throws std::out_of_range when Control is not live.
TKind KindOf(const TCustomControl* Control)
{
    return World->Live.at(const_cast<TCustomControl*>(Control)).Kind;
}

// Each stress subclass enters the world when constructed and leaves it in its destructor, and
// reports every SpinStep before the base step runs.
class TStressRoller : public TQorRoller
{
public:
    TStressRoller() : TQorRoller(nullptr) { World->Born(this, TKind::Roller); }
    // Died runs before the base destructor, so from here on the control is already absent from
    // Live and Order.
    ~TStressRoller() override { World->Died(this); }
    void SpinStep() override
    {
        World->Stepped(this);
        TQorRoller::SpinStep();
    }
};

class TStressWheel : public TQorWheel
{
public:
    TStressWheel() : TQorWheel(nullptr) { World->Born(this, TKind::Wheel); }
    ~TStressWheel() override { World->Died(this); }
    void SpinStep() override
    {
        World->Stepped(this);
        TQorWheel::SpinStep();
    }
};

class TStressFloatWheel : public TQorFloatWheel
{
public:
    TStressFloatWheel() : TQorFloatWheel(nullptr) { World->Born(this, TKind::FloatWheel); }
    ~TStressFloatWheel() override { World->Died(this); }
    void SpinStep() override
    {
        World->Stepped(this);
        TQorFloatWheel::SpinStep();
    }
};

// ---- The run -------------------------------------------------------------------------------

class TStress
{
public:
    // The handler generator is seeded from the same seed XORed with a constant, so it differs from
    // the operation stream. Draws made by handlers, at moments the timing thread decides,
    // therefore never shift the operations' own draws.
    explicit TStress(const TConfig& Config)
        : FConfig(Config), FRandom(Config.Seed), FHandlerRandom(Config.Seed ^ 0x9E3779B9u)
    {
        // Create places controls at left 0..500 and top 0..420 inside this 640x480 host.
        FHost.resize(640, 480);
        FHost.show();
        FHost.activateWindow();
        // This yellow serif font is what OnChangeFont handlers hand to even digits.
        FFont.SetName(QStringLiteral("DejaVu Serif"));
        FFont.SetColor(clYellow);
    }

    // The test asserts this before Run, so no operation runs on a window that was never exposed.
    bool Shown() { return QTest::qWaitForWindowExposed(&FHost); }
    void Run();
    void Teardown();
    // Run stops at the first failure recorded either by the world or by gtest.
    bool Failed() const { return !World->Failures.empty() || ::testing::Test::HasFailure(); }

    long Settles = 0;
    long LongestSettleMs = 0;

private:
    // Both bounds are included: Uniform(1, 100) has 100 outcomes, so Chance(30) is true for 1..30,
    // which is 30 percent.
    int Uniform(int Low, int High) { return std::uniform_int_distribution(Low, High)(FRandom); }
    bool Chance(int Percent) { return Uniform(1, 100) <= Percent; }
    TCustomControl* Pick();
    void Note(const std::string& What);

    void Step(int Index);
    void Create();
    void Revalue(TCustomControl* Control, std::mt19937& Random);
    void Resize(TCustomControl* Control);
    void FitDigits(TCustomControl* Control);
    void Restyle(TCustomControl* Control);
    void Wire(TCustomControl* Control);
    TReaction Choose(const char* Event, bool Revalues);
    void SendKey(TCustomControl* Control);
    void SendClick(TCustomControl* Control);
    void Pump(int Ms);
    void Check();
    void Settle();
    bool AtRest(std::string* Busy) const;

    TConfig FConfig;
    std::mt19937 FRandom;
    std::mt19937 FHandlerRandom; // handlers fire at moments the thread decides
    QWidget FHost;
    TFont FFont; // put in by OnChangeFont handlers; stays the test's own
    std::deque<std::string> FRecent;
    int FDepth = 0; // handlers re-value only from outside another handler
};

// Uniform over creation order; this returns null only when no control is live.
TCustomControl* TStress::Pick()
{
    if (World->Order.empty()) return nullptr;
    return World
        ->Order[static_cast<std::size_t>(Uniform(0, static_cast<int>(World->Order.size()) - 1))];
}

// Only the last 24 operations are kept, for the failure report.
void TStress::Note(const std::string& What)
{
    World->Current = What;
    FRecent.push_back(What);
    if (FRecent.size() > 24) FRecent.pop_front();
}

// Gives text such as "wheel #7". It throws for a control that is not live.
std::string Describe(TCustomControl* Control)
{
    if (!Control) return "none";
    const TLive& live = World->Live.at(Control);
    const char* kind = live.Kind == TKind::Roller  ? "roller"
                       : live.Kind == TKind::Wheel ? "wheel"
                                                   : "float wheel";
    return std::string(kind) + " #" + std::to_string(live.Id);
}

// Each operation is followed by processEvents, so the timing thread's hand-overs run, and then by
// Check. Settle runs every 250 operations and after the last one: with 600 operations, after 250,
// 500 and 600.
void TStress::Run()
{
    for (int i = 0; i < FConfig.Ops && !Failed(); ++i) {
        Step(i);
        QCoreApplication::processEvents();
        Check();
        if ((i + 1) % 250 == 0 || i + 1 == FConfig.Ops) Settle();
    }
    // The report gives the seed and the recent operations first, then each recorded failure.
    if (Failed()) {
        std::string recent;
        for (const std::string& op : FRecent)
            recent += "  " + op + "\n";
        ADD_FAILURE() << "seed " << FConfig.Seed << "; the last operations:\n" << recent;
        for (const std::string& failure : World->Failures)
            ADD_FAILURE() << failure;
    }
}

void TStress::Step(int Index)
{
    const std::string at = "#" + std::to_string(Index) + " ";
    // With no control live, or on a roll of 8 or less while fewer than 12 are live, a control is
    // created. Create is called only from here, so never more than 12 controls are live.
    const int dice = Uniform(1, 100);
    TCustomControl* control = Pick();
    if (!control || (dice <= 8 && World->Live.size() < 12)) {
        Note(at + "create");
        Create();
        return;
    }
    // Each name's number is the upper bound of its roll, and the first bound not below the dice
    // wins: 50 gives "focus". A roll of 8 or less with 12 controls live falls to "free". These
    // bounds must match the if-chain below.
    static const std::pair<int, const char*> names[] = {
        {13, "free"},    {35, "re-value"}, {43, "key"},     {47, "click"},
        {51, "focus"},   {57, "resize"},   {70, "restyle"}, {73, "show or hide"},
        {77, "re-wire"}, {81, "step"},     {85, "paint"},   {100, "pump"}};
    const char* name = std::find_if(std::begin(names), std::end(names), [dice](const auto& n) {
                           return dice <= n.first;
                       })->second;
    Note(at + name + " " + Describe(control));
    if (dice <= 13) {
        // The stress destructor takes the control out of the world.
        delete control;
    } else if (dice <= 35) {
        Revalue(control, FRandom);
    } else if (dice <= 43) {
        SendKey(control);
    } else if (dice <= 47) {
        SendClick(control);
    } else if (dice <= 51) {
        control->SetFocus();
    } else if (dice <= 57) {
        Resize(control);
    } else if (dice <= 70) {
        Restyle(control);
    } else if (dice <= 73) {
        // A hidden control is always shown; a visible one stays visible only 30 percent of the
        // time.
        control->SetVisible(!control->Visible() || Chance(30));
    } else if (dice <= 77) {
        Wire(control);
    } else if (dice <= 81) {
        // A step of the UI thread's own between the timing thread's.
        if (auto* roller = qobject_cast<TQorRoller*>(control))
            roller->SpinStep();
        else
            static_cast<TQorWheel*>(control)->SpinStep();
    } else if (dice <= 85) {
        // The two paint calls are chosen evenly.
        if (Chance(50))
            control->PaintNow();
        else
            control->Invalidate();
    } else {
        // Runs the event loop for 0 to 3 milliseconds.
        Pump(Uniform(0, 3));
    }
}

// The stress subclasses register with the world in their constructors. Visibility is drawn before
// parenting (85 percent visible), and Resize also applies FitDigits. Handlers are wired last.
void TStress::Create()
{
    TCustomControl* control = nullptr;
    switch (Uniform(0, 2)) {
    case 0:
        control = new TStressRoller;
        break;
    case 1:
        control = new TStressWheel;
        break;
    default:
        control = new TStressFloatWheel;
        break;
    }
    control->SetVisible(Chance(85));
    control->SetParent(&FHost);
    control->SetLeft(Uniform(0, 500));
    control->SetTop(Uniform(0, 420));
    Resize(control);
    if (auto* roller = qobject_cast<TQorRoller*>(control)) {
        // -1 is among the delays drawn; Settle sets every control to it.
        roller->SetSpinDelay(Uniform(-1, 3));
        roller->SetSpinStyle(static_cast<TSpinStyle>(Uniform(0, 5)));
        // About 30 percent of rollers get a Max of 15.
        if (Chance(30)) roller->SetMax(15);
    } else {
        auto* wheel = static_cast<TQorWheel*>(control);
        wheel->SetSpinDelay(Uniform(-1, 3));
        wheel->SetSpinStyle(static_cast<TSpinStyle>(Uniform(0, 5)));
    }
    Wire(control);
}

// The generator is passed in: operations use FRandom, and handlers use FHandlerRandom.
void TStress::Revalue(TCustomControl* Control, std::mt19937& Random)
{
    const auto uniform = [&Random](auto Low, auto High) {
        return std::uniform_int_distribution<long long>(Low, High)(Random);
    };
    switch (KindOf(Control)) {
    case TKind::Roller: {
        auto* roller = static_cast<TQorRoller*>(Control);
        // Values from Min-2 to Max+2 try both sides of the range; Check then requires the value
        // the roller holds to lie within it.
        roller->SetValue(static_cast<std::int8_t>(uniform(roller->Min() - 2, roller->Max() + 2)));
        break;
    }
    case TKind::Wheel: {
        auto* wheel = static_cast<TQorWheel*>(Control);
        const bool counting =
            wheel->SpinStyle() == SpinForward || wheel->SpinStyle() == SpinBackward;
        // A count runs through every number between: keep its goals near.
        const long long value = counting ? wheel->Value() + uniform(-12, 12)
                                         : uniform(wheel->Min(), wheel->Max() + 10LL);
        // Goals are clamped to -5..2^30, so values below Min are still tried. For example, a count
        // at 3 drawing -12 becomes -9, then -5.
        wheel->SetValue(static_cast<int>(std::clamp<long long>(value, -5, 1LL << 30)));
        break;
    }
    case TKind::FloatWheel: {
        auto* wheel = static_cast<TQorFloatWheel*>(Control);
        // One unit is the last decimal place: with 2 decimal digits, 0.01.
        const long double unit = std::pow(10.0L, -wheel->DecimalDigits());
        const bool counting =
            wheel->SpinStyle() == SpinForward || wheel->SpinStyle() == SpinBackward;
        // Span is the range counted in units, capped at 1e9 before the integer draw. With Min 0,
        // Max 99999.99 and 2 decimals it is 9999999, so the goal is Min plus k times 0.01.
        const long double span = (wheel->Max() - wheel->Min()) / unit;
        const long double value =
            counting
                ? wheel->Value() + uniform(-12, 12) * unit
                : wheel->Min() + uniform(0, static_cast<long long>(std::min(span, 1e9L))) * unit;
        wheel->SetValue(value);
        break;
    }
    }
}

// Sizes are normally 8..200 wide and 8..48 high, and 5 percent of the time 128..150 high. With
// tiny sizes on, 20 percent of calls use 0..6 for both.
void TStress::Resize(TCustomControl* Control)
{
    int width = Uniform(8, 200);
    int height = Chance(5) ? Uniform(128, 150) : Uniform(8, 48);
    if (FConfig.Tiny && Chance(20)) {
        width = Uniform(0, 6);
        height = Uniform(0, 6);
    }
    // Half the time both sizes are set in one call. Otherwise two writers run, and the QPointer
    // skips SetHeight when a handler fired by SetWidth freed the control. FitDigits checks Live
    // for itself.
    if (Chance(50)) {
        Control->SetBounds(Control->Left(), Control->Top(), width, height);
    } else {
        QPointer<TCustomControl> alive(Control);
        Control->SetWidth(width);
        if (alive) Control->SetHeight(height);
    }
    FitDigits(Control);
}

// Every digit keeps a roller at least a few pixels wide, unless tiny sizes are asked for.
void TStress::FitDigits(TCustomControl* Control)
{
    // Float wheels are tested first because a float wheel is also a TQorWheel, so both casts would
    // succeed on it. Its count is integer digits plus decimal digits.
    if (FConfig.Tiny || !World->Live.contains(Control)) return;
    int count = 1;
    if (auto* wheel = qobject_cast<TQorFloatWheel*>(Control))
        count = wheel->Digits() + wheel->DecimalDigits();
    else if (auto* wheel = qobject_cast<TQorWheel*>(Control))
        count = wheel->Digits();
    const bool wheel = KindOf(Control) != TKind::Roller;
    // Minimums: a wheel needs 4 + 3 per digit wide and 8 high, a roller 3 wide and 4 high. A
    // five-digit wheel, for example, needs 19 pixels.
    const int width = (wheel ? 4 : 0) + 3 * count;
    const int height = wheel ? 8 : 4;
    if (Control->Width() < width) Control->SetWidth(width);
    // Live is checked again because SetWidth can fire a handler that frees the control.
    if (World->Live.contains(Control) && Control->Height() < height) Control->SetHeight(height);
}

// One of ten changes is chosen by what. The color and the font are drawn up front on every call;
// the font's color is the inverse of the color.
void TStress::Restyle(TCustomControl* Control)
{
    QPointer<TCustomControl> alive(Control);
    const int what = Uniform(0, 9);
    const TColor color = static_cast<TColor>(Uniform(0, 0xFFFFFF));
    TFont font;
    font.SetName(Chance(50) ? QStringLiteral("DejaVu Sans") : QStringLiteral("DejaVu Sans Mono"));
    font.SetStyle(Uniform(0, 15));
    font.SetColor(color ^ 0xFFFFFF);
    font.SetHeight(Uniform(-20, 30));

    if (auto* roller = qobject_cast<TQorRoller*>(Control)) {
        switch (what) {
        // Cases 0 and 1 both change the spin style, so that change is twice as likely.
        case 0:
        case 1:
            roller->SetSpinStyle(static_cast<TSpinStyle>(Uniform(0, 5)));
            break;
        case 2:
            roller->SetColor(color);
            break;
        case 3:
            roller->SetFont(&font);
            break;
        case 4:
            // Max and Min are drawn independently from -3..20, so either can cross the other;
            // Check still expects Min <= Max and the value within them.
            roller->SetMax(static_cast<std::int8_t>(Uniform(-3, 20)));
            break;
        case 5:
            roller->SetMin(static_cast<std::int8_t>(Uniform(-3, 20)));
            break;
        case 6:
            roller->SetSpinDelay(Uniform(-1, 3));
            break;
        case 7:
            roller->SetAllowPush(Chance(70));
            break;
        default:
            roller->SetTabStop(Chance(80));
            break;
        }
        return;
    }

    auto* wheel = static_cast<TQorWheel*>(Control);
    auto* decimal = qobject_cast<TQorFloatWheel*>(Control);
    switch (what) {
    case 0:
        wheel->SetSpinStyle(static_cast<TSpinStyle>(Uniform(0, 5)));
        break;
    case 1:
        wheel->SetBorderStyle(static_cast<TBorderStyle>(Uniform(0, 2)));
        break;
    case 2:
        if (Chance(50))
            wheel->SetColor(color);
        else
            wheel->SetCtl3D(Chance(50));
        break;
    case 3:
        if (decimal && Chance(50))
            decimal->SetDecimalFont(&font);
        else
            wheel->SetFont(&font);
        break;
    case 4:
        if (decimal && Chance(50))
            decimal->SetDecimalDigits(Uniform(0, 3));
        else if (decimal)
            decimal->SetDigits(Uniform(1, 6));
        else
            wheel->SetDigits(Uniform(1, 8));
        // The QPointer skips FitDigits when a handler fired by the digit change freed the wheel.
        if (alive) FitDigits(Control);
        break;
    case 5:
        // Bounds, never negative here: that failure is the wheel tests' business.
        if (decimal)
            decimal->SetMax(Chance(50) ? Uniform(0, 300) / 4.0L : 99999.99L);
        else
            wheel->SetMax(Chance(50) ? Uniform(0, 300) : Uniform(0, 99999));
        break;
    case 6:
        if (decimal)
            decimal->SetMin(Uniform(0, 200) / 8.0L);
        else
            wheel->SetMin(Uniform(0, 200));
        break;
    case 7:
        wheel->SetSpinDelay(Uniform(-1, 3));
        break;
    case 8:
        // Read-only is turned on 15 percent of the time.
        wheel->SetReadOnly(Chance(15));
        break;
    default:
        if (decimal)
            decimal->SetDecimalColor(color);
        else
            wheel->SetTabStop(Chance(80));
        break;
    }
}

// A single dice serves both tests. If the event may free, 1..15 frees. If the handler can
// re-value, rolls up to 55 re-value. So with both allowed: 15 percent free, 40 percent re-value,
// 45 percent nothing. Without freeing, 55 percent re-value.
TReaction TStress::Choose(const char* Event, bool Revalues)
{
    const int dice = Uniform(1, 100);
    if (FConfig.Frees(Event) && dice <= 15) return TReaction::Free;
    if (Revalues && dice <= 55) return TReaction::Revalue;
    return TReaction::Nothing;
}

void TStress::Wire(TCustomControl* Control)
{
    // Reactions live in the world rather than in the closures, so re-wiring also changes what
    // handlers installed earlier will do.
    TReactions& react = World->Live.at(Control).React;
    react.Stop = Choose("stop", true);
    react.Change = Choose("change", true);
    react.Color = Choose("color", true);
    react.Font = Choose("font", true);
    react.Key = Choose("key", true);
    // Mouse, enter and exit handlers never re-value; they either free or do nothing.
    react.Mouse = Choose("mouse", false);
    react.Enter = Choose("enter", false);
    react.Exit = Choose("exit", false);

    // Each handler looks up what it is to do: the control may have been re-wired since.
    const auto reaction = [](TObject* Sender, TReaction TReactions::*Event) {
        auto* control = dynamic_cast<TCustomControl*>(Sender);
        const auto live = World->Live.find(control);
        if (live == World->Live.end()) {
            World->Fail("an event came from a freed control");
            return TReaction::Nothing;
        }
        return live->second.React.*Event;
    };
    const auto act = [this](TObject* Sender, TReaction Reaction) {
        // This closure is kept inside the control's handler, which a nested handler may free
        // with the control: from here on only the local copy of what it holds is used.
        TStress* const self = this;
        auto* control = dynamic_cast<TCustomControl*>(Sender);
        // Free deletes the sender. A re-value happens only outside another handler, never while
        // settling, and then with a one-in-four chance drawn from the handler generator.
        if (Reaction == TReaction::Free) {
            ++World->HandlerFrees;
            delete control;
        } else if (Reaction == TReaction::Revalue && self->FDepth == 0 && !World->Settling &&
                   std::uniform_int_distribution(0, 3)(self->FHandlerRandom) == 0) {
            // A handler fired synchronously by this Revalue sees FDepth 1 and does not re-value
            // again.
            ++self->FDepth;
            self->Revalue(control, self->FHandlerRandom);
            --self->FDepth;
        }
    };
    // Every OnStop is counted and must find its control no longer spinning.
    const auto onStop = [reaction, act](TObject* Sender) {
        ++World->Stops;
        const auto* roller = qobject_cast<TQorRoller*>(Sender);
        const bool spinning =
            roller ? roller->Spinning() : static_cast<const TQorWheel*>(Sender)->Spinning();
        if (spinning) World->Fail("Spinning is still true in OnStop");
        act(Sender, reaction(Sender, &TReactions::Stop));
    };
    const auto onChange = [reaction, act](TObject* Sender) {
        act(Sender, reaction(Sender, &TReactions::Change));
    };
    // For keys, a Revalue reaction swallows the key instead of changing the value; Free still
    // frees.
    const auto onKey = [reaction, act](TObject* Sender, std::uint16_t& Key, TShiftState) {
        const TReaction what = reaction(Sender, &TReactions::Key);
        if (what == TReaction::Revalue) Key = 0; // the key is taken away instead
        act(Sender, what == TReaction::Revalue ? TReaction::Nothing : what);
    };
    const auto onMouse = [reaction, act](TObject* Sender, TMouseButton, TShiftState, int, int) {
        act(Sender, reaction(Sender, &TReactions::Mouse));
    };
    const auto onEnter = [reaction, act](TObject* Sender) {
        act(Sender, reaction(Sender, &TReactions::Enter));
    };
    const auto onExit = [reaction, act](TObject* Sender) {
        act(Sender, reaction(Sender, &TReactions::Exit));
    };

    Control->SetOnKeyDown(onKey);
    Control->SetOnMouseDown(onMouse);
    Control->SetOnEnter(onEnter);
    Control->SetOnExit(onExit);
    if (auto* roller = qobject_cast<TQorRoller*>(Control)) {
        roller->SetOnStop(onStop);
        roller->SetOnChange(onChange);
        return;
    }
    auto* wheel = static_cast<TQorWheel*>(Control);
    wheel->SetOnStop(onStop);
    wheel->SetOnChange(onChange);
    // A Revalue reaction recolors the digit instead: digit 2 gets 0x406080. Only Free reaches act.
    wheel->SetOnChangeColor([reaction, act](TObject* Sender, int Digit, TColor& Color) {
        const TReaction what = reaction(Sender, &TReactions::Color);
        if (what == TReaction::Revalue) Color = static_cast<TColor>(Digit * 0x203040 & 0xFFFFFF);
        act(Sender, what == TReaction::Free ? what : TReaction::Nothing);
    });
    // This captures this so it can hand out FFont, which belongs to the run. Only even digits get
    // it.
    wheel->SetOnChangeFont([this, reaction, act](TObject* Sender, int Digit, TFont*& Font) {
        const TReaction what = reaction(Sender, &TReactions::Font);
        if (what == TReaction::Revalue && Digit % 2 == 0) Font = &FFont;
        act(Sender, what == TReaction::Free ? what : TReaction::Nothing);
    });
}

// Six keys, including one (A) outside the arrow and page keys. The release is sent only if the
// press left the control alive.
void TStress::SendKey(TCustomControl* Control)
{
    static const int keys[] = {Qt::Key_Up,    Qt::Key_Down,     Qt::Key_PageUp,
                               Qt::Key_Right, Qt::Key_PageDown, Qt::Key_A};
    const int key = keys[Uniform(0, 5)];
    QPointer<TCustomControl> alive(Control);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(Control, &press);
    if (!alive) return;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(Control, &release);
}

// The point lies inside the control; for a zero width or height the coordinate is 0. Left button
// 80 percent of the time.
void TStress::SendClick(TCustomControl* Control)
{
    const QPointF at(Uniform(0, std::max(Control->Width() - 1, 0)),
                     Uniform(0, std::max(Control->Height() - 1, 0)));
    const Qt::MouseButton button = Chance(80) ? Qt::LeftButton : Qt::RightButton;
    QPointer<TCustomControl> alive(Control);
    QMouseEvent press(QEvent::MouseButtonPress, at, Control->mapToGlobal(at), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(Control, &press);
    // mapToGlobal and the release both need the control, so both are skipped once the press has
    // freed it.
    if (!alive) return;
    QMouseEvent release(QEvent::MouseButtonRelease, at, Control->mapToGlobal(at), button,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Control, &release);
}

// Runs the event loop for a while, so that the timing thread's hand-overs run.
void TStress::Pump(int Ms)
{
    // A nested loop quit by a single-shot timer; with 0 ms it still runs until that timer fires.
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Checks made after each operation. The timing thread must register exactly the live controls, and
// TimingThread must exist exactly when some control is live. Each control's value must lie in its
// range, and each wheel needs one roller per digit (float: integer plus decimal).
void TStress::Check()
{
    const int live = static_cast<int>(World->Live.size());
    if (TQorTimingThread::RegisteredCount() != live)
        World->Fail("the timing thread lists " +
                    std::to_string(TQorTimingThread::RegisteredCount()) + " controls, " +
                    std::to_string(live) + " live");
    if ((TimingThread == nullptr) != (live == 0))
        World->Fail(live ? "no timing thread for the live controls"
                         : "a timing thread without controls");
    for (auto& [control, info] : World->Live) {
        if (!TQorTimingThread::IsRegistered(dynamic_cast<IQorAnimated*>(control)))
            World->Fail(Describe(control) + " is not registered");
        if (auto* roller = qobject_cast<TQorRoller*>(control)) {
            if (roller->Min() > roller->Max() || roller->Value() < roller->Min() ||
                roller->Value() > roller->Max())
                World->Fail(Describe(control) + " holds a value outside its range");
            continue;
        }
        auto* wheel = static_cast<TQorWheel*>(control);
        auto* decimal = qobject_cast<TQorFloatWheel*>(control);
        const bool inRange =
            decimal ? decimal->Min() <= decimal->Value() && decimal->Value() <= decimal->Max()
                    : wheel->Min() <= wheel->Value() && wheel->Value() <= wheel->Max();
        if (!inRange) World->Fail(Describe(control) + " holds a value outside its range");
        const std::size_t count = static_cast<std::size_t>(
            decimal ? decimal->Digits() + decimal->DecimalDigits() : wheel->Digits());
        if (TQorWheelProbe::Rollers(*wheel).size() != count)
            World->Fail(Describe(control) + " has " +
                        std::to_string(TQorWheelProbe::Rollers(*wheel).size()) + " rollers for " +
                        std::to_string(count) + " digits");
    }
}

// A wheel counts as busy while it, or any of its rollers, is spinning. The first busy control is
// described together with its size.
bool TStress::AtRest(std::string* Busy) const
{
    for (auto& [control, info] : World->Live) {
        bool spinning = false;
        if (auto* roller = qobject_cast<TQorRoller*>(control)) {
            spinning = roller->Spinning();
        } else {
            auto* wheel = static_cast<TQorWheel*>(control);
            spinning = wheel->Spinning() || TQorWheelProbe::RollersSpinning(*wheel) > 0;
        }
        if (spinning) {
            if (Busy)
                *Busy = Describe(control) + " (" + std::to_string(control->Width()) + "x" +
                        std::to_string(control->Height()) + ")";
            return false;
        }
    }
    return true;
}

// Brings everything to rest without new work, then checks what a control at rest shows.
void TStress::Settle()
{
    // Order is copied because a handler fired by these writers may free controls and change Order.
    World->Settling = true;
    World->Current = "settle";
    const std::vector<TCustomControl*> controls = World->Order;
    for (TCustomControl* control : controls) {
        // Only its own handlers free a control, but look it up rather than touch it.
        if (!World->Live.contains(control)) continue;
        if (auto* roller = qobject_cast<TQorRoller*>(control)) {
            roller->SetSpinDelay(-1);
            continue;
        }
        // A count over a wide range would take for ever: let each digit roll by itself, and
        // hand every roller its digit of Value once more.
        auto* wheel = static_cast<TQorWheel*>(control);
        // Due at every visit of the thread: tall rollers come to rest sooner.
        wheel->SetSpinDelay(-1);
        if (wheel->SpinStyle() == SpinForward || wheel->SpinStyle() == SpinBackward)
            wheel->SetSpinStyle(SpinOptimal);
        wheel->SetReadOnly(false);
        // A change of one hands each wheel a new goal: float wheels go up 1, whole wheels go down
        // 1, and 0 goes to 1.
        if (auto* decimal = qobject_cast<TQorFloatWheel*>(control))
            decimal->SetValue(decimal->Value() + 1);
        else
            wheel->SetValue(wheel->Value() == 0 ? 1 : wheel->Value() - 1);
    }

    // Pumps 2 ms at a time until everything rests; after two minutes it records the busy control
    // and gives up.
    const auto start = std::chrono::steady_clock::now();
    const auto elapsedMs = [&start] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start)
            .count();
    };
    std::string busy;
    while (!AtRest(&busy)) {
        if (elapsedMs() > 120000) {
            World->Fail(busy + " did not come to rest within two minutes");
            break;
        }
        Pump(2);
    }
    LongestSettleMs = std::max<long>(LongestSettleMs, static_cast<long>(elapsedMs()));
    ++Settles;

    for (auto& [control, info] : World->Live) {
        auto* wheel = qobject_cast<TQorWheel*>(control);
        if (!wheel) continue;
        const std::string& text = TQorWheelProbe::ValueText(*wheel);
        const std::string shown = TQorWheelProbe::RollerDigits(*wheel);
        // The digits shown must be a prefix of the value text: text "0042" showing "004" passes,
        // and "005" fails.
        if (shown.size() > text.size() || text.compare(0, shown.size(), shown) != 0)
            World->Fail(Describe(control) + " at rest shows " + shown + ", its value text is " +
                        text);
    }

    // At rest the thread steps nobody: it sleeps instead of polling. A step that it handed
    // over on the way to rest may still arrive first.
    Pump(10);
    // Steps are sampled after the first 10 ms. A failure needs both a change over the next 20 ms
    // and everything still at rest, so a step that set something moving again is not counted.
    const long steps = World->Steps;
    Pump(20);
    if (World->Steps != steps && AtRest(nullptr))
        World->Fail("the timing thread stepped controls at rest");
    World->Settling = false;
}

// Frees the controls in seeded random order. Each delete shrinks Order through Died, so the loop
// ends. Deferred deletes are then flushed before checking that the timing thread is gone and
// nothing is registered.
void TStress::Teardown()
{
    World->Current = "teardown";
    while (!World->Order.empty())
        delete World->Order[static_cast<std::size_t>(
            Uniform(0, static_cast<int>(World->Order.size()) - 1))];
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(TimingThread, nullptr);
    EXPECT_EQ(TQorTimingThread::RegisteredCount(), 0);
}

// The settings are printed and flushed before the run, so the seed shows even if the run dies.
TEST(Stress, ControlsLiveAndDieWhileTheTimingThreadStepsThem)
{
    const TConfig config = ReadConfig();
    std::string frees;
    for (const std::string& event : config.SelfDelete)
        frees += (frees.empty() ? "" : ",") + event;
    std::printf("[ stress   ] seed %u, %d operations, handlers free their control on: %s%s\n",
                config.Seed, config.Ops, frees.empty() ? "none" : frees.c_str(),
                config.Tiny ? ", tiny sizes" : "");
    std::fflush(stdout);

    std::vector<std::string> handled;
    // Messages passed to the exception handler are collected and each one becomes a failure after
    // the run.
    SetExceptionHandler([&handled](const std::string& Message) { handled.push_back(Message); });
    TWorld world;
    World = &world;
    // Timing starts before the host is shown, so the seconds include setup and teardown.
    const auto start = std::chrono::steady_clock::now();
    {
        TStress stress(config);
        ASSERT_TRUE(stress.Shown());
        stress.Run();
        stress.Teardown();
        const auto seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
        std::printf("[ stress   ] %d operations in %.1f s: %d controls made, %ld freed (%ld by "
                    "their own handler), %ld steps, %ld OnStop, %ld settles (longest %ld ms)\n",
                    config.Ops, seconds.count(), world.LastId, world.Freed, world.HandlerFrees,
                    world.Steps, world.Stops, stress.Settles, stress.LongestSettleMs);
    }
    // The inner scope has destroyed TStress and its host by now, so no control can reach the world
    // after it is cleared.
    World = nullptr;
    SetExceptionHandler(nullptr);
    for (const std::string& message : handled)
        ADD_FAILURE() << "a failure escaped an event handler: " << message;
}

} // namespace
