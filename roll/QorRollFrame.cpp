#include <QorWheel/QorRollFrame.h>

#include "QorRollFaces.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <list>
#include <utility>

namespace {

// A pixel of air around each cell keeps a texture's linear filtering from bleeding a neighbour in.
constexpr int Gap = 1;
// Rows of the atlas are at most this wide, well within any texture size limit.
constexpr int RowWidth = 1024;
// Atlases a thread keeps for looks and formats that no odometer uses any more.
constexpr std::size_t CacheSize = 16;
// Alphas of the even shade's levels, one column each.
constexpr int ShadeLevels = 256;
// Unlit segments, where no colour is given for them: the text's colour, this faint.
constexpr float UnlitAlpha = 0.12f;

quint32 keyOf(char32_t c, QorRolling::ColorRole role)
{
    return c | (role == QorRolling::FractionRole ? 0x80000000u : 0u);
}

QString textOf(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// The pixels of cell that hold any ink; empty when none do.
QRect inkOf(const QImage& image, const QRect& cell)
{
    int left = cell.right() + 1, right = cell.left() - 1, top = cell.bottom() + 1,
        bottom = cell.top() - 1;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = cell.left(); x <= cell.right(); ++x) {
            if (qAlpha(line[x]) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return left > right ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// What an atlas holds for a format: single characters, and the prefix and suffix as runs.
struct Contents
{
    QList<char32_t> chars;
    QStringList runs;
};

// The symbols of a base's reels beyond the locale's digits: 0-9 and a-z, as QString::number
// writes a base.
QString baseDigitsOf(int base)
{
    QString digits;
    for (int digit = 0; base != 10 && digit < base; ++digit)
        digits += QChar(digit < 10 ? u'0' + digit : u'a' + digit - 10);
    return digits;
}

// The units that a notation writes, and a 12-hour marker's letters.
QString unitSymbolsOf(const QorNumberFormat& format)
{
    QString units;
    if (format.timeFormat.contains(u'a', Qt::CaseInsensitive)) units += QStringLiteral("AMPMampm");
    if (format.notation == QorRolling::Compact) units += format.compactUnits.join(QString());
    if (format.notation < QorRolling::DataSizeIec) return units;
    const QLocale::DataSizeFormats sizes[] = {
        QLocale::DataSizeIecFormat, QLocale::DataSizeTraditionalFormat, QLocale::DataSizeSIFormat};
    // Every unit that Qt writes, from bytes up to exbibytes.
    for (int power = 0; power <= 6; ++power)
        units += format.locale.formattedDataSize(qint64(1) << (10 * power), 0,
                                                 sizes[format.notation - QorRolling::DataSizeIec]);
    return units;
}

Contents contentsOf(const QorNumberFormat& format)
{
    Contents contents;
    const QLocale& locale = format.locale;
    QString all;
    for (int digit = 0; digit <= 9; ++digit)
        all += locale.toString(digit);
    all += baseDigitsOf(format.integerBase);
    all += locale.negativeSign() + locale.decimalPoint() + locale.groupSeparator() + format.prefix +
           format.suffix + format.timeFormat + format.symbols + unitSymbolsOf(format);
    for (char32_t c : all.toUcs4())
        if (!contents.chars.contains(c)) contents.chars.append(c);
    for (const QString& run : {format.prefix, format.suffix})
        if (!run.isEmpty() && !contents.runs.contains(run)) contents.runs.append(run);
    return contents;
}

} // namespace

bool QorGlyphAtlas::Look::operator==(const Look& other) const
{
    return font == other.font && color == other.color && fractionColor == other.fractionColor &&
           devicePixelRatio == other.devicePixelRatio && face == other.face &&
           segmentOffColor == other.segmentOffColor;
}

std::shared_ptr<const QorGlyphAtlas> QorGlyphAtlas::find(const Look& look,
                                                         const QorNumberFormat& format)
{
    // Per thread: widgets paint on the GUI thread, the scene graph on each window's render thread.
    thread_local std::list<std::shared_ptr<const QorGlyphAtlas>> cache;
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if ((*it)->serves(look, format)) {
            cache.splice(cache.begin(), cache, it); // most recently used first
            return cache.front();
        }
    }
    cache.push_front(std::make_shared<const QorGlyphAtlas>(look, format));
    if (cache.size() > CacheSize) cache.pop_back();
    return cache.front();
}

bool QorGlyphAtlas::serves(const Look& look, const QorNumberFormat& format) const
{
    return holds(format) && m_look == look;
}

bool QorGlyphAtlas::holds(const QorNumberFormat& format) const
{
    return m_prefix == format.prefix && m_suffix == format.suffix && m_locale == format.locale &&
           m_base == format.integerBase && m_timeFormat == format.timeFormat &&
           m_symbols == format.symbols && m_notation == format.notation &&
           (format.notation != QorRolling::Compact || m_compactUnits == format.compactUnits);
}

QorGlyphAtlas::QorGlyphAtlas(const Look& look, const QorNumberFormat& format)
    : m_look(look), m_locale(format.locale), m_prefix(format.prefix), m_suffix(format.suffix),
      m_base(format.integerBase), m_baseDigits(baseDigitsOf(format.integerBase)),
      m_timeFormat(format.timeFormat), m_symbols(format.symbols), m_notation(format.notation),
      m_compactUnits(format.compactUnits)
{
    const Contents contents = contentsOf(format);
    const QFontMetricsF metrics(look.font);
    const qreal dpr = look.pixelRatio();
    m_lineHeight = metrics.height();
    m_cellHeight = int(std::ceil(m_lineHeight * dpr));
    // Room for ink that reaches past the advance: italics, and the overhang of a few glyphs.
    const int pad = int(std::ceil(metrics.height() / 4 * dpr));
    const QColor fraction = look.fractionColor.isValid() ? look.fractionColor : look.color;
    const bool twoColours = fraction != look.color;

    struct Item
    {
        QString text;
        qreal advance;
        QRect cell;
    };
    QVector<Item> items;
    for (char32_t c : contents.chars)
        items.append({textOf(c), metrics.horizontalAdvance(textOf(c)), {}});
    for (const QString& run : contents.runs)
        items.append({run, metrics.horizontalAdvance(run), {}});

    // Shelves of cells, one line high each; a second shelf set for the fraction colour.
    int x = Gap, y = Gap, width = Gap;
    const auto place = [&](qreal advance) {
        const int w = int(std::ceil(advance * dpr)) + 2 * pad;
        if (x > Gap && x + w + Gap > RowWidth) {
            x = Gap;
            y += m_cellHeight + Gap;
        }
        const QRect cell(x, y, w, m_cellHeight);
        x += w + Gap;
        width = std::max(width, x);
        return cell;
    };
    QVector<QRect> cells[2];
    for (int role = 0; role < (twoColours ? 2 : 1); ++role)
        for (const Item& item : items)
            cells[role].append(place(item.advance));
    for (int digit = 0; digit <= 9; ++digit) {
        const QString written = format.locale.toString(digit);
        m_digits[digit] = written.toUcs4().value(0, U'0' + digit);
        m_digitAdvance = std::max(m_digitAdvance, metrics.horizontalAdvance(written));
    }
    for (QChar digit : std::as_const(m_baseDigits))
        m_digitAdvance = std::max(m_digitAdvance, metrics.horizontalAdvance(digit));
    // A strip for the faces that shade, and a digit's cell per segment, role and colour.
    const bool shades = look.face == QorRolling::Drum || look.face == QorRolling::SplitFlap;
    // As wide as the widest character, so that a shade is copied at its size, never stretched.
    qreal widest = m_digitAdvance;
    for (qsizetype i = 0; i < contents.chars.size(); ++i)
        widest = std::max(widest, items[i].advance);
    const QRect shadeCell = shades ? place(widest + 2 * Gap / dpr) : QRect();
    const QRect levelsCell =
        look.face == QorRolling::SplitFlap ? place((ShadeLevels + 2 * Gap) / dpr) : QRect();
    QVector<QRect> segmentCells;
    if (look.face == QorRolling::Segment)
        for (int i = 0; i < 2 * 7 + 1; ++i)
            segmentCells.append(place(m_digitAdvance));
    m_image =
        QImage(std::max(width, 1), y + m_cellHeight + Gap, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);

    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(dpr, dpr);
    painter.setFont(look.font);
    for (int role = 0; role < (twoColours ? 2 : 1); ++role) {
        painter.setPen(role == 0 ? look.color : fraction);
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QRect cell = cells[role][i];
            painter.drawText(QPointF((cell.x() + pad) / dpr, cell.y() / dpr + metrics.ascent()),
                             items[i].text);
        }
    }
    if (!segmentCells.isEmpty()) {
        const QColor off =
            look.segmentOffColor.isValid()
                ? look.segmentOffColor
                : QColor::fromRgbF(look.color.redF(), look.color.greenF(), look.color.blueF(),
                                   look.color.alphaF() * UnlitAlpha);
        const QColor colours[] = {look.color, fraction, off};
        drawSegments(painter, segmentCells, colours, pad, metrics);
    }
    painter.end();

    if (!shadeCell.isEmpty()) {
        drawShade(shadeCell);
        m_shade.cell = shadeCell;
        m_shade.ink = shadeCell.adjusted(Gap, 0, -Gap, 0);
    }
    if (!levelsCell.isEmpty()) {
        m_shadeLevels.cell = levelsCell;
        m_shadeLevels.ink =
            QRect(levelsCell.left() + Gap, levelsCell.top(), ShadeLevels, levelsCell.height());
        for (int y = m_shadeLevels.ink.top(); y <= m_shadeLevels.ink.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y)) + m_shadeLevels.ink.left();
            for (int alpha = 0; alpha < ShadeLevels; ++alpha)
                line[alpha] = qRgba(0, 0, 0, alpha);
        }
    }
    for (const QRect& cell : std::as_const(segmentCells))
        m_segments.append({cell, inkOf(m_image, cell), m_digitAdvance, pad});
    if (!m_segments.isEmpty()) m_unlit = m_segments.takeLast();

    for (int role = 0; role < 2; ++role) {
        const auto& roleCells = cells[twoColours ? role : 0];
        for (qsizetype i = 0; i < items.size(); ++i) {
            const Glyph glyph{roleCells[i], inkOf(m_image, roleCells[i]), items[i].advance, pad};
            if (i < contents.chars.size())
                m_glyphs.insert(keyOf(contents.chars[i], QorRolling::ColorRole(role)), glyph);
            else if (role == 0)
                m_runs.insert(items[i].text, glyph);
        }
    }
}

// The shade strip: a drum's shadow, graded down the line, or even black for the other faces.
void QorGlyphAtlas::drawShade(const QRect& cell)
{
    for (int y = 0; y < cell.height(); ++y) {
        const qreal dark =
            m_look.face == QorRolling::Drum ? QorRollFaces::drumShadow(y + 0.5, cell.height()) : 1;
        auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(cell.y() + y));
        for (int x = cell.left(); x <= cell.right(); ++x)
            line[x] = qRgba(0, 0, 0, int(std::lround(dark * 255)));
    }
}

// Each segment in its own digit cell, where a digit's ink would stand: on whole pixels, from
// the digits' top to the baseline.
void QorGlyphAtlas::drawSegments(QPainter& painter, const QVector<QRect>& cells,
                                 const QColor (&colours)[3], int pad, const QFontMetricsF& metrics)
{
    const qreal dpr = m_look.pixelRatio();
    const qreal advance = m_digitAdvance * dpr;
    const qreal capHeight = metrics.capHeight() > 0 ? metrics.capHeight() : metrics.ascent() * 0.7;
    const QRectF box(
        QPointF(std::round(pad + advance * 0.14), std::round((metrics.ascent() - capHeight) * dpr)),
        QPointF(std::round(pad + advance * 0.86), std::round(metrics.ascent() * dpr)));
    const qreal thick = std::max<qreal>(1, std::round(box.width() * 0.16));
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Seven cells of one segment each per lit colour, then one of all seven unlit.
    for (int i = 0; i < cells.size(); ++i) {
        painter.setBrush(colours[i / 7]);
        for (int index = 0; index < 7; ++index)
            if (i / 7 == 2 || index == i % 7)
                painter.drawPath(
                    QorRollFaces::segmentPath(index, box, thick).translated(cells[i].topLeft()));
    }
    painter.restore();
}

bool QorGlyphAtlas::isDigit(char32_t c) const
{
    return digitValue(c) >= 0 || (c < 0x80 && m_baseDigits.contains(QChar(c)));
}

int QorGlyphAtlas::digitValue(char32_t c) const
{
    const auto found = std::find(m_digits.begin(), m_digits.end(), c);
    return found == m_digits.end() ? -1 : int(found - m_digits.begin());
}

const QorGlyphAtlas::Glyph& QorGlyphAtlas::segment(int index, QorRolling::ColorRole role) const
{
    const int at = (role == QorRolling::FractionRole ? 7 : 0) + index;
    const bool lit = role == QorRolling::TextRole || role == QorRolling::FractionRole;
    return lit && index >= 0 && index < 7 && at < m_segments.size() ? m_segments[at] : m_none;
}

qreal QorGlyphAtlas::placeAdvance(char32_t c) const
{
    return isDigit(c) ? m_digitAdvance : glyph(c, QorRolling::TextRole).advance;
}

const QorGlyphAtlas::Glyph& QorGlyphAtlas::glyph(char32_t c, QorRolling::ColorRole role) const
{
    const auto found = m_glyphs.constFind(keyOf(c, role));
    return found == m_glyphs.cend() ? m_none : *found;
}

const QorGlyphAtlas::Glyph* QorGlyphAtlas::run(QStringView text) const
{
    const auto found = m_runs.constFind(text.toString());
    return found == m_runs.cend() ? nullptr : &*found;
}

// ---- Layout ---------------------------------------------------------------------------------

namespace {

// A place on the line: one column, a surrogate pair's two, or a whole prefix or suffix.
struct Place
{
    char32_t glyph = 0;
    char32_t incoming = 0;
    const QorRollColumn* column = nullptr; // the first of its columns
    const QorGlyphAtlas::Glyph* run = nullptr;
    qsizetype next = 0; // the column after it
};

char32_t joined(QChar high, QChar low)
{
    return high.isHighSurrogate() && low.isLowSurrogate() ? QChar::surrogateToUcs4(high, low)
                                                          : high.unicode();
}

Place placeAt(const QVector<QorRollColumn>& columns, qsizetype i, const QorGlyphAtlas& atlas)
{
    const QorRollColumn& column = columns[i];
    Place place{column.glyph.unicode(), column.incoming.unicode(), &column, nullptr, i + 1};
    if (column.affix) {
        qsizetype end = i;
        QString text;
        while (end < columns.size() && columns[end].affix)
            text += columns[end++].glyph;
        if ((place.run = atlas.run(text))) {
            place.next = end;
            return place;
        }
    }
    if (i + 1 < columns.size() &&
        (column.glyph.isHighSurrogate() || column.incoming.isHighSurrogate())) {
        const QorRollColumn& low = columns[i + 1];
        place.glyph = joined(column.glyph, low.glyph);
        place.incoming = joined(column.incoming, low.incoming);
        if (place.glyph > 0xFFFF || place.incoming > 0xFFFF) place.next = i + 2;
    }
    return place;
}

// The place's share of the line: the advance blended from glyph to incoming as it rolls, scaled
// by its width while it enters or leaves.
qreal advanceOf(const Place& place, const QorGlyphAtlas& atlas)
{
    const QorRollColumn& column = *place.column;
    if (place.run) return place.run->advance * column.width;
    const qreal from = atlas.placeAdvance(place.glyph);
    const qreal to = atlas.placeAdvance(place.incoming);
    const qreal along = std::min<qreal>(std::abs(column.roll), 1);
    return (from + (to - from) * along) * column.width;
}

template <typename Visit>
void forEachPlace(const QVector<QorRollColumn>& columns, const QorGlyphAtlas& atlas, Visit&& visit)
{
    for (qsizetype i = 0; i < columns.size();) {
        const Place place = placeAt(columns, i, atlas);
        visit(place);
        i = place.next;
    }
}

int devicePixel(qreal x, qreal dpr)
{
    return int(std::lround(x * dpr));
}

} // namespace

qreal QorRollFrame::widthOf(const QVector<QorRollColumn>& columns, const QorGlyphAtlas& atlas)
{
    qreal width = 0;
    forEachPlace(columns, atlas, [&](const Place& place) { width += advanceOf(place, atlas); });
    return width;
}

QPointF QorRollFrame::origin(QSizeF line, const QRectF& area, Qt::Alignment alignment)
{
    qreal x = area.left();
    if (alignment & Qt::AlignRight)
        x = area.right() - line.width();
    else if (alignment & Qt::AlignHCenter)
        x = area.left() + (area.width() - line.width()) / 2;
    qreal y = area.top();
    if (alignment & Qt::AlignBottom)
        y = area.bottom() - line.height();
    else if (alignment & Qt::AlignVCenter)
        y = area.top() + (area.height() - line.height()) / 2;
    return {x, y};
}

void QorRollFrame::layout(const QVector<QorRollColumn>& columns, const QorGlyphAtlas& atlas,
                          QPointF topLeft, const QRectF& bounds)
{
    places.clear();
    quads.clear();
    const qreal dpr = atlas.look().pixelRatio();
    const int cellHeight = atlas.cellHeight();
    const int lineTop = devicePixel(topLeft.y(), dpr);
    const QRect limit(
        QPoint(int(std::ceil(bounds.left() * dpr)), int(std::ceil(bounds.top() * dpr))),
        QPoint(int(std::floor(bounds.right() * dpr)) - 1,
               int(std::floor(bounds.bottom() * dpr)) - 1));
    qreal x = topLeft.x();
    width = 0;
    QorRollFaces::Quads writer(atlas, quads);

    forEachPlace(columns, atlas, [&](const Place& place) {
        const QorRollColumn& column = *place.column;
        const qreal advance = advanceOf(place, atlas);
        const int left = devicePixel(x, dpr);
        const int right = devicePixel(x + advance, dpr);
        x += advance;
        width += advance;
        const QRect placePixels = QRect(left, lineTop, right - left, cellHeight) & limit;
        places.append(
            QRectF(QPointF(placePixels.topLeft()) / dpr, QSizeF(placePixels.size()) / dpr));
        if (placePixels.isEmpty() || column.opacity <= 0) return;
        const QorRolling::ColorRole role =
            column.fraction ? QorRolling::FractionRole : QorRolling::TextRole;
        QorRollFaces::layOut({place.glyph, place.incoming, place.run, column.roll, column.opacity,
                              role, placePixels, lineTop, (left + right) / 2.0,
                              int(places.size() - 1)},
                             writer);
    });
}
