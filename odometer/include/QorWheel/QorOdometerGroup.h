// Odometers that roll together: a dashboard's counters set at once move as one.
#pragma once

#include <QorWheel/QorWheelExport.h>

#include <QtCore/QList>
#include <QtCore/QObject>

#include <memory>

class QorOdometer;

/// Odometers whose rolls start and end together, on one clock.
///
/// The values that its odometers are given in the same turn of the event loop (in one handler,
/// say) roll together: the roll lasts the longest of their durations, and every odometer starts
/// and ends in the same frame; each keeps its own easing curve and stagger, stretched to that
/// duration. An odometer given a new value mid-roll takes over from what it shows, as on its
/// own, and rolls with the others that changed in that turn, while the rest end as they were
/// going to. Reduced motion, a hidden odometer and one that is not animated show a new value at
/// once, as ever.
///
/// \code
/// auto* dashboard = new QorOdometerGroup(window);
/// dashboard->addOdometer(speed);
/// dashboard->addOdometer(distance);
/// speed->setValue(88);       // a short roll...
/// distance->setValue(1021);  // ...and a long one: both end in the same frame
/// \endcode
///
/// An odometer belongs to one group at most. One that is rolling on its own when added finishes
/// that roll on its own; one removed mid-roll, or whose group is deleted, finishes its roll on
/// its own from where it is. Deleting an odometer or the group is safe at any time, from a
/// handler of an odometer's signal too.
class QORWHEEL_EXPORT QorOdometerGroup : public QObject
{
    Q_OBJECT

public:
    /// An empty group.
    explicit QorOdometerGroup(QObject* parent = nullptr);
    /// Every odometer finishes a roll under way on its own.
    ~QorOdometerGroup() override;

    /// Adds odometer, taking it from the group it was in; null or a member already does
    /// nothing.
    void addOdometer(QorOdometer* odometer);
    /// Lets odometer roll on its own again; one that is no member does nothing.
    void removeOdometer(QorOdometer* odometer);
    /// The odometers, in the order they were added; a deleted one leaves by itself.
    QList<QorOdometer*> odometers() const;

private:
    class Private;
    std::unique_ptr<Private> const d;
};
