// Frames of a roll composed from cached glyphs, pixel for pixel against the same frames drawn
// with text, for every digit, both directions, short and tall rollers and two fonts.
#include <QorWheel/QorRoller.h>

#include "RollerProbe.h"

#include "FrozenClock.h"
#include "UnqualifiedNames.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

// Reads the state of a roll that the roller keeps to itself.

namespace {

using Probe = TQorRollerProbe;

struct TGlyphCase
{
    const char* Name;
    int Height;
    const char* Family; // nullptr: the roller's own font
    int Style;
    TColor Text, Back;
};

void PrintTo(const TGlyphCase& Case, std::ostream* Os)
{
    *Os << Case.Name;
}

// The frame of a roll as TextOut draws it with text: a fill, then both characters.
QImage TextFrame(const TQorRoller& R, const QImage& Like, char Shown, int ShownY, char Next,
                 int NextY)
{
    QImage image(Like.size(), Like.format());
    image.setDevicePixelRatio(Like.devicePixelRatio());
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, R.Width(), R.Height()), ColorToQColor(R.Color()));
    const QFontMetrics& metrics = R.Font()->Metrics();
    const int x = (R.Width() - metrics.horizontalAdvance(QChar('0'))) / 2;
    painter.setFont(R.Font()->ToQFont());
    painter.setPen(ColorToQColor(R.Font()->Color()));
    painter.drawText(x, ShownY + metrics.ascent(), QString(QChar(Shown)));
    painter.drawText(x, NextY + metrics.ascent(), QString(QChar(Next)));
    return image;
}

class GlyphFrames : public ::testing::TestWithParam<TGlyphCase>
{
protected:
    void SetUp() override
    {
        const TGlyphCase& c = GetParam();
        Roller = std::make_unique<TQorRoller>(nullptr);
        Roller->SetBounds(0, 0, std::max(12, c.Height * 3 / 4), c.Height);
        Roller->SetMax(15);
        Roller->SetColor(c.Back);
        TFont font;
        font.Assign(Roller->Font());
        if (c.Family) font.SetName(QString::fromLatin1(c.Family));
        font.SetStyle(c.Style);
        font.SetColor(c.Text);
        Roller->SetFont(&font);
    }

    // Rolls from one digit to the next and compares every frame of the roll; returns how
    // many frames it compared.
    int RollAndCompare(int From, TSpinStyle Style)
    {
        TQorRoller& r = *Roller;
        const bool forward = Style == SpinForward;
        const int to = forward ? (From + 1) % 16 : (From + 15) % 16;
        r.SetSpinStyle(NoSpin);
        r.SetValue(static_cast<std::int8_t>(From));
        r.PaintNow();
        r.SetSpinStyle(Style);
        r.SetValue(static_cast<std::int8_t>(to));
        const int h = r.Height();
        int frames = 0;
        for (int i = 0; r.Spinning() && i < 2 * h + 10; ++i) {
            const char shown = Probe::ShownChar(r);
            const bool rolling = shown != Probe::TargetChar(r);
            const int o = Probe::Offset(r);
            r.SpinStep();
            if (!rolling) continue; // the frame at rest is drawn on the control
            // Beyond the cache's reach both sides draw text, which is slow: a sample will do.
            if (!Cached() && o % 8 != 0 && o != h) continue;
            const char next = DigitToChar(static_cast<std::int8_t>(to));
            const QImage& composed = Probe::Image(r);
            const QImage expected = forward ? TextFrame(r, composed, shown, o, next, o - h)
                                            : TextFrame(r, composed, shown, -o, next, h - o);
            ++frames;
            if (composed != expected) {
                ADD_FAILURE() << "digit " << From << (forward ? " forward" : " backward")
                              << ", offset " << o << ": the composed frame differs";
                return frames;
            }
        }
        EXPECT_FALSE(r.Spinning());
        return frames;
    }

    // Whether the roller's characters come from the cache: where Qt itself draws text from
    // cached glyphs.
    bool Cached() const
    {
        return Roller->Font()->ToQFont().pixelSize() * Roller->devicePixelRatio() <= 64;
    }

    std::unique_ptr<TQorRoller> Roller;
};

TEST_P(GlyphFrames, AreTheFramesThatTextDraws)
{
    const std::uint64_t cachedBefore = TCanvas::CachedGlyphs();
    int frames = 0;
    for (int digit = 0; digit <= 15; ++digit)
        for (TSpinStyle style : {SpinForward, SpinBackward})
            frames += RollAndCompare(digit, style);
    const std::uint64_t cached = TCanvas::CachedGlyphs() - cachedBefore;
    if (!Cached()) {
        EXPECT_EQ(cached, 0u);
        EXPECT_GE(frames, 32 * (Roller->Height() / 8));
    } else if (GetParam().Height > 1) {
        // The frames did come from the cache: two characters in most of them.
        EXPECT_GE(frames, 32 * Roller->Height());
        EXPECT_GT(cached, static_cast<std::uint64_t>(frames));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs, GlyphFrames,
    ::testing::Values(
        TGlyphCase{"Height1", 1, nullptr, 0, clWhite, clBlack},
        TGlyphCase{"Height19", 19, nullptr, 0, clWhite, clBlack},
        TGlyphCase{"Height20", 20, nullptr, 0, clWhite, clBlack},
        TGlyphCase{"Height127", 127, nullptr, 0, clWhite, clBlack},
        TGlyphCase{"Height200", 200, nullptr, 0, clWhite, clBlack},
        TGlyphCase{"SerifHeight1", 1, "DejaVu Serif", fsBold | fsItalic, clRed, clYellow},
        TGlyphCase{"SerifHeight19", 19, "DejaVu Serif", fsBold | fsItalic, clRed, clYellow},
        TGlyphCase{"SerifHeight20", 20, "DejaVu Serif", fsBold | fsItalic, clRed, clYellow},
        TGlyphCase{"SerifHeight127", 127, "DejaVu Serif", fsBold | fsItalic, clRed, clYellow},
        TGlyphCase{"SerifHeight200", 200, "DejaVu Serif", fsBold | fsItalic, clRed, clYellow}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A roller that changes its looks between rolls draws with glyphs of its new looks.
TEST(GlyphRenewal, FollowsColourFontAndSize)
{
    TQorRoller roller(nullptr);
    roller.SetBounds(0, 0, 16, 20);
    const auto roll = [&roller] {
        roller.SetSpinStyle(SpinForward);
        roller.SetValue(static_cast<std::int8_t>((roller.Value() + 1) % 10));
        const int h = roller.Height();
        bool same = true;
        while (roller.Spinning()) {
            const char shown = Probe::ShownChar(roller);
            const bool rolling = shown != Probe::TargetChar(roller);
            const int o = Probe::Offset(roller);
            roller.SpinStep();
            if (!rolling) continue;
            const QImage& composed = Probe::Image(roller);
            same = same && composed == TextFrame(roller, composed, shown, o,
                                                 DigitToChar(roller.Value()), o - h);
        }
        return same;
    };
    EXPECT_TRUE(roll()) << "first looks";
    roller.SetColor(clNavy);
    EXPECT_TRUE(roll()) << "new background";
    roller.Font()->SetColor(clLime);
    EXPECT_TRUE(roll()) << "new text colour";
    roller.Font()->SetName(QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(roll()) << "new font";
    roller.SetHeight(33);
    EXPECT_TRUE(roll()) << "new size";
}

} // namespace
