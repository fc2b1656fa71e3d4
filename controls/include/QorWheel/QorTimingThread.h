// The one background thread that paces the animation of every registered control.
#pragma once

#include <QorWheel/Classes.h>
#include <QorWheel/QorWheelExport.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// What the timing thread knows of a control that it paces. The thread reads the first three
// from its own side, under TimingLock, while the UI thread may write them: they stand on
// atomics. SpinStep runs on the UI thread only.
class QORWHEEL_EXPORT IQorAnimated
{
public:
    virtual bool IsAnimating() const = 0;
    // Milliseconds that must pass, strictly more, between two steps.
    virtual int StepDelay() const = 0;
    virtual std::uint32_t LastStepTick() const = 0;
    virtual void SetLastStepTick(std::uint32_t Tick) = 0;
    virtual void SpinStep() = 0;

protected:
    ~IQorAnimated() = default;
};

class QORWHEEL_EXPORT TQorTimingThread final : public TThread
{
public:
    TQorTimingThread();
    ~TQorTimingThread() override;

    // The registration protocol of the controls' constructors and destructors (UI thread).
    static void Register(IQorAnimated* Control);
    static void Unregister(IQorAnimated* Control);
    // A registered control started spinning or changed its delay: look at the list again.
    static void Wake();

    static bool IsRegistered(const IQorAnimated* Control);
    static int RegisteredCount();

protected:
    void Execute() override;
    void TerminatedSet() override;

private:
    struct TEntry
    {
        IQorAnimated* Control = nullptr;
        // Tells a control apart from a later one that the allocator put at the same address.
        std::uint64_t Serial = 0;
        friend bool operator==(const TEntry&, const TEntry&) = default;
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

// The current timing thread, nullptr when no control is registered. UI thread only.
extern QORWHEEL_EXPORT TQorTimingThread* TimingThread;
// Guards the thread's list and the thread's writes of FLastTick.
extern QORWHEEL_EXPORT std::mutex TimingLock;
