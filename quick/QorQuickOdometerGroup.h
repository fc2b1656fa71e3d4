// The QML OdometerGroup: Odometers whose rolls start and end together, on the roll core's
// group clock. Described in the reference, once.
#pragma once

#include "QorQuickOdometer.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/QQmlListProperty>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QorRollGroup;

class QorQuickOdometerGroup : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(OdometerGroup)
    Q_PROPERTY(
        QQmlListProperty<QorQuickOdometer> odometers READ odometers NOTIFY odometersChanged FINAL)

public:
    explicit QorQuickOdometerGroup(QObject* parent = nullptr);
    ~QorQuickOdometerGroup() override;

    QQmlListProperty<QorQuickOdometer> odometers();

Q_SIGNALS:
    void odometersChanged();

private:
    static void append(QQmlListProperty<QorQuickOdometer>* list, QorQuickOdometer* odometer);
    static qsizetype count(QQmlListProperty<QorQuickOdometer>* list);
    static QorQuickOdometer* at(QQmlListProperty<QorQuickOdometer>* list, qsizetype index);
    static void clear(QQmlListProperty<QorQuickOdometer>* list);
    static void replace(QQmlListProperty<QorQuickOdometer>* list, qsizetype index,
                        QorQuickOdometer* odometer);
    static void removeLast(QQmlListProperty<QorQuickOdometer>* list);
    // The odometers that are still this group's: neither deleted nor taken by another group.
    QList<QorQuickOdometer*> members() const;
    // The group's members become odometers, in that order.
    void setMembers(const QList<QorQuickOdometer*>& odometers);

    // odometersChanged() when members() is no longer the list last told.
    void tellIfChanged();

    std::unique_ptr<QorRollGroup> const m_group;
    QList<QPointer<QorQuickOdometer>> m_odometers;
    QList<QPointer<QorQuickOdometer>> m_told;
};
