// Components with owners, and threads that hand work to the UI thread.
#pragma once

#include <QorWheel/QorWheelExport.h>

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TComponentStateItem : std::uint8_t {
    csLoading = 1,
    csReading = 2,
    csDesigning = 4,
    csDestroying = 8,
};

class QORWHEEL_EXPORT TComponentState
{
public:
    bool Contains(TComponentStateItem Item) const { return (FBits & Item) != 0; }
    void Include(TComponentStateItem Item) { FBits |= Item; }
    void Exclude(TComponentStateItem Item) { FBits &= static_cast<std::uint8_t>(~Item); }
    bool Empty() const { return FBits == 0; }

private:
    std::uint8_t FBits = 0;
};

// An object with an owner. An owner destroys what it owns, last created first.
class QORWHEEL_EXPORT TComponent
{
public:
    explicit TComponent(TComponent* AOwner);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const { return FComponents.at(Index); }

    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value) { FName = Value; }

    TComponentState ComponentState() const { return FComponentState; }
    // Components created by a designing owner are designed too.
    void SetDesigning(bool Value);
    void IncludeState(TComponentStateItem Item) { FComponentState.Include(Item); }
    void ExcludeState(TComponentStateItem Item) { FComponentState.Exclude(Item); }

    // Called once a stored description has been read; ends the loading state.
    virtual void Loaded();
    // A component stored inside one that is no control joins it here (an item its menu).
    virtual void SetParentComponent(TComponent* Value) { (void)Value; }

    // Frees the owned components, last created first. The most basic destructor of each
    // component class calls it, while the object is still whole enough to be a parent.
    void DestroyComponents();

private:
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::string FName;
    TComponentState FComponentState;
};

// While one lives, every component made on this thread is born designing, before any of its
// constructors can act on it: a form designer makes its controls inside one, so that none of
// them ever registers for animation.
class QORWHEEL_EXPORT TDesigningScope
{
public:
    TDesigningScope();
    ~TDesigningScope();
    TDesigningScope(const TDesigningScope&) = delete;
    TDesigningScope& operator=(const TDesigningScope&) = delete;

    static bool Active();
};

// A plain component with no window, for dialogs and other helpers.
class QORWHEEL_EXPORT TNonVisualComponent : public QObject, public TComponent
{
    Q_OBJECT
public:
    explicit TNonVisualComponent(TComponent* AOwner);
    ~TNonVisualComponent() override;
};

// A thread with a body, a stop flag and a way to run work on the UI thread.
class QORWHEEL_EXPORT TThread
{
public:
    TThread();
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    void Start();
    // Asks the body to stop; a Synchronize that is waiting returns at once without running.
    void Terminate();
    bool Terminated() const { return FTerminated.load(std::memory_order_acquire); }
    void WaitFor();

    static bool IsMainThread();

protected:
    virtual void Execute() = 0;
    // Called by Terminate after the flag is set, so a sleeping body can be woken.
    virtual void TerminatedSet() {}

    // Runs Method on the UI thread and waits for it; raises here whatever it raised.
    void Synchronize(std::function<void()> Method);
    // Runs Method on the UI thread later, without waiting; failures go to HandleException.
    static void Queue(std::function<void()> Method);

private:
    std::thread FThread;
    std::atomic<bool> FTerminated{false};
};
