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
    // The left of glyph's cell when its advance, scaled by scaleX, is centred on the place.
    qreal cellLeft(const Place& place, const QorGlyphAtlas::Glyph& glyph, qreal scaleX = 1) const;

    const QorGlyphAtlas& atlas;
    const qreal dpr;

private:
    QVector<QorRollQuad>& m_out;
};

// Lays one place out in the atlas's face.
void layOut(const Place& place, Quads& quads);

// The segments that show c, a..g in bits 0..6; -1 where seven segments cannot show it.
int segmentsOf(char32_t c, const QorGlyphAtlas& atlas);
// Segment index (0..6) of a digit whose segments span box, thickness thick (device pixels).
QPainterPath segmentPath(int index, const QRectF& box, qreal thick);
// The drum's shadow at row y of a cell height pixels high: 0 (none) to 1 (black).
qreal drumShadow(qreal y, int height);

} // namespace QorRollFaces
