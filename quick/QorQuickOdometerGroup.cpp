/*
 * Gives QML an odometers list whose items' controllers join one QorRollGroup, so that their rolls
 * share its clock. m_odometers keeps the order the list was given in, while the roll group decides
 * who belongs; members() is where the two agree, with deleted odometers and those taken by another
 * group left out. Each edit from QML rebuilds the whole list and passes it to setMembers.
 * setMembers moves controllers out of and into the roll group, then tellIfChanged emits
 * odometersChanged only when the list differs from the one last told.
 */
#include "QorQuickOdometerGroup.h"

#include <QorWheel/QorRollGroup.h>

QorQuickOdometerGroup::QorQuickOdometerGroup(QObject* parent)
    : QObject(parent), m_group(std::make_unique<QorRollGroup>())
{
    // Another group that takes an odometer, or its deletion, changes the list too: told once
    // the turn is over, when a deleted odometer is gone for good.
    connect(m_group.get(), &QorRollGroup::membersChanged, this,
            &QorQuickOdometerGroup::tellIfChanged, Qt::QueuedConnection);
}

QorQuickOdometerGroup::~QorQuickOdometerGroup() = default;

QQmlListProperty<QorQuickOdometer> QorQuickOdometerGroup::odometers()
{
    // The data pointer is left null: each static callback casts list->object back to this group
    // instead.
    return {this, nullptr, &append, &count, &at, &clear, &replace, &removeLast};
}

// An example: with m_odometers [A, B, C], where B is deleted and C's controller has joined another
// group, the result is [A].
QList<QorQuickOdometer*> QorQuickOdometerGroup::members() const
{
    const QList<QorRollController*> controllers = m_group->members();
    QList<QorQuickOdometer*> list;
    for (const QPointer<QorQuickOdometer>& odometer : m_odometers)
        if (odometer && controllers.contains(odometer->rollController())) list << odometer;
    return list;
}

void QorQuickOdometerGroup::setMembers(const QList<QorQuickOdometer*>& odometers)
{
    // The members from before this change, used to find those that leave.
    const QList<QorQuickOdometer*> before = members();
    // Those that stay keep their rolls on the group's clock.
    for (QorQuickOdometer* odometer : before)
        if (!odometers.contains(odometer)) m_group->removeMember(odometer->rollController());
    // Rebuilt in the order given, so QML's order wins over the old one.
    m_odometers.clear();
    for (QorQuickOdometer* odometer : odometers) {
        // Nulls and repeats are skipped: [A, A, null, B] gives [A, B].
        if (!odometer || m_odometers.contains(odometer)) continue;
        m_odometers << odometer;
        m_group->addMember(odometer->rollController());
    }
    // Emits at once for this change. The queued membersChanged that follows later then finds the
    // list unchanged and emits nothing more.
    tellIfChanged();
}

void QorQuickOdometerGroup::tellIfChanged()
{
    const QList<QorQuickOdometer*> now = members();
    QList<QorQuickOdometer*> told;
    for (const QPointer<QorQuickOdometer>& odometer : m_told)
        told << odometer.data(); // null once deleted: no longer the same list
    // The comparison goes by position, so a reordering alone counts as a change and emits.
    if (now == told) return;
    // Kept as QPointers, so a later deletion turns its entry null and the next comparison differs.
    m_told = {now.begin(), now.end()};
    Q_EMIT odometersChanged();
}

void QorQuickOdometerGroup::append(QQmlListProperty<QorQuickOdometer>* list,
                                   QorQuickOdometer* odometer)
{
    auto* group = static_cast<QorQuickOdometerGroup*>(list->object);
    // Built from members(), not m_odometers, so stale entries drop out. Appending an odometer
    // already in the list changes nothing, since setMembers skips the repeat.
    group->setMembers(group->members() << odometer);
}

qsizetype QorQuickOdometerGroup::count(QQmlListProperty<QorQuickOdometer>* list)
{
    return static_cast<QorQuickOdometerGroup*>(list->object)->members().size();
}

QorQuickOdometer* QorQuickOdometerGroup::at(QQmlListProperty<QorQuickOdometer>* list,
                                            qsizetype index)
{
    // QList::value gives nullptr for an index outside the list.
    return static_cast<QorQuickOdometerGroup*>(list->object)->members().value(index);
}

void QorQuickOdometerGroup::clear(QQmlListProperty<QorQuickOdometer>* list)
{
    static_cast<QorQuickOdometerGroup*>(list->object)->setMembers({});
}

void QorQuickOdometerGroup::replace(QQmlListProperty<QorQuickOdometer>* list, qsizetype index,
                                    QorQuickOdometer* odometer)
{
    auto* group = static_cast<QorQuickOdometerGroup*>(list->object);
    QList<QorQuickOdometer*> odometers = group->members();
    // An index outside the list is ignored, and nothing is emitted.
    if (index < 0 || index >= odometers.size()) return;
    // A null, or an odometer already in the list, is skipped by setMembers, so the list shrinks by
    // one: replacing B in [A, B] with A leaves [A].
    odometers[index] = odometer;
    group->setMembers(odometers);
}

void QorQuickOdometerGroup::removeLast(QQmlListProperty<QorQuickOdometer>* list)
{
    auto* group = static_cast<QorQuickOdometerGroup*>(list->object);
    QList<QorQuickOdometer*> odometers = group->members();
    // On an empty list this does nothing, and no signal is sent.
    if (odometers.isEmpty()) return;
    odometers.removeLast();
    group->setMembers(odometers);
}
