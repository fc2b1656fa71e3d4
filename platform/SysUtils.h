// Exceptions, the application-wide failure handler, and the millisecond tick count.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    std::string Message() const { return what(); }
};

// Receives every failure that escapes an event handler, on the UI thread.
using TExceptionHandler = std::function<void(const std::string& Message)>;

// Installs the handler; an empty one restores the default (a message box, or stderr without a GUI).
void SetExceptionHandler(TExceptionHandler Handler);
void HandleException(std::exception_ptr Error);
std::string ExceptionMessage(std::exception_ptr Error);

// Runs Fn and hands anything it throws to HandleException: the edge between Qt and our code.
template <typename Fn> void GuardEvent(Fn&& fn)
{
    try {
        fn();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

// Monotonic milliseconds that wrap around at 2^32, like the system tick count.
std::uint32_t GetTickCount();

// Replaces the tick source (tests use a fake clock); nullptr restores the real one.
using TTickSource = std::uint32_t (*)();
void SetTickSource(TTickSource Source);

// The steady-clock moment at which GetTickCount() reaches Tick; with a fake source, a
// millisecond from now, so that a sleeper looks again soon.
std::chrono::steady_clock::time_point TickTime(std::uint32_t Tick);
