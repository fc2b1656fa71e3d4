/*
 * Pairs a list of odometers with a QorRollGroup that holds their roll controllers, so that their
 * rolls run on the group's clock. The group's membership, not the list, decides which odometers
 * count: an odometer taken by another group, or deleted (its guarded pointer reads null), fails
 * holds() and is dropped or skipped.
 */
#include <QorWheel/QorOdometer.h>
#include <QorWheel/QorOdometerGroup.h>
#include <QorWheel/QorRollGroup.h>

#include <QtCore/QPointer>

class QorOdometerGroup::Private
{
public:
    // Whether odometer's rolls are still this group's: another group may have taken it.
    bool holds(const QorOdometer* odometer) const
    {
        return odometer && group.members().contains(odometer->rollController());
    }

    QorRollGroup group;
    QList<QPointer<QorOdometer>> odometers;
};

QorOdometerGroup::QorOdometerGroup(QObject* parent)
    : QObject(parent), d(std::make_unique<Private>())
{
}

QorOdometerGroup::~QorOdometerGroup() = default;

void QorOdometerGroup::addOdometer(QorOdometer* odometer)
{
    if (!odometer || d->holds(odometer)) return;
    // Before appending, prunes entries that were deleted or taken by another group, so the list
    // does not grow as odometers come and go.
    d->odometers.removeIf([this](const QPointer<QorOdometer>& o) { return !d->holds(o); });
    d->odometers << odometer;
    d->group.addMember(odometer->rollController());
}

void QorOdometerGroup::removeOdometer(QorOdometer* odometer)
{
    if (!d->holds(odometer)) return;
    d->odometers.removeAll(odometer);
    d->group.removeMember(odometer->rollController());
}

QList<QorOdometer*> QorOdometerGroup::odometers() const
{
    QList<QorOdometer*> list;
    for (const QPointer<QorOdometer>& odometer : d->odometers)
        if (d->holds(odometer)) list << odometer;
    return list;
}
