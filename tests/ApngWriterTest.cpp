// The demo's writer of animated PNGs: what it writes must be a sound file that shows every
// frame as given, for as long as given, storing of each frame only what changed.
#include "ApngWriter.h"
#include "ApngReader.h"

#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

QImage Filled(QSize Size, QColor Color)
{
    QImage image(Size, QImage::Format_RGB32);
    image.fill(Color);
    return image;
}

// Colours that change across and down the picture, so that every row filter has work.
QImage Gradient(QSize Size)
{
    QImage image(Size, QImage::Format_RGB32);
    for (int y = 0; y < Size.height(); ++y)
        for (int x = 0; x < Size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 11 % 256, (x * y) % 256));
    return image;
}

QImage Noise(QSize Size, quint32 Seed)
{
    // A fixed seed gives the same picture on every run; the alpha byte is forced opaque, so only
    // the RGB channels vary.
    QRandomGenerator random(Seed);
    QImage image(Size, QImage::Format_RGB32);
    for (int y = 0; y < Size.height(); ++y)
        for (int x = 0; x < Size.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    return image;
}

// The image is taken by value, so the caller's picture stays unchanged; the square is 4 by 4
// pixels.
QImage WithSquare(QImage Image, QPoint At)
{
    QPainter(&Image).fillRect(QRect(At, QSize(4, 4)), Qt::red);
    return Image;
}

QImage WithPixel(QImage Image, QPoint At, QColor Color)
{
    Image.setPixelColor(At, Color);
    return Image;
}

// Where two pictures differ, found without the writer's help.
QRect Differing(const QImage& A, const QImage& B)
{
    // Grows into the bounding box of the differing pixels; it stays an empty QRect when the
    // pictures match.
    QRect rect;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            if (A.pixel(x, y) != B.pixel(x, y)) rect |= QRect(x, y, 1, 1);
    return rect;
}

struct Case
{
    std::string Name;
    std::vector<QImage> Frames;
    std::vector<int> Delays;
    std::vector<double> StoredDelays; // one per frame that differs from the one before
};

std::ostream& operator<<(std::ostream& Out, const Case& C)
{
    return Out << C.Name;
}

const QSize Small(32, 24);

std::vector<Case> Cases()
{
    const QImage background = Gradient(Small);
    // Repeated frames fold their delays into the stored frame before them: 10+20 gives 30 for
    // blue, and 30+40+50 gives 120 for yellow. Delays of 65535 and 70000 ms must come back
    // exactly, and 0 must stay 0.
    return {
        {"OneFrame", {Filled(QSize(5, 3), Qt::darkCyan)}, {40}, {40}},
        {"OnePixel", {Filled(QSize(1, 1), Qt::white)}, {1}, {1}},
        {"MovingSquare",
         {background, WithSquare(background, {2, 2}), WithSquare(background, {5, 3}),
          WithSquare(background, {28, 20})},
         {50, 50, 50, 50},
         {50, 50, 50, 50}},
        {"RepeatsLengthenTheFrameBefore",
         {Filled(Small, Qt::blue), Filled(Small, Qt::blue), Filled(Small, Qt::yellow),
          Filled(Small, Qt::yellow), Filled(Small, Qt::yellow)},
         {10, 20, 30, 40, 50},
         {30, 120}},
        {"ChangesInTheCorners",
         {background, WithPixel(background, {31, 23}, Qt::black),
          WithPixel(WithPixel(background, {31, 23}, Qt::black), {0, 0}, Qt::white),
          WithPixel(background, {0, 23}, Qt::green)},
         {20, 20, 20, 20},
         {20, 20, 20, 20}},
        {"NoiseOfAnOddWidth",
         {Noise(QSize(17, 9), 1), Noise(QSize(17, 9), 2), Noise(QSize(17, 9), 3)},
         {100, 100, 100},
         {100, 100, 100}},
        {"DelaysBeyondSixteenBitsOfMilliseconds",
         {Filled(Small, Qt::red), Filled(Small, Qt::green), Filled(Small, Qt::red)},
         {65535, 70000, 0},
         {65535, 70000, 0}},
    };
}

class ApngWriterCase : public ::testing::TestWithParam<Case>
{
};

TEST_P(ApngWriterCase, WritesASoundFileThatShowsEveryFrame)
{
    const Case& c = GetParam();
    ApngWriter writer;
    for (size_t i = 0; i < c.Frames.size(); ++i)
        ASSERT_TRUE(writer.addFrame(c.Frames[i], c.Delays[i])) << "frame " << i;
    const QByteArray file = writer.encode();

    const Apng apng = ReadApng(file);
    ASSERT_TRUE(apng.Error.isEmpty()) << apng.Error.toStdString();
    // frameCount counts stored frames, after repeats have been merged.
    ASSERT_EQ(writer.frameCount(), static_cast<int>(c.StoredDelays.size()));
    ASSERT_EQ(apng.Frames.size(), c.StoredDelays.size());
    EXPECT_EQ(apng.Size, c.Frames.front().size());
    EXPECT_EQ(apng.Plays, 0u) << "plays in a loop";
    // The first frame is an fcTL with IDAT, and each later one is an fcTL with fdAT.
    QByteArray chunks = "IHDR acTL fcTL IDAT";
    for (size_t i = 1; i < apng.Frames.size(); ++i)
        chunks += " fcTL fdAT";
    EXPECT_EQ(apng.Chunks, chunks + " IEND");

    // Each stored frame, drawn over the ones before, gives the picture that was added.
    QImage before;
    size_t stored = 0;
    for (const QImage& frame : c.Frames) {
        const QImage expected = frame.convertToFormat(QImage::Format_RGB888);
        // A frame equal to the one before was merged, so it is skipped without advancing stored.
        if (expected == before) continue;
        const ApngFrame& got = apng.Frames[stored];
        EXPECT_EQ(got.Picture, expected) << "frame " << stored;
        // The first frame covers the whole picture, and each later one only the bounding box of
        // the pixels that changed.
        EXPECT_EQ(got.Rect, before.isNull() ? expected.rect() : Differing(before, expected))
            << "frame " << stored << " stores only what changed";
        EXPECT_DOUBLE_EQ(got.DelayMs, c.StoredDelays[stored]) << "frame " << stored;
        before = expected;
        ++stored;
    }

    // A viewer without animation shows the first frame.
    const QImage plain = QImage::fromData(file, "PNG");
    EXPECT_EQ(plain.convertToFormat(QImage::Format_RGB888),
              c.Frames.front().convertToFormat(QImage::Format_RGB888));
}

INSTANTIATE_TEST_SUITE_P(Frames, ApngWriterCase, ::testing::ValuesIn(Cases()),
                         [](const auto& Info) { return Info.param.Name; });

// Refused: no frame at all, an empty image, a negative delay, and a size other than the first
// frame's. None of these is counted, and the file made from the one accepted frame still reads as
// sound.
TEST(ApngWriterTest, RefusesFramesItCannotStore)
{
    ApngWriter writer;
    EXPECT_TRUE(writer.encode().isEmpty()) << "no frame, no file";
    EXPECT_FALSE(writer.addFrame(QImage(), 10));
    EXPECT_FALSE(writer.addFrame(Filled(Small, Qt::red), -1));
    ASSERT_TRUE(writer.addFrame(Filled(Small, Qt::red), 10));
    EXPECT_FALSE(writer.addFrame(Filled(Small.transposed(), Qt::blue), 10));
    EXPECT_EQ(writer.frameCount(), 1);
    EXPECT_TRUE(ReadApng(writer.encode()).Error.isEmpty());
}

} // namespace
