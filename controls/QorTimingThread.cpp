#include <QorWheel/QorTimingThread.h>

#include <QorWheel/QorRoller.h>
#include <QorWheel/QorWheelControl.h>
#include <QorWheel/SysUtils.h>

#include "SystemNames.h"

#include <algorithm>

TQorTimingThread* TimingThread = nullptr;
std::mutex TimingLock;

namespace {

struct TFields
{
    bool Spinning = false;
    std::int32_t SpinDelay = 0;
    std::uint32_t LastTick = 0;
};

} // namespace

TQorTimingThread::TQorTimingThread() = default;

TQorTimingThread::~TQorTimingThread()
{
    WaitFor();
    delete FControls.load(std::memory_order_acquire);
}

void TQorTimingThread::Register(TQorRoller* Control)
{
    Add({Control, Control, nullptr});
}

void TQorTimingThread::Register(TQorWheel* Control)
{
    Add({Control, nullptr, Control});
}

void TQorTimingThread::Add(const TEntry& Entry)
{
    if (!TimingThread) {
        TimingThread = new TQorTimingThread;
        TimingThread->Start();
        TimingThread->FControls.wait(nullptr, std::memory_order_acquire);
    }
    {
        std::lock_guard lock(TimingLock);
        TimingThread->FControls.load(std::memory_order_acquire)->push_back(Entry);
        TimingThread->FWakeRequested = true;
    }
    TimingThread->FWakeup.notify_one();
}

void TQorTimingThread::Unregister(TObject* Control)
{
    TQorTimingThread* ending = nullptr;
    {
        std::lock_guard lock(TimingLock);
        if (!TimingThread) return;
        TControlList& list = *TimingThread->FControls.load(std::memory_order_acquire);
        auto it = std::find_if(list.begin(), list.end(),
                               [Control](const TEntry& e) { return e.Control == Control; });
        if (it != list.end()) list.erase(it);
        if (list.empty()) {
            TimingThread->Terminate();
            ending = TimingThread;
            TimingThread = nullptr;
        }
    }
    // The thread needs neither the lock nor this thread to finish, so the wait is short; no
    // thread outlives the last control.
    delete ending;
}

void TQorTimingThread::Wake()
{
    if (!TimingThread) return;
    {
        std::lock_guard lock(TimingLock);
        TimingThread->FWakeRequested = true;
    }
    TimingThread->FWakeup.notify_one();
}

bool TQorTimingThread::IsRegistered(const TObject* Control)
{
    std::lock_guard lock(TimingLock);
    if (!TimingThread) return false;
    const TControlList& list = *TimingThread->FControls.load(std::memory_order_acquire);
    return std::any_of(list.begin(), list.end(),
                       [Control](const TEntry& e) { return e.Control == Control; });
}

int TQorTimingThread::RegisteredCount()
{
    std::lock_guard lock(TimingLock);
    if (!TimingThread) return 0;
    return static_cast<int>(TimingThread->FControls.load(std::memory_order_acquire)->size());
}

void TQorTimingThread::TerminatedSet()
{
    // Terminate is called with TimingLock held, so the sleeper cannot miss the flag.
    FWakeup.notify_all();
}

bool TQorTimingThread::Listed(const TEntry& Entry) const
{
    const TControlList& list = *FControls.load(std::memory_order_acquire);
    return std::find(list.begin(), list.end(), Entry) != list.end();
}

void TQorTimingThread::Execute()
{
    FControls.store(new TControlList, std::memory_order_release);
    FControls.notify_all();
    const TControlList& list = *FControls.load(std::memory_order_acquire);
    const auto readFields = [](const auto* Control) {
        return TFields{Control->FSpinning.load(std::memory_order_acquire),
                       Control->FSpinDelay.load(std::memory_order_relaxed),
                       Control->FLastTick.load(std::memory_order_relaxed)};
    };

    while (!Terminated()) {
        bool stepped = false;
        bool hasDue = false;
        std::uint32_t due = 0;
        std::uint32_t passStart = 0;
        {
            std::lock_guard lock(TimingLock);
            FWakeRequested = false;
            passStart = GetTickCount();
        }
        for (std::size_t i = 0; !Terminated(); ++i) {
            TEntry entry;
            std::uint32_t now = 0;
            TFields fields;
            {
                std::lock_guard lock(TimingLock);
                if (i >= list.size()) break;
                entry = list[i];
                now = GetTickCount();
                fields = entry.Roller ? readFields(entry.Roller) : readFields(entry.Wheel);
            }
            if (!fields.Spinning) continue;
            const auto elapsed = static_cast<std::int32_t>(now - fields.LastTick);
            if (elapsed > fields.SpinDelay) {
                Step(entry);
                stepped = true;
                continue;
            }
            // Not yet due: remember when the earliest waiting control will be.
            const std::uint32_t at =
                fields.LastTick + static_cast<std::uint32_t>(fields.SpinDelay) + 1;
            if (!hasDue || static_cast<std::int32_t>(at - passStart) <
                               static_cast<std::int32_t>(due - passStart))
                due = at;
            hasDue = true;
        }
        if (!stepped) Sleep(hasDue, due);
    }
}

void TQorTimingThread::Step(const TEntry& Entry)
{
    try {
        Synchronize([this, Entry] {
            {
                std::lock_guard lock(TimingLock);
                if (!Listed(Entry)) return; // destroyed, or unregistered, while the step waited
            }
            if (Entry.Roller)
                Entry.Roller->SpinStep();
            else
                Entry.Wheel->SpinStep();
        });
    } catch (...) {
        Queue([error = std::current_exception()] { HandleException(error); });
    }
    std::lock_guard lock(TimingLock);
    if (!Listed(Entry)) return;
    const std::uint32_t tick = GetTickCount();
    if (Entry.Roller)
        Entry.Roller->FLastTick.store(tick, std::memory_order_relaxed);
    else
        Entry.Wheel->FLastTick.store(tick, std::memory_order_relaxed);
}

void TQorTimingThread::Sleep(bool HasDue, std::uint32_t Due)
{
    // Nothing is due: sleep until the earliest control is, or until something changes.
    std::unique_lock lock(TimingLock);
    const auto woken = [this] { return FWakeRequested || Terminated(); };
    if (HasDue)
        FWakeup.wait_until(lock, TickTime(Due), woken);
    else
        FWakeup.wait(lock, woken);
}
