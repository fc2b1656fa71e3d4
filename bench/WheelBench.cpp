// The integer wheel's animation cost: one step against a plain LCD repaint, and a whole
// count paced by the real timing thread against its ideal time.
#include <QorWheel/QorWheel.h>

#include "BenchSupport.h"
#include "UnqualifiedNames.h"

#include <QApplication>
#include <QEventLoop>
#include <QLCDNumber>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Counts the steps the timing thread hands over.
class TCountedWheel : public TQorWheel
{
public:
    using TQorWheel::TQorWheel;
    void SpinStep() override
    {
        const auto now = Clock::now();
        if (Steps > 0 && now - Last > std::chrono::microseconds(1500)) {
            ++Late;
            LateMs += std::chrono::duration<double, std::milli>(now - Last).count() - 1;
        }
        Last = now;
        ++Steps;
        TQorWheel::SpinStep();
    }
    int Steps = 0;
    int Late = 0; // steps that came a whole tick or more later than they were due
    double LateMs = 0;
    Clock::time_point Last;
};

// The seven-digit wheel of the demonstration window, shown on its own.
bool Place(QWidget& Window, TQorWheel& Wheel)
{
    Window.resize(140, 60);
    Wheel.SetParent(&Window);
    Wheel.SetLeft(20);
    Wheel.SetTop(20);
    Wheel.SetWidth(97);
    Wheel.SetHeight(23);
    Wheel.SetDigits(7);
    Wheel.SetMax(9999999);
    return Bench::Show(Window);
}

// One wheel step with all seven rollers rolling, timed against QLCDNumber(7) showing a new
// number and repainting at once, interleaved so that both see the same machine state.
void BM_WheelStepVsLcd(benchmark::State& State)
{
    QWidget window;
    TQorWheel wheel(nullptr);
    if (!Place(window, wheel)) State.SkipWithError("no window");
    wheel.SetSpinDelay(1 << 30); // the test steps it, never the thread
    wheel.SetSpinStyle(SpinOptimalForward);
    QLCDNumber lcd(7, &window);
    lcd.setGeometry(20, 60, 97, 23);
    window.resize(140, 100);
    lcd.show();
    Bench::RunFor(50);

    int digit = 0;
    int shown = 0;
    Bench::TTotal wheelTime, lcdTime;
    for (auto _ : State) {
        // Every digit moves by one, so all seven rollers roll; one step in twenty is the
        // frame at rest that ends their roll.
        if (!wheel.Spinning()) {
            digit = (digit + 1) % 10;
            wheel.SetValue(digit * 1111111);
        }
        const auto t0 = Bench::TStamp::Now();
        wheel.SpinStep();
        const auto t1 = Bench::TStamp::Now();
        lcd.display(++shown % 10000000);
        lcd.repaint();
        const auto t2 = Bench::TStamp::Now();
        wheelTime.Add(t0, t1);
        lcdTime.Add(t1, t2);
    }
    const double n = static_cast<double>(State.iterations());
    State.counters["wheel_us"] = wheelTime.Wall / n * 1e6;
    State.counters["lcd_us"] = lcdTime.Wall / n * 1e6;
    State.counters["ratio"] = wheelTime.Wall / lcdTime.Wall;
    State.counters["cpu_ratio"] = wheelTime.Cpu / lcdTime.Cpu;
}
BENCHMARK(BM_WheelStepVsLcd)->MinTime(2.0);

// A forward count from 0 to 100 with SpinDelay 0 and rollers 19 high: each number takes
// 19 frames of the roll and one at rest, each at least a millisecond apart, so the ideal is
// 100 x 20 ms.
void BM_CountToHundred(benchmark::State& State)
{
    SetTickSource(nullptr);
    double ratio = 0;
    int steps = 0, late = 0;
    double lateMs = 0;
    for (auto _ : State) {
        QWidget window;
        TCountedWheel wheel(nullptr);
        if (!Place(window, wheel)) State.SkipWithError("no window");
        wheel.SetSpinStyle(SpinForward);
        wheel.SetSpinDelay(0);
        QEventLoop loop;
        wheel.SetOnStop([&](TObject*) { loop.quit(); });
        Bench::RunFor(50); // the first paints report; the count starts from rest
        QTimer::singleShot(60000, &loop, [&] {
            State.SkipWithError("no stop");
            loop.quit();
        });
        const auto t0 = Clock::now();
        wheel.SetValue(100);
        loop.exec(); // a wait on the event loop itself: no polling delay of its own
        const auto elapsed = Clock::now() - t0;
        State.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        ratio = std::chrono::duration<double, std::milli>(elapsed).count() / (100 * 20.0);
        steps = wheel.Steps;
        late = wheel.Late;
        lateMs = wheel.LateMs;
    }
    State.counters["ratio"] = ratio;
    State.counters["steps"] = steps;
    State.counters["late_steps"] = late;
    State.counters["late_ms"] = lateMs;
}
BENCHMARK(BM_CountToHundred)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
