#include "QorRollFaces.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace QorRollFaces {

namespace {

using Glyph = QorGlyphAtlas::Glyph;

constexpr qreal Pi = 3.14159265358979323846;
// A quarter turn of the drum per symbol: the window shows a quarter of it, so that a symbol
// leaving the window has shrunk to cos 45° before the edge cuts it.
constexpr qreal DrumPitch = Pi / 2;
// How dark the drum's shadow is at the window's edges.
constexpr qreal DrumShade = 0.55;
// How dark a falling leaf turns when it stands edge-on, and the gap between the leaves.
constexpr qreal LeafShade = 0.6;
constexpr qreal HingeShade = 0.35;

// The drum's radius, in device pixels, that makes a symbol at the window's centre a line high.
qreal drumRadius(int cellHeight)
{
    return cellHeight / (2 * std::sin(DrumPitch / 2));
}

void flat(const Place& place, Quads& quads)
{
    const Glyph& glyph = quads.atlas.glyph(place.glyph, place.role);
    const int cellHeight = quads.atlas.cellHeight();
    // A positive roll moves up and brings the incoming glyph in from below.
    const int shift = int(std::lround(-place.roll * cellHeight));
    quads.glyph(place, glyph, place.lineTop + shift, place.opacity);
    if (shift == 0) return;
    const int side = place.roll > 0 ? cellHeight : -cellHeight;
    quads.glyph(place, quads.atlas.glyph(place.incoming, place.role), place.lineTop + shift + side,
                place.opacity);
}

// A symbol at angle (radians from the window's centre, downwards positive) on the drum is
// squeezed by its cosine: its cell spans R·sin(angle ∓ pitch/2), so that symbols tile the drum.
void drumSymbol(const Place& place, Quads& quads, char32_t c, qreal angle)
{
    const qreal scale = std::cos(angle);
    if (scale <= 0) return; // on the far side
    const int cellHeight = quads.atlas.cellHeight();
    const Glyph& glyph = quads.atlas.glyph(c, place.role);
    const qreal middle = place.lineTop + cellHeight / 2.0 +
                         drumRadius(cellHeight) * std::sin(angle) * std::cos(DrumPitch / 2);
    const QPointF offset(quads.cellLeft(place, glyph) - glyph.cell.x(),
                         middle - (glyph.cell.y() + cellHeight / 2.0) * scale);
    quads.copy(place, glyph.ink, offset, {1, scale}, place.opacity, place.role);
}

void drum(const Place& place, Quads& quads)
{
    const qreal angle = -place.roll * DrumPitch; // a positive roll turns the drum upwards
    drumSymbol(place, quads, place.glyph, angle);
    if (place.roll != 0)
        drumSymbol(place, quads, place.incoming, angle + (place.roll > 0 ? DrumPitch : -DrumPitch));
    quads.shade(place, place.lineTop, place.lineTop + quads.atlas.cellHeight(), place.opacity);
}

// glyph's ink in its cell's rows first..last (from the cell's top), at the line's top; scaled,
// then moved by offset, where it folds.
void flapPart(const Place& place, Quads& quads, const Glyph& glyph, int first, int last,
              QPointF scale = {1, 1}, QPointF offset = {})
{
    QRect rows = glyph.cell;
    rows.setTop(glyph.cell.top() + first);
    rows.setBottom(glyph.cell.top() + last - 1);
    offset +=
        QPointF(quads.cellLeft(place, glyph) - glyph.cell.x(), place.lineTop - glyph.cell.y());
    quads.copy(place, glyph.ink & rows, offset, scale, place.opacity, place.role);
}

// The top half of the old symbol falls about the hinge: its front, squeezed by the cosine of
// its turn, covers the new top half; past upright, its back shows the new bottom half, landing
// over the old one, shaded as it stands edge-on. What a leaf covers is cut away, never drawn
// under it.
void splitFlap(const Place& place, Quads& quads)
{
    const int cellHeight = quads.atlas.cellHeight();
    const int hingeRow = cellHeight / 2;
    const Glyph& old = quads.atlas.glyph(place.glyph, place.role);
    const Glyph& next = quads.atlas.glyph(place.incoming, place.role);
    if (place.roll == 0) {
        quads.glyph(place, old, place.lineTop, place.opacity);
    } else {
        const qreal turn = std::cos(Pi * std::min<qreal>(std::abs(place.roll), 1));
        const bool falling = turn > 0; // the old top half's front still shows
        const qreal fold = std::abs(turn);
        // The leaf's free edge, in cell rows: the leaf spans edge..hinge, or hinge..edge.
        const int edge = int(std::lround(falling ? hingeRow * (1 - fold)
                                                 : hingeRow + (cellHeight - hingeRow) * fold));
        flapPart(place, quads, next, 0, falling ? edge : hingeRow);
        flapPart(place, quads, old, falling ? hingeRow : edge, cellHeight);
        // A row of the leaf lands at hinge + (where it stands unfolded - hinge) · fold.
        const Glyph& leaf = falling ? old : next;
        const qreal unfolded = place.lineTop - leaf.cell.y();
        const qreal hinge = place.lineTop + hingeRow;
        flapPart(place, quads, leaf, falling ? 0 : hingeRow, falling ? hingeRow : cellHeight,
                 {1, fold}, {0, (hinge - unfolded) * (1 - fold)});
        quads.shade(place, place.lineTop + std::min(edge, hingeRow),
                    place.lineTop + std::max(edge, hingeRow),
                    place.opacity * LeafShade * (1 - fold));
    }
    const int gap = std::max(1, int(std::lround(quads.dpr)));
    const int hinge = place.lineTop + hingeRow;
    quads.shade(place, hinge - gap / 2, hinge - gap / 2 + gap, place.opacity * HingeShade);
}

// Each segment that differs between the old symbol and the new changes in its own slice of the
// roll, a to g; the unlit segments lie under the lit ones.
void segments(const Place& place, Quads& quads)
{
    const int from = segmentsOf(place.glyph, quads.atlas);
    const int to = segmentsOf(place.incoming, quads.atlas);
    if (from < 0 || to < 0) return flat(place, quads);
    const QorGlyphAtlas& atlas = quads.atlas;
    // A sign or a letter stretches the digit's segments to its own advance.
    const qreal scaleX = atlas.placeAdvance(place.glyph) / atlas.digitAdvance();
    const auto draw = [&](const Glyph& segment, QorRolling::ColorRole role, qreal opacity) {
        const QPointF offset(quads.cellLeft(place, segment, scaleX) - segment.cell.x() * scaleX,
                             place.lineTop - segment.cell.y());
        quads.copy(place, segment.ink, offset, {scaleX, 1}, opacity, role);
    };
    draw(atlas.unlitSegments(), QorRolling::UnlitRole, place.opacity);
    const int changed = from ^ to;
    const int count = std::popcount(unsigned(changed));
    const qreal along = std::min<qreal>(std::abs(place.roll), 1) * count;
    int turn = 0;
    for (int index = 0; index < 7; ++index) {
        const int bit = 1 << index;
        qreal lit = (from & bit) ? 1 : 0;
        if (changed & bit) {
            const qreal done = std::clamp<qreal>(along - turn++, 0, 1);
            lit = (to & bit) ? done : 1 - done;
        }
        draw(atlas.segment(index, place.role), place.role, place.opacity * lit);
    }
}

} // namespace

Quads::Quads(const QorGlyphAtlas& atlas, QVector<QorRollQuad>& out)
    : atlas(atlas), dpr(atlas.look().pixelRatio()), m_out(out)
{
}

void Quads::copy(const Place& place, const QRect& source, QPointF offset, QPointF scale,
                 qreal opacity, QorRolling::ColorRole role)
{
    if (source.isEmpty() || opacity <= 0 || scale.x() <= 0 || scale.y() <= 0) return;
    const auto onFace = [&](qreal x, qreal y) {
        return QPoint(int(std::lround(x * scale.x() + offset.x())),
                      int(std::lround(y * scale.y() + offset.y())));
    };
    const QPoint topLeft = onFace(source.left(), source.top());
    const QPoint bottomRight = onFace(source.right() + 1, source.bottom() + 1);
    const QRect visible = QRect(topLeft, bottomRight - QPoint(1, 1)) & place.pixels;
    if (visible.isEmpty()) return;
    const auto inAtlas = [&](int x, int y) {
        return QPointF((x - offset.x()) / scale.x(), (y - offset.y()) / scale.y());
    };
    // Rounding the target to whole pixels never reaches past the source asked for.
    const QRectF from = QRectF(inAtlas(visible.left(), visible.top()),
                               inAtlas(visible.right() + 1, visible.bottom() + 1)) &
                        QRectF(source);
    if (from.isEmpty()) return;
    m_out.append({QRectF(QPointF(visible.topLeft()) / dpr, QSizeF(visible.size()) / dpr), from,
                  opacity, role, place.index});
}

void Quads::glyph(const Place& place, const Glyph& glyph, int top, qreal opacity)
{
    // Unscaled, on whole pixels: cut in integers, as every frame of every face does for its text.
    if (glyph.ink.isEmpty() || opacity <= 0) return;
    const QPoint offset(int(cellLeft(place, glyph)) - glyph.cell.x(), top - glyph.cell.y());
    const QRect visible = glyph.ink.translated(offset) & place.pixels;
    if (visible.isEmpty()) return;
    m_out.append({QRectF(QPointF(visible.topLeft()) / dpr, QSizeF(visible.size()) / dpr),
                  QRectF(visible.translated(-offset)), opacity, place.role, place.index});
}

void Quads::shade(const Place& place, int top, int bottom, qreal opacity)
{
    const Glyph& strip = atlas.shade();
    if (strip.ink.isEmpty() || bottom <= top) return;
    // Copied at its size from the strip's top left, which a painter does fastest: a drum's shadow
    // always spans the line, and the other faces' strip is even.
    QRect source = strip.ink;
    source.setSize(QSize(place.pixels.width(), bottom - top).boundedTo(strip.ink.size()));
    const QPointF scale(place.pixels.width() / qreal(source.width()),
                        (bottom - top) / qreal(source.height()));
    const QPointF offset(place.pixels.left() - source.left() * scale.x(),
                         top - source.top() * scale.y());
    copy(place, source, offset, scale, opacity, QorRolling::ShadeRole);
}

qreal Quads::cellLeft(const Place& place, const Glyph& glyph, qreal scaleX) const
{
    if (scaleX == 1) return int(std::lround(place.centre - glyph.advance * dpr / 2)) - glyph.pad;
    return place.centre - (glyph.advance * dpr / 2 + glyph.pad) * scaleX;
}

void layOut(const Place& place, Quads& quads)
{
    if (place.run) {
        // A prefix or suffix is a label beside the machine: still, in every face.
        quads.glyph(place, *place.run, place.lineTop, place.opacity);
        return;
    }
    switch (quads.atlas.look().face) {
    case QorRolling::Drum:
        return drum(place, quads);
    case QorRolling::SplitFlap:
        return splitFlap(place, quads);
    case QorRolling::Segment:
        return segments(place, quads);
    case QorRolling::Flat:
        break;
    }
    flat(place, quads);
}

int segmentsOf(char32_t c, const QorGlyphAtlas& atlas)
{
    // a..g in bits 0..6, as a seven-segment display lights them.
    static constexpr int Digits[] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    struct Letter
    {
        char32_t c;
        int segments;
    };
    static constexpr Letter Letters[] = {
        {U'A', 0x77}, {U'b', 0x7C},      {U'C', 0x39}, {U'c', 0x58}, {U'd', 0x5E}, {U'E', 0x79},
        {U'F', 0x71}, {U'G', 0x3D},      {U'H', 0x76}, {U'h', 0x74}, {U'I', 0x06}, {U'J', 0x1E},
        {U'L', 0x38}, {U'n', 0x54},      {U'o', 0x5C}, {U'O', 0x3F}, {U'P', 0x73}, {U'q', 0x67},
        {U'r', 0x50}, {U'S', 0x6D},      {U't', 0x78}, {U'U', 0x3E}, {U'u', 0x1C}, {U'y', 0x6E},
        {U'-', 0x40}, {U'\u2212', 0x40}, {U'_', 0x08}, {U' ', 0x00}};
    if (const int digit = atlas.digitValue(c); digit >= 0) return Digits[digit];
    const auto find = [](char32_t wanted) {
        for (const Letter& letter : Letters)
            if (letter.c == wanted) return letter.segments;
        return -1;
    };
    if (const int exact = find(c); exact >= 0) return exact;
    // The other case where segments show only one: "a" as "A", "B" as "b".
    const int upper = find(QChar::toUpper(c));
    return upper >= 0 ? upper : find(QChar::toLower(c));
}

QPainterPath segmentPath(int index, const QRectF& box, qreal thick)
{
    const qreal half = thick / 2, gap = std::max<qreal>(0.5, thick / 8);
    const qreal middle = std::round(box.center().y() * 2) / 2;
    // A bar with pointed ends from a to b, across or down.
    const auto bar = [&](QPointF a, QPointF b) {
        QPainterPath path;
        if (a.y() == b.y()) {
            path.moveTo(a.x(), a.y());
            path.lineTo(a.x() + half, a.y() - half);
            path.lineTo(b.x() - half, b.y() - half);
            path.lineTo(b.x(), b.y());
            path.lineTo(b.x() - half, b.y() + half);
            path.lineTo(a.x() + half, a.y() + half);
        } else {
            path.moveTo(a.x(), a.y());
            path.lineTo(a.x() + half, a.y() + half);
            path.lineTo(b.x() + half, b.y() - half);
            path.lineTo(b.x(), b.y());
            path.lineTo(b.x() - half, b.y() - half);
            path.lineTo(a.x() - half, a.y() + half);
        }
        path.closeSubpath();
        return path;
    };
    const qreal left = box.left() + half, right = box.right() - half;
    const qreal top = box.top() + half, bottom = box.bottom() - half;
    switch (index) {
    case 0:
        return bar({left + gap, top}, {right - gap, top});
    case 1:
        return bar({right, top + gap}, {right, middle - gap});
    case 2:
        return bar({right, middle + gap}, {right, bottom - gap});
    case 3:
        return bar({left + gap, bottom}, {right - gap, bottom});
    case 4:
        return bar({left, middle + gap}, {left, bottom - gap});
    case 5:
        return bar({left, top + gap}, {left, middle - gap});
    default:
        return bar({left + gap, middle}, {right - gap, middle});
    }
}

qreal drumShadow(qreal y, int height)
{
    const qreal radius = drumRadius(height);
    const qreal edge = 1 - std::cos(DrumPitch / 2);
    const qreal angle = std::asin(std::clamp((y - height / 2.0) / radius, -1.0, 1.0));
    return std::min<qreal>(1, (1 - std::cos(angle)) / edge) * DrumShade;
}

} // namespace QorRollFaces
