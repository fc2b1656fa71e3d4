// The interval between two steps of one rolling roller, as the timing thread paces it.
// Goal: mean within 0.3 ms of SpinDelay + 1 ms, 99th percentile within 2 ms of it.
// Beside it, in the same run, an ideal pacer: a thread that sleeps to exact deadlines
// SpinDelay + 1 ms apart and hands each step to the UI thread. What it misses is the
// machine's (a loaded machine wakes sleepers late), not the timing thread's.
#include <QorWheel/QorRoller.h>

#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
using TStamps = std::vector<TClock::time_point>;

int Samples(int Delay)
{
    return Delay >= 50 ? 150 : 300;
}

// A tall roller whose roll lasts thousands of frames; it notes when each step begins.
class TStampingRoller : public TQorRoller
{
public:
    TStampingRoller(int Samples, QEventLoop& Loop)
        : TQorRoller(nullptr), FSamples(Samples), FLoop(Loop)
    {
        SetSpinStyle(SpinForward);
        SetBounds(0, 0, 20, 300);
        Stamps.reserve(Samples + 1);
    }

    void SpinStep() override
    {
        Stamps.push_back(TClock::now());
        TQorRoller::SpinStep();
        if (static_cast<int>(Stamps.size()) > FSamples) FLoop.quit();
    }

    TStamps Stamps;

private:
    int FSamples;
    QEventLoop& FLoop;
};

TStamps RollerSteps(int Delay)
{
    QEventLoop loop;
    TStampingRoller roller(Samples(Delay), loop);
    roller.SetSpinDelay(Delay);
    roller.SetValue(9);
    loop.exec();
    return roller.Stamps;
}

TStamps IdealSteps(int Delay)
{
    QEventLoop loop;
    QObject receiver;
    TStamps stamps;
    const int samples = Samples(Delay);
    std::thread pacer([&] {
        std::mutex mutex;
        std::condition_variable never;
        auto next = TClock::now() + std::chrono::milliseconds(Delay + 1);
        for (int i = 0; i <= samples; ++i) {
            std::unique_lock lock(mutex);
            never.wait_until(lock, next, [] { return false; });
            lock.unlock();
            QMetaObject::invokeMethod(
                &receiver, [&] { stamps.push_back(TClock::now()); }, Qt::BlockingQueuedConnection);
            next += std::chrono::milliseconds(Delay + 1);
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    pacer.join();
    return stamps;
}

void Report(benchmark::State& State, const TStamps& Stamps, int Delay)
{
    std::vector<double> intervals;
    for (std::size_t i = 1; i < Stamps.size(); ++i)
        intervals.push_back(
            std::chrono::duration<double, std::milli>(Stamps[i] - Stamps[i - 1]).count());
    std::sort(intervals.begin(), intervals.end());
    const double target = Delay + 1.0;
    const double mean = std::accumulate(intervals.begin(), intervals.end(), 0.0) /
                        static_cast<double>(intervals.size());
    const double p99 =
        intervals[static_cast<std::size_t>(0.99 * static_cast<double>(intervals.size() - 1))];
    State.counters["target_ms"] = target;
    State.counters["mean_ms"] = mean;
    State.counters["p99_ms"] = p99;
    State.counters["mean_off_ms"] = mean - target; // goal: within +-0.3
    State.counters["p99_off_ms"] = p99 - target;   // goal: within 2
}

template <TStamps (*Run)(int)> void BM_Pacing(benchmark::State& State)
{
    const int delay = static_cast<int>(State.range(0));
    TStamps stamps;
    for (auto _ : State) {
        const auto start = TClock::now();
        stamps = Run(delay);
        State.SetIterationTime(std::chrono::duration<double>(TClock::now() - start).count());
    }
    Report(State, stamps, delay);
}

// Each delay: the roller, then the ideal pacer right after it.
void Register()
{
    for (int delay : {0, 20, 50}) {
        for (auto [name, fn] : {std::pair{"BM_PacingRoller", &BM_Pacing<&RollerSteps>},
                                std::pair{"BM_PacingIdeal", &BM_Pacing<&IdealSteps>}})
            benchmark::RegisterBenchmark(name, fn)
                ->ArgName("SpinDelay")
                ->Arg(delay)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kSecond);
    }
}

const int Registered = (Register(), 0);

} // namespace
