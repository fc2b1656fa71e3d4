// Exceptions, the application-wide failure handler, and the millisecond tick count.
#pragma once

#include <QorWheel/QorWheelExport.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

/// Names that a Windows program's own headers also declare live in this namespace; the
/// layer's and the unit's sources bring them in by their plain names.
namespace Qor {

/// The base of every failure that the layer and the controls raise, with its message.
class QORWHEEL_EXPORT Exception : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    /// The message, as what() gives it.
    std::string Message() const { return what(); }
};

/// Monotonic milliseconds that wrap around at 2^32, like the system tick count.
QORWHEEL_EXPORT std::uint32_t GetTickCount();

/// A source of millisecond ticks, in place of the system's.
using TTickSource = std::uint32_t (*)();
/// Replaces the tick source (tests use a fake clock); nullptr restores the real one.
QORWHEEL_EXPORT void SetTickSource(TTickSource Source);

/// The steady-clock moment at which GetTickCount() reaches Tick; with a fake source, a
/// millisecond from now, so that a sleeper looks again soon.
QORWHEEL_EXPORT std::chrono::steady_clock::time_point TickTime(std::uint32_t Tick);

} // namespace Qor

/// Receives every failure that escapes an event handler, on the UI thread.
using TExceptionHandler = std::function<void(const std::string& Message)>;

/// Installs the handler; an empty one restores the default (a message box, or stderr without a
/// GUI).
QORWHEEL_EXPORT void SetExceptionHandler(TExceptionHandler Handler);
/// Hands Error's message to the installed handler (or the default one).
QORWHEEL_EXPORT void HandleException(std::exception_ptr Error);
/// The message of Error: a standard exception's what(), or "Unknown failure" for anything
/// else.
QORWHEEL_EXPORT std::string ExceptionMessage(std::exception_ptr Error);

/// Runs Fn and hands anything it throws to HandleException: the edge between Qt and our code.
template <typename Fn> void GuardEvent(Fn&& fn)
{
    try {
        fn();
    } catch (...) {
        HandleException(std::current_exception());
    }
}
