// Right-to-left text on the widget, with Qt as the judge: a Hebrew or Arabic prefix and suffix
// stand, spaces and all, where QLabel shows the same line in the same layout direction; a text
// that joins or that bidi reorders looks as QPainter::drawText draws it in the text's own
// direction (as QLabel and Text read a plain text), and changes by a fade of the whole run.
// Frames every 1/24 of a roll show the digits rolling and the runs still.
#include "InkProfile.h"
#include "SteppedClock.h"

#include <QorWheel/QorOdometer.h>
#include <QorWheel/QorRollModel.h>

#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int Duration = 480;
constexpr int Steps = 24;
// Two drawings of one line whose columns of ink differ by less than this share are the same: a
// pixel of rounding here and there, where a run in the wrong place or without its spaces differs
// by a third or more.
constexpr double SameLine = 0.2;

QFont LineFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    return font;
}

// Black on white, as wide as any line below.
void Paint(QWidget& widget, Qt::LayoutDirection direction)
{
    widget.setFont(LineFont());
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
    widget.setLayoutDirection(direction);
    widget.setFixedSize(360, 40);
}

QImage Grab(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Columns that differ between two pictures of the same size.
QVector<bool> ChangedColumns(const QImage& a, const QImage& b)
{
    QVector<bool> changed(a.width());
    for (int x = 0; x < a.width(); ++x)
        for (int y = 0; y < a.height() && !changed[x]; ++y)
            changed[x] = a.pixel(x, y) != b.pixel(x, y);
    return changed;
}

// The first and last inked columns of image (darker than white, faded ink too); {-1, -1} for
// none.
std::pair<int, int> InkSpan(const QImage& image)
{
    int left = -1, right = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 224) {
                if (left < 0) left = x;
                right = x;
                break;
            }
    return {left, right};
}

double MeanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (a.width() * a.height());
}

// A roll at an even pace changes the picture by about as much from frame to frame: a step far
// above the usual one, and a third of the whole change, is a jump (a run that slides with its
// place may step by a device pixel now and then). An eased roll's first steps are all larger
// than the usual one: a jump stands above the steps near it too.
void ExpectNoJump(const QImage& start, const QVector<QImage>& frames)
{
    QVector<double> steps;
    const QImage* before = &start;
    for (const QImage& frame : frames) {
        steps.append(MeanDifference(*before, frame));
        before = &frame;
    }
    const auto median = [](QVector<double> sorted) {
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    };
    const double usual = median(steps);
    const double third = MeanDifference(start, frames.last()) / 3;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const qsizetype from = std::max<qsizetype>(0, i - 3); // three frames either side
        const double near = median(steps.mid(from, i + 4 - from));
        EXPECT_LE(steps[i], std::max(2.5 * std::max(usual, near), third) + 0.05)
            << "a jump at frame " << i + 1;
    }
}

// ---- Prefix and suffix ----------------------------------------------------------------------

struct Affixes
{
    const char* name;
    const char* locale;
    const char* prefix; // UTF-8
    const char* suffix; // UTF-8
    Qt::LayoutDirection direction;
};

void PrintTo(const Affixes& row, std::ostream* out)
{
    *out << row.name;
}

const Affixes AffixRows[] = {
    {"HebrewLeftToRight", "he_IL", "מחיר: ", " ש״ח", Qt::LeftToRight},
    {"HebrewRightToLeft", "he_IL", "מחיר: ", " ש״ח", Qt::RightToLeft},
    {"ArabicLeftToRight", "ar_EG", "السعر: ", " دينار", Qt::LeftToRight},
    {"ArabicRightToLeft", "ar_EG", "السعر: ", " دينار", Qt::RightToLeft},
    // Bidi puts the number before a Hebrew prefix when a Latin suffix follows.
    {"HebrewPrefixLatinSuffix", "en_US", "מחיר ", " USD", Qt::LeftToRight},
    {"LatinPrefixHebrewSuffix", "en_US", "Total ", " ש״ח", Qt::RightToLeft},
};

class AffixRuns : public ::testing::TestWithParam<Affixes>
{
protected:
    void SetUp() override
    {
        const Affixes& row = GetParam();
        Paint(odometer, row.direction);
        odometer.setLocale(QLocale(QString::fromLatin1(row.locale)));
        odometer.setPrefix(QString::fromUtf8(row.prefix));
        odometer.setSuffix(QString::fromUtf8(row.suffix));
        odometer.setDuration(Duration);
        odometer.setEasingCurve(QEasingCurve::Linear);
        odometer.setValue(42); // not shown yet: it stands at once
        odometer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&odometer));
    }

    // The same line as QLabel shows it.
    QImage label() const
    {
        QLabel label(odometer.text());
        Paint(label, GetParam().direction);
        label.setLocale(odometer.locale());
        return Grab(label);
    }

    SteppedClock clock;
    QorOdometer odometer;
};

TEST_P(AffixRuns, AtRestAsQLabel)
{
    const QImage drawn = Grab(odometer);
    const QImage expected = label();
    const double apart = ProfileDifference(InkProfile(expected), InkProfile(drawn));
    EXPECT_LT(apart, SameLine);
    if (apart >= SameLine) {
        drawn.save(QStringLiteral("affix-%1-odometer.png").arg(GetParam().name));
        expected.save(QStringLiteral("affix-%1-label.png").arg(GetParam().name));
    }
}

// 42 to 57: only the digits' columns change on the way, and no frame jumps.
TEST_P(AffixRuns, MidRollOnlyTheDigitsMove)
{
    const QImage start = Grab(odometer);
    odometer.setValue(57);
    QVector<QImage> frames;
    for (int step = 1; step <= Steps; ++step) {
        clock.step(Duration / Steps);
        frames.append(Grab(odometer));
    }
    ASSERT_FALSE(odometer.isAnimating());
    const QImage end = frames.last();
    EXPECT_LT(ProfileDifference(InkProfile(label()), InkProfile(end)), SameLine);
    // The number's columns: from the first that the roll changed to the last, and a few beside
    // for the digits between 2 and 7, whose ink neither end has.
    const QVector<bool> changed = ChangedColumns(start, end);
    const int first = int(changed.indexOf(true)), last = int(changed.lastIndexOf(true));
    ASSERT_GE(first, 0);
    int rolling = 0;
    for (int i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const QImage& frame = frames[i];
        const QVector<bool> moved = ChangedColumns(start, frame);
        for (int x = 0; x < moved.size(); ++x)
            if (moved[x] && (x < first - 3 || x > last + 3))
                ADD_FAILURE() << "column " << x << " moved";
        if (ChangedColumns(end, frame).contains(true) && moved.contains(true)) ++rolling;
    }
    EXPECT_GE(rolling, Steps - 2) << "the digits roll through the frames between";
    ExpectNoJump(start, frames);
}

INSTANTIATE_TEST_SUITE_P(Lines, AffixRuns, ::testing::ValuesIn(AffixRows),
                         [](const ::testing::TestParamInfo<Affixes>& info) {
                             return std::string(info.param.name);
                         });

// ---- Texts ----------------------------------------------------------------------------------

struct Texts
{
    const char* name;
    const char* from; // UTF-8
    const char* to;   // UTF-8
    Qt::LayoutDirection direction;
};

void PrintTo(const Texts& row, std::ostream* out)
{
    *out << row.name;
}

const Texts TextRows[] = {
    {"ArabicLeftToRight", "مرحبا بالعالم", "سوق الأسهم", Qt::LeftToRight},
    {"ArabicRightToLeft", "مرحبا بالعالم", "سوق الأسهم", Qt::RightToLeft},
    {"HebrewRightToLeft", "שלום עולם", "בורסה", Qt::RightToLeft},
    {"MixedLeftToRight", "NASDAQ مؤشر 42", "Dow مرتفع", Qt::LeftToRight},
    {"MixedRightToLeft", "NASDAQ مؤشر 42", "Dow مرتفع", Qt::RightToLeft},
    {"LatinToArabic", "MSFT", "سهم", Qt::LeftToRight},
};

class ShapedTexts : public ::testing::TestWithParam<Texts>
{
protected:
    void SetUp() override
    {
        Paint(odometer, GetParam().direction);
        odometer.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        odometer.setDuration(Duration);
        odometer.setEasingCurve(QEasingCurve::Linear);
        odometer.setText(QString::fromUtf8(GetParam().from));
        odometer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&odometer));
    }

    // text as QPainter::drawText draws it in the text's own direction.
    QImage drawText(const QString& text) const
    {
        const qreal ratio = odometer.devicePixelRatioF();
        QImage image(odometer.size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        painter.setFont(LineFont());
        painter.setPen(Qt::black);
        painter.drawText(QPointF(2, 30), text);
        return image;
    }

    SteppedClock clock;
    QorOdometer odometer;
};

TEST_P(ShapedTexts, AtRestAsDrawText)
{
    for (const char* text : {GetParam().from, GetParam().to}) {
        SCOPED_TRACE(text);
        odometer.setAnimated(false);
        odometer.setText(QString::fromUtf8(text));
        const QImage drawn = Grab(odometer);
        const QImage expected = drawText(QString::fromUtf8(text));
        const double apart = ProfileDifference(InkProfile(expected), InkProfile(drawn));
        EXPECT_LT(apart, SameLine);
        if (apart >= SameLine) drawn.save(QStringLiteral("text-%1.png").arg(GetParam().name));
    }
}

// The old text fades into the new one: ink only where either stands at rest, the new text drawn
// whole as it comes in, and no frame far from the one before.
TEST_P(ShapedTexts, FadesAsAWhole)
{
    const QImage start = Grab(odometer);
    odometer.setText(QString::fromUtf8(GetParam().to));
    QVector<QImage> frames;
    for (int step = 1; step <= Steps; ++step) {
        clock.step(Duration / Steps);
        frames.append(Grab(odometer));
    }
    ASSERT_FALSE(odometer.isAnimating());
    const auto [startLeft, startRight] = InkSpan(start);
    const auto [endLeft, endRight] = InkSpan(frames.last());
    for (int i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const auto [left, right] = InkSpan(frames[i]);
        // A pixel of rounding as the run is centred on its place.
        const int slack = 2 * int(std::ceil(odometer.devicePixelRatioF()));
        EXPECT_GE(left, std::min(startLeft, endLeft) - slack);
        EXPECT_LE(right, std::max(startRight, endRight) + slack);
    }
    ExpectNoJump(start, frames);
    const QImage expected = drawText(QString::fromUtf8(GetParam().to));
    EXPECT_LT(ProfileDifference(InkProfile(expected), InkProfile(frames.last())), SameLine);
}

INSTANTIATE_TEST_SUITE_P(Lines, ShapedTexts, ::testing::ValuesIn(TextRows),
                         [](const ::testing::TestParamInfo<Texts>& info) {
                             return std::string(info.param.name);
                         });

// Which texts are one run, and which roll character by character as before.
TEST(ShapedText, JoiningOrReorderedTextsAreOneRun)
{
    struct Case
    {
        const char* text;
        bool shaped;
    };
    const Case cases[] = {
        {"MSFT 42.5", false}, {"€ 12,30", false},  {"سهم", true},
        {"שלום", true},       {"Dow مرتفع", true}, {"e\u0301", true}, // a combining accent
        {"٤٢", true}, // Arabic-Indic digits reorder with what is around them
    };
    for (const Case& c : cases)
        EXPECT_EQ(QorRoll::isShaped(QString::fromUtf8(c.text)), c.shaped) << c.text;
    // The columns of a shaped text belong to one run; a Latin text's do not.
    for (const QorRollColumn& column :
         QorRoll::settledText(QStringLiteral("سهم"), QorRoll::defaultCharacters()).frame(1))
        EXPECT_EQ(column.run, QorRollColumn::TextRun);
    for (const QorRollColumn& column :
         QorRoll::settledText(QStringLiteral("MSFT"), QorRoll::defaultCharacters()).frame(1))
        EXPECT_EQ(column.run, QorRollColumn::NoRun);
}

} // namespace
