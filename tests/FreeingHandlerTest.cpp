// A handler that frees the control that fired it, for each event of the three controls and
// each way the event comes: the stack unwinds without touching the freed control (the ASan
// build watches) and nothing is left behind.
#include <QorWheel/QorWheel.h>

#include "FrozenClock.h"
#include "UnqualifiedNames.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

class FreeingHandler;

// Pairs a readable case name with the steps that build a control, give it a freeing handler and
// fire the event; the fixture is passed in so each case can use its helpers.
struct TFreeCase
{
    const char* Name;
    std::function<void(FreeingHandler&)> Run;
};

// Lets gtest print a case by its name in failure messages instead of dumping the struct's bytes.
void PrintTo(const TFreeCase& Case, std::ostream* Os)
{
    *Os << Case.Name;
}

// Every case runs against one shown window and tracks its single control through the Control
// pointer, so TearDown can check the same things for all of them.
class FreeingHandler : public ::testing::TestWithParam<TFreeCase>
{
public:
    // Frees the control that fired the event; the handlers below all end here.
    void Free(TObject* Sender)
    {
        ++Calls;
        // Control is a QPointer, so it still holds the control here, before the delete below nulls
        // it.
        EXPECT_EQ(Sender, Control.data());
        // The control is freed while the event that called this handler is still on the stack; the
        // case passes only if the control's code returns without reading it again.
        delete Sender;
    }
    TNotifyEvent Notify()
    {
        // The three factories adapt Free to the shape of each event type, ignoring the extra
        // arguments, so any event ends in the same counted delete.
        return [this](TObject* Sender) { Free(Sender); };
    }
    TChangeColorEvent ColorHandler()
    {
        return [this](TObject* Sender, int, TColor&) { Free(Sender); };
    }
    TChangeFontEvent FontHandler()
    {
        return [this](TObject* Sender, int, TFont*&) { Free(Sender); };
    }

    // Public so the free MakeWheel below can call it; the raw new is owned by Window as its parent
    // until a handler deletes it, and Control is set before any handler can fire.
    template <typename T> T* Make()
    {
        auto* control = new T(nullptr);
        control->SetParent(&Window);
        Control = control;
        return control;
    }
    TQorRoller* MakeRoller()
    {
        auto* roller = Make<TQorRoller>();
        roller->SetBounds(10, 10, 20, 20);
        return roller;
    }

    // Steps as the timing thread would, until the control is gone.
    template <typename T> void StepUntilFreed(T* Control)
    {
        // Watches the argument, which shares its name with the member Control; the QPointer turns
        // null once the handler deletes the control.
        QPointer<T> alive(Control);
        // Stops on the first step after the delete, so SpinStep is never called on a freed
        // control; the 10000 bound keeps a handler that never fires from hanging the run, and
        // TearDown then reports it.
        for (int i = 0; alive && i < 10000; ++i)
            Control->SpinStep();
    }
    // Lets the event loop run until the control is gone.
    void WaitUntilFreed()
    {
        // qWaitFor keeps processing events, which is where exposure and timing-thread handlers
        // run, and gives up after 20000 ms.
        EXPECT_TRUE(QTest::qWaitFor([this] { return Control.isNull(); }, 20000));
    }
    void Focus(TCustomControl* C)
    {
        C->SetFocus();
        // A failing ASSERT here returns only from Focus; the calling case still sets its handler
        // and sends the key.
        ASSERT_TRUE(QTest::qWaitFor([C] { return C->Focused(); }, 5000));
    }
    // Input as the window system delivers it: to the window, which finds the control.
    void Key(Qt::Key K) { QTest::keyClick(Window.windowHandle(), K); }
    void Click(QWidget* At, QPoint Point)
    {
        // The click is sent to the window handle, so the control-local point is first mapped into
        // window coordinates.
        QTest::mouseClick(Window.windowHandle(), Qt::LeftButton, {}, At->mapTo(&Window, Point));
    }

    QWidget Window;
    QPointer<QObject> Control;
    // Counts calls to Free; TearDown expects exactly one, so an event that fires again on the
    // freed control shows up as a second call.
    int Calls = 0;

protected:
    void SetUp() override
    {
        Window.resize(240, 120);
        Window.show();
        // The window must be active, not just exposed, for Focus to succeed and for key clicks to
        // reach the focused control.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    }
    void TearDown() override
    {
        // Runs any deleteLater deletions still queued, so the null check below sees a control
        // freed that way.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(Control.isNull()) << "the handler did not run";
        EXPECT_EQ(Calls, 1);
        // Also catches a control the timing thread still holds after it has been freed.
        EXPECT_EQ(TimingThread, nullptr) << "a freed control is still registered";
    }
};

TEST_P(FreeingHandler, UnwindsWithoutTouchingTheFreedControl)
{
    // Each case builds its own control, sets the handler and fires the event in one call.
    GetParam().Run(*this);
}

// A wheel of the demonstration's shape, rolling towards Value.
template <typename T> T* MakeWheel(FreeingHandler& F, TSpinStyle Style)
{
    // Make sets Control, so the wheel is tracked the same way as a roller.
    T* wheel = F.Make<T>();
    wheel->SetBounds(10, 40, 97, 23);
    wheel->SetSpinStyle(Style);
    return wheel;
}

// The name generator uses each case's Name as the test name, so names must stay unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Events, FreeingHandler,
                         ::testing::Values(
                             // ---- The roller ----
                             TFreeCase{"RollerOnStopInAStep",
                                       [](FreeingHandler& F) {
                                           TQorRoller* r = F.MakeRoller();
                                           // A value other than the start gives the roller
                                           // something to roll to, so a step can reach the stop.
                                           r->SetValue(1);
                                           r->SetOnStop(F.Notify());
                                           F.StepUntilFreed(r);
                                       }},
                             TFreeCase{"RollerOnStopInAnExposure",
                                       [](FreeingHandler& F) {
                                           TQorRoller* r = F.MakeRoller();
                                           // No value is set and no step is taken; the handler
                                           // must fire from the paint that repaint() delivers
                                           // straight away.
                                           r->SetOnStop(F.Notify());
                                           r->repaint();
                                           F.WaitUntilFreed();
                                       }},
                             TFreeCase{"RollerOnChangeInSetValue",
                                       [](FreeingHandler& F) {
                                           TQorRoller* r = F.MakeRoller();
                                           r->SetOnChange(F.Notify());
                                           // The handler runs inside SetValue, so SetValue is what
                                           // has to return without touching the control.
                                           r->SetValue(3);
                                       }},
                             TFreeCase{"RollerOnChangeByAKey",
                                       [](FreeingHandler& F) {
                                           TQorRoller* r = F.MakeRoller();
                                           F.Focus(r);
                                           // The handler is set after focusing, so only the key
                                           // press below can call it.
                                           r->SetOnChange(F.Notify());
                                           F.Key(Qt::Key_Up);
                                       }},
                             TFreeCase{"RollerOnChangeByAClick",
                                       [](FreeingHandler& F) {
                                           TQorRoller* r = F.MakeRoller();
                                           r->SetOnChange(F.Notify());
                                           // The point is near the top edge of the 20 by 20
                                           // roller.
                                           F.Click(r, QPoint(10, 2));
                                       }},
                             // ---- The integer wheel ----
                             TFreeCase{"WheelOnStopPerDigit",
                                       [](FreeingHandler& F) {
                                           auto* w = MakeWheel<TQorWheel>(F, SpinOptimal);
                                           // With several digits able to stop, Calls must end at
                                           // one: the first stop frees the wheel and no other
                                           // digit's stop may follow.
                                           w->SetValue(1234567);
                                           w->SetOnStop(F.Notify());
                                           F.StepUntilFreed(w);
                                       }},
                             TFreeCase{"WheelOnStopCounting",
                                       [](FreeingHandler& F) {
                                           // SpinForward counts up to 12 rather than rolling each
                                           // digit on its own, so the stop comes from the counting
                                           // path.
                                           auto* w = MakeWheel<TQorWheel>(F, SpinForward);
                                           w->SetValue(12);
                                           w->SetOnStop(F.Notify());
                                           F.StepUntilFreed(w);
                                       }},
                             TFreeCase{"WheelOnStopInAnExposure",
                                       [](FreeingHandler& F) {
                                           // NoSpin with a repaint leaves the exposure as the only
                                           // path that can fire OnStop.
                                           auto* w = MakeWheel<TQorWheel>(F, NoSpin);
                                           w->SetValue(5);
                                           w->SetOnStop(F.Notify());
                                           w->repaint();
                                           F.WaitUntilFreed();
                                       }},
                             TFreeCase{"WheelOnStopFromTheTimingThread",
                                       [](FreeingHandler& F) {
                                           auto* w = MakeWheel<TQorWheel>(F, SpinOptimal);
                                           // A zero delay and a cleared tick source make the wheel
                                           // start rolling on the timing thread as soon as
                                           // SetValue runs.
                                           w->SetSpinDelay(0);
                                           w->SetOnStop(F.Notify());
                                           SetTickSource(nullptr);
                                           w->SetValue(22);
                                           F.WaitUntilFreed();
                                           // Puts FrozenTick back once the wheel is gone, so later
                                           // cases run on the frozen clock again.
                                           SetTickSource(&FrozenTick);
                                       }},
                             TFreeCase{"WheelOnChangeInSetValue",
                                       [](FreeingHandler& F) {
                                           auto* w = MakeWheel<TQorWheel>(F, SpinForward);
                                           w->SetOnChange(F.Notify());
                                           w->SetValue(40);
                                       }},
                             TFreeCase{"WheelOnChangeByAKey",
                                       [](FreeingHandler& F) {
                                           auto* w = MakeWheel<TQorWheel>(F, SpinOptimal);
                                           F.Focus(w);
                                           w->SetOnChange(F.Notify());
                                           F.Key(Qt::Key_PageUp);
                                       }},
                             TFreeCase{"WheelOnChangeColorInSetColor",
                                       [](FreeingHandler& F) {
                                           auto* w = MakeWheel<TQorWheel>(F, SpinOptimal);
                                           w->SetOnChangeColor(F.ColorHandler());
                                           w->SetColor(clNavy);
                                       }},
                             TFreeCase{"WheelOnChangeColorInTheSizeHandler",
                                       [](FreeingHandler& F) {
                                           auto* w = MakeWheel<TQorWheel>(F, SpinOptimal);
                                           w->SetOnChangeColor(F.ColorHandler());
                                           // Resizing runs the wheel's size handler, which is the
                                           // path expected to raise OnChangeColor here.
                                           w->SetWidth(120);
                                       }},
                             TFreeCase{"WheelOnChangeFontInSetFont",
                                       [](FreeingHandler& F) {
                                           auto* w = MakeWheel<TQorWheel>(F, SpinOptimal);
                                           w->SetOnChangeFont(F.FontHandler());
                                           TFont font;
                                           // The font is a local; the handler deletes the wheel
                                           // while SetFont is still running.
                                           w->SetFont(&font);
                                       }},
                             TFreeCase{"WheelOnChangeFontInSetDigits",
                                       [](FreeingHandler& F) {
                                           auto* w = MakeWheel<TQorWheel>(F, SpinOptimal);
                                           w->SetOnChangeFont(F.FontHandler());
                                           // Changing the digit count is expected to raise
                                           // OnChangeFont for the digits it adjusts.
                                           w->SetDigits(3);
                                       }},
                             // ---- The decimal wheel ----
                             TFreeCase{"FloatWheelOnStopCounting",
                                       [](FreeingHandler& F) {
                                           auto* w = MakeWheel<TQorFloatWheel>(F, SpinForward);
                                           // A long double value, so SetValue uses the decimal
                                           // wheel's own overload.
                                           w->SetValue(0.03L);
                                           w->SetOnStop(F.Notify());
                                           F.StepUntilFreed(w);
                                       }},
                             TFreeCase{"FloatWheelOnChangeByAKey",
                                       [](FreeingHandler& F) {
                                           auto* w = MakeWheel<TQorFloatWheel>(F, SpinOptimal);
                                           F.Focus(w);
                                           w->SetOnChange(F.Notify());
                                           F.Key(Qt::Key_Up);
                                       }},
                             TFreeCase{"FloatWheelOnChangeColorForADecimalPlace",
                                       [](FreeingHandler& F) {
                                           auto* w = MakeWheel<TQorFloatWheel>(F, SpinOptimal);
                                           w->SetOnChangeColor(
                                               [&F](TObject* Sender, int Digit, TColor&) {
                                                   // Calls for every other digit are ignored, so only
                                                   // digit 7 reaches Free and Calls stays at one.
                                                   if (Digit == 7) F.Free(Sender);
                                               });
                                           // SetDecimalColor is expected to raise OnChangeColor
                                           // once per digit it recolors, with digit 7 among them.
                                           w->SetDecimalColor(clRed);
                                       }},
                             TFreeCase{"FloatWheelOnChangeFontInSetDecimalDigits",
                                       [](FreeingHandler& F) {
                                           auto* w = MakeWheel<TQorFloatWheel>(F, SpinOptimal);
                                           w->SetOnChangeFont(F.FontHandler());
                                           w->SetDecimalDigits(3);
                                       }}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
