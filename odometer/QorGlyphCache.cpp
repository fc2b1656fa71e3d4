#include "QorGlyphCache.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The smallest rectangle within area that holds every pixel of image that is not wholly
// transparent: a blit that copies pixels one to one changes nothing by blending the rest.
QRect InkOf(const QImage& image, const QRect& area)
{
    int left = area.right() + 1, right = -1, top = area.bottom() + 1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qAlpha(line[x]) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage ImageOf(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

QorGlyphSet::QorGlyphSet(const QFont& font, QRgba64 color, qreal ratio)
    : m_font(font), m_color(color), m_ratio(ratio)
{
    const QFontMetricsF metrics(font);
    m_ascent = metrics.ascent();
    m_lineHeight = std::ceil(metrics.height());
    // Italics and wide strokes reach past the advance; a third of a line covers them.
    m_pad = std::ceil(m_lineHeight / 3);
}

void QorGlyphSet::render(char32_t c, Glyph& g) const
{
    g.rendered = true;
    const QString text = QString::fromUcs4(&c, 1);
    const QFontMetricsF metrics(m_font);
    g.advance = metrics.horizontalAdvance(text);
    if (QChar::isSpace(c) || QChar::category(c) == QChar::Other_Format) return;
    const QSize pixels(static_cast<int>(std::ceil((g.advance + 2 * m_pad) * m_ratio)),
                       static_cast<int>(std::ceil(m_lineHeight * m_ratio)));
    g.pixmap = QPixmap(pixels);
    g.pixmap.setDevicePixelRatio(m_ratio);
    g.pixmap.fill(Qt::transparent);
    QPainter painter(&g.pixmap);
    painter.setFont(m_font);
    painter.setPen(QColor::fromRgba64(m_color));
    painter.drawText(QPointF(m_pad, m_ascent), text);
    painter.end();
    const QImage image = ImageOf(g.pixmap);
    g.ink = InkOf(image, image.rect());
    if (g.ink.isEmpty()) g.pixmap = QPixmap(); // nothing to draw
}

const QorGlyphSet::Reel& QorGlyphSet::reel(const QString& digits, qreal width)
{
    for (const Reel& reel : m_reels)
        if (reel.digits == digits && reel.width >= width + 2 * m_pad) return reel;
    Reel reel;
    reel.digits = digits;
    reel.rowPixels = static_cast<int>(std::ceil(m_lineHeight * m_ratio));
    const int columnPixels = static_cast<int>(std::ceil((width + 2 * m_pad) * m_ratio));
    reel.width = columnPixels / m_ratio;
    reel.pixmap = QPixmap(columnPixels, reel.rowPixels * 12);
    reel.pixmap.setDevicePixelRatio(m_ratio);
    reel.pixmap.fill(Qt::transparent);
    QPainter painter(&reel.pixmap);
    painter.setFont(m_font);
    painter.setPen(QColor::fromRgba64(m_color));
    const QFontMetricsF metrics(m_font);
    for (int row = 0; row < 12; ++row) {
        const QChar digit = digits.at((row + 9) % 10);
        const qreal top = row * reel.rowPixels / m_ratio;
        painter.drawText(
            QPointF((reel.width - metrics.horizontalAdvance(digit)) / 2, top + m_ascent),
            QString(digit));
    }
    painter.end();
    // The columns that any row's ink takes, and the lines within a row.
    const QImage image = ImageOf(reel.pixmap);
    QRect band;
    for (int row = 0; row < 12; ++row) {
        const int top = row * reel.rowPixels;
        band |= InkOf(image, QRect(0, top, image.width(), reel.rowPixels)).translated(0, -top);
    }
    reel.inkLeft = band.left();
    reel.inkWidth = band.width(); // 0 for digits that draw nothing
    reel.inkTop = band.top();
    reel.inkBottom = band.top() + band.height();
    m_reels.push_back(std::move(reel));
    return m_reels.back();
}

std::pair<int, int> QorGlyphSet::Reel::inkLines(int y) const
{
    const int rowTop = y / rowPixels * rowPixels;
    const int nextTop = rowTop + rowPixels;
    const int into = y - rowTop; // how far the window starts into its first row
    const bool fromRow = std::max(into, inkTop) < inkBottom;  // the row's ink reaches into it
    const bool fromNext = inkTop < std::min(into, inkBottom); // the next row's ink starts in it
    if (!fromRow && !fromNext) return {y, y};
    return {fromRow ? rowTop + std::max(into, inkTop) : nextTop + inkTop,
            fromNext ? nextTop + std::min(into, inkBottom) : rowTop + inkBottom};
}

std::shared_ptr<QorGlyphSet> QorGlyphSet::find(const QFont& font, QRgba64 color, qreal ratio)
{
    // Most recent first; a window rarely shows more than a few fonts and colours at once.
    static std::vector<std::shared_ptr<QorGlyphSet>> sets;
    // Pixmaps belong to the application: they go with it, not at exit.
    static const bool cleared = [] {
        qAddPostRoutine([] { sets.clear(); });
        return true;
    }();
    Q_UNUSED(cleared);
    constexpr std::size_t kept = 16;
    const auto it = std::find_if(sets.begin(), sets.end(),
                                 [&](const auto& set) { return set->matches(font, color, ratio); });
    if (it != sets.end()) {
        std::rotate(sets.begin(), it, it + 1);
        return sets.front();
    }
    sets.insert(sets.begin(), std::make_shared<QorGlyphSet>(font, color, ratio));
    if (sets.size() > kept) sets.pop_back();
    return sets.front();
}
