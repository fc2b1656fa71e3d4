// Rolls on a group's one clock: members started in one turn start and end in the same frame and
// show the same progress at every frame; members that change, leave, arrive or are deleted
// mid-roll; deletion from handlers.
#include "FrameText.h"
#include "SteppedClock.h"

#include <QorWheel/QorRollController.h>
#include <QorWheel/QorRollGroup.h>

#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A face that anybody sees, and that can run a handler when a frame is due.
class Shown final : public QorRollController::Face
{
public:
    void rollRepaint() override
    {
        if (onRepaint) onRepaint();
    }
    void rollWidthChanged() override {}
    bool rollMayMove() const override { return mayMove; }
    void rollAnnounce() override {}

    bool mayMove = true;
    std::function<void()> onRepaint;
};

struct Member
{
    explicit Member(int duration) { roll->setDuration(duration); }
    ~Member() { delete roll; }

    std::string frame() const
    {
        QVector<QorRollColumn> columns;
        roll->frame(columns);
        return describe(columns);
    }

    Shown face;
    QorRollController* roll =
        new QorRollController(&face, "Member", QorRollController::Naming::Cpp);
    int started = -1; // the step at which animatingChanged(true) came, or -1
    int ended = -1;   // the step of the last animatingChanged(false), or -1
};

class RollGroupTest : public ::testing::Test
{
protected:
    // Members of the group with these durations, each noting when its rolls start and end.
    void make(std::initializer_list<int> durations)
    {
        for (int duration : durations) {
            members.push_back(std::make_unique<Member>(duration));
            Member* member = members.back().get();
            QObject::connect(
                member->roll, &QorRollController::animatingChanged,
                [this, member](bool on) { (on ? member->started : member->ended) = now; });
            group->addMember(member->roll);
        }
    }
    void step(int ms = 1)
    {
        for (int i = 0; i < ms; ++i) {
            clock.step(1);
            ++now;
        }
    }
    bool anyAnimating() const
    {
        for (const auto& m : members)
            if (m && m->roll && m->roll->isAnimating()) return true;
        return reference && reference->roll->isAnimating();
    }

    // A roll of no group started now, with which the group's rolls are measured: Qt's timer
    // may count a millisecond more or less as it starts again after a rest.
    void startReference(int duration)
    {
        reference = std::make_unique<Member>(duration);
        QObject::connect(reference->roll, &QorRollController::animatingChanged,
                         [this](bool on) { (on ? reference->started : reference->ended) = now; });
        reference->roll->setValue(1);
    }
    // How much later than its duration from the start the reference ended.
    int lag() const { return reference->ended - reference->roll->duration(); }

    SteppedClock clock;
    QPointer<QorRollGroup> group = new QorRollGroup;
    std::vector<std::unique_ptr<Member>> members;
    std::unique_ptr<Member> reference;
    int now = 0;

    void TearDown() override
    {
        delete group;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QorRollController::setReducedMotion(false);
    }
};

struct TogetherCase
{
    const char* name;
    std::vector<int> durations;
    double staggerShare; // of each member's own duration
};

class RollGroupTogether : public RollGroupTest, public ::testing::WithParamInterface<TogetherCase>
{
};

// The same change on members of different durations: the same frame at every step, and the
// ends in the step that a lone roll of the longest duration ends in.
TEST_P(RollGroupTogether, StartAndEndInOneFrameWithTheSameProgress)
{
    const TogetherCase& c = GetParam();
    for (int duration : c.durations) {
        make({duration});
        members.back()->roll->setStagger(int(duration * c.staggerShare));
        members.back()->roll->setDigitCount(3);
    }
    const int longest = *std::max_element(c.durations.begin(), c.durations.end());
    for (const auto& m : members)
        m->roll->setValue(479);
    startReference(longest);
    for (const auto& m : members)
        EXPECT_EQ(m->started, 0);
    while (anyAnimating() && now < 10000) {
        step();
        for (const auto& m : members)
            ASSERT_EQ(m->frame(), members.front()->frame()) << "at " << now << " ms";
    }
    for (const auto& m : members)
        EXPECT_EQ(m->ended, longest + lag());
    EXPECT_EQ(members.front()->frame(), "4 7 9");
}

INSTANTIATE_TEST_SUITE_P(
    Durations, RollGroupTogether,
    ::testing::Values(TogetherCase{"TwoOfDifferentLengths", {200, 600}, 0},
                      TogetherCase{"ThreeLongestInTheMiddle", {150, 700, 450}, 0},
                      TogetherCase{"StaggeredStretchedAlike", {300, 900}, 0.25}),
    [](const auto& info) { return std::string(info.param.name); });

// A spring's roll lasts until it settles: the group waits for it, and the eased member is
// stretched to end in the same step, both at their targets.
TEST_F(RollGroupTest, ASpringEndsWithTheEasedMembers)
{
    make({600, 300});
    members[1]->roll->setMotion(QorRolling::Spring);
    for (const auto& m : members)
        m->roll->setValue(7);
    while (anyAnimating() && now < 10000)
        step();
    EXPECT_GT(members[0]->ended, 0);
    EXPECT_EQ(members[0]->ended, members[1]->ended);
    EXPECT_EQ(members[0]->frame(), "7");
    EXPECT_EQ(members[1]->frame(), "7");
}

// What changes mid-roll, at 200 ms of a group roll of 600 ms; member 1 (300 ms) is the one
// that it happens to.
struct MidRollCase
{
    const char* name;
    std::function<void(QorRollGroup&, Member&)> change;
    int member1Ends;  // -1: deleted
    bool pictureKept; // member 1 shows at once what it showed before
};

class RollGroupMidRoll : public RollGroupTest, public ::testing::WithParamInterface<MidRollCase>
{
};

TEST_P(RollGroupMidRoll, OthersEndAsTheyWereGoingTo)
{
    const MidRollCase& c = GetParam();
    make({600, 300, 450});
    for (const auto& m : members)
        m->roll->setValue(9);
    startReference(600);
    step(200);
    Member& changed = *members[1];
    const std::string before = changed.frame();
    c.change(*group, changed);
    if (c.pictureKept) {
        EXPECT_EQ(changed.frame(), before);
    }
    while (anyAnimating() && now < 10000)
        step();
    EXPECT_EQ(members[0]->ended, 600 + lag());
    EXPECT_EQ(members[2]->ended, 600 + lag());
    if (c.member1Ends >= 0) {
        EXPECT_EQ(members[1]->ended, c.member1Ends + (c.pictureKept ? lag() : 0));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RollGroupMidRoll,
    ::testing::Values(
        // A roll of its own duration from what it shows, on the group's clock.
        MidRollCase{"NewValue", [](QorRollGroup&, Member& m) { m.roll->setValue(3); }, 500, true},
        // The rest of its part of the roll on its own clock: two thirds of 300 ms.
        MidRollCase{"Removed", [](QorRollGroup& g, Member& m) { g.removeMember(m.roll); }, 400,
                    true},
        MidRollCase{"Deleted",
                    [](QorRollGroup&, Member& m) {
                        delete m.roll;
                        m.roll = nullptr;
                    },
                    -1, false},
        MidRollCase{"MayNoLongerMove",
                    [](QorRollGroup&, Member& m) {
                        m.face.mayMove = false;
                        m.roll->motionPermissionChanged();
                    },
                    200, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A group deleted mid-roll leaves each member to finish on its own clock, from where it is: the
// 300 ms member, a quarter through, has 225 ms to go.
TEST_F(RollGroupTest, DeletedMidRollEachFinishesOnItsOwn)
{
    make({600, 300});
    for (const auto& m : members)
        m->roll->setValue(9);
    startReference(600);
    step(150);
    const std::string before = members[1]->frame();
    delete group;
    EXPECT_EQ(members[1]->frame(), before);
    while (anyAnimating() && now < 10000)
        step();
    EXPECT_EQ(members[0]->ended, 600 + lag());
    EXPECT_EQ(members[1]->ended, 375 + lag());
}

// One rolling on its own when added finishes that roll alone; its next roll is the group's.
TEST_F(RollGroupTest, AddedMidRollFinishesItsOwnRollFirst)
{
    make({600});
    Member loner(300);
    QObject::connect(loner.roll, &QorRollController::animatingChanged,
                     [&](bool on) { (on ? loner.started : loner.ended) = now; });
    loner.roll->setValue(5);
    members[0]->roll->setValue(5);
    startReference(600);
    step(100);
    group->addMember(loner.roll);
    EXPECT_EQ(group->members().size(), 2);
    step(300);
    EXPECT_NE(loner.ended, -1);
    EXPECT_EQ(members[0]->ended, -1);
    step(300);
    EXPECT_EQ(loner.ended, 300 + lag());

    members[0]->roll->setValue(7); // a new roll of 600 ms from 700
    loner.roll->setValue(7);       // joins it
    while (members[0]->roll->isAnimating() && now < 10000)
        step();
    EXPECT_EQ(members[0]->ended, 1300 + lag());
    EXPECT_EQ(loner.ended, 1300 + lag());
    group->removeMember(loner.roll);
}

// A controller is in one group at most: another group takes it, and both groups tell.
TEST_F(RollGroupTest, AnotherGroupTakesAMember)
{
    make({600, 300});
    QorRollGroup other;
    int changes = 0, otherChanges = 0;
    QObject::connect(group, &QorRollGroup::membersChanged, [&] { ++changes; });
    QObject::connect(&other, &QorRollGroup::membersChanged, [&] { ++otherChanges; });
    other.addMember(members[1]->roll);
    EXPECT_EQ(group->members(), QList<QorRollController*>{members[0]->roll});
    EXPECT_EQ(other.members(), QList<QorRollController*>{members[1]->roll});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(otherChanges, 1);
    other.addMember(members[1]->roll);
    group->removeMember(members[1]->roll);
    EXPECT_EQ(changes + otherChanges, 2) << "no change, no signal";
    for (const auto& m : members)
        m->roll->setValue(4);
    startReference(600);
    while (anyAnimating() && now < 10000)
        step();
    EXPECT_EQ(members[0]->ended, 600 + lag());
    EXPECT_EQ(members[1]->ended, 300 + lag());
    delete members[0]->roll;
    members[0]->roll = nullptr;
    EXPECT_TRUE(group->members().isEmpty());
    EXPECT_EQ(changes, 2);
}

// Reduced motion settles every member at once, with no group roll left running.
TEST_F(RollGroupTest, ReducedMotionSettlesAtOnce)
{
    make({600, 300});
    QorRollController::setReducedMotion(true);
    for (const auto& m : members)
        m->roll->setValue(4);
    for (const auto& m : members) {
        EXPECT_FALSE(m->roll->isAnimating());
        EXPECT_EQ(m->frame(), "4");
    }
}

// Handlers that delete members, or the group, while the group's clock is telling the members
// of a frame or of the end: nothing is touched once deleted, and the rest still settle.
struct HandlerCase
{
    const char* name;
    bool atEnd;               // from animatingChanged(false) of member 0, or from its frame
    std::vector<int> deleted; // members deleted by the handler
    bool groupDeleted;
};

class RollGroupDeletingHandler : public RollGroupTest,
                                 public ::testing::WithParamInterface<HandlerCase>
{
};

TEST_P(RollGroupDeletingHandler, LeavesTheRestToSettle)
{
    const HandlerCase& c = GetParam();
    make({300, 200, 100});
    auto handler = [this, &c] {
        for (int i : c.deleted) {
            delete members[size_t(i)]->roll;
            members[size_t(i)]->roll = nullptr;
        }
        if (c.groupDeleted) delete group;
    };
    bool done = false;
    if (c.atEnd) {
        QObject::connect(members[0]->roll, &QorRollController::animatingChanged, [&](bool on) {
            if (!on && !done) done = true, handler();
        });
    } else {
        members[0]->face.onRepaint = [&] {
            if (now == 150 && !done) done = true, handler();
        };
    }
    for (const auto& m : members)
        m->roll->setValue(8);
    while (anyAnimating() && now < 10000)
        step();
    EXPECT_TRUE(done);
    for (size_t i = 0; i < members.size(); ++i) {
        if (!members[i]->roll) continue;
        EXPECT_FALSE(members[i]->roll->isAnimating()) << i;
        EXPECT_EQ(members[i]->frame(), "8") << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Deletions, RollGroupDeletingHandler,
                         ::testing::Values(HandlerCase{"ItselfAtTheEnd", true, {0}, false},
                                           HandlerCase{"AnotherAtTheEnd", true, {1}, false},
                                           HandlerCase{"TheGroupAtTheEnd", true, {}, true},
                                           HandlerCase{"AllAtTheEnd", true, {0, 1, 2}, true},
                                           HandlerCase{"AnotherInAFrame", false, {2}, false},
                                           HandlerCase{"TheGroupInAFrame", false, {}, true},
                                           HandlerCase{
                                               "OthersAndTheGroupInAFrame", false, {1, 2}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A value given from the end's handler starts the next group roll, from the frame at rest.
TEST_F(RollGroupTest, AValueFromTheEndsHandlerRollsAgain)
{
    make({300, 200});
    QObject::connect(members[0]->roll, &QorRollController::animatingChanged, [this](bool on) {
        if (!on && members[1]->roll->value() == 2) {
            members[1]->roll->setValue(6); // its end was not told yet: it carries on
            members[0]->roll->setValue(6);
        }
    });
    for (const auto& m : members)
        m->roll->setValue(2);
    startReference(600);
    while (anyAnimating() && now < 10000)
        step();
    EXPECT_EQ(members[0]->ended, 600 + lag());
    EXPECT_EQ(members[1]->ended, 600 + lag());
    EXPECT_EQ(members[1]->frame(), "6");
}

} // namespace
