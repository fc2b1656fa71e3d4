// Widgets in a QorOdometerGroup as a dashboard uses them: set in one handler, they draw the same
// progress at every frame and settle in the same step; the list of odometers; deletion from a
// handler of an odometer's signal.
#include "SteppedClock.h"

#include <QorWheel/QorOdometer.h>
#include <QorWheel/QorOdometerGroup.h>

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Readable failures: pictures by their size.
inline void PrintTo(const QImage& image, std::ostream* out)
{
    *out << "image " << image.width() << "x" << image.height();
}

namespace {

class OdometerGroupTest : public ::testing::Test
{
protected:
    // An odometer in the window, noting the step at which its last roll ended.
    QorOdometer* add(int duration)
    {
        auto* odometer = new QorOdometer(&window);
        odometer->setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
        odometer->setDigitCount(3);
        odometer->setDuration(duration);
        odometer->setFixedSize(odometer->sizeHint());
        layout->addWidget(odometer);
        ended.push_back(-1);
        QObject::connect(odometer, &QorOdometer::animatingChanged,
                         [this, i = ended.size() - 1](bool on) {
                             if (!on) ended[i] = now;
                         });
        return odometer;
    }
    void step()
    {
        clock.step(1);
        ++now;
    }

    SteppedClock clock;
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    QPointer<QorOdometerGroup> group = new QorOdometerGroup;
    std::vector<int> ended;
    int now = 0;

    void TearDown() override { delete group; }
};

// Set in one turn, three of different durations draw the same picture at every frame and end
// in the step in which a lone odometer of the longest duration, set beside them, ends.
TEST_F(OdometerGroupTest, SetInOneTurnTheyDrawAlikeAndEndTogether)
{
    std::vector<QorOdometer*> members{add(200), add(600), add(450)};
    QorOdometer* lone = add(600);
    for (QorOdometer* odometer : members)
        group->addOdometer(odometer);
    window.show();

    for (QorOdometer* odometer : members)
        odometer->setValue(479);
    lone->setValue(479);
    int frames = 0;
    while (lone->isAnimating() && now < 10000) {
        step();
        if (now % 25 != 0) continue;
        const QImage first = members.front()->grab().toImage();
        for (QorOdometer* odometer : members)
            ASSERT_EQ(odometer->grab().toImage(), first) << "at " << now << " ms";
        ++frames;
    }
    EXPECT_GT(frames, 20);
    for (size_t i = 0; i < members.size(); ++i)
        EXPECT_EQ(ended[i], ended.back()) << "odometer " << i;
    EXPECT_EQ(members.front()->text(), QStringLiteral("479"));
}

// The list follows adds, removals, another group taking one and a deletion.
TEST_F(OdometerGroupTest, ListsItsOdometersInTheOrderAdded)
{
    QorOdometer* a = add(600);
    QorOdometer* b = add(600);
    QorOdometer* c = add(600);
    group->addOdometer(c);
    group->addOdometer(a);
    group->addOdometer(a);
    group->addOdometer(nullptr);
    group->addOdometer(b);
    EXPECT_EQ(group->odometers(), (QList<QorOdometer*>{c, a, b}));

    group->removeOdometer(a);
    EXPECT_EQ(group->odometers(), (QList<QorOdometer*>{c, b}));
    QorOdometerGroup other;
    other.addOdometer(c);
    EXPECT_EQ(group->odometers(), QList<QorOdometer*>{b});
    EXPECT_EQ(other.odometers(), QList<QorOdometer*>{c});
    delete b;
    EXPECT_TRUE(group->odometers().isEmpty());
    group->addOdometer(a);
    EXPECT_EQ(group->odometers(), QList<QorOdometer*>{a});
}

// A handler of the end of one deletes another member, itself and the group: the others still
// settle, under the sanitizers too.
TEST_F(OdometerGroupTest, AHandlerDeletesMembersAndTheGroup)
{
    QPointer<QorOdometer> first = add(300);
    QPointer<QorOdometer> second = add(200);
    QPointer<QorOdometer> third = add(100);
    for (QorOdometer* odometer : {first.data(), second.data(), third.data()})
        group->addOdometer(odometer);
    window.show();
    QObject::connect(first, &QorOdometer::animatingChanged, [&](bool on) {
        if (on) return;
        delete second;
        delete group;
        delete first;
    });
    first->setValue(12);
    second->setValue(12);
    third->setValue(12);
    while (third->isAnimating() && now < 10000)
        step();
    EXPECT_FALSE(first || second || group);
    EXPECT_EQ(third->text(), QStringLiteral("012"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
