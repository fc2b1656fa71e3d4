/*
 * Sends failure messages to a replaceable handler; with no handler it shows a message box in a GUI
 * application off the offscreen platform, and otherwise writes to stderr. A millisecond tick
 * counter runs from program start, and SetTickSource can swap it for another source.
 */
#include <QorWheel/SysUtils.h>

#include "UnqualifiedNames.h"

#include <QApplication>
#include <QMessageBox>

#include <atomic>
#include <cstdio>

namespace {

TExceptionHandler& Handler()
{
    static TExceptionHandler handler;
    return handler;
}

const auto TickEpoch = std::chrono::steady_clock::now();

std::uint32_t RealTicks()
{
    using namespace std::chrono;
    // Cut to 32 bits, so the count wraps after 2^32 ms, about 49.7 days.
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now() - TickEpoch).count());
}

std::atomic<TTickSource> CurrentTickSource{&RealTicks};

} // namespace

void SetExceptionHandler(TExceptionHandler NewHandler)
{
    Handler() = std::move(NewHandler);
}

std::string ExceptionMessage(std::exception_ptr Error)
{
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        // Anything not derived from std::exception gets this fixed text.
        return "Unknown failure";
    }
}

void HandleException(std::exception_ptr Error)
{
    const std::string message = ExceptionMessage(Error);
    if (Handler()) {
        Handler()(message);
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance()) &&
               QGuiApplication::platformName() != QLatin1String("offscreen")) {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                              QString::fromStdString(message));
    } else {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
}

std::uint32_t Qor::GetTickCount()
{
    return CurrentTickSource.load(std::memory_order_acquire)();
}

void Qor::SetTickSource(TTickSource Source)
{
    // A null source restores the real clock.
    CurrentTickSource.store(Source ? Source : &RealTicks, std::memory_order_release);
}

std::chrono::steady_clock::time_point Qor::TickTime(std::uint32_t Tick)
{
    using namespace std::chrono;
    const auto now = steady_clock::now();
    // Ticks from a substituted source have no link to clock time, so the result is one millisecond
    // from now.
    if (CurrentTickSource.load(std::memory_order_acquire) != &RealTicks)
        return now + milliseconds(1);
    const auto elapsed = duration_cast<milliseconds>(now - TickEpoch);
    // The unsigned difference keeps this right across a wrap: Tick 5 with elapsed 4294967295 gives
    // 6, so 6 ms ahead. A tick already past gives a negative value.
    const auto ahead =
        static_cast<std::int32_t>(Tick - static_cast<std::uint32_t>(elapsed.count()));
    return TickEpoch + elapsed + milliseconds(ahead);
}
