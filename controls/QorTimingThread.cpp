#include <QorWheel/QorTimingThread.h>

#include <QorWheel/SysUtils.h>

#include "UnqualifiedNames.h"

#include <algorithm>

TQorTimingThread* TimingThread = nullptr;
std::mutex TimingLock;

namespace {
std::uint64_t ThreadSerials = 0; // UI thread only
} // namespace

TQorTimingThread::TQorTimingThread() : FSerial(++ThreadSerials)
{
}

TQorTimingThread::~TQorTimingThread()
{
    WaitFor();
    delete FControls.load(std::memory_order_acquire);
}

void TQorTimingThread::Register(IQorAnimated* Control)
{
    if (!TimingThread) {
        TimingThread = new TQorTimingThread;
        TimingThread->Start();
        TimingThread->FControls.wait(nullptr, std::memory_order_acquire);
    }
    {
        std::lock_guard lock(TimingLock);
        TimingThread->FControls.load(std::memory_order_acquire)
            ->push_back({Control, TimingThread->FNextSerial++, Control->AnimationState()});
        TimingThread->FWakeRequested = true;
    }
    TimingThread->FWakeup.notify_one();
}

void TQorTimingThread::Unregister(IQorAnimated* Control)
{
    TQorTimingThread* ending = nullptr;
    {
        std::lock_guard lock(TimingLock);
        if (!TimingThread) return;
        TControlList& list = *TimingThread->FControls.load(std::memory_order_acquire);
        auto it = std::find_if(list.begin(), list.end(),
                               [Control](const TEntry& e) { return e.Control == Control; });
        if (it != list.end()) {
            list.erase(it);
            ++TimingThread->FRemovals;
        }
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

bool TQorTimingThread::IsRegistered(const IQorAnimated* Control)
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
    TControlList due;
    std::uint64_t removals = 0;

    while (!Terminated()) {
        bool hasDue = false;
        std::uint32_t earliest = 0;
        due.clear();
        {
            std::lock_guard lock(TimingLock);
            FWakeRequested = false;
            removals = FRemovals;
            // One reading for the whole pass, which hands its due controls over together.
            const std::uint32_t now = GetTickCount();
            for (const TEntry& entry : list) {
                const IQorAnimated::TState& state = entry.State;
                if (!state.Spinning->load(std::memory_order_acquire)) continue;
                const std::uint32_t last = state.LastTick->load(std::memory_order_relaxed);
                const std::int32_t delay = state.Delay->load(std::memory_order_relaxed);
                if (static_cast<std::int32_t>(now - last) > delay) {
                    due.push_back(entry);
                    continue;
                }
                // Not yet due: remember when the earliest waiting control will be.
                const std::uint32_t at = last + static_cast<std::uint32_t>(delay) + 1;
                if (!hasDue ||
                    static_cast<std::int32_t>(at - now) < static_cast<std::int32_t>(earliest - now))
                    earliest = at;
                hasDue = true;
            }
        }
        if (due.empty())
            Sleep(hasDue, earliest);
        else
            StepAll(due, removals);
    }
}

void TQorTimingThread::StepAll(const TControlList& Due, std::uint64_t Removals)
{
    // One hand-over for the whole pass: each control is stepped in list order and its tick
    // recorded right after its own step. A step may free a control later in the batch, or
    // fail; neither stops the others. The batch carries its own copy of the list, because a
    // step that frees the last control ends this thread while the batch still runs.
    Synchronize([Due, Removals, serial = FSerial] {
        const auto current = [serial]() -> TQorTimingThread* {
            return TimingThread && TimingThread->FSerial == serial ? TimingThread : nullptr;
        };
        for (const TEntry& entry : Due) {
            TQorTimingThread* thread = current();
            if (!thread) return;
            {
                std::lock_guard lock(TimingLock);
                if (thread->FRemovals != Removals && !thread->Listed(entry)) continue;
            }
            GuardEvent([&entry] { entry.Control->SpinStep(); });
            thread = current();
            if (!thread) return;
            std::lock_guard lock(TimingLock);
            if (thread->FRemovals == Removals || thread->Listed(entry))
                entry.Control->SetLastStepTick(GetTickCount());
        }
    });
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
