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

// The rows of a glyph cell whose top is at top (pixels) that fall within the line [lineTop,
// lineTop + height); nothing when it lies outside. Whole pixels in and out, so that every quad
// is a plain copy of atlas pixels.
void addCut(QVector<QorGlyphQuad>& quads, const QRect& cell, int left, int top, int lineTop,
            int height, qreal opacity, qreal dpr)
{
    const int visibleTop = std::max(top, lineTop);
    const int visibleBottom = std::min(top + height, lineTop + height);
    if (visibleBottom <= visibleTop || cell.isEmpty()) return;
    const QRectF source(cell.x(), cell.y() + visibleTop - top, cell.width(),
                        visibleBottom - visibleTop);
    const QRectF target(left / dpr, visibleTop / dpr, source.width() / dpr, source.height() / dpr);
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
    const qreal dpr = atlas.look().devicePixelRatio;
    const int height = atlas.cellHeight();
    const int lineTop = int(std::round(topLeft.y() * dpr));
    qreal x = topLeft.x() * dpr; // pixels, kept fractional so that rounding never adds up
    for (qsizetype index = 0; index < columns.size(); ++index) {
        const QorRollColumn& column = columns[index];
        const Chars chars = charsOf(columns, index);
        const qreal advance = columnAdvance(column, chars, atlas) * dpr;
        if (column.opacity > 0 && advance > 0) {
            const auto glyph = atlas.glyph(chars.glyph, column.fraction);
            const auto incoming = atlas.glyph(chars.incoming, column.fraction);
            // Positive rolls move up and bring the next glyph in from below.
            const int shift = int(std::round(-column.roll * height));
            const int side = column.roll >= 0 ? height : -height;
            const auto left = [&](const QorGlyphAtlas::Glyph& g) {
                return int(std::round(x + (advance - g.advance * dpr) / 2));
            };
            addCut(quads, glyph.source, left(glyph), lineTop + shift, lineTop, height,
                   column.opacity, dpr);
            if (shift != 0)
                addCut(quads, incoming.source, left(incoming), lineTop + shift + side, lineTop,
                       height, column.opacity, dpr);
        }
        x += advance;
    }
    return quads;
}
