// CPU time per wall-clock second of a process whose rollers are registered but at rest,
// beside the same process with no roller at all. Goal: at most 0.002.
#include <QorWheel/QorRoller.h>

#include "BenchSupport.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <climits>
#include <memory>
#include <vector>

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the event loop for Ms milliseconds; returns CPU seconds per wall second.
double CpuPerWallSecond(int Ms)
{
    const double cpu = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    QEventLoop loop;
    QTimer::singleShot(Ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    return (CpuSeconds() - cpu) / wall.count();
}

// Rollers: how many stand in the window; Rolling: one of them rolls with the longest delay,
// so it is never due.
void BM_Idle(benchmark::State& State)
{
    const int rollers = static_cast<int>(State.range(0));
    const bool rolling = State.range(1) != 0;
    QWidget window;
    window.resize(40 * rollers + 20, 60);
    std::vector<std::unique_ptr<TQorRoller>> owned;
    for (int i = 0; i < rollers; ++i) {
        auto roller = std::make_unique<TQorRoller>(nullptr);
        roller->SetParent(&window);
        roller->SetBounds(10 + 40 * i, 10, 36, 48);
        owned.push_back(std::move(roller));
    }
    if (!Bench::Show(window)) State.SkipWithError("no window");
    if (rolling) {
        owned.front()->SetSpinDelay(INT_MAX);
        owned.front()->SetValue(5);
    }
    CpuPerWallSecond(200); // settle

    double ratio = 0;
    for (auto _ : State) {
        const auto start = std::chrono::steady_clock::now();
        ratio = CpuPerWallSecond(5000);
        State.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    State.counters["cpu_per_wall_s"] = ratio;
    State.counters["of_goal_0.002"] = ratio / 0.002;
}

BENCHMARK(BM_Idle)
    ->ArgNames({"rollers", "rolling_never_due"})
    ->Args({0, 0})
    ->Args({3, 0})
    ->Args({3, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
