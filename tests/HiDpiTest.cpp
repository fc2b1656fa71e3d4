// Frames at two device pixels per logical pixel: this program runs with QT_SCALE_FACTOR=2.
#include "FrozenClock.h"
#include <QorWheel/QorWheel.h>

#include "RollerProbe.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Probe = TQorRollerProbe;

// Each test gets a 200 by 100 window holding a roller at (10,10) and a wheel at (50,10). SetUp
// returns only once the window is exposed at a device pixel ratio of 2, so every test below it
// compares device pixels.
class HiDpi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Window.resize(200, 100);
        Roller = new TQorRoller(&Window);
        Roller->move(10, 10);
        Roller->SetSpinStyle(SpinForward);
        Wheel = new TQorWheel(&Window);
        Wheel->move(50, 10);
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
        // The ratio is checked here so that a run without the scale factor fails at once with this
        // message, instead of failing later on pixel sizes that make no sense.
        ASSERT_EQ(Window.devicePixelRatioF(), 2.0) << "run with QT_SCALE_FACTOR=2";
    }

    QWidget Window;
    TQorRoller* Roller = nullptr;
    TQorWheel* Wheel = nullptr;
};

// A nearest-neighbour upscale of a 1x picture is made of uniform 2 by 2 blocks; a picture drawn
// at 2x has glyph edges that cut through them.
int MixedBlocks(const QImage& Image)
{
    // Counts the 2 by 2 blocks at even coordinates where any pixel differs from the block's
    // top-left one. An odd last row or column is skipped. A picture scaled up from 1x by nearest
    // neighbour gives 0, and the tests below ask for at least 8.
    int mixed = 0;
    for (int y = 0; y + 1 < Image.height(); y += 2)
        for (int x = 0; x + 1 < Image.width(); x += 2) {
            const QRgb p = Image.pixel(x, y);
            mixed += Image.pixel(x + 1, y) != p || Image.pixel(x, y + 1) != p ||
                     Image.pixel(x + 1, y + 1) != p;
        }
    return mixed;
}

TEST_F(HiDpi, ARollFrameIsComposedInDevicePixels)
{
    // With SpinForward set, moving from rest to 1 starts a roll. Eight steps leave it part way, so
    // the buffer holds a frame in the middle of the roll: 40 by 40 device pixels, which is 20 by
    // 20 logical at ratio 2.
    Roller->SetValue(1);
    for (int frame = 0; frame < 8; ++frame)
        Roller->SpinStep();
    ASSERT_TRUE(Roller->Spinning());
    const QImage buffer = Probe::Buffer(*Roller).Image();
    EXPECT_EQ(buffer.size(), QSize(40, 40));
    EXPECT_EQ(buffer.devicePixelRatio(), 2.0);

    // grab paints the widget. The check after it makes sure that painting neither advanced nor
    // ended the roll, so the image is a rolling frame and not the frame at rest.
    const QImage frame = Roller->grab().toImage(); // itself a frame of the roll
    ASSERT_TRUE(Roller->Spinning());
    EXPECT_EQ(frame.size(), QSize(40, 40));
    EXPECT_GE(MixedBlocks(frame), 8) << "upscaled from 1x";
}

TEST_F(HiDpi, AFrameAtRestIsDrawnInDevicePixels)
{
    // No value was set, so this grab paints the control at rest.
    const QImage frame = Roller->grab().toImage();
    EXPECT_EQ(frame.size(), QSize(40, 40));
    EXPECT_GE(MixedBlocks(frame), 8) << "upscaled from 1x";
}

// The frame's arithmetic stays in logical pixels: a new roller 20 high rolls one digit in 21
// frames and rests in the next, as at 1x.
TEST_F(HiDpi, ARollCountsLogicalPixels)
{
    Roller->SetValue(1);
    int frames = 0;
    // The cap of 100 makes a roll that never ends fail on the count instead of hanging. The
    // expected 22 counts the rolling frames plus the step that brings the roller to rest.
    while (Roller->Spinning() && frames < 100) {
        Roller->SpinStep();
        ++frames;
    }
    EXPECT_EQ(frames, 22);
}

// The logical pixels of MoveTo(From) + LineTo(To), the end point left out.
std::vector<QPoint> LinePixels(QPoint From, QPoint To)
{
    std::vector<QPoint> pixels;
    // Each step is the sign of the delta on its axis. For example, (0,5) to (0,0) gives step
    // (0,-1) and the pixels (0,5) through (0,1). It is used here only for horizontal and vertical
    // runs, where such steps land on To exactly.
    const QPoint step((To.x() > From.x()) - (To.x() < From.x()),
                      (To.y() > From.y()) - (To.y() < From.y()));
    for (QPoint p = From; p != To; p += step)
        pixels.push_back(p);
    return pixels;
}

// One side of a border ring, from From to To with To excluded. It carries the colour of that side
// for a sunken frame and for a raised one.
struct TRun
{
    QPoint From, To;
    TColor Sunken, Raised;
};

class HiDpiFrame : public HiDpi, public ::testing::WithParamInterface<TBorderStyle>
{
};

TEST_P(HiDpiFrame, TheFramesLinesAreSolidAndTwoDevicePixelsWide)
{
    Wheel->SetBorderStyle(GetParam());
    const QImage image = Wheel->grab().toImage();
    const int w = Wheel->Width(), h = Wheel->Height();
    ASSERT_EQ(image.size(), QSize(2 * w, 2 * h));
    // The outer ring lies on 0 and w-1/h-1, the inner ring on 1 and w-2/h-2. Each side starts on
    // the corner the previous side left out, so every border pixel is checked exactly once. A
    // sunken frame is grey and black at top-left and white and silver at bottom-right, and a
    // raised frame swaps them.
    const TRun runs[] = {{{0, h - 1}, {0, 0}, clGray, clWhite},
                         {{0, 0}, {w - 1, 0}, clGray, clWhite},
                         {{w - 1, 0}, {w - 1, h - 1}, clWhite, clGray},
                         {{w - 1, h - 1}, {0, h - 1}, clWhite, clGray},
                         {{1, h - 2}, {1, 1}, clBlack, clSilver},
                         {{1, 1}, {w - 2, 1}, clBlack, clSilver},
                         {{w - 2, 1}, {w - 2, h - 2}, clSilver, clBlack},
                         {{w - 2, h - 2}, {1, h - 2}, clSilver, clBlack}};
    for (const TRun& run : runs) {
        // bsCtl3D picks the sunken colours. The only other parameter, bsRaised, picks the raised
        // ones.
        const QColor color = ColorToQColor(GetParam() == bsCtl3D ? run.Sunken : run.Raised);
        // Logical pixel p covers device pixels 2p to 2p+(1,1). All four must have the exact
        // colour, so a line one device pixel wide, or one that is antialiased, fails at its first
        // pixel.
        for (QPoint p : LinePixels(run.From, run.To))
            for (QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
                ASSERT_EQ(image.pixelColor(2 * p + d), color)
                    << "logical (" << p.x() << "," << p.y() << ") device +(" << d.x() << ","
                    << d.y() << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Frame, HiDpiFrame, ::testing::Values(bsCtl3D, bsRaised),
                         [](const auto& Info) {
                             return std::string(Info.param == bsCtl3D ? "Sunken" : "Raised");
                         });

} // namespace
