// The faces of a rolling number: the quads that each face lays out at chosen moments of a roll,
// the promise that no face draws outside a place, and each face's pixels on the widget mid-roll.
#include "SteppedClock.h"

#include <QorWheel/QorOdometer.h>
#include <QorWheel/QorRollFrame.h>

#include <QDir>
#include <QMetaEnum>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using Face = QorRolling::Face;
constexpr Face AllFaces[] = {QorRolling::Flat, QorRolling::Drum, QorRolling::SplitFlap,
                             QorRolling::Segment};

const char* nameOf(Face face)
{
    return QMetaEnum::fromType<QorRolling::Face>().valueToKey(face);
}

QorNumberFormat usFormat(int decimals = 0)
{
    QorNumberFormat format;
    format.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    format.decimals = decimals;
    return format;
}

QorGlyphAtlas atlasOf(Face face, qreal ratio = 1, const QorNumberFormat& format = usFormat())
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    return QorGlyphAtlas({font, Qt::black, QColor(), ratio, face, QColor()}, format);
}

// One place showing glyph, rolled towards incoming.
QorRollFrame frameOf(const QorGlyphAtlas& atlas, QChar glyph, QChar incoming, qreal roll)
{
    QorRollFrame frame;
    frame.layout({QorRollColumn{glyph, incoming, roll}}, atlas, {0, 0}, {0, 0, 200, 200});
    return frame;
}

// How much a quad's source is squeezed on the face, in device pixels.
qreal verticalScale(const QorRollQuad& quad, qreal ratio)
{
    return quad.target.height() * ratio / quad.source.height();
}

// The digit whose cell a quad cuts, or '?'.
QChar digitUnder(const QorGlyphAtlas& atlas, const QorRollQuad& quad)
{
    for (char c = '0'; c <= '9'; ++c)
        if (atlas.glyph(c, QorRolling::TextRole).cell.contains(quad.source.center().toPoint()))
            return QLatin1Char(c);
    return QLatin1Char('?');
}

// ---- The quads of each face -----------------------------------------------------------------

// A symbol at the window's centre is a line high; one that turns away is squeezed by the cosine
// of its angle, a quarter turn per symbol; the shadow covers the whole window.
TEST(DrumFace, SqueezesEachSymbolByTheCosineOfItsAngle)
{
    const qreal pi = std::acos(-1.0);
    struct Case
    {
        qreal roll;
        qreal glyphScale, incomingScale; // 0: not drawn
    } cases[] = {
        {0, 1, 0},
        {0.25, std::cos(pi / 8), std::cos(3 * pi / 8)},
        {0.5, std::cos(pi / 4), std::cos(pi / 4)},
        {-0.5, std::cos(pi / 4), std::cos(pi / 4)},
        {0.75, std::cos(3 * pi / 8), std::cos(pi / 8)},
    };
    for (qreal ratio : {1.0, 2.0}) {
        const QorGlyphAtlas atlas = atlasOf(QorRolling::Drum, ratio);
        for (const Case& c : cases) {
            const QorRollFrame frame = frameOf(atlas, '3', c.roll > 0 ? '4' : '2', c.roll);
            qreal scales[2] = {0, 0};
            int shades = 0;
            for (const QorRollQuad& quad : frame.quads) {
                if (quad.role == QorRolling::ShadeRole) {
                    ++shades;
                    EXPECT_EQ(quad.target, frame.places[0]) << "the shadow covers the window";
                    continue;
                }
                scales[digitUnder(atlas, quad) == QLatin1Char('3') ? 0 : 1] =
                    verticalScale(quad, ratio);
            }
            // The target's edges are rounded to whole device pixels: a pixel of the glyph's
            // height at most.
            const qreal slack = 1.0 / (atlas.cellHeight() / 2.0);
            EXPECT_NEAR(scales[0], c.glyphScale, slack) << "roll " << c.roll << " at " << ratio;
            EXPECT_NEAR(scales[1], c.incomingScale, slack) << "roll " << c.roll << " at " << ratio;
            EXPECT_EQ(shades, 1);
        }
        // The shadow is darkest at the window's edges and clear at its centre.
        const QRect strip = atlas.shade().ink;
        const auto alphaAt = [&](int y) { return qAlpha(atlas.image().pixel(strip.x(), y)); };
        EXPECT_EQ(alphaAt(strip.center().y()), 0);
        EXPECT_GT(alphaAt(strip.top()), 100);
        EXPECT_GT(alphaAt(strip.bottom()), 100);
    }
}

// 3 to 6 flips leaf by leaf through 4 and 5: each symbol is printed on two halves, the leaf that
// falls is the old symbol's top half, squeezed by the cosine of its turn, then the new symbol's
// bottom half; what a leaf covers is cut away, and the leaf is shaded.
TEST(SplitFlapFace, FlipsLeafByLeafThroughEverySymbolBetween)
{
    struct Case
    {
        qreal progress;
        const char* expected; // each quad: digit, half (top or bottom), leaf or still
    } cases[] = {
        {0, "3 top, 3 bottom"},
        // A step is a third of the roll: 0.4 of the first step, the leaf is more than half down.
        {0.4 / 3, "4 top, 3 bottom, 3 top leaf"},
        {0.6 / 3, "4 top, 3 bottom, 4 bottom leaf"},
        // Nearly landed, the leaf covers the old bottom half's ink.
        {1.8 / 3, "5 top, 5 bottom leaf"},
        {2.4 / 3, "6 top, 5 bottom, 5 top leaf"},
        {1, "6 top, 6 bottom"},
    };
    const QorRoll roll = QorRoll::settled(3, usFormat()).rollTo(6, 1, {});
    for (qreal ratio : {1.0, 2.0}) {
        const QorGlyphAtlas atlas = atlasOf(QorRolling::SplitFlap, ratio);
        const int hinge = atlas.cellHeight() / 2;
        for (const Case& c : cases) {
            QorRollFrame frame;
            frame.layout(roll.frame(c.progress), atlas, {0, 0}, {0, 0, 200, 200});
            QStringList seen;
            int leafShades = 0;
            for (const QorRollQuad& quad : frame.quads) {
                if (quad.role == QorRolling::ShadeRole) {
                    ++leafShades;
                    continue;
                }
                if (quad.role == QorRolling::CardRole) continue;
                const QChar digit = digitUnder(atlas, quad);
                const QRect cell = atlas.glyph(digit.unicode(), QorRolling::TextRole).cell;
                const bool top = quad.source.bottom() <= cell.top() + hinge;
                const bool bottom = quad.source.top() >= cell.top() + hinge;
                const bool leaf = std::abs(verticalScale(quad, ratio) - 1) > 0.01;
                seen << QString(digit) +
                            (top      ? QStringLiteral(" top")
                             : bottom ? QStringLiteral(" bottom")
                                      : QStringLiteral(" whole")) +
                            (leaf ? QStringLiteral(" leaf") : QString());
            }
            EXPECT_EQ(seen.join(QStringLiteral(", ")).toStdString(), c.expected)
                << "progress " << c.progress << " at " << ratio;
            EXPECT_EQ(leafShades, QString::fromLatin1(c.expected).contains("leaf") ? 1 : 0)
                << "progress " << c.progress;
        }
    }
}

// In every frame of a flip, the cards of a place tile its two halves exactly: each leaf is
// opaque and nothing lies under it; a gap parts the halves, and a margin parts neighbouring
// places' cards, through which no ink shows.
TEST(SplitFlapFace, CardsTileTheHalvesOfEveryFrame)
{
    const QorRoll roll = QorRoll::settled(38, usFormat()).rollTo(61, 1, {});
    for (qreal ratio : {1.0, 2.0}) {
        const QorGlyphAtlas atlas = atlasOf(QorRolling::SplitFlap, ratio);
        const int gap = int(ratio);
        const int top = (atlas.cellHeight() - gap) / 2;
        for (int step = 0; step <= 24; ++step) {
            QorRollFrame frame;
            frame.layout(roll.frame(step / 24.0), atlas, {0, 0}, {0, 0, 200, 200});
            ASSERT_EQ(frame.places.size(), 2);
            for (int place = 0; place < 2; ++place) {
                const QRect pixels = QRectF(frame.places[place].topLeft() * ratio,
                                            frame.places[place].size() * ratio)
                                         .toRect();
                const QRect card = pixels.adjusted(gap, 0, -gap, 0);
                const QRect halves[] = {
                    QRect(card.left(), 0, card.width(), top),
                    QRect(card.left(), top + gap, card.width(), atlas.cellHeight() - top - gap)};
                QRegion cards;
                int area = 0;
                for (const QorRollQuad& quad : frame.quads) {
                    if (quad.place != place) continue;
                    const QRect target =
                        QRectF(quad.target.topLeft() * ratio, quad.target.size() * ratio).toRect();
                    const std::string at = "step " + std::to_string(step) + " at " +
                                           std::to_string(ratio) + "x, place " +
                                           std::to_string(place);
                    EXPECT_TRUE(halves[0].contains(target) || halves[1].contains(target))
                        << at << ": off the card or across the gap";
                    if (quad.role != QorRolling::CardRole) continue;
                    EXPECT_EQ(quad.opacity, 1) << at;
                    EXPECT_FALSE(cards.intersects(target)) << at << ": a card under a card";
                    cards += target;
                    area += target.width() * target.height();
                }
                EXPECT_EQ(cards, QRegion(halves[0]) + halves[1]) << "step " << step;
                EXPECT_EQ(area, (halves[0].height() + halves[1].height()) * card.width());
            }
        }
        // Dark text on a light card, light text on a dark one.
        const auto cardLightness = [&](QColor text) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(24);
            const QorGlyphAtlas coloured(
                {font, text, QColor(), ratio, QorRolling::SplitFlap, QColor()}, usFormat());
            const QRect card = coloured.card().ink;
            EXPECT_FALSE(card.isEmpty());
            return coloured.image().pixelColor(card.center()).lightness();
        };
        EXPECT_GT(cardLightness(Qt::black), 200);
        EXPECT_GT(cardLightness(Qt::red), 200);
        EXPECT_LT(cardLightness(Qt::white), 60);
        EXPECT_LT(cardLightness(QColor(255, 220, 80)), 60);
    }
}

// The pieces of a segment display as the tests name them.
constexpr const char* PieceNames[] = {"a", "b", "c", "d", "e", "f",     "g",     "g2",  "h",
                                      "i", "j", "k", "l", "m", "point", "colon", "tail"};

// The segments that differ change one by one, a to g, each in its slice of the step; the seven
// unlit segments lie under them throughout, as one piece.
TEST(SegmentFace, ChangesTheSegmentsThatDifferOneByOne)
{
    struct Case
    {
        QChar from, to;
        qreal roll;
        const char* lit; // segment letters, with the opacity of those part way
    } cases[] = {
        {'3', '4', 0, "a b c d g"},
        // 3 (a b c d g) to 4 (b c f g): a goes, then d, then f comes.
        {'3', '4', 1.0 / 6, "a0.5 b c d g"},
        {'3', '4', 0.5, "b c d0.5 g"},
        {'3', '4', 5.0 / 6, "b c f0.5 g"},
        {'1', '7', 0.5, "a0.5 b c"},
        {'8', '0', -0.5, "a b c d e f g0.5"},
        {'-', '-', 0, "g"},
        // Letters that segments can show: A (a b c e f g) to b (c d e f g).
        {'A', 'b', 0.5, "b0.5 c e f g"},
        {'c', 'C', 0, "d e g"},
        // A point is a dot of its own, with no bars around it, and a space is a gap.
        {'.', '.', 0, "point"},
        {' ', ' ', 0, ""},
    };
    QorNumberFormat letters = usFormat();
    letters.suffix = QStringLiteral("AbcC");
    for (qreal ratio : {1.0, 2.0}) {
        const QorGlyphAtlas atlas = atlasOf(QorRolling::Segment, ratio, letters);
        for (const Case& c : cases) {
            const QorRollFrame frame = frameOf(atlas, c.from, c.to, c.roll);
            QStringList lit;
            int unlit = 0;
            for (const QorRollQuad& quad : frame.quads) {
                if (quad.role == QorRolling::UnlitRole) {
                    ++unlit;
                    continue;
                }
                for (int index = 0; index < int(std::size(PieceNames)); ++index) {
                    if (!atlas.segment(index, quad.role).ink.contains(quad.source.toAlignedRect()))
                        continue;
                    QString name = QLatin1String(PieceNames[index]);
                    if (quad.opacity < 1) name += QString::number(quad.opacity);
                    lit << name;
                }
            }
            EXPECT_EQ(lit.join(QLatin1Char(' ')).toStdString(), c.lit)
                << c.from.toLatin1() << " to " << c.to.toLatin1() << " at " << c.roll;
            EXPECT_EQ(unlit, QStringLiteral(". ").contains(c.from) ? 0 : 1);
        }
    }
}

// The pieces lit for one symbol at rest, by name.
QString litPieces(const QorGlyphAtlas& atlas, QChar c)
{
    QStringList lit;
    for (const QorRollQuad& quad : frameOf(atlas, c, c, 0).quads)
        for (int index = 0; index < int(std::size(PieceNames)); ++index)
            if (quad.role != QorRolling::UnlitRole &&
                atlas.segment(index, quad.role).ink.contains(quad.source.toAlignedRect()))
                lit << QLatin1String(PieceNames[index]);
    return lit.join(QLatin1Char(' '));
}

// A letter that seven segments cannot show makes the display one of fourteen: its letters take
// diagonals and a split middle bar, its digits keep their shapes; a number, a clock or a text
// that seven segments show stays on seven.
TEST(SegmentFace, ShowsWhatSevenCannotOnFourteen)
{
    struct Case
    {
        const char* symbols; // a text's
        const char* timeFormat;
        bool fourteen;
        QChar c;
        const char* lit;
    } cases[] = {
        {"", "", false, '8', "a b c d e f g"},
        {"", "hh:mm:ss", false, ':', "colon"},
        {"", "", false, ',', "point tail"},
        {"HELP", "", false, 'H', "b c e f g"},
        {"MSFT", "", true, 'M', "b c e f h j"},
        {"MSFT", "", true, 'T', "a i l"},
        {"MSFT", "", true, '8', "a b c d e f g g2"},
        {"MSFT", "", true, '-', "g g2"},
        {"XWK", "", true, 'X', "h j k m"},
        {"XWK", "", true, 'W', "b c e f k m"},
        {"XWK", "", true, 'K', "e f g j m"},
        {"h:mm AP", "h:mm AP", true, 'P', "a b e f g g2"},
        // A letter with an accent shows as its base letter, a symbol of neither as nothing.
        {"\u00DCV", "", true, QChar(0x00DC), "b c d e f"},
        {"V\u20AC\u00B6", "", true, QChar(0x20AC), "a d e f g g2"},
        {"V\u20AC\u00B6", "", true, QChar(0x00B6), ""},
    };
    for (qreal ratio : {1.0, 2.0}) {
        for (const Case& c : cases) {
            QorNumberFormat format = usFormat();
            format.symbols = QString::fromUtf8(c.symbols);
            format.timeFormat = QString::fromLatin1(c.timeFormat);
            const QorGlyphAtlas atlas = atlasOf(QorRolling::Segment, ratio, format);
            EXPECT_EQ(atlas.fourteenSegments(), c.fourteen) << c.symbols;
            EXPECT_EQ(litPieces(atlas, c.c).toStdString(), c.lit)
                << c.symbols << ": " << QString(c.c).toStdString();
        }
        // The list that a text's places roll through only passes by: its letters decide nothing.
        QorNumberFormat listed = usFormat();
        listed.symbols = QStringLiteral("HELP");
        listed.listSymbols = QorRoll::defaultCharacters();
        EXPECT_FALSE(atlasOf(QorRolling::Segment, ratio, listed).fourteenSegments());
    }
}

// No symbol of a segment display is a font's glyph: at every moment of a text's roll, every
// quad is cut from a segment's piece, whatever the symbols, the prefix and the suffix.
TEST(SegmentFace, DrawsEverySymbolInSegments)
{
    QorNumberFormat format = usFormat(2);
    format.prefix = QStringLiteral("$ ");
    format.suffix = QStringLiteral(" km/h");
    format.symbols = QStringLiteral("QorWHEL MSFT:,.-%\u00C9\u20AC");
    for (qreal ratio : {1.0, 2.0}) {
        const QorGlyphAtlas atlas = atlasOf(QorRolling::Segment, ratio, format);
        QVector<QRect> pieces{atlas.unlitSegments().cell};
        for (int index = 0; index < int(std::size(PieceNames)); ++index)
            pieces << atlas.segment(index, QorRolling::TextRole).cell;
        const QString text = format.prefix + format.symbols + format.suffix;
        const QorRoll roll = QorRoll::settledText(text, format.symbols)
                                 .rollToText(QStringLiteral("$ 12.50 km/h"), format.symbols, 1, {});
        for (int step = 0; step <= 24; ++step) {
            QorRollFrame frame;
            frame.layout(roll.frame(step / 24.0), atlas, {0, 0}, {0, 0, 2000, 200});
            for (const QorRollQuad& quad : frame.quads) {
                const QRect source = quad.source.toAlignedRect();
                EXPECT_TRUE(std::any_of(pieces.cbegin(), pieces.cend(),
                                        [&](const QRect& cell) { return cell.contains(source); }))
                    << "step " << step << " at " << ratio << "x: a quad from a font's glyph";
            }
        }
    }
}

// Each lit segment is a digit's size, unscaled: sharp at every pixel ratio.
TEST(SegmentFace, DrawsDigitsSegmentsUnscaled)
{
    for (qreal ratio : {1.0, 2.0}) {
        const QorGlyphAtlas atlas = atlasOf(QorRolling::Segment, ratio);
        for (const QorRollQuad& quad : frameOf(atlas, '8', '8', 0).quads) {
            EXPECT_DOUBLE_EQ(quad.target.width() * ratio, quad.source.width());
            EXPECT_DOUBLE_EQ(quad.target.height() * ratio, quad.source.height());
        }
    }
}

// ---- Every face stays in its places -----------------------------------------------------------

// At many moments of rolls that grow, shrink, change sign and bring in separators, at 1x and 2x
// and with bounds that cut the line, every quad lies within its place, on whole device pixels,
// every place within the bounds, and every source within the atlas.
TEST(Faces, DrawNothingOutsideAPlace)
{
    struct RollCase
    {
        double from, to;
        bool counting;
    } rolls[] = {{0.5, 1234.5, false}, {-99.9, 100.25, false}, {7, 13, true}, {980, 1020, true}};
    QorNumberFormat format = usFormat(2);
    format.groupSeparatorShown = true;
    format.prefix = QStringLiteral("$");
    for (Face face : AllFaces) {
        for (qreal ratio : {1.0, 2.0}) {
            const QorGlyphAtlas atlas = atlasOf(face, ratio, format);
            const QRectF image(QPointF(0, 0), atlas.image().size());
            for (const RollCase& r : rolls) {
                const QorRoll roll = QorRoll::settled(r.from, format)
                                         .rollTo(r.to, 1, {QorRolling::Auto, r.counting});
                for (qreal progress = -0.2; progress <= 1.2; progress += 0.01) {
                    const QVector<QorRollColumn> columns = roll.frame(progress);
                    const qreal width = QorRollFrame::widthOf(columns, atlas);
                    const QRectF bounds(3.3, 2.5, width - 5, atlas.lineHeight() - 5);
                    QorRollFrame frame;
                    frame.layout(columns, atlas, {1.1, 0.7}, bounds);
                    const std::string where =
                        std::string(nameOf(face)) + " at " + std::to_string(ratio) + "x, " +
                        std::to_string(r.from) + " to " + std::to_string(r.to) + " at " +
                        std::to_string(progress);
                    for (const QRectF& place : frame.places) {
                        ASSERT_TRUE(place.isEmpty() || bounds.contains(place)) << where;
                    }
                    for (const QorRollQuad& quad : frame.quads) {
                        ASSERT_TRUE(frame.places.value(quad.place).contains(quad.target)) << where;
                        ASSERT_TRUE(image.contains(quad.source)) << where;
                        const QRectF pixels(quad.target.topLeft() * ratio,
                                            quad.target.size() * ratio);
                        ASSERT_EQ(pixels, QRectF(pixels.toRect())) << where << " off the pixels";
                    }
                }
            }
        }
    }
}

// ---- Pixels on the widget -----------------------------------------------------------------------

class FacePixels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(40);
        odometer.setFont(font);
        odometer.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QPalette palette = odometer.palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        palette.setColor(QPalette::Window, Qt::white);
        odometer.setPalette(palette);
        odometer.setAutoFillBackground(true);
        odometer.setDuration(600);
        odometer.setEasingCurve(QEasingCurve::Linear);
    }
    void TearDown() override { QorOdometer::setReducedMotion(false); }

    // from rolled to to, grabbed at the share of the roll given; saved for a look by eye.
    QImage midRoll(Face face, double from, double to, qreal share)
    {
        odometer.setFace(face);
        odometer.setAnimated(false);
        odometer.setValue(from);
        odometer.setAnimated(true);
        odometer.resize(odometer.sizeHint());
        odometer.show();
        odometer.setValue(to);
        clock.step(int(std::lround(600 * share)));
        const QImage image = odometer.grab().toImage();
        // Saved, and eight times as big, for a look by eye.
        const QString name = QStringLiteral("/tmp/faces/%1-%2x")
                                 .arg(QLatin1String(nameOf(face)))
                                 .arg(odometer.devicePixelRatioF());
        QDir().mkpath(QStringLiteral("/tmp/faces"));
        image.save(name + QStringLiteral(".png"));
        image.scaled(image.size() * 8).save(name + QStringLiteral("-zoom.png"));
        return image;
    }

    static int count(const QImage& image, const std::function<bool(QColor)>& match)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += match(image.pixelColor(x, y));
        return n;
    }
    static bool red(QColor c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; }
    // Rows from..to that hold red ink.
    static int redRows(const QImage& image, int from, int to)
    {
        int rows = 0;
        for (int y = from; y < to; ++y) {
            bool inked = false;
            for (int x = 0; x < image.width(); ++x)
                inked = inked || red(image.pixelColor(x, y));
            rows += inked;
        }
        return rows;
    }

    SteppedClock clock;
    QorOdometer odometer;
};

// Half way from 3 to 4, the drum shows both digits squeezed, and its shadow greys the white
// window at the top and bottom and leaves the middle white.
TEST_F(FacePixels, DrumSqueezesAndShadesTowardsTheEdges)
{
    const QImage image = midRoll(QorRolling::Drum, 3, 4, 0.5);
    // The mean lightness of a row, at a share of the height.
    const auto row = [&](qreal share) {
        const int y = int(share * (image.height() - 1));
        int sum = 0;
        for (int x = 0; x < image.width(); ++x)
            sum += image.pixelColor(x, y).lightness();
        return sum / image.width();
    };
    EXPECT_LT(row(0), row(0.5) - 40) << "top edge shaded";
    EXPECT_LT(row(1), row(0.5) - 40) << "bottom edge shaded";
    EXPECT_GT(row(0.5), 230) << "middle clear";
    // Both digits show, each squeezed below the height of a digit at rest.
    odometer.setAnimated(false);
    odometer.setValue(3);
    const QImage rest = odometer.grab().toImage();
    const int restRows = redRows(rest, 0, rest.height());
    const int middle = image.height() / 2;
    EXPECT_GT(redRows(image, 0, middle), 0);
    EXPECT_GT(redRows(image, middle, image.height()), 0);
    EXPECT_LT(redRows(image, 0, middle), restRows * 0.8);
    EXPECT_LT(redRows(image, middle, image.height()), restRows * 0.8);
}

// A quarter of the way into a flip from 3 to 4, the old top half lies shaded over the new one,
// each half on a light card under the red text, parted by a gap through which the window shows;
// reduced motion shows the new symbol at once.
TEST_F(FacePixels, SplitFlapFallsAndReducedMotionShowsTheNewSymbolAtOnce)
{
    const QImage image = midRoll(QorRolling::SplitFlap, 3, 4, 0.25);
    const qreal ratio = image.devicePixelRatio();
    const int hinge = image.height() / 2;
    const int x = int(ratio) + 1; // on the card, left of the ink
    const int card = image.pixelColor(x, int(ratio)).lightness();
    EXPECT_LT(card, 235) << "a card above the leaf, on the white window";
    EXPECT_GT(card, 180) << "a light card under red text";
    EXPECT_EQ(image.pixelColor(x, image.height() - int(3 * ratio)).lightness(), card);
    EXPECT_GT(image.pixelColor(x, hinge).lightness(), 250) << "the gap between the halves";
    EXPECT_LT(image.pixelColor(x, hinge - int(3 * ratio)).lightness(), card - 20)
        << "the leaf's shade";
    EXPECT_GT(image.pixelColor(0, int(ratio)).lightness(), 250) << "the margin beside the card";

    QorOdometer::setReducedMotion(true);
    odometer.setValue(7);
    EXPECT_FALSE(odometer.isAnimating());
    const QImage flipped = odometer.grab().toImage();
    QorOdometer settled;
    settled.setFont(odometer.font());
    settled.setLocale(odometer.locale());
    settled.setPalette(odometer.palette());
    settled.setAutoFillBackground(true);
    settled.setFace(QorRolling::SplitFlap);
    settled.setValue(7);
    settled.resize(odometer.size());
    EXPECT_EQ(flipped, settled.grab().toImage());
}

// From 0 to 1, segments a, d, e and f go out one by one: three eighths of the way, a is out, d
// half lit, e and f still lit; the unlit segments show in their own colour.
TEST_F(FacePixels, SegmentsFadeOneByOneOverUnlitSegments)
{
    odometer.setSegmentOffColor(Qt::blue);
    const QImage half = midRoll(QorRolling::Segment, 0, 1, 0.375);
    const auto halfRed = [](QColor c) { return c.red() > 100 && c.red() < 230 && c.green() < 90; };
    const auto blue = [](QColor c) { return c.blue() > 150 && c.red() < 90 && c.green() < 90; };
    EXPECT_GT(count(half, halfRed), 10) << "segment a half lit";
    EXPECT_GT(count(half, blue), 10) << "the unlit segments";
    clock.step(400);
    const QImage one = odometer.grab().toImage();
    EXPECT_LT(count(one, red), count(half, red));
    EXPECT_GT(count(one, blue), count(half, blue));
}

} // namespace
