// Waiting in benchmarks: on the event loop itself, never in QTest::qWait's 10 ms naps.
#pragma once

#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <functional>

namespace Bench {

// Runs the event loop until Done holds (looked at every millisecond) or Ms have passed.
inline bool RunUntil(const std::function<bool()>& Done, int Ms)
{
    if (Done()) return true;
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (Done()) loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(Ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return Done();
}

// Runs the event loop for Ms milliseconds.
inline void RunFor(int Ms)
{
    QEventLoop loop;
    QTimer::singleShot(Ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Shows Window and waits until the window system shows it, and then a little more for the
// first paints.
inline bool Show(QWidget& Window)
{
    Window.show();
    const bool shown = RunUntil(
        [&Window] { return Window.windowHandle() && Window.windowHandle()->isExposed(); }, 5000);
    RunFor(50);
    return shown;
}

// CPU seconds (user and system) that this process has used so far.
inline double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Wall-clock time and this thread's CPU time, side by side: on a busy machine the CPU time of
// an in-process cost is the steadier figure; under X the wall time also holds the server's.
struct TStamp
{
    std::chrono::steady_clock::time_point Wall;
    double Cpu; // seconds

    static TStamp Now()
    {
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        return {std::chrono::steady_clock::now(), cpu.tv_sec + cpu.tv_nsec / 1e9};
    }
};

// Sums of wall-clock and CPU time over the turns of one side of a comparison.
struct TTotal
{
    double Wall = 0, Cpu = 0;
    void Add(const TStamp& From, const TStamp& To)
    {
        Wall += std::chrono::duration<double>(To.Wall - From.Wall).count();
        Cpu += To.Cpu - From.Cpu;
    }
};

} // namespace Bench
