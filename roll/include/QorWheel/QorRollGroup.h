// Rolls of several numbers on one clock, so that counters set together move as one.
#pragma once

#include <QorWheel/QorWheelRollExport.h>

#include <QtCore/QList>
#include <QtCore/QObject>

#include <memory>

class QorRollController;

/// Runs the rolls of its members on one clock: the rolls that start in the same turn of the
/// event loop (before the clock next moves) make one group roll, which lasts the longest of
/// their durations and starts and ends every member's roll in the same frame. Each member keeps
/// its own easing curve and stagger, stretched to the group roll, so that members with the same
/// curve show the same progress at every frame whatever their durations.
///
/// A member that is given a new value during a group roll takes over from what it shows, as on
/// its own, and joins the group roll that starts in that turn with the others that changed; the
/// members that did not change end as they were going to. A member that may not move (reduced
/// motion, hidden, not animated) settles at once, as on its own.
///
/// A member rolling on its own when it is added finishes that roll on its own clock. A member
/// removed mid-roll, or whose group is deleted, finishes its roll on its own clock from where
/// it is. Deleting a member or the group is safe at any time, from a handler of a member's
/// signal too. A controller belongs to one group at most.
class QORWHEELROLL_EXPORT QorRollGroup : public QObject
{
    Q_OBJECT

public:
    /// An empty group.
    explicit QorRollGroup(QObject* parent = nullptr);
    /// Every member finishes a roll under way on its own clock.
    ~QorRollGroup() override;

    /// Adds controller, taking it from the group it was in; null or a member already does
    /// nothing.
    void addMember(QorRollController* controller);
    /// Lets controller roll on its own again; one that is no member does nothing.
    void removeMember(QorRollController* controller);
    /// The members, in the order they were added.
    QList<QorRollController*> members() const;

Q_SIGNALS:
    /// A member was added, removed, taken by another group or deleted.
    void membersChanged();

private:
    friend class QorRollController;
    // A member's roll starts or restarts on the group's clock, with its own duration in ms.
    void join(QorRollController* controller, int duration);
    // A member's roll ended early (settled at once): it leaves its group roll.
    void leave(QorRollController* controller);
    // A member being deleted: forgotten without a word to it.
    void forget(QorRollController* controller);

    class Private;
    std::unique_ptr<Private> const d;
};
