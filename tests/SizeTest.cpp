// Sizes: controls too small to show a digit still paint a frame at every step and so end
// their rolls; and a wheel lays itself out twice on a new size only once its window exists.
#include <QorWheel/QorWheel.h>

#include "FrozenClock.h"
#include "UnqualifiedNames.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

struct TTinyCase
{
    const char* Name;
    int Width, Height, Digits; // Digits 0: a standalone roller
    TBorderStyle Border;
    TSpinStyle Style;
};

void PrintTo(const TTinyCase& Case, std::ostream* Os)
{
    *Os << Case.Name;
}

class TinyControl : public ::testing::TestWithParam<TTinyCase>
{
protected:
    void SetUp() override
    {
        Window.resize(120, 60);
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }

    QWidget Window;
};

TEST_P(TinyControl, EndsItsRollAndFiresOnStop)
{
    const TTinyCase& c = GetParam();
    int stops = 0;
    std::function<void()> step;
    std::function<bool()> spinning;
    TQorRoller* roller = nullptr;
    TQorWheel* wheel = nullptr;
    if (c.Digits == 0) {
        roller = new TQorRoller(nullptr);
        roller->SetParent(&Window);
        roller->SetBounds(10, 10, c.Width, c.Height);
        roller->SetSpinStyle(c.Style);
        roller->SetOnStop([&](TObject*) { ++stops; });
        step = [roller] { roller->SpinStep(); };
        spinning = [roller] { return roller->Spinning(); };
    } else {
        wheel = new TQorWheel(nullptr);
        wheel->SetParent(&Window);
        wheel->SetDigits(c.Digits);
        wheel->SetBorderStyle(c.Border);
        wheel->SetBounds(10, 10, c.Width, c.Height);
        wheel->SetSpinStyle(c.Style);
        wheel->SetOnStop([&](TObject*) { ++stops; });
        step = [wheel] { wheel->SpinStep(); };
        spinning = [wheel] { return wheel->Spinning(); };
    }
    QCoreApplication::processEvents(); // the first paints report at rest
    stops = 0;

    if (roller) roller->SetValue(3);
    if (wheel) wheel->SetValue(3);
    ASSERT_TRUE(spinning());
    int steps = 0;
    while (spinning() && steps < 1000) {
        step();
        ++steps;
    }
    EXPECT_FALSE(spinning()) << "still rolling after " << steps << " steps";
    EXPECT_EQ(stops, 1);
    delete roller;
    delete wheel;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, TinyControl,
    ::testing::Values(TTinyCase{"RollerNoWidth", 0, 20, 0, bsFlat, SpinForward},
                      TTinyCase{"RollerNoHeight", 20, 0, 0, bsFlat, SpinOptimal},
                      TTinyCase{"RollerNothing", 0, 0, 0, bsFlat, SpinBackward},
                      TTinyCase{"WheelTooNarrowForFiveDigits", 8, 24, 5, bsCtl3D, SpinOptimal},
                      TTinyCase{"FlatWheelTooNarrow", 3, 24, 5, bsFlat, SpinForward},
                      TTinyCase{"FramedWheelTooLow", 50, 4, 5, bsCtl3D, SpinOptimal},
                      TTinyCase{"RaisedWheelTooLowCounting", 50, 3, 5, bsRaised, SpinForward}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Counts the rollers that wheels take as children: five for every layout of a new wheel.
class TRollerCount : public QObject
{
public:
    TRollerCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~TRollerCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    int Rollers = 0;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // A roller is born with its wheel as parent, before it is a roller: any widget child.
        if (Event->type() == QEvent::ChildAdded && qobject_cast<TQorWheel*>(Watched) &&
            static_cast<QChildEvent*>(Event)->child()->isWidgetType())
            ++Rollers;
        return false;
    }
};

// The constructor sets Width, Height and Color, each through its writer, then lays out once
// more: four layouts, and none from the size handler, as the wheel has no window yet.
TEST(WheelWindow, ANewWheelLaysOutOncePerWriter)
{
    TRollerCount count;
    TQorWheel wheel(nullptr);
    EXPECT_EQ(count.Rollers, 4 * 5);
}

// While a stored description is read into it, the wheel's window does not exist either.
TEST(WheelWindow, AWheelBeingReadLaysOutOncePerSize)
{
    TQorWheel wheel(nullptr);
    int layouts = 0;
    wheel.SetOnChangeColor([&](TObject*, int Digit, TColor&) { layouts += Digit == 1; });
    wheel.IncludeState(csLoading);
    wheel.IncludeState(csReading);
    wheel.SetWidth(80);
    EXPECT_EQ(layouts, 1) << "Width";
    wheel.SetHeight(30);
    EXPECT_EQ(layouts, 2) << "Height";
    wheel.ExcludeState(csReading);
    wheel.Loaded();
    // Its window exists now: the size handler lays out, then the writer.
    wheel.SetWidth(90);
    EXPECT_EQ(layouts, 4);
    EXPECT_EQ(wheel.DigitWidth(), 17);
}

} // namespace
