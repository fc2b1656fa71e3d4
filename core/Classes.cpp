/*
 * Lets components own one another, and lets worker threads hand work to the UI thread. A component
 * joins its owner's list when it is made and leaves it when it is freed; an owner frees what it
 * owns first. Synchronize and Queue put requests on one queue shared by all threads, guarded by
 * SyncMutex. A dispatcher object on the UI thread drains that queue, runs each request and wakes
 * the threads that wait. Start must run on the UI thread before any worker posts, because that is
 * where it makes the dispatcher.
 */
#include <QorWheel/Classes.h>

#include <QorWheel/SysUtils.h>

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

// ---- TComponent ----------------------------------------------------------------------------

namespace {
// Scopes nest; each thread makes its own components.
thread_local int DesigningScopes = 0;
thread_local int DeferredFreeScopes = 0;
} // namespace

TDesigningScope::TDesigningScope()
{
    ++DesigningScopes;
}

TDesigningScope::~TDesigningScope()
{
    --DesigningScopes;
}

bool TDesigningScope::Active()
{
    return DesigningScopes > 0;
}

TDeferredFree::TDeferredFree()
{
    ++DeferredFreeScopes;
}

TDeferredFree::~TDeferredFree()
{
    --DeferredFreeScopes;
}

bool TDeferredFree::Active()
{
    return DeferredFreeScopes > 0;
}

// The design state comes from an open TDesigningScope on this thread or from the owner; the owner
// gets the component at the end of its list.
TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner)
{
    if (TDesigningScope::Active()) FComponentState.Include(csDesigning);
    if (FOwner) {
        FOwner->FComponents.push_back(this);
        if (FOwner->FComponentState.Contains(csDesigning)) FComponentState.Include(csDesigning);
    }
}

TComponent::~TComponent()
{
    // Marked before the owned components go, so that their destructors can see that the owner is
    // going.
    FComponentState.Include(csDestroying);
    DestroyComponents();
    if (FOwner) {
        auto& list = FOwner->FComponents;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void TComponent::SetDesigning(bool Value)
{
    if (Value)
        FComponentState.Include(csDesigning);
    else
        FComponentState.Exclude(csDesigning);
}

void TComponent::Loaded()
{
    FComponentState.Exclude(csLoading);
}

void TComponent::DestroyComponents()
{
    // All of them are marked before any is freed, so each later one already counts as going. Each
    // leaves the list before its delete, so the erase in its destructor finds nothing.
    for (TComponent* c : FComponents)
        c->FComponentState.Include(csDestroying);
    while (!FComponents.empty()) {
        TComponent* last = FComponents.back();
        FComponents.pop_back();
        delete last;
    }
}

TNonVisualComponent::TNonVisualComponent(TComponent* AOwner) : TComponent(AOwner)
{
}

TNonVisualComponent::~TNonVisualComponent()
{
    IncludeState(csDestroying);
    DestroyComponents();
}

// ---- Hand-over to the UI thread ------------------------------------------------------------
// The hand-over runs on std primitives rather than Qt's, so that thread checkers can see it.

namespace {

// Waited decides where a failure goes. Done and Cancelled are read and written only under
// SyncMutex.
struct TSyncRequest
{
    std::function<void()> Method;
    std::exception_ptr Error;
    bool Waited = false;
    bool Done = false;
    bool Cancelled = false;
};

std::mutex SyncMutex;
std::condition_variable SyncDone;
std::deque<std::shared_ptr<TSyncRequest>> SyncQueue;

class TSyncDispatcher : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void Drain();
};

void TSyncDispatcher::Drain()
{
    for (;;) {
        std::shared_ptr<TSyncRequest> request;
        {
            std::lock_guard lock(SyncMutex);
            if (SyncQueue.empty()) return;
            request = std::move(SyncQueue.front());
            SyncQueue.pop_front();
            // Its waiter has given up after Terminate.
            if (request->Cancelled) continue;
        }
        try {
            request->Method();
        } catch (...) {
            // A waiting thread rethrows the failure; a queued call has no one to hand it to.
            if (request->Waited)
                request->Error = std::current_exception();
            else
                HandleException(std::current_exception());
        }
        {
            // Set under the lock, so a waiter cannot test Done and then sleep through the notify.
            std::lock_guard lock(SyncMutex);
            request->Done = true;
        }
        SyncDone.notify_all();
    }
}

QPointer<TSyncDispatcher> Dispatcher;
// Posting threads read only this atomic; only EnsureDispatcher touches the QPointer.
std::atomic<TSyncDispatcher*> DispatcherRaw{nullptr};

// Made on the UI thread before any thread can need it; dies with the application.
void EnsureDispatcher()
{
    if (Dispatcher) return;
    auto* d = new TSyncDispatcher;
    d->moveToThread(QCoreApplication::instance()->thread());
    d->setParent(QCoreApplication::instance());
    Dispatcher = d;
    DispatcherRaw.store(d, std::memory_order_release);
    QObject::connect(d, &QObject::destroyed, [] { DispatcherRaw.store(nullptr); });
}

void Post(const std::shared_ptr<TSyncRequest>& Request)
{
    {
        std::lock_guard lock(SyncMutex);
        SyncQueue.push_back(Request);
    }
    // With no dispatcher yet, the request stays queued until some later Drain.
    if (auto* d = DispatcherRaw.load(std::memory_order_acquire))
        QMetaObject::invokeMethod(d, "Drain", Qt::QueuedConnection);
}

} // namespace

// ---- TThread -------------------------------------------------------------------------------

TThread::TThread() = default;

TThread::~TThread()
{
    // Execute runs on this object, so a running thread is stopped and joined before the object
    // goes.
    if (FThread.joinable()) {
        Terminate();
        FThread.join();
    }
}

bool TThread::IsMainThread()
{
    auto* app = QCoreApplication::instance();
    // Without an application every thread counts as the main one, and Synchronize calls directly.
    return !app || QThread::currentThread() == app->thread();
}

void TThread::Start()
{
    // Made here, on the calling thread, before the worker exists.
    EnsureDispatcher();
    FThread = std::thread([this] { Execute(); });
}

void TThread::Terminate()
{
    FTerminated.store(true, std::memory_order_release);
    {
        std::lock_guard lock(SyncMutex); // no waiter misses the flag
    }
    SyncDone.notify_all();
    TerminatedSet();
}

void TThread::WaitFor()
{
    if (FThread.joinable()) FThread.join();
}

void TThread::Synchronize(std::function<void()> Method)
{
    if (IsMainThread()) {
        Method();
        return;
    }
    auto request = std::make_shared<TSyncRequest>();
    request->Method = std::move(Method);
    request->Waited = true;
    // A terminated thread drops Method without running it.
    if (Terminated()) return;
    Post(request);
    std::unique_lock lock(SyncMutex);
    SyncDone.wait(lock, [&] { return request->Done || Terminated(); });
    // Terminate woke the waiter first. Cancelled is set while the lock is still held, so Drain
    // skips a request it has not taken yet. A request already running finishes with no one reading
    // its result.
    if (!request->Done) {
        request->Cancelled = true;
        return;
    }
    // Taken out under the lock: from here on the failure lives in this thread only, however
    // late the UI thread lets go of the request.
    const std::exception_ptr error = std::exchange(request->Error, nullptr);
    lock.unlock();
    if (error) std::rethrow_exception(error);
}

void TThread::Queue(std::function<void()> Method)
{
    // No wait here: a failure goes to HandleException, and the call is posted even after
    // Terminate.
    auto request = std::make_shared<TSyncRequest>();
    request->Method = std::move(Method);
    Post(request);
}

#include "Classes.moc"
