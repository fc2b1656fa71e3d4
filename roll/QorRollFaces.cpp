#include "QorRollFaces.h"

#include <QtGui/QPainterPathStroker>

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
// How dark a falling leaf turns when it stands edge-on.
constexpr qreal LeafShade = 0.6;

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

// A place cut to its card's rows first..last (from the cell's top): the card is the place less
// a margin each side, so that neighbours' cards part as their halves do.
Place cardPart(const Place& place, int margin, int first, int last)
{
    Place part = place;
    // Columns and rows in order or none: a rectangle turned over would be read the right way.
    const QRect card(place.pixels.left() + margin, place.pixels.top(),
                     std::max(0, place.pixels.width() - 2 * margin), place.pixels.height());
    part.pixels =
        card & QRect(card.left(), place.lineTop + first, card.width(), std::max(0, last - first));
    return part;
}

// A half card that lies still, with its part of glyph.
void stillHalf(const Place& part, Quads& quads, const Glyph& glyph)
{
    quads.card(part);
    quads.glyph(part, glyph, part.lineTop, part.opacity);
}

// A leaf folded about the hinge (rows from the cell's top): the row y of glyph's cell lands at
// hinge + (y - hinge) · fold, on a card of its own, shaded as it stands edge-on.
void leaf(const Place& part, Quads& quads, const Glyph& glyph, qreal hinge, qreal fold)
{
    quads.card(part);
    const QPointF offset(quads.cellLeft(part, glyph) - glyph.cell.x(),
                         part.lineTop + hinge - (glyph.cell.y() + hinge) * fold);
    quads.copy(part, glyph.ink, offset, {1, fold}, part.opacity, part.role);
    quads.shade(part, part.pixels.top(), part.pixels.bottom() + 1,
                part.opacity * LeafShade * (1 - fold));
}

// Each symbol is printed on two half cards parted by the hinge's gap. The top half of the old
// symbol falls about the hinge: its front, squeezed by the cosine of its turn, covers the new top
// half; past upright, its back shows the new bottom half, landing over the old one. Leaves are
// opaque, and what a leaf covers is cut away, never drawn under it.
void splitFlap(const Place& place, Quads& quads)
{
    const int cellHeight = quads.atlas.cellHeight();
    const int gap = std::max(1, int(std::lround(quads.dpr)));
    const int top = (cellHeight - gap) / 2; // the top half's rows end here
    const int bottom = top + gap;           // and the bottom half's start here
    const qreal hinge = (top + bottom) / 2.0;
    const Glyph& old = quads.atlas.glyph(place.glyph, place.role);
    const Glyph& next = quads.atlas.glyph(place.incoming, place.role);
    const auto part = [&](int first, int last) { return cardPart(place, gap, first, last); };
    if (place.roll == 0) {
        stillHalf(part(0, top), quads, old);
        stillHalf(part(bottom, cellHeight), quads, old);
        return;
    }
    const qreal turn = std::cos(Pi * std::min<qreal>(std::abs(place.roll), 1));
    const qreal fold = std::abs(turn);
    if (turn > 0) { // the old top half's front still shows
        const int edge = std::min(top, int(std::lround(hinge * (1 - fold))));
        stillHalf(part(0, edge), quads, next);
        stillHalf(part(bottom, cellHeight), quads, old);
        leaf(part(edge, top), quads, old, hinge, fold);
    } else {
        const int edge = std::max(bottom, int(std::lround(hinge + (cellHeight - hinge) * fold)));
        stillHalf(part(0, top), quads, next);
        stillHalf(part(edge, cellHeight), quads, old);
        leaf(part(bottom, edge), quads, next, hinge, fold);
    }
}

// Each piece that differs between the old symbol and the new changes in its own slice of the
// roll, in the order of the pieces; the unlit bars lie under the lit ones. A symbol that no piece
// shows is dark: a segment display draws nothing but segments.
void segments(const Place& place, Quads& quads)
{
    const QorGlyphAtlas& atlas = quads.atlas;
    const int from = std::max(0, segmentsOf(place.glyph, atlas));
    const int to = std::max(0, segmentsOf(place.incoming, atlas));
    // A sign stretches the digit's bars to its own advance; dots keep their size.
    const qreal scaleX = atlas.placeAdvance(place.glyph) / atlas.digitAdvance();
    const auto draw = [&](const Glyph& piece, qreal stretch, QorRolling::ColorRole role,
                          qreal opacity) {
        const QPointF offset(quads.cellLeft(place, piece, stretch) - piece.cell.x() * stretch,
                             place.lineTop - piece.cell.y());
        quads.copy(place, piece.ink, offset, {stretch, 1}, opacity, role);
    };
    // A space is a gap and a point or a colon dots alone: neither lies over a cell of bars, which
    // fades in or out where the other symbol has one.
    const auto cell = [&](char32_t c) { return !QChar::isSpace(c) && !dotsOnly(c, atlas); };
    const qreal rolled = std::min<qreal>(std::abs(place.roll), 1);
    const bool was = cell(place.glyph), will = cell(place.incoming);
    const qreal unlit = was == will ? (was ? 1 : 0) : (will ? rolled : 1 - rolled);
    draw(atlas.unlitSegments(), scaleX, QorRolling::UnlitRole, place.opacity * unlit);
    const int changed = from ^ to;
    const int count = std::popcount(unsigned(changed));
    const qreal along = rolled * count;
    int turn = 0;
    for (int index = 0; index < Pieces; ++index) {
        const int bit = 1 << index;
        qreal lit = (from & bit) ? 1 : 0;
        if (changed & bit) {
            const qreal done = std::clamp<qreal>(along - turn++, 0, 1);
            lit = (to & bit) ? done : 1 - done;
        }
        draw(atlas.segment(index, place.role), index < Bars ? scaleX : 1, place.role,
             place.opacity * lit);
    }
}

// The pieces of a symbol that only dots show, 0 for none.
int dotsOf(char32_t c)
{
    switch (c) {
    case U'.':
        return Point;
    case U',':
        return Point | Tail;
    case U':':
        return Colon;
    default:
        return 0;
    }
}

// The segments that show c on seven, a..g in bits 0..6; -1 where seven cannot show it.
int sevenOf(char32_t c, const QorGlyphAtlas& atlas)
{
    static constexpr int Digits[] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    struct Letter
    {
        char32_t c;
        int segments;
    };
    static constexpr Letter Letters[] = {
        {U'A', 0x77}, {U'b', 0x7C},      {U'C', 0x39}, {U'c', 0x58}, {U'd', 0x5E},     {U'E', 0x79},
        {U'F', 0x71}, {U'G', 0x3D},      {U'H', 0x76}, {U'h', 0x74}, {U'I', 0x06},     {U'J', 0x1E},
        {U'L', 0x38}, {U'n', 0x54},      {U'o', 0x5C}, {U'O', 0x3F}, {U'P', 0x73},     {U'q', 0x67},
        {U'r', 0x50}, {U'S', 0x6D},      {U't', 0x78}, {U'U', 0x3E}, {U'u', 0x1C},     {U'y', 0x6E},
        {U'-', 0x40}, {U'\u2212', 0x40}, {U'_', 0x08}, {U' ', 0x00}, {U'\u00B0', 0x63}};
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

// The segments that show c on fourteen, as an upper-case letter; -1 where fourteen cannot.
int fourteenOf(char32_t c)
{
    // a..f 0-5, the middle's halves 6-7, then the inner bars: the upper left diagonal, upper
    // centre, upper right diagonal, lower left diagonal, lower centre and lower right diagonal.
    static constexpr int Letters[26] = {
        0x00F7, 0x128F, 0x0039, 0x120F, 0x0079, 0x0071, 0x00BD, 0x00F6, 0x1209, // A-I
        0x001E, 0x2470, 0x0038, 0x0536, 0x2136, 0x003F, 0x00F3, 0x203F, 0x20F3, // J-R
        0x00ED, 0x1201, 0x003E, 0x0C30, 0x2836, 0x2D00, 0x1500, 0x0C09};        // S-Z
    struct Symbol
    {
        char32_t c;
        int segments;
    };
    static constexpr Symbol Symbols[] = {
        {U'+', 0x12C0},      {U'*', 0x3FC0},     {U'/', 0x0C00}, {U'\\', 0x2100},
        {U'=', 0x00C8},      {U'<', 0x2400},     {U'>', 0x0900}, {U'(', 0x2400},
        {U')', 0x0900},      {U'[', 0x0039},     {U']', 0x000F}, {U'$', 0x12ED},
        {U'%', 0x0C24},      {U'\'', 0x0200},    {U'"', 0x0202}, {U'?', 0x1083},
        {U'|', 0x1200},      {U'#', 0x12CE},     {U'&', 0x2359}, {U'\u2019', 0x0200},
        {U'\u20AC', 0x00F9}, {U'\u00A3', 0x0078}};
    const char32_t upper = QChar::toUpper(c);
    if (upper >= U'A' && upper <= U'Z') return Letters[upper - U'A'];
    for (const Symbol& symbol : Symbols)
        if (symbol.c == c) return symbol.segments;
    // An accented letter as its base letter.
    const QString decomposed = QChar::decomposition(c);
    const char32_t base = decomposed.isEmpty() ? c : decomposed.toUcs4().value(0);
    return base != c ? fourteenOf(base) : -1;
}

// Seven segments' middle bar as fourteen's two halves.
int widened(int seven)
{
    return seven >= 0 && (seven & 0x40) ? seven | 0x80 : seven;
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
    strip(place, atlas.shade(), top, bottom, opacity, QorRolling::ShadeRole);
}

void Quads::card(const Place& place)
{
    strip(place, atlas.card(), place.pixels.top(), place.pixels.bottom() + 1, place.opacity,
          QorRolling::CardRole);
}

void Quads::strip(const Place& place, const Glyph& strip, int top, int bottom, qreal opacity,
                  QorRolling::ColorRole role)
{
    if (strip.ink.isEmpty() || bottom <= top || place.pixels.isEmpty()) return;
    // Copied at its size from the strip's top left, which a painter does fastest: a drum's shadow
    // always spans the line, and the other faces' strips are even.
    QRect source = strip.ink;
    source.setSize(QSize(place.pixels.width(), bottom - top).boundedTo(strip.ink.size()));
    const QPointF scale(place.pixels.width() / qreal(source.width()),
                        (bottom - top) / qreal(source.height()));
    const QPointF offset(place.pixels.left() - source.left() * scale.x(),
                         top - source.top() * scale.y());
    copy(place, source, offset, scale, opacity, role);
}

qreal Quads::cellLeft(const Place& place, const Glyph& glyph, qreal scaleX) const
{
    // The advance starts on a whole pixel, so that a place that slides moves its picture whole.
    return int(std::lround(place.centre - glyph.advance * dpr * scaleX / 2)) - glyph.pad * scaleX;
}

void layOut(const Place& place, Quads& quads)
{
    if (place.run) {
        // A prefix or suffix is a label beside the machine: still, in every face but segments,
        // whose atlas holds no runs.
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
    if (const int dots = dotsOf(c)) return dots;
    if (QChar::isSpace(c)) return 0;
    const int seven = sevenOf(c, atlas);
    if (!atlas.fourteenSegments()) return seven;
    // Digits and signs keep their shapes; letters take fourteen's, which read better.
    if (seven >= 0 && (atlas.digitValue(c) >= 0 || !QChar::isLetter(c))) return widened(seven);
    const int fourteen = fourteenOf(c);
    return fourteen >= 0 ? fourteen : widened(seven);
}

bool needsFourteen(char32_t c, const QorGlyphAtlas& atlas)
{
    return !dotsOf(c) && !QChar::isSpace(c) && sevenOf(c, atlas) < 0 && fourteenOf(c) >= 0;
}

bool dotsOnly(char32_t c, const QorGlyphAtlas& atlas)
{
    const int pieces = segmentsOf(c, atlas);
    return pieces > 0 && (pieces & ((1 << Bars) - 1)) == 0;
}

QPainterPath segmentPath(int index, const QRectF& box, qreal thick, bool fourteen)
{
    const qreal half = thick / 2, gap = std::max<qreal>(0.5, thick / 8);
    const qreal middle = std::round(box.center().y() * 2) / 2;
    const qreal centre = std::round(box.center().x() * 2) / 2;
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
    // A diagonal from corner to corner of the space that the bars around it leave, cut square
    // to that space.
    const auto diagonal = [&](QPointF a, QPointF b) {
        const QRectF room = QRectF(a, b).normalized().adjusted(gap, gap, -gap, -gap);
        QPainterPath line(a);
        line.lineTo(b);
        QPainterPathStroker stroker;
        stroker.setWidth(thick);
        stroker.setCapStyle(Qt::FlatCap);
        QPainterPath inside;
        inside.addRect(room);
        return stroker.createStroke(line).intersected(inside);
    };
    // A dot of a point or a colon, at y.
    const qreal radius = std::max<qreal>(1, thick * 0.9);
    const auto dot = [&](qreal y) {
        QPainterPath path;
        path.addEllipse(QPointF(centre, y), radius, radius);
        return path;
    };
    const qreal inner = half + gap; // from a bar's centre line to the room beside it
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
    case 6:
        return bar({left + gap, middle}, {(fourteen ? centre : right) - gap, middle});
    default:
        break;
    }
    if (index < Bars && !fourteen) return {};
    switch (index) {
    case 7:
        return bar({centre + gap, middle}, {right - gap, middle});
    case 8:
        return diagonal({left + inner, top + inner}, {centre - inner, middle - inner});
    case 9:
        return bar({centre, top + inner}, {centre, middle - inner});
    case 10:
        return diagonal({right - inner, top + inner}, {centre + inner, middle - inner});
    case 11:
        return diagonal({left + inner, bottom - inner}, {centre - inner, middle + inner});
    case 12:
        return bar({centre, middle + inner}, {centre, bottom - inner});
    case 13:
        return diagonal({right - inner, bottom - inner}, {centre + inner, middle + inner});
    case 14:
        return dot(box.bottom() - radius);
    case 15:
        return dot(middle - (middle - top) * 0.5) + dot(middle + (bottom - middle) * 0.5);
    case 16: {
        // A comma's tail, from under the point down and to the left.
        QPainterPath tail;
        const qreal y = box.bottom() - radius * 0.5;
        tail.moveTo(centre + radius * 0.2, y);
        tail.lineTo(centre + radius, y);
        tail.lineTo(centre - radius * 0.6, y + radius * 3);
        tail.closeSubpath();
        return tail;
    }
    default:
        return {};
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
