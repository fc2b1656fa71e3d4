// Many seven-digit wheels rolling without pause at SpinDelay 15, paced by the real timing
// thread, in one window: the steps that each wheel gets against the ideal of one every 16 ms,
// and the CPU that the whole process uses per wall-clock second. Offscreen by default; under a
// real X server with bench/run-under-xvfb.sh.
#include <QorWheel/QorWheel.h>

#include "BenchSupport.h"
#include "UnqualifiedNames.h"

#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Delay = 15;
constexpr double IdealPerSecond = 1000.0 / (Delay + 1);

// A wheel that counts its steps and, when it arrives, sets off again: every digit one on.
class TRollingWheel : public TQorWheel
{
public:
    TRollingWheel() : TQorWheel(nullptr)
    {
        SetOnStop([this](TObject*) {
            FDigit = (FDigit + 1) % 10;
            SetValue(FDigit * 1111111);
        });
    }
    void SpinStep() override
    {
        ++Steps;
        TQorWheel::SpinStep();
    }
    long Steps = 0;

private:
    int FDigit = 0;
};

void BM_ManyWheels(benchmark::State& State)
{
    const int count = static_cast<int>(State.range(0));
    constexpr int columns = 10;
    SetTickSource(nullptr);
    QWidget window;
    window.resize(10 + columns * 102, 10 + (count + columns - 1) / columns * 28);
    std::vector<std::unique_ptr<TRollingWheel>> wheels;
    for (int i = 0; i < count; ++i) {
        auto wheel = std::make_unique<TRollingWheel>();
        wheel->SetParent(&window);
        wheel->SetBounds(10 + i % columns * 102, 10 + i / columns * 28, 97, 23);
        wheel->SetDigits(7);
        wheel->SetMax(9999999);
        wheel->SetSpinStyle(SpinOptimalForward);
        wheel->SetSpinDelay(Delay);
        wheels.push_back(std::move(wheel));
    }
    if (!Bench::Show(window)) State.SkipWithError("no window");
    for (auto& wheel : wheels)
        wheel->SetValue(1111111);
    Bench::RunFor(500); // settle into the rhythm

    double rate = 0, cpu = 0;
    for (auto _ : State) {
        for (auto& wheel : wheels)
            wheel->Steps = 0;
        const double cpu0 = Bench::CpuSeconds();
        const auto t0 = Clock::now();
        Bench::RunFor(4000);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        cpu = (Bench::CpuSeconds() - cpu0) / seconds;
        long steps = 0;
        for (auto& wheel : wheels)
            steps += wheel->Steps;
        rate = static_cast<double>(steps) / (count * seconds * IdealPerSecond);
        State.SetIterationTime(seconds);
    }
    State.counters["steps_of_ideal"] = rate; // goal: at least 0.95
    State.counters["cpu_per_wall_s"] = cpu;  // goal: 0.3 offscreen, 0.5 under X
    wheels.clear();
}
BENCHMARK(BM_ManyWheels)
    ->ArgName("wheels")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
