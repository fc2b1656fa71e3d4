#include "QorGlyphQuads.h"

#include <cmath>

namespace {

// A column's character: a high surrogate speaks for the pair, its low half draws nothing.
char32_t codePoint(QChar c, const QorRollColumn* next, QChar QorRollColumn::*which)
{
    if (c.isLowSurrogate()) return 0;
    if (c.isHighSurrogate() && next && (next->*which).isLowSurrogate())
        return QChar::surrogateToUcs4(c, next->*which);
    return c.unicode();
}

struct Chars
{
    char32_t glyph, incoming;
};

Chars charsOf(const QVector<QorRollColumn>& columns, qsizetype index)
{
    const QorRollColumn& column = columns[index];
    const QorRollColumn* next = index + 1 < columns.size() ? &columns[index + 1] : nullptr;
    return {codePoint(column.glyph, next, &QorRollColumn::glyph),
            codePoint(column.incoming, next, &QorRollColumn::incoming)};
}

qreal columnAdvance(const QorRollColumn& column, Chars chars, const QorGlyphAtlas& atlas)
{
    const qreal from = atlas.glyph(chars.glyph, column.fraction).advance;
    const qreal to = atlas.glyph(chars.incoming, column.fraction).advance;
    const qreal along = std::min<qreal>(std::abs(column.roll), 1);
    return (from + (to - from) * along) * column.width;
}

// The part of a glyph, drawn with its top at top, that falls within the line [lineTop, lineTop
// + height); nothing when it lies outside.
void addCut(QVector<QorGlyphQuad>& quads, const QorGlyphAtlas::Glyph& glyph, qreal left, qreal top,
            qreal lineTop, qreal height, qreal opacity, qreal dpr)
{
    const qreal visibleTop = std::max(top, lineTop);
    const qreal visibleBottom = std::min(top + height, lineTop + height);
    if (visibleBottom - visibleTop <= 1e-6 || glyph.source.isEmpty()) return;
    QRectF source = glyph.source;
    source.setTop(glyph.source.top() + (visibleTop - top) * dpr);
    source.setBottom(glyph.source.top() + (visibleBottom - top) * dpr);
    const QRectF target(left, visibleTop, glyph.advance, visibleBottom - visibleTop);
    quads.append({target, source, opacity});
}

} // namespace

qreal qorFrameWidth(const QVector<QorRollColumn>& columns, const QorGlyphAtlas& atlas)
{
    qreal width = 0;
    for (qsizetype index = 0; index < columns.size(); ++index)
        width += columnAdvance(columns[index], charsOf(columns, index), atlas);
    return width;
}

QVector<QorGlyphQuad> qorGlyphQuads(const QVector<QorRollColumn>& columns,
                                    const QorGlyphAtlas& atlas, QPointF topLeft)
{
    QVector<QorGlyphQuad> quads;
    quads.reserve(columns.size() * 2);
    const qreal height = atlas.lineHeight();
    const qreal dpr = atlas.look().devicePixelRatio;
    qreal x = topLeft.x();
    for (qsizetype index = 0; index < columns.size(); ++index) {
        const QorRollColumn& column = columns[index];
        const Chars chars = charsOf(columns, index);
        const qreal advance = columnAdvance(column, chars, atlas);
        if (column.opacity > 0 && advance > 0) {
            const auto glyph = atlas.glyph(chars.glyph, column.fraction);
            const auto incoming = atlas.glyph(chars.incoming, column.fraction);
            // Positive rolls move up and bring the next glyph in from below.
            const qreal shift = -column.roll * height;
            const qreal side = column.roll >= 0 ? height : -height;
            addCut(quads, glyph, x + (advance - glyph.advance) / 2, topLeft.y() + shift,
                   topLeft.y(), height, column.opacity, dpr);
            if (column.roll != 0)
                addCut(quads, incoming, x + (advance - incoming.advance) / 2,
                       topLeft.y() + shift + side, topLeft.y(), height, column.opacity, dpr);
        }
        x += advance;
    }
    return quads;
}
