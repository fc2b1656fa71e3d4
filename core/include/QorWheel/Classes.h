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

/// The sender of every event: the control (or component) that fires it.
using TObject = QObject;
/// An event with nothing to tell but who fired it (OnStop, OnChange, OnEnter, ...). Events are
/// called only when set; an empty handler is no handler.
using TNotifyEvent = std::function<void(TObject* Sender)>;

/// What a component is going through, as TComponent::ComponentState() reports it.
enum TComponentStateItem : std::uint8_t {
    csLoading = 1,    ///< Its stored description is being read; Loaded() ends it.
    csReading = 2,    ///< Its stored values are being written to it.
    csDesigning = 4,  ///< It is being designed: no animation, a new value shows at once.
    csDestroying = 8, ///< It is being destroyed.
};

/// A set of TComponentStateItem.
class QORWHEEL_EXPORT TComponentState
{
public:
    /// Whether Item is in the set.
    bool Contains(TComponentStateItem Item) const { return (FBits & Item) != 0; }
    /// Adds Item.
    void Include(TComponentStateItem Item) { FBits |= Item; }
    /// Removes Item.
    void Exclude(TComponentStateItem Item) { FBits &= static_cast<std::uint8_t>(~Item); }
    /// Whether the set is empty.
    bool Empty() const { return FBits == 0; }

private:
    std::uint8_t FBits = 0;
};

/// An object with an owner. An owner destroys what it owns, last created first.
class QORWHEEL_EXPORT TComponent
{
public:
    /// Joins AOwner's components, if there is an owner; a designing owner makes it designed.
    explicit TComponent(TComponent* AOwner);
    /// Frees what it owns, then leaves its owner's list.
    virtual ~TComponent();
    /// Not copyable: an owner holds its components by address.
    TComponent(const TComponent&) = delete;
    /// Not assignable.
    TComponent& operator=(const TComponent&) = delete;

    /// The owner, which frees this component; nullptr when it has none.
    TComponent* Owner() const { return FOwner; }
    /// How many components this one owns.
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    /// The owned component at Index, in the order of creation.
    TComponent* Components(int Index) const { return FComponents.at(Index); }

    /// The name under which a stored description knows it; empty by default.
    const std::string& Name() const { return FName; }
    /// Sets Name.
    void SetName(const std::string& Value) { FName = Value; }

    /// What the component is going through (loading, being designed, ...).
    TComponentState ComponentState() const { return FComponentState; }
    /// Components created by a designing owner are designed too.
    void SetDesigning(bool Value);
    /// Adds Item to ComponentState().
    void IncludeState(TComponentStateItem Item) { FComponentState.Include(Item); }
    /// Removes Item from ComponentState().
    void ExcludeState(TComponentStateItem Item) { FComponentState.Exclude(Item); }

    /// Called once a stored description has been read; ends the loading state.
    virtual void Loaded();
    /// A component stored inside one that is no control joins it here (an item its menu).
    virtual void SetParentComponent(TComponent* Value) { (void)Value; }

    /// Frees the owned components, last created first. The most basic destructor of each
    /// component class calls it, while the object is still whole enough to be a parent.
    void DestroyComponents();

    /// Whether this component drives the controls that it owns: it paces their animation, and
    /// takes the mouse of those that it parents, as a wheel does for its rollers.
    bool DrivesOwned() const { return FDrivesOwned; }
    /// Whether the owner drives this component (see DrivesOwned()): it is then neither paced
    /// on its own nor takes input of its own.
    bool OwnerDrives() const { return FOwner && FOwner->FDrivesOwned; }

protected:
    /// Declares DrivesOwned(); an owner sets it before it makes the components that it drives.
    void SetDrivesOwned(bool Value) { FDrivesOwned = Value; }

private:
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::string FName;
    TComponentState FComponentState;
    bool FDrivesOwned = false;
};

/// While one lives on the UI thread, a control that is freed waits for the event loop (see
/// TCustomControl's operator delete): Qt's paint cycle, which opens one around every paint of a
/// control, cannot survive a widget freed inside it. Scopes nest.
class QORWHEEL_EXPORT TDeferredFree
{
public:
    /// Opens the scope on this thread.
    TDeferredFree();
    /// Closes it; controls freed from now on go at once again, unless an outer scope lives.
    ~TDeferredFree();
    TDeferredFree(const TDeferredFree&) = delete;
    TDeferredFree& operator=(const TDeferredFree&) = delete;

    /// Whether a scope lives on this thread.
    static bool Active();
};

/// While one lives, every component made on this thread is born designing, before any of its
/// constructors can act on it: a form designer makes its controls inside one, so that none of
/// them ever registers for animation. Scopes nest; other threads are not affected.
class QORWHEEL_EXPORT TDesigningScope
{
public:
    /// Opens the scope on this thread.
    TDesigningScope();
    /// Closes it; components made from now on are ordinary again, unless an outer scope lives.
    ~TDesigningScope();
    TDesigningScope(const TDesigningScope&) = delete;
    TDesigningScope& operator=(const TDesigningScope&) = delete;

    /// Whether a scope lives on this thread.
    static bool Active();
};

/// A plain component with no window, for dialogs and other helpers.
class QORWHEEL_EXPORT TNonVisualComponent : public QObject, public TComponent
{
    Q_OBJECT
public:
    /// Owned by AOwner, which frees it.
    explicit TNonVisualComponent(TComponent* AOwner);
    /// Frees what it owns.
    ~TNonVisualComponent() override;
};

/// A thread with a body, a stop flag and a way to run work on the UI thread.
class QORWHEEL_EXPORT TThread
{
public:
    /// Made without running; Start() runs the body.
    TThread();
    /// The thread must have ended, or be waited for (WaitFor) by the descendant's destructor.
    virtual ~TThread();
    /// Not copyable.
    TThread(const TThread&) = delete;
    /// Not assignable.
    TThread& operator=(const TThread&) = delete;

    /// Runs Execute() on a new thread.
    void Start();
    /// Asks the body to stop; a Synchronize that is waiting returns at once without running.
    void Terminate();
    /// Whether Terminate() has been called.
    bool Terminated() const { return FTerminated.load(std::memory_order_acquire); }
    /// Waits until the body has returned; returns at once if it never ran.
    void WaitFor();

    /// Whether the caller runs on the UI thread.
    static bool IsMainThread();

protected:
    /// The body, run on the thread; it should return soon after Terminated() turns true.
    virtual void Execute() = 0;
    /// Called by Terminate after the flag is set, so a sleeping body can be woken.
    virtual void TerminatedSet() {}

    /// Runs Method on the UI thread and waits for it; raises here whatever it raised.
    void Synchronize(std::function<void()> Method);
    /// Runs Method on the UI thread later, without waiting; failures go to HandleException.
    static void Queue(std::function<void()> Method);

private:
    std::thread FThread;
    std::atomic<bool> FTerminated{false};
};
