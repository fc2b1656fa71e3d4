// A window that moves between a plain screen and a dense one (two device pixels per logical
// pixel): this program runs on an offscreen platform that has both.
#include "FrozenClock.h"
#include <QorWheel/QorWheel.h>

#include "RollerProbe.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using Probe = TQorRollerProbe;

QScreen* ScreenNamed(const char* Name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == QLatin1String(Name)) return screen;
    return nullptr;
}

// The size in device pixels of the frame that the roller composes next.
QSize NextFrame(TQorRoller& Roller)
{
    Roller.SpinStep();
    return Probe::Buffer(Roller).Image().size();
}

TEST(Screens, FramesFollowTheScreenOfTheirWindow)
{
    QScreen* plain = ScreenNamed("plain");
    QScreen* dense = ScreenNamed("dense");
    ASSERT_TRUE(plain && dense) << "run with QT_QPA_PLATFORM=offscreen:configfile=two-screens.json";
    ASSERT_EQ(dense->devicePixelRatio(), 2.0);

    QWidget window;
    auto* roller = new TQorRoller(&window);
    roller->SetSpinStyle(SpinForward);
    window.move(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.windowHandle()->setScreen(plain);
    ASSERT_TRUE(QTest::qWaitFor([&] { return roller->devicePixelRatioF() == 1.0; }));

    // Not the application's ratio, which is the densest screen's.
    ASSERT_EQ(qGuiApp->devicePixelRatio(), 2.0);
    roller->SetValue(9);
    EXPECT_EQ(NextFrame(*roller), QSize(20, 20));

    window.windowHandle()->setScreen(dense);
    ASSERT_TRUE(QTest::qWaitFor([&] { return roller->devicePixelRatioF() == 2.0; }));
    EXPECT_EQ(NextFrame(*roller), QSize(40, 40)) << "rebuilt for the new screen";
    EXPECT_EQ(roller->grab().size(), QSize(40, 40));

    window.windowHandle()->setScreen(plain);
    ASSERT_TRUE(QTest::qWaitFor([&] { return roller->devicePixelRatioF() == 1.0; }));
    EXPECT_EQ(NextFrame(*roller), QSize(20, 20));
    EXPECT_TRUE(roller->Spinning());
}

} // namespace
