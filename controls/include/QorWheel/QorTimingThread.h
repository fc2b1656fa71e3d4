// The one background thread that paces the animation of every registered control.
#pragma once

#include <QorWheel/Classes.h>
#include <QorWheel/QorWheelExport.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class TQorRoller;
class TQorWheel;

class QORWHEEL_EXPORT TQorTimingThread final : public TThread
{
public:
    TQorTimingThread();
    ~TQorTimingThread() override;

    // The registration protocol of the controls' constructors and destructors (UI thread).
    static void Register(TQorRoller* Control);
    static void Register(TQorWheel* Control);
    static void Unregister(TObject* Control);
    // A registered control started spinning or changed its delay: look at the list again.
    static void Wake();

    static bool IsRegistered(const TObject* Control);
    static int RegisteredCount();

protected:
    void Execute() override;
    void TerminatedSet() override;

private:
    struct TEntry
    {
        TObject* Control = nullptr;
        TQorRoller* Roller = nullptr;
        TQorWheel* Wheel = nullptr;
        friend bool operator==(const TEntry&, const TEntry&) = default;
    };
    using TControlList = std::vector<TEntry>;

    static void Add(const TEntry& Entry);
    bool Listed(const TEntry& Entry) const;
    void Step(const TEntry& Entry);
    void Sleep(bool HasDue, std::uint32_t Due);

    std::atomic<TControlList*> FControls{nullptr};
    std::condition_variable FWakeup;
    bool FWakeRequested = false;
};

// The current timing thread, nullptr when no control is registered. UI thread only.
extern QORWHEEL_EXPORT TQorTimingThread* TimingThread;
// Guards the thread's list and the thread's writes of FLastTick.
extern QORWHEEL_EXPORT std::mutex TimingLock;
