// How frames reach the screen: a wheel's step puts all of its rollers' frames there together,
// in one repaint; a roller standing alone keeps its own; an exposure paints as it always has.
#include "FrozenClock.h"
#include "WheelProbe.h"

#include "UnqualifiedNames.h"

#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Probe = TQorWheelProbe;

// Logs, in order, each frame that a roller paints ("paint") and each paint event that puts a
// roller on screen ("show").
class TPaintLog : public QObject
{
public:
    TPaintLog()
    {
        QCoreApplication::instance()->installEventFilter(this);
        TCanvas::SetTraceSink([this](const std::string& Tag, const std::string& Op) {
            // The first operation of each frame: the copy of a frame of the roll, or the fill
            // of a frame at rest.
            if (Tag == "Canvas" && (Op.rfind("CopyRect", 0) == 0 || Op.rfind("FillRect", 0) == 0))
                Events.push_back("paint");
        });
    }
    ~TPaintLog() override
    {
        TCanvas::SetTraceSink(nullptr);
        QCoreApplication::instance()->removeEventFilter(this);
    }
    std::vector<std::string> Events;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint && qobject_cast<TQorRoller*>(Watched))
            Events.push_back("show");
        return false;
    }
};

class Flush : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Window.resize(260, 120);
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }

    std::unique_ptr<TQorWheel> MakeWheel(int Top)
    {
        auto wheel = std::make_unique<TQorWheel>(nullptr);
        wheel->SetParent(&Window);
        wheel->SetBounds(10, Top, 97, 23);
        wheel->SetDigits(7);
        wheel->SetMax(9999999);
        wheel->SetSpinStyle(SpinOptimalForward);
        return wheel;
    }
    // Lets the window paint until a round of events paints nothing more.
    void Settle()
    {
        for (int round = 0; round < 50; ++round) {
            TPaintLog log;
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            if (log.Events.empty()) return;
        }
        ADD_FAILURE() << "the window keeps painting";
    }

    // What the window shows now, without painting it again.
    QImage Screen(const QWidget& Area)
    {
        const QPixmap shot = Window.screen()->grabWindow(Window.winId());
        return shot.toImage().copy(QRect(Area.mapTo(&Window, QPoint(0, 0)), Area.size()));
    }

    QWidget Window;
};

TEST_F(Flush, AWheelStepPutsAllItsFramesOnScreenTogether)
{
    auto wheel = MakeWheel(10);
    Settle();
    wheel->SetValue(1111111);
    TPaintLog log;
    wheel->SpinStep();
    const std::vector<std::string> expected = {"paint", "paint", "paint", "paint", "paint",
                                               "paint", "paint", "show",  "show",  "show",
                                               "show",  "show",  "show",  "show"};
    EXPECT_EQ(log.Events, expected);
}

TEST_F(Flush, ARollerStandingAloneKeepsItsOwnRepaint)
{
    TQorRoller roller(nullptr);
    roller.SetParent(&Window);
    roller.SetBounds(10, 60, 20, 20);
    Settle();
    roller.SetValue(1);
    TPaintLog log;
    roller.SpinStep();
    roller.SpinStep();
    EXPECT_EQ(log.Events, (std::vector<std::string>{"paint", "show", "paint", "show"}));
}

TEST_F(Flush, AnExposurePaintsInThePaintEvent)
{
    auto wheel = MakeWheel(10);
    Settle();
    wheel->SetValue(1111111);
    TPaintLog log;
    const auto& rollers = Probe::Rollers(*wheel);
    rollers.front()->repaint();
    EXPECT_EQ(log.Events, (std::vector<std::string>{"show", "paint"}));
    EXPECT_EQ(Probe::RollersSpinning(*wheel), 7) << "the exposure drew a frame of the roll";
}

// Two wheels roll alike: one by its own steps, whose frames reach the screen together, the
// other roller by roller, each frame at once. The screen shows the same in every frame.
TEST_F(Flush, ShowsWhatEachRollerShowsOnItsOwn)
{
    auto batched = MakeWheel(10);
    auto single = MakeWheel(50);
    Settle();
    batched->SetValue(2345678);
    single->SetValue(2345678);
    int frames = 0;
    while (batched->Spinning() && frames < 400) {
        batched->SpinStep();
        const std::vector<TQorRoller*> rollers = Probe::Rollers(*single);
        for (TQorRoller* roller : rollers)
            roller->SpinStep();
        ++frames;
        ASSERT_EQ(Screen(*batched), Screen(*single)) << "frame " << frames;
    }
    EXPECT_FALSE(batched->Spinning());
    EXPECT_GT(frames, 20);
}

} // namespace
