// A frame's layout through whole reflows: at every sampled moment of a roll the places stand side
// by side on whole device pixels, and every quad copies atlas pixels unscaled into its own place
// and the bounds, so that no face can smear a glyph over a neighbour or past its edge.
#include "FrameInk.h"

#include <QorWheel/QorRollFrame.h>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

QFont TestFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    return font;
}

QorGlyphAtlas::Look LookAt(qreal ratio)
{
    return {TestFont(), Qt::black, Qt::darkRed, ratio, QorRolling::Flat, {}};
}

bool WholePixels(qreal x, qreal ratio)
{
    return std::abs(x * ratio - std::round(x * ratio)) < 1e-6;
}

bool Within(const QRectF& inner, const QRectF& outer)
{
    constexpr qreal e = 1e-9;
    return inner.left() >= outer.left() - e && inner.top() >= outer.top() - e &&
           inner.right() <= outer.right() + e && inner.bottom() <= outer.bottom() + e;
}

std::string Text(const QRectF& r)
{
    std::ostringstream out;
    out << "(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
    return out.str();
}

// What is wrong with frame, laid out within bounds; empty when nothing is.
std::string FaultOf(const QorRollFrame& frame, const QorGlyphAtlas& atlas, const QRectF& bounds)
{
    const qreal ratio = atlas.look().devicePixelRatio;
    const QRectF image(atlas.image().rect());
    const auto& places = frame.places;
    const bool readingOrder = atlas.partOrder() == std::array<quint8, 3>{0, 1, 2};
    for (qsizetype i = 0; i < places.size(); ++i) {
        const QRectF& p = places[i];
        const std::string at = "place " + std::to_string(i) + " " + Text(p);
        if (!WholePixels(p.left(), ratio) || !WholePixels(p.right(), ratio) ||
            !WholePixels(p.top(), ratio) || !WholePixels(p.bottom(), ratio))
            return at + " is not on whole device pixels";
        if (!p.isEmpty() && !Within(p, bounds)) return at + " leaves the bounds " + Text(bounds);
        // Reading order, side by side: each starts where the one before it ends, or after.
        if (readingOrder && i > 0 && !places[i - 1].isEmpty() && !p.isEmpty() &&
            p.left() < places[i - 1].right() - 1e-9)
            return at + " overlaps place " + std::to_string(i - 1) + " " + Text(places[i - 1]);
        // Where bidi puts the parts of the line in another order, still side by side.
        for (qsizetype j = 0; !readingOrder && j < i; ++j)
            if (!places[j].isEmpty() && !p.isEmpty() && p.left() < places[j].right() - 1e-9 &&
                places[j].left() < p.right() - 1e-9)
                return at + " overlaps place " + std::to_string(j) + " " + Text(places[j]);
    }
    for (const QorRollQuad& q : frame.quads) {
        const std::string at = "quad of place " + std::to_string(q.place) + " " + Text(q.target);
        if (q.place < 0 || q.place >= places.size()) return at + " names no place";
        if (!Within(q.target, places[q.place]))
            return at + " leaves its place " + Text(places[q.place]);
        if (!Within(q.target, bounds)) return at + " leaves the bounds " + Text(bounds);
        if (!Within(q.source, image))
            return at + " copies from outside the atlas " + Text(q.source);
        // A copy to another size would be scaled, and a scaled glyph smears.
        if (std::abs(q.source.width() - q.target.width() * ratio) > 1e-6 ||
            std::abs(q.source.height() - q.target.height() * ratio) > 1e-6)
            return at + " scales its source " + Text(q.source);
    }
    return {};
}

struct Motion
{
    const char* name;
    QorRoll::Options options;
};

const Motion Motions[] = {
    {"up", {QorRolling::Up, false}},
    {"down", {QorRolling::Down, false}},
    {"shortest", {QorRolling::Shortest, false}},
    {"counting up", {QorRolling::Up, true}},
    {"counting down", {QorRolling::Down, true}},
    {"counting shortest", {QorRolling::Shortest, true}},
};

// Room around the line: plenty, where the line sits right-aligned at a fractional origin, and
// too little, where the line runs past the bounds' right edge and must be cut there.
enum class Room { Plenty, Tight };

class RollFrameLayout : public ::testing::TestWithParam<Reflow>
{
};

TEST_P(RollFrameLayout, EveryFrameKeepsEachGlyphInItsPlace)
{
    const Reflow& reflow = GetParam();
    const QorNumberFormat format = reflow.format();
    QVector<QorRollColumn> columns;
    QorRollFrame frame;
    for (const qreal ratio : {1.0, 2.0}) {
        const auto atlas = QorGlyphAtlas::find(LookAt(ratio), format);
        const qreal end =
            QorRollFrame::widthOf(QorRoll::settled(reflow.to, format).frame(1), *atlas);
        for (const Motion& motion : Motions) {
            const QorRoll roll =
                QorRoll::settled(reflow.from, format).rollTo(reflow.to, 1, motion.options);
            for (const Room room : {Room::Plenty, Room::Tight}) {
                const QRectF bounds(3.3, 1.7, room == Room::Plenty ? 400 : end * 0.6,
                                    atlas->lineHeight() + 2.4);
                const Qt::Alignment alignment = room == Room::Plenty
                                                    ? Qt::AlignRight | Qt::AlignVCenter
                                                    : Qt::AlignLeft | Qt::AlignVCenter;
                // Every 24th of the way, and past both ends as an overshooting curve goes.
                for (int step = -3; step <= 27; ++step) {
                    const qreal progress = step / 24.0;
                    roll.frame(progress, columns);
                    const QSizeF line(QorRollFrame::widthOf(columns, *atlas), atlas->lineHeight());
                    frame.layout(columns, *atlas, QorRollFrame::origin(line, bounds, alignment),
                                 bounds);
                    const std::string fault = FaultOf(frame, *atlas, bounds);
                    ASSERT_EQ(fault, "") << motion.name << ", ratio " << ratio
                                         << (room == Room::Tight ? ", tight" : ", roomy")
                                         << ", progress " << progress;
                    if (room == Room::Plenty) {
                        ASSERT_FALSE(frame.quads.isEmpty()) << "a frame with nothing drawn";
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Reflows, RollFrameLayout, ::testing::ValuesIn(Reflows), PrintReflow);

// What stays in a roll keeps its pixels: right-aligned, the places after those that change have
// the same rectangles and the same quads in every frame, on every face, however the places before
// them grow or shrink (edges that fall on a half pixel round the same way in every frame).
TEST(RollFrameStill, PlacesThatStayKeepTheirPixels)
{
    struct Case
    {
        double from, to;
        int decimals;
        const char* suffix;
        int leading; // places at the start of the last line that change
    } cases[] = {{95, 105, 0, " km", 2}, {1234.56, 5234.56, 2, " kg", 1}, {1005, 5, 1, "%", 0}};
    for (const QorRolling::Face face :
         {QorRolling::Flat, QorRolling::Drum, QorRolling::SplitFlap, QorRolling::Segment}) {
        for (const qreal ratio : {1.0, 2.0}) {
            for (const Case& c : cases) {
                QorNumberFormat format;
                format.locale = QLocale(QLocale::English, QLocale::UnitedStates);
                format.decimals = c.decimals;
                format.groupSeparatorShown = true;
                format.suffix = QString::fromLatin1(c.suffix);
                QorGlyphAtlas::Look look = LookAt(ratio);
                look.face = face;
                const auto atlas = QorGlyphAtlas::find(look, format);
                const QRectF bounds(0, 0, 300, atlas->lineHeight());
                const QorRoll roll = QorRoll::settled(c.from, format).rollTo(c.to, 1, {});
                // The places that stay, counted from the end, and their quads, by that count.
                const auto still = [&](qreal progress, qsizetype count) {
                    const QVector<QorRollColumn> columns = roll.frame(progress);
                    const QSizeF line(QorRollFrame::widthOf(columns, *atlas), atlas->lineHeight());
                    QorRollFrame frame;
                    frame.layout(columns, *atlas,
                                 QorRollFrame::origin(line, bounds, Qt::AlignRight), bounds);
                    const qsizetype first = frame.places.size() - count;
                    QStringList seen;
                    for (qsizetype i = first; i < frame.places.size(); ++i)
                        seen << QString::fromStdString(Text(frame.places[i]));
                    for (QorRollQuad quad : frame.quads) {
                        if (quad.place < first) continue;
                        seen << QString::fromStdString(Text(quad.target) + Text(quad.source)) +
                                    QString::number(quad.opacity);
                    }
                    return seen.join(QLatin1Char(' ')).toStdString();
                };
                QorRollFrame end;
                end.layout(roll.frame(1), *atlas, {}, bounds);
                const qsizetype count =
                    std::count_if(end.places.cbegin(), end.places.cend(),
                                  [](const QRectF& place) { return !place.isEmpty(); }) -
                    c.leading;
                const std::string rest = still(0, count);
                for (int step = 1; step <= 24; ++step)
                    ASSERT_EQ(still(step / 24.0, count), rest)
                        << int(face) << " at " << ratio << "x, " << c.from << " to " << c.to
                        << ", step " << step;
            }
        }
    }
}

// Right-to-left currency text around a number: a prefix or suffix is shaped as one run, drawn
// as one place, never as letters of its own that a right-to-left script would put in the wrong
// order or without their joins.
struct AffixCase
{
    const char* name;
    const char* locale;
    const char* prefix; // UTF-8
    const char* suffix; // UTF-8
};

void PrintTo(const AffixCase& c, std::ostream* out)
{
    *out << c.name;
}

class RollFrameAffix : public ::testing::TestWithParam<AffixCase>
{
};

TEST_P(RollFrameAffix, IsOneShapedRunInOnePlace)
{
    const AffixCase& c = GetParam();
    QorNumberFormat format;
    format.locale = QLocale(QString::fromLatin1(c.locale));
    format.decimals = 2;
    format.prefix = QString::fromUtf8(c.prefix);
    format.suffix = QString::fromUtf8(c.suffix);
    const QString affix = format.prefix.isEmpty() ? format.suffix : format.prefix;
    for (const qreal ratio : {1.0, 2.0}) {
        const auto atlas = QorGlyphAtlas::find(LookAt(ratio), format);
        const QorGlyphAtlas::Glyph* run = atlas->run(affix);
        ASSERT_NE(run, nullptr) << "ratio " << ratio;
        ASSERT_FALSE(run->ink.isEmpty());

        const QorRoll roll = QorRoll::settled(12.5, format).rollTo(3456.75, 1, {});
        for (const qreal progress : {0.0, 0.4, 1.0}) {
            const QVector<QorRollColumn> columns = roll.frame(progress);
            const auto digits = std::count_if(columns.begin(), columns.end(),
                                              [](const QorRollColumn& c) { return !c.affix; });
            const QRectF bounds(0, 0, 400, atlas->lineHeight());
            QorRollFrame frame;
            frame.layout(columns, *atlas, QPointF(0, 0), bounds);
            ASSERT_EQ(frame.places.size(), digits + 1) << "ratio " << ratio << ", " << progress;
            EXPECT_EQ(FaultOf(frame, *atlas, bounds), "");
            const int place = format.prefix.isEmpty() ? int(frame.places.size() - 1) : 0;
            EXPECT_NEAR(frame.places[place].width(), run->advance, 1 / ratio);
            // Its ink is the run's: one piece cut out of the run's cell.
            int quads = 0;
            for (const QorRollQuad& q : frame.quads) {
                if (q.place != place) continue;
                ++quads;
                EXPECT_TRUE(Within(q.source, QRectF(run->ink)));
            }
            EXPECT_EQ(quads, 1);
        }
    }
}

const AffixCase AffixCases[] = {
    {"RiyalPrefix", "ar_SA", "ر.س ", ""},      {"RiyalSuffix", "ar_SA", "", " ر.س"},
    {"ShekelSignPrefix", "he_IL", "₪ ", ""},   {"ShekelSignSuffix", "he_IL", "", " ₪"},
    {"ShekelWordPrefix", "he_IL", "ש״ח ", ""}, {"ShekelWordSuffix", "he_IL", "", " ש״ח"},
    {"CelsiusSuffix", "en_US", "", " °C"},
};

INSTANTIATE_TEST_SUITE_P(RightToLeft, RollFrameAffix, ::testing::ValuesIn(AffixCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
