// The faces of a rolling number: how one place of a frame turns into quads, face by face, and the
// pieces besides glyphs that a face asks the atlas to draw.
#pragma once

#include <QorWheel/QorRollFrame.h>

#include <QtGui/QPainterPath>

namespace QorRollFaces {

// One place of a frame, in the atlas image's device pixels.
struct Place
{
    char32_t glyph = 0;
    char32_t incoming = 0;
    const QorGlyphAtlas::Glyph* run = nullptr; // a prefix or suffix, shown whole and still
    qreal roll = 0;
    qreal opacity = 1;
    QorRolling::ColorRole role = QorRolling::TextRole;
    QRect pixels;     // the place's rectangle, already within bounds
    int lineTop = 0;  // where the line's cells start
    qreal centre = 0; // the middle of the place's advance
    int index = 0;    // into QorRollFrame::places
};

// Appends the quads of a frame, each cut to its place and on whole device pixels.
class Quads
{
public:
    Quads(const QorGlyphAtlas& atlas, QVector<QorRollQuad>& out);

    // source (atlas pixels), scaled by scale and moved by offset onto the face's device pixels.
    void copy(const Place& place, const QRect& source, QPointF offset, QPointF scale, qreal opacity,
              QorRolling::ColorRole role);
    // glyph's ink unscaled, its cell's top at top and its advance centred on the place.
    void glyph(const Place& place, const QorGlyphAtlas::Glyph& glyph, int top, qreal opacity);
    // The atlas's shade strip stretched over the place's rows top..bottom (device pixels).
    void shade(const Place& place, int top, int bottom, qreal opacity);
    // The atlas's card over all of the place's pixels, at the place's opacity.
    void card(const Place& place);
    // The left of glyph's cell when its advance, scaled by scaleX, is centred on the place.
    qreal cellLeft(const Place& place, const QorGlyphAtlas::Glyph& glyph, qreal scaleX = 1) const;

    const QorGlyphAtlas& atlas;
    const qreal dpr;

private:
    void strip(const Place& place, const QorGlyphAtlas::Glyph& strip, int top, int bottom,
               qreal opacity, QorRolling::ColorRole role);

    QVector<QorRollQuad>& m_out;
};

// Lays one place out in the atlas's face.
void layOut(const Place& place, Quads& quads);

// The pieces of a segment display: its bars (on seven segments a..g in 0..6; on fourteen the
// middle's halves in 6..7 and the inner bars in 8..13), then the dots of a point, a colon and a
// comma's tail.
constexpr int Bars = 14;
constexpr int Point = 1 << 14, Colon = 1 << 15, Tail = 1 << 16;
constexpr int Pieces = 17;

// The pieces that show c in atlas's display, a bit each; -1 where its segments cannot show it.
int segmentsOf(char32_t c, const QorGlyphAtlas& atlas);
// Whether c is a symbol that seven segments cannot show and fourteen can.
bool needsFourteen(char32_t c, const QorGlyphAtlas& atlas);
// Whether c shows as dots alone, with no bars around them.
bool dotsOnly(char32_t c, const QorGlyphAtlas& atlas);
// Piece index (0..Pieces-1) of a digit whose segments span box, bars thick thick (device pixels),
// on seven segments or fourteen; empty for a piece that the display lacks.
QPainterPath segmentPath(int index, const QRectF& box, qreal thick, bool fourteen);
// The drum's shadow at row y of a cell height pixels high: 0 (none) to 1 (black).
qreal drumShadow(qreal y, int height);

} // namespace QorRollFaces
