// The one background thread that paces the animation of every registered control.
#pragma once

#include <QorWheel/Classes.h>
#include <QorWheel/QorWheelExport.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

/// What the timing thread knows of a control that it paces.
///
/// The thread reads the control's spinning flag, delay and last tick itself, from its own side
/// and under TimingLock, through the atomics that AnimationState() points at, while the UI
/// thread may write them; it writes the tick through SetLastStepTick and has SpinStep run on the
/// UI thread.
class QORWHEEL_EXPORT IQorAnimated
{
public:
    /// Records the tick of a step; the thread calls it after each step, under TimingLock.
    virtual void SetLastStepTick(std::uint32_t Tick) = 0;
    /// One step of the animation, on the UI thread.
    virtual void SpinStep() = 0;

    /// Where the thread reads the control's state itself, with no virtual call: a control is
    /// still being built when it registers, and already being torn down when it unregisters.
    struct TState
    {
        /// Whether the control wants steps now: only a spinning control is stepped.
        const std::atomic<bool>* Spinning = nullptr;
        /// Milliseconds that must pass, strictly more, between two steps.
        const std::atomic<std::int32_t>* Delay = nullptr;
        /// The tick of the last step, or of the start of the spin.
        const std::atomic<std::uint32_t>* LastTick = nullptr;
    };
    /// The control's state, asked once, when it registers (UI thread).
    virtual TState AnimationState() const = 0;

protected:
    /// Not deleted through the interface: the control's own destructor unregisters it.
    ~IQorAnimated() = default;
};

/// The one background thread that paces the animation of every registered control.
///
/// Standalone rollers and all wheels register as the last step of their construction (unless
/// they are designed; a wheel's own rollers never do) and unregister in their destructors. The
/// first registration starts the thread, the one that empties its list ends it. The thread
/// hands each spinning control whose delay has passed its SpinStep, on the UI thread, and
/// records the tick after the step; it sleeps while nothing is due.
class QORWHEEL_EXPORT TQorTimingThread final : public TThread
{
public:
    /// Made by the first Register; not started yet.
    TQorTimingThread();
    /// Waits for the body to end; Unregister frees the thread it has terminated.
    ~TQorTimingThread() override;

    /// Adds Control to the list, starting the thread first if there is none; returns once the
    /// thread's list holds it. UI thread only.
    static void Register(IQorAnimated* Control);
    /// Removes Control from the list (one not in it is left alone); the last one out ends the
    /// thread and clears TimingThread. UI thread only. A step that waited for Control does not
    /// run once it is gone.
    static void Unregister(IQorAnimated* Control);
    /// A registered control started spinning or changed its delay: look at the list again.
    static void Wake();

    /// Whether Control is in the list of the current thread.
    static bool IsRegistered(const IQorAnimated* Control);
    /// How many controls are in the list; 0 when there is no thread.
    static int RegisteredCount();

protected:
    /// The loop: steps every due control, in list order, in one hand-over per pass, and
    /// sleeps until the earliest waiting control is due or something changes.
    void Execute() override;
    /// Wakes the sleeping loop, so that it sees the stop flag.
    void TerminatedSet() override;

private:
    struct TEntry
    {
        IQorAnimated* Control = nullptr;
        // Tells a control apart from a later one that the allocator put at the same address.
        std::uint64_t Serial = 0;
        IQorAnimated::TState State;
        friend bool operator==(const TEntry& A, const TEntry& B)
        {
            return A.Control == B.Control && A.Serial == B.Serial;
        }
    };
    using TControlList = std::vector<TEntry>;

    bool Listed(const TEntry& Entry) const;
    // Removals: FRemovals when Due was read; the list has not shrunk while it is unchanged.
    void StepAll(const TControlList& Due, std::uint64_t Removals);
    void Sleep(bool HasDue, std::uint32_t Due);

    // Tells this thread apart from a later one at the same address. UI thread only.
    const std::uint64_t FSerial;
    std::atomic<TControlList*> FControls{nullptr};
    std::uint64_t FNextSerial = 1;
    // Counts unregistrations, so that a batch of steps sees cheaply that none left the list.
    std::uint64_t FRemovals = 0;
    std::condition_variable FWakeup;
    bool FWakeRequested = false;
};

/// The current timing thread, nullptr when no control is registered. UI thread only.
extern QORWHEEL_EXPORT TQorTimingThread* TimingThread;
/// Guards the thread's list and the thread's writes of the controls' last ticks.
extern QORWHEEL_EXPORT std::mutex TimingLock;
