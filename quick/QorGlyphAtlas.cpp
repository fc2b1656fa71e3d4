/*
 * Builds the glyph atlas that glyph() later reads. build() keeps each distinct code point once,
 * sizes one row of cells from the font's metrics at the pixel ratio, and paints each character
 * into its own cell from left to right. It paints a second copy when the fraction colour differs.
 * Each cell's pixel rectangle and logical advance are stored under a key made of the code point
 * and a fraction flag.
 */
#include "QorGlyphAtlas.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

bool QorGlyphAtlas::Look::operator==(const Look& other) const
{
    return font == other.font && color == other.color && fractionColor == other.fractionColor &&
           devicePixelRatio == other.devicePixelRatio;
}

void QorGlyphAtlas::build(const Look& look, const QString& chars)
{
    m_look = look;
    QList<char32_t> points;
    for (char32_t c : chars.toUcs4())
        if (!points.contains(c)) points.append(c);
    m_chars = QString::fromUcs4(points.constData(), points.size());
    m_glyphs.clear();

    const QFontMetricsF metrics(look.font);
    const qreal dpr = look.devicePixelRatio;
    m_lineHeight = metrics.height();
    m_cellHeight = int(std::ceil(m_lineHeight * dpr));
    const int cellHeight = m_cellHeight;
    // A pixel of air between cells keeps linear filtering from bleeding a neighbour in.
    constexpr int Gap = 1;
    const bool twoColours = look.fractionColor != look.color;

    int width = Gap;
    const auto text = [](char32_t c) { return QString::fromUcs4(&c, 1); };
    // This sum must match how far draw() moves x. Each cell takes ceil(advance × dpr) + Gap,
    // doubled for two colours: an advance of 7.2 at dpr 1.5 gives 11 + 1 = 12.
    for (char32_t c : points)
        width +=
            (int(std::ceil(metrics.horizontalAdvance(text(c)) * dpr)) + Gap) * (twoColours ? 2 : 1);
    m_image = QImage(std::max(width, 1), cellHeight + 2 * Gap, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);

    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(dpr, dpr);
    painter.setFont(look.font);
    int x = Gap;
    const auto draw = [&](char32_t c, const QColor& color) {
        const qreal advance = metrics.horizontalAdvance(text(c));
        const int cellWidth = int(std::ceil(advance * dpr));
        painter.setPen(color);
        // The painter is scaled by dpr, so dividing x by dpr lands on pixel x. The baseline sits
        // ascent below the gap row.
        painter.drawText(QPointF(x / dpr, Gap / dpr + metrics.ascent()), text(c));
        const Glyph glyph{QRect(x, Gap, cellWidth, cellHeight), advance};
        x += cellWidth + Gap;
        return glyph;
    };
    for (char32_t c : points) {
        const Glyph digit = draw(c, look.color);
        m_glyphs.insert(key(c, false), digit);
        // With one colour, the fraction key reuses the plain cell.
        m_glyphs.insert(key(c, true), twoColours ? draw(c, look.fractionColor) : digit);
    }
}

QorGlyphAtlas::Glyph QorGlyphAtlas::glyph(char32_t c, bool fraction) const
{
    const auto found = m_glyphs.constFind(key(c, fraction));
    // An absent character yields an empty source rectangle and zero advance.
    return found == m_glyphs.cend() ? Glyph{} : *found;
}
