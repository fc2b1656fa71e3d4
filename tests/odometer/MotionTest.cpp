// The controller's motion on a clock that the test steps: a spring that settles and keeps its
// speed when a new value arrives, the fade and the reflow on times of their own, and every
// change mid-roll continuing from the frame before it.
#include <QorWheel/QorRollController.h>
#include <QorWheel/QorRollGroup.h>

#include "FrameText.h"
#include "SteppedClock.h"

#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// A face that draws nothing: the controller's frame is read directly. Given the controller it
// shows, it notes the text of each frame at the moment it is asked to draw one, as a face that
// lays out its frame at once (the widget) draws it.
class BareFace final : public QorRollController::Face
{
public:
    void rollRepaint() override
    {
        if (shows) painted << shows->shownText();
    }
    void rollWidthChanged() override {}
    bool rollMayMove() const override { return mayMove; }
    void rollAnnounce() override {}

    bool mayMove = true;
    const QorRollController* shows = nullptr;
    QStringList painted;
};

class Motion : public ::testing::Test
{
protected:
    void TearDown() override { QorRollController::setReducedMotion(false); }

    // The last place's wheel as it reads now: its digit and how far it has turned towards the
    // next.
    double reading() const
    {
        QVector<QorRollColumn> columns;
        roll.frame(columns);
        const QorRollColumn& last = columns.back();
        return last.glyph.digitValue() + last.roll;
    }
    // reading(), unwrapped near a reading a frame before, so that a reel's wrap is no jump.
    double reading(double near) const
    {
        const double r = reading();
        return r + 10 * std::round((near - r) / 10);
    }
    // Steps until the roll has settled; the milliseconds that took.
    int runToRest(int limitMs = 60000)
    {
        int elapsed = 0;
        while (roll.isAnimating() && elapsed < limitMs) {
            clock.step(1);
            ++elapsed;
        }
        return elapsed;
    }

    SteppedClock clock;
    BareFace face;
    QorRollController roll{&face, "Odometer", QorRollController::Naming::Qml};
};

// The default spring overshoots a little and settles, ending the roll once, in about the time
// of the default eased roll.
TEST_F(Motion, SpringSettlesAndEnds)
{
    roll.setMotion(QorRolling::Spring);
    QSignalSpy animating(&roll, &QorRollController::animatingChanged);
    roll.setValue(5);
    ASSERT_TRUE(roll.isAnimating());
    double highest = 0;
    int elapsed = 0;
    while (roll.isAnimating() && elapsed < 5000) {
        clock.step(1);
        ++elapsed;
        highest = std::max(highest, reading());
    }
    EXPECT_FALSE(roll.isAnimating());
    EXPECT_GT(highest, 5.05) << "a lively spring overshoots";
    EXPECT_LT(highest, 5.5) << "by a little";
    EXPECT_GE(elapsed, 400);
    EXPECT_LE(elapsed, 900);
    EXPECT_EQ(animating.count(), 2);
    EXPECT_EQ(roll.shownText(), QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(reading(), 5);
}

// A spring runs until it settles, whatever the duration; a stiffer one settles sooner.
TEST_F(Motion, SpringTakesItsOwnTime)
{
    roll.setMotion(QorRolling::Spring);
    roll.setDuration(50);
    roll.setValue(3);
    const int soft = runToRest();
    EXPECT_GT(soft, 200);
    roll.setSpringStiffness(800);
    roll.setSpringDamping(40);
    roll.setValue(6);
    EXPECT_LT(runToRest(), soft);
}

struct HandOverCase
{
    const char* name;
    double first;
    int after; // ms into the first roll
    double second;
};

class SpringHandOver : public Motion, public ::testing::WithParamInterface<HandOverCase>
{
};

// A new value mid-roll keeps the rolling place's speed on screen: its lines per millisecond over
// the frame before the change and the frame after differ by no more than a frame's change of
// speed under either spring's pull.
TEST_P(SpringHandOver, KeepsTheSpeedOnScreen)
{
    const HandOverCase& row = GetParam();
    roll.setMotion(QorRolling::Spring);
    roll.setValue(row.first);
    clock.step(row.after - 2);
    const double r0 = reading();
    clock.step(1);
    const double r1 = reading(r0);
    clock.step(1);
    const double r2 = reading(r1);
    const double before = r2 - r1; // lines per ms
    ASSERT_GT(std::fabs(before), 0.005) << "measured while it moves";

    roll.setValue(row.second);
    EXPECT_DOUBLE_EQ(reading(r2), r2) << "starts from the screen";
    clock.step(1);
    const double r3 = reading(r2);
    const double after = r3 - r2;

    // A frame's change of speed: the old spring's, as measured, and the new one's pull towards
    // its target (stiffness per s², damping per s, in lines per ms per ms).
    const double oldChange = std::fabs((r2 - r1) - (r1 - r0));
    const double newChange = roll.springStiffness() * 1e-6 * std::fabs(row.second - r2) +
                             roll.springDamping() * 1e-3 * std::fabs(before);
    EXPECT_NEAR(after, before, oldChange + newChange)
        << "before " << before << " after " << after << " at " << r2;
    // A spring that started from rest would barely have moved in a frame.
    EXPECT_GT(std::fabs(after), 0.5 * std::fabs(before));
    runToRest();
    EXPECT_EQ(roll.shownValue(), row.second);
}

INSTANTIATE_TEST_SUITE_P(Changes, SpringHandOver,
                         ::testing::Values(HandOverCase{"FurtherOn", 5, 60, 9},
                                           HandOverCase{"NearerAhead", 9, 40, 7},
                                           HandOverCase{"BehindThePicture", 9, 120, 2},
                                           HandOverCase{"Overshooting", 3, 150, 4},
                                           HandOverCase{"IntoTheTens", 6, 50, 18}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every way of reducing motion settles a spring, or an eased roll on separate times, at once:
// the value shows with no roll, and a roll under way ends where it was going.
TEST_F(Motion, ReducedMotionSettlesAtOnce)
{
    const std::vector<std::pair<const char*, std::function<void(bool)>>> switches = {
        {"application switch", [](bool on) { QorRollController::setReducedMotion(on); }},
        {"face may not move", [this](bool on) { face.mayMove = !on; }},
        {"animated off", [this](bool on) { roll.setAnimated(!on); }},
        {"duration 0", [this](bool on) { roll.setDuration(on ? 0 : 600); }},
    };
    roll.setFadeDuration(2000);
    roll.setWidthDuration(1500);
    double value = 0;
    for (const QorRolling::Motion motion : {QorRolling::Spring, QorRolling::Eased}) {
        roll.setMotion(motion);
        for (const auto& [name, reduce] : switches) {
            SCOPED_TRACE(name);
            reduce(true);
            QSignalSpy animating(&roll, &QorRollController::animatingChanged);
            roll.setValue(value += 11);
            EXPECT_FALSE(roll.isAnimating());
            EXPECT_EQ(animating.count(), 0);
            EXPECT_EQ(roll.shownText(), QString::number(value));
            reduce(false);

            roll.setValue(value += 11);
            clock.step(30);
            ASSERT_TRUE(roll.isAnimating());
            reduce(true);
            roll.motionPermissionChanged();
            EXPECT_FALSE(roll.isAnimating());
            EXPECT_EQ(animating.count(), 2);
            EXPECT_EQ(roll.shownText(), QString::number(value));
            reduce(false);
        }
    }
}

// The first roll that reduced motion ends deletes, from its handler, itself and the next, still
// rolling: nothing deleted is touched, and the third settles all the same.
TEST_F(Motion, ReducedMotionEndsRollsWhoseHandlerDeletes)
{
    BareFace faces[3];
    QPointer<QorRollController> rolls[3];
    for (int i = 0; i < 3; ++i) {
        rolls[i] = new QorRollController(&faces[i], "Odometer", QorRollController::Naming::Qml);
        QObject::connect(rolls[i], &QorRollController::animatingChanged, [&rolls, i](bool on) {
            if (on || !rolls[(i + 1) % 3] || !rolls[(i + 2) % 3]) return;
            delete rolls[(i + 1) % 3];
            delete rolls[i];
        });
        rolls[i]->setValue(5);
    }
    clock.step(50);
    QorRollController::setReducedMotion(true);
    const auto left = std::find_if(std::begin(rolls), std::end(rolls),
                                   [](const QPointer<QorRollController>& r) { return bool(r); });
    ASSERT_EQ(std::count_if(std::begin(rolls), std::end(rolls),
                            [](const QPointer<QorRollController>& r) { return bool(r); }),
              1);
    EXPECT_FALSE((*left)->isAnimating());
    EXPECT_EQ((*left)->shownText(), QStringLiteral("5"));
    delete left->data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The fade and the reflow run on their own times: the roll lasts the longest of them, and a
// place that enters keeps growing after its digit has arrived.
TEST_F(Motion, FadeAndWidthTakeTheirOwnTime)
{
    roll.setDuration(200);
    roll.setEasingCurve(QEasingCurve::Linear);
    roll.setFadeDuration(400);
    roll.setWidthDuration(800);
    roll.setValue(15);
    QVector<QorRollColumn> columns;
    clock.step(200);
    roll.frame(columns);
    ASSERT_EQ(columns.size(), 2) << describe(columns);
    EXPECT_EQ(columns[0].roll, 0) << "the tens' digit has arrived";
    EXPECT_NEAR(columns[0].opacity, 0.5, 1e-9);
    EXPECT_NEAR(columns[0].width, 0.25, 1e-9);
    clock.step(400);
    roll.frame(columns);
    EXPECT_EQ(columns[0].opacity, 1);
    EXPECT_NEAR(columns[0].width, 0.75, 1e-9);
    EXPECT_TRUE(roll.isAnimating());
    clock.step(199);
    EXPECT_TRUE(roll.isAnimating());
    clock.step(1);
    EXPECT_FALSE(roll.isAnimating());

    // Their own curves: the fade on InQuad, the reflow at once.
    roll.setFadeDuration(-1);
    roll.setFadeEasingCurve(QEasingCurve::InQuad);
    roll.setWidthDuration(0);
    roll.setValue(115);
    clock.step(100);
    roll.frame(columns);
    ASSERT_EQ(columns.size(), 3) << describe(columns);
    EXPECT_NEAR(columns[0].opacity, 0.25, 1e-9);
    EXPECT_EQ(columns[0].width, 1);
    EXPECT_EQ(runToRest(), 100);
}

// The fade and the width follow the easing curve until given their own, and follow it again
// once reset; each change of what they read is told once.
TEST_F(Motion, SeparateCurvesFollowTheSpinUntilSet)
{
    QSignalSpy fade(&roll, &QorRollController::fadeEasingCurveChanged);
    QSignalSpy width(&roll, &QorRollController::widthEasingCurveChanged);
    roll.setEasingCurve(QEasingCurve::InOutSine);
    EXPECT_EQ(roll.fadeEasingCurve(), QEasingCurve(QEasingCurve::InOutSine));
    EXPECT_EQ(fade.count(), 1);
    EXPECT_EQ(width.count(), 1);
    roll.setFadeEasingCurve(QEasingCurve::OutBounce);
    roll.setFadeEasingCurve(QEasingCurve::OutBounce);
    roll.setEasingCurve(QEasingCurve::Linear);
    EXPECT_EQ(roll.fadeEasingCurve(), QEasingCurve(QEasingCurve::OutBounce));
    EXPECT_EQ(roll.widthEasingCurve(), QEasingCurve(QEasingCurve::Linear));
    EXPECT_EQ(fade.count(), 2);
    EXPECT_EQ(width.count(), 2);
    roll.resetFadeEasingCurve();
    roll.resetFadeEasingCurve();
    EXPECT_EQ(roll.fadeEasingCurve(), QEasingCurve(QEasingCurve::Linear));
    EXPECT_EQ(fade.count(), 3);
}

// ---- Continuity: the frame after a change mid-roll continues from the frame before ---------

// How the roll under way runs: 7 to 1234, digits turning and places coming in.
struct RollKind
{
    const char* name;
    std::function<void(QorRollController&)> setUp;
    bool grouped = false;  // on a group's clock, beside a member of a longer duration
    bool counting = false; // its shown value only ever grows
};

// Readable names of the table's rows.
void PrintTo(const RollKind& kind, std::ostream* out)
{
    *out << kind.name;
}

// Whether two frames are one picture: a column turned downwards by a fraction of a line shows
// what its incoming symbol turned upwards by the rest of the line shows.
bool samePicture(const QVector<QorRollColumn>& a, const QVector<QorRollColumn>& b)
{
    const auto upwards = [](QorRollColumn c) {
        if (c.roll < 0) {
            std::swap(c.glyph, c.incoming);
            c.roll += 1;
        }
        if (c.roll > 1 - 1e-9) c.glyph = c.incoming, c.roll = 0;
        if (c.roll < 1e-9) c.incoming = c.glyph, c.roll = 0;
        return c;
    };
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i) {
        const QorRollColumn x = upwards(a[i]), y = upwards(b[i]);
        if (x.glyph != y.glyph || x.incoming != y.incoming || std::fabs(x.roll - y.roll) > 1e-9 ||
            std::fabs(x.width - y.width) > 1e-9 || std::fabs(x.opacity - y.opacity) > 1e-9)
            return false;
    }
    return true;
}

class Continuity;

// What changes mid-roll.
struct MidRollChange
{
    const char* name;
    std::function<void(Continuity&)> change;
    bool ends = false;        // settles where it was going, at once
    bool groupedOnly = false; // only a roll on a group's clock meets it
    bool onwards = false;     // the roll goes on the way it went: a count never steps back
};

void PrintTo(const MidRollChange& change, std::ostream* out)
{
    *out << change.name;
}

class Continuity : public Motion,
                   public ::testing::WithParamInterface<std::tuple<RollKind, MidRollChange>>
{
protected:
    void SetUp() override
    {
        face.shows = &roll;
        std::get<0>(GetParam()).setUp(roll);
    }
    void TearDown() override
    {
        group.reset();
        Motion::TearDown();
    }

    // From 7 at rest, the roll to 1234 starts, with its partner in a new group where grouped.
    void startRoll()
    {
        roll.setAnimated(false);
        roll.setValue(7);
        roll.setAnimated(true);
        if (std::get<0>(GetParam()).grouped) {
            group = std::make_unique<QorRollGroup>();
            partner = std::make_unique<QorRollController>(&partnerFace, "Partner",
                                                          QorRollController::Naming::Cpp);
            partner->setDuration(900);
            group->addMember(&roll);
            group->addMember(partner.get());
            partner->setValue(1234);
        }
        roll.setValue(1234);
    }

public:
    using Motion::roll;
    std::unique_ptr<QorRollGroup> group;
    BareFace partnerFace;
    std::unique_ptr<QorRollController> partner;
};

// At frames every 1/24 of the roll, the change: what shows right after it, and every frame
// drawn within it, is the picture before it (the new roll's first step), or, where the change
// settles, the end at once; a roll that keeps going never steps back.
TEST_P(Continuity, TheFrameAfterAChangeContinuesTheFrameBefore)
{
    const auto& [kind, change] = GetParam();
    startRoll();
    const int length = runToRest();
    ASSERT_GT(length, 100);
    for (int k = 1; k < 24; ++k) {
        const int at = length * k / 24;
        SCOPED_TRACE(testing::Message() << "at " << k << "/24, " << at << " ms");
        startRoll();
        clock.step(at);
        ASSERT_TRUE(roll.isAnimating());
        const QString before = roll.shownText();
        const double valueBefore = roll.shownValue();
        QVector<QorRollColumn> frameBefore, columns;
        roll.frame(frameBefore);
        face.painted.clear();

        change.change(*this);

        const QString after = roll.shownText();
        roll.frame(columns);
        if (change.ends) {
            EXPECT_FALSE(roll.isAnimating());
            EXPECT_EQ(after, roll.text());
            for (const QString& painted : face.painted)
                EXPECT_EQ(painted, roll.text()) << "a frame drawn within the change";
            clock.step(1);
            EXPECT_FALSE(roll.isAnimating());
        } else {
            EXPECT_TRUE(roll.isAnimating());
            EXPECT_EQ(after, before);
            EXPECT_TRUE(samePicture(columns, frameBefore))
                << describe(columns) << " after " << describe(frameBefore);
            for (const QString& painted : face.painted)
                EXPECT_EQ(painted, before) << "a frame drawn within the change";
            for (int ms = 0; kind.counting && change.onwards && ms < 3 && roll.isAnimating();
                 ++ms) {
                clock.step(1);
                EXPECT_GE(roll.shownValue(), valueBefore) << ms + 1 << " ms after";
            }
        }
        QorRollController::setReducedMotion(false);
        roll.setAnimated(true);
    }
}

const RollKind RollKinds[] = {
    {"Eased", [](QorRollController&) {}},
    {"Staggered", [](QorRollController& c) { c.setStagger(100); }},
    {"SeparateTimes",
     [](QorRollController& c) {
         c.setFadeDuration(900);
         c.setWidthDuration(300);
         c.setFadeEasingCurve(QEasingCurve::InOutQuad);
     }},
    {"Spring", [](QorRollController& c) { c.setMotion(QorRolling::Spring); }},
    {"Grouped", [](QorRollController&) {}, true},
    {"GroupedSpring", [](QorRollController& c) { c.setMotion(QorRolling::Spring); }, true},
    {"GroupedCounting", [](QorRollController& c) { c.setCounting(true); }, true, true},
};

const MidRollChange MidRollChanges[] = {
    {"ValueAhead", [](Continuity& t) { t.roll.setValue(5678); }, false, false, true},
    {"ValueBehind", [](Continuity& t) { t.roll.setValue(3); }},
    {"Text", [](Continuity& t) { t.roll.setText(QStringLiteral("AB")); }},
    {"Face", [](Continuity& t) { t.roll.setFace(QorRolling::Drum); }, false, false, true},
    {"RemovedFromTheGroup", [](Continuity& t) { t.group->removeMember(&t.roll); }, false, true,
     true},
    {"GroupDeleted", [](Continuity& t) { t.group.reset(); }, false, true, true},
    {"ReducedMotionOn", [](Continuity&) { QorRollController::setReducedMotion(true); }, true},
    {"AnimatedOff", [](Continuity& t) { t.roll.setAnimated(false); }, true},
};

// Every change that each kind of roll can meet: only a grouped roll leaves a group.
std::vector<std::tuple<RollKind, MidRollChange>> MidRollCases()
{
    std::vector<std::tuple<RollKind, MidRollChange>> cases;
    for (const RollKind& kind : RollKinds)
        for (const MidRollChange& change : MidRollChanges)
            if (kind.grouped || !change.groupedOnly) cases.emplace_back(kind, change);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(MidRoll, Continuity, ::testing::ValuesIn(MidRollCases()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
