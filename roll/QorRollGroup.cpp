#include <QorWheel/QorRollController.h>
#include <QorWheel/QorRollGroup.h>

#include <QtCore/QAbstractAnimation>
#include <QtCore/QPointer>

#include <algorithm>
#include <vector>

class QorRollGroup::Private
{
public:
    // The group's one clock: an endless animation on Qt's timer, running while a roll is.
    class Clock final : public QAbstractAnimation
    {
    public:
        explicit Clock(Private* group) : group(group) {}
        int duration() const override { return -1; }
        Private* group; // null once the group is gone and the clock waits to be deleted

    protected:
        void updateCurrentTime(int) override
        {
            if (group) group->tick();
        }
    };

    // Rolls that started in one turn: they share a start on the clock and the longest duration.
    struct Roll
    {
        quint64 id;
        int start;
        int duration;
    };
    struct Member
    {
        QPointer<QorRollController> controller;
        quint64 roll = 0; // 0: no roll on the group's clock
    };

    explicit Private(QorRollGroup* q) : q(q), clock(new Clock(this)) {}

    Member* find(const QorRollController* controller);
    void tick();
    // Calls step on each member still in roll id, past handlers that delete members or the
    // group; false once the group is gone.
    template <typename Step> bool forEachIn(quint64 id, Step step);
    // A roll whose members have all left keeps no clock running.
    void dropEmptyRolls();

    QorRollGroup* const q;
    std::vector<Member> members;
    std::vector<Roll> rolls;
    Clock* const clock;
    quint64 lastId = 0;
    bool starting = false; // the clock's start shows its time 0, which moves no roll
    bool ticking = false;  // within the clock's update, which must outlive the group
};

QorRollGroup::Private::Member* QorRollGroup::Private::find(const QorRollController* controller)
{
    const auto it = std::find_if(members.begin(), members.end(), [controller](const Member& m) {
        return m.controller == controller;
    });
    return it == members.end() ? nullptr : &*it;
}

void QorRollGroup::Private::tick()
{
    if (starting) return;
    const int now = clock->currentTime();
    const std::vector<Roll> running = rolls;
    // Ended rolls go first, so that a roll that a handler starts never joins one of them.
    rolls.erase(std::remove_if(rolls.begin(), rolls.end(),
                               [now](const Roll& r) { return now - r.start >= r.duration; }),
                rolls.end());
    ticking = true;
    // Every member shows this frame before any of them tells that it has settled.
    for (const Roll& roll : running) {
        const qreal time = std::min(qreal(1), qreal(now - roll.start) / roll.duration);
        if (!forEachIn(roll.id, [time](QorRollController* c) { c->setGroupTime(time); })) return;
    }
    for (const Roll& roll : running) {
        if (now - roll.start < roll.duration) continue;
        if (!forEachIn(roll.id, [this](QorRollController* c) {
                find(c)->roll = 0;
                c->endGroupRoll();
            }))
            return;
    }
    ticking = false;
    if (rolls.empty()) clock->stop();
}

template <typename Step> bool QorRollGroup::Private::forEachIn(quint64 id, Step step)
{
    std::vector<QPointer<QorRollController>> in;
    for (const Member& m : members)
        if (m.roll == id) in.push_back(m.controller);
    const QPointer<QorRollGroup> alive(q);
    for (const QPointer<QorRollController>& controller : in) {
        if (!alive) return false;
        const Member* member = controller ? find(controller) : nullptr;
        if (member && member->roll == id) step(controller.data());
    }
    return bool(alive);
}

void QorRollGroup::Private::dropEmptyRolls()
{
    rolls.erase(std::remove_if(rolls.begin(), rolls.end(),
                               [this](const Roll& r) {
                                   return std::none_of(
                                       members.begin(), members.end(),
                                       [&r](const Member& m) { return m.roll == r.id; });
                               }),
                rolls.end());
    // Within an update the clock runs on: a handler may start a roll, and the update stops it.
    if (rolls.empty() && !ticking) clock->stop();
}

QorRollGroup::QorRollGroup(QObject* parent) : QObject(parent), d(std::make_unique<Private>(this))
{
}

QorRollGroup::~QorRollGroup()
{
    const std::vector<Private::Member> members = std::move(d->members);
    d->members.clear();
    for (const Private::Member& m : members)
        if (m.controller) m.controller->setGroup(nullptr);
    d->clock->group = nullptr;
    d->clock->stop();
    // Deleted from a handler within the clock's update: the clock still runs code after it.
    if (d->ticking)
        d->clock->deleteLater();
    else
        delete d->clock;
}

void QorRollGroup::addMember(QorRollController* controller)
{
    if (!controller || d->find(controller)) return;
    if (QorRollGroup* old = controller->group()) {
        // The old group's listeners may delete either of us.
        const QPointer<QorRollController> alive(controller);
        const QPointer<QorRollGroup> self(this);
        old->removeMember(controller);
        if (!alive || !self) return;
    }
    d->members.push_back({controller, 0});
    controller->setGroup(this);
    Q_EMIT membersChanged();
}

void QorRollGroup::removeMember(QorRollController* controller)
{
    Private::Member* member = d->find(controller);
    if (!member) return;
    d->members.erase(d->members.begin() + (member - d->members.data()));
    d->dropEmptyRolls();
    controller->setGroup(nullptr);
    Q_EMIT membersChanged();
}

QList<QorRollController*> QorRollGroup::members() const
{
    QList<QorRollController*> list;
    for (const Private::Member& m : d->members)
        if (m.controller) list << m.controller;
    return list;
}

void QorRollGroup::join(QorRollController* controller, int duration)
{
    Private::Member* member = d->find(controller);
    if (!member) return;
    if (d->clock->state() != QAbstractAnimation::Running) {
        d->starting = true;
        d->clock->start();
        d->starting = false;
    }
    // The roll that has not moved yet began in this turn: the member joins it.
    const int now = d->clock->currentTime();
    const auto roll = std::find_if(d->rolls.begin(), d->rolls.end(),
                                   [now](const Private::Roll& r) { return r.start == now; });
    if (roll != d->rolls.end()) {
        roll->duration = std::max(roll->duration, duration);
        member->roll = roll->id;
    } else {
        d->rolls.push_back({++d->lastId, now, duration});
        member->roll = d->lastId;
    }
    d->dropEmptyRolls();
}

void QorRollGroup::leave(QorRollController* controller)
{
    if (Private::Member* member = d->find(controller)) member->roll = 0;
    d->dropEmptyRolls();
}

void QorRollGroup::forget(QorRollController* controller)
{
    Private::Member* member = d->find(controller);
    if (!member) return;
    d->members.erase(d->members.begin() + (member - d->members.data()));
    d->dropEmptyRolls();
    Q_EMIT membersChanged();
}
