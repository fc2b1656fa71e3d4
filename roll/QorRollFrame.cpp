#include <QorWheel/QorRollFrame.h>

#include "QorRollFaces.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QGlyphRun>
#include <QtGui/QPainter>
#include <QtGui/QRawFont>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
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
// A split flap's card: this light under dark text, this dark under light text, so that the text
// reads on it and the card reads on a window of either palette.
constexpr float LightCard = 0.86f;
constexpr float DarkCard = 0.15f;

// The card that text of colour reads on, opaque whatever the text's alpha.
QColor cardOf(const QColor& color)
{
    const float luma = 0.299f * color.redF() + 0.587f * color.greenF() + 0.114f * color.blueF();
    const float grey = luma < 0.5f ? LightCard : DarkCard;
    return QColor::fromRgbF(grey, grey, grey);
}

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

// A text that an atlas draws whole: how it reads, and for the prefix and the suffix, the glyphs
// that a line of the whole number gives it, from the left of its extent.
struct RunText
{
    QorRollColumn::Run kind = QorRollColumn::NoRun;
    QString text;
    QList<QGlyphRun> glyphs; // empty: drawn alone, as QPainter::drawText draws it
    qreal left = 0;          // of its extent in the line
    qreal advance = 0;       // its extent's width
    qreal baseline = 0;      // of the line's glyphs
};

// What an atlas holds for a format: single characters, and the prefix, the suffix and a text's
// shaped texts as runs.
struct Contents
{
    QList<char32_t> chars;
    qsizetype listOnly = 0; // the last of chars: those only on a text's list
    QVector<RunText> runs;
    std::array<quint8, 3> order{0, 1, 2};
};

// The direction of text's first strong character, as QLabel and Text read a plain text's; where
// it has none, the view's.
Qt::LayoutDirection directionOf(QStringView text, Qt::LayoutDirection view)
{
    for (char32_t c : text.toUcs4()) {
        switch (QChar::direction(c)) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return view;
}

// The prefix and the suffix as a line of the whole number lays them out, as QLabel shows it:
// bidi resolves their spaces and punctuation beside the number, and orders the three parts. A
// part that the number splits (its ends reordered to both sides) is drawn alone.
void layOutAffixes(const QString& number, const QFont& font, Qt::LayoutDirection direction,
                   Contents& contents)
{
    RunText& prefix = contents.runs[0];
    RunText& suffix = contents.runs[1];
    if (prefix.text.isEmpty() && suffix.text.isEmpty()) return; // a number alone reads in order
    const QString whole = prefix.text + number + suffix.text;
    QTextLayout layout(whole, font);
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(directionOf(whole, direction));
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const qsizetype starts[] = {0, prefix.text.size(), prefix.text.size() + number.size(),
                                whole.size()};
    qreal lefts[3] = {};
    std::array<bool, 3> shown{};
    for (int part = 0; part < 3; ++part) {
        if (starts[part + 1] == starts[part]) continue;
        const QList<QGlyphRun> glyphs =
            line.glyphRuns(int(starts[part]), int(starts[part + 1] - starts[part]));
        qreal left = std::numeric_limits<qreal>::max(), right = -left, covered = 0;
        for (const QGlyphRun& run : glyphs) {
            const QList<QPointF> positions = run.positions();
            const QList<QPointF> advances =
                run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
            for (qsizetype i = 0; i < positions.size() && i < advances.size(); ++i) {
                left = std::min(left, positions[i].x());
                right = std::max(right, positions[i].x() + advances[i].x());
                covered += advances[i].x();
            }
        }
        if (glyphs.isEmpty()) continue;
        shown[part] = true;
        lefts[part] = left;
        if (part == 1 || right - left > covered + 0.5) continue;
        RunText& run = part == 0 ? prefix : suffix;
        run.glyphs = glyphs;
        run.left = left;
        run.advance = right - left;
        run.baseline = line.ascent();
    }
    // Left to right; a part that is not there stands after its reading neighbour, at no width.
    QVector<quint8> order;
    for (quint8 part = 0; part < 3; ++part)
        if (shown[part]) order.append(part);
    std::stable_sort(order.begin(), order.end(),
                     [&lefts](quint8 a, quint8 b) { return lefts[a] < lefts[b]; });
    for (quint8 part = 0; part < 3; ++part)
        if (!shown[part]) order.insert(part == 0 ? 0 : order.indexOf(quint8(part - 1)) + 1, part);
    std::copy(order.cbegin(), order.cend(), contents.order.begin());
}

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
    const qsizetype shown = contents.chars.size();
    for (char32_t c : format.listSymbols.toUcs4())
        if (!contents.chars.contains(c)) contents.chars.append(c);
    contents.listOnly = contents.chars.size() - shown;
    contents.runs.append({QorRollColumn::PrefixRun, format.prefix, {}, 0, 0, 0});
    contents.runs.append({QorRollColumn::SuffixRun, format.suffix, {}, 0, 0, 0});
    for (const QString& text : format.shapedTexts)
        contents.runs.append({QorRollColumn::TextRun, text, {}, 0, 0, 0});
    return contents;
}

} // namespace

bool QorGlyphAtlas::Look::operator==(const Look& other) const
{
    return font == other.font && color == other.color && fractionColor == other.fractionColor &&
           devicePixelRatio == other.devicePixelRatio && face == other.face &&
           segmentOffColor == other.segmentOffColor && direction == other.direction;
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
           m_symbols == format.symbols && m_listSymbols == format.listSymbols &&
           m_notation == format.notation && m_shapedTexts == format.shapedTexts &&
           (format.notation != QorRolling::Compact || m_compactUnits == format.compactUnits);
}

QorGlyphAtlas::QorGlyphAtlas(const Look& look, const QorNumberFormat& format)
    : m_look(look), m_locale(format.locale), m_prefix(format.prefix), m_suffix(format.suffix),
      m_base(format.integerBase), m_baseDigits(baseDigitsOf(format.integerBase)),
      m_timeFormat(format.timeFormat), m_symbols(format.symbols), m_listSymbols(format.listSymbols),
      m_notation(format.notation), m_compactUnits(format.compactUnits),
      m_shapedTexts(format.shapedTexts)
{
    Contents contents = contentsOf(format);
    layOutAffixes(format.locale.toString(0), look.font, look.direction, contents);
    m_order = contents.order;
    // A segment display shows a prefix and a suffix in segments too, a place per character,
    // which stand in the affix's own order as the line's bidi order puts its characters.
    m_mirrored = {look.face == QorRolling::Segment && format.prefix.isRightToLeft(), false,
                  look.face == QorRolling::Segment && format.suffix.isRightToLeft()};
    if (look.face == QorRolling::Segment)
        contents.runs.removeIf(
            [](const RunText& run) { return run.kind != QorRollColumn::TextRun; });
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
        const RunText* run = nullptr;
    };
    QVector<Item> items;
    for (char32_t c : contents.chars)
        items.append({textOf(c), metrics.horizontalAdvance(textOf(c)), {}});
    for (const RunText& run : contents.runs) {
        if (run.text.isEmpty()) continue;
        const qreal advance =
            run.glyphs.isEmpty() ? metrics.horizontalAdvance(run.text) : run.advance;
        items.append({run.text, advance, {}, &run});
    }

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
    const QRect cardCell =
        look.face == QorRolling::SplitFlap ? place(widest + 2 * Gap / dpr) : QRect();
    QVector<QRect> segmentCells;
    if (look.face == QorRolling::Segment)
        for (int i = 0; i < 2 * QorRollFaces::Pieces + 1; ++i)
            segmentCells.append(place(m_digitAdvance));
    // One letter that seven segments cannot show makes the whole display one of fourteen. The
    // letters of a time format are its fields, which show as digits; a list's letters only pass
    // by, and a text on its list changes the machine only where the text itself needs it.
    const QString units = look.face == QorRolling::Segment ? unitSymbolsOf(format) : QString();
    const qsizetype shown = contents.chars.size() - contents.listOnly;
    for (qsizetype i = 0; look.face == QorRolling::Segment && i < shown; ++i) {
        const char32_t c = contents.chars[i];
        const bool field = c < 0x80 && QChar(c).isLetter() &&
                           format.timeFormat.contains(QChar(c)) && !units.contains(QChar(c));
        m_fourteen = m_fourteen || (!field && QorRollFaces::needsFourteen(c, *this));
    }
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
            const QPointF at((cell.x() + pad) / dpr, cell.y() / dpr + metrics.ascent());
            const RunText* run = items[i].run;
            if (!run) {
                painter.drawText(at, items[i].text);
            } else if (!run->glyphs.isEmpty()) {
                for (const QGlyphRun& glyphs : run->glyphs)
                    painter.drawGlyphRun(at - QPointF(run->left, run->baseline), glyphs);
            } else {
                // A text alone reads in its own direction, as QLabel and Text read it.
                painter.setLayoutDirection(directionOf(items[i].text, look.direction));
                painter.drawText(at, items[i].text);
                painter.setLayoutDirection(Qt::LeftToRight);
            }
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
    if (!cardCell.isEmpty()) {
        m_card.cell = cardCell;
        m_card.ink = cardCell.adjusted(Gap, 0, -Gap, 0);
        QPainter(&m_image).fillRect(m_card.ink, cardOf(look.color));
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
                m_runs.append({items[i].run->kind, items[i].text, glyph});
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
    // A cell of one piece each per lit colour, then one of all the bars unlit.
    constexpr int Pieces = QorRollFaces::Pieces;
    for (int i = 0; i < cells.size(); ++i) {
        painter.setBrush(colours[i / Pieces]);
        const bool unlit = i / Pieces == 2;
        for (int index = 0; index < (unlit ? QorRollFaces::Bars : Pieces); ++index)
            if (unlit || index == i % Pieces)
                painter.drawPath(QorRollFaces::segmentPath(index, box, thick, m_fourteen)
                                     .translated(cells[i].topLeft()));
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
    constexpr int Pieces = QorRollFaces::Pieces;
    const int at = (role == QorRolling::FractionRole ? Pieces : 0) + index;
    const bool lit = role == QorRolling::TextRole || role == QorRolling::FractionRole;
    return lit && index >= 0 && index < Pieces && at < m_segments.size() ? m_segments[at] : m_none;
}

qreal QorGlyphAtlas::placeAdvance(char32_t c) const
{
    // A segment display shows a letter in a digit's cell.
    const bool cell = isDigit(c) || (m_look.face == QorRolling::Segment && QChar::isLetter(c));
    return cell ? m_digitAdvance : glyph(c, QorRolling::TextRole).advance;
}

const QorGlyphAtlas::Glyph& QorGlyphAtlas::glyph(char32_t c, QorRolling::ColorRole role) const
{
    const auto found = m_glyphs.constFind(keyOf(c, role));
    return found == m_glyphs.cend() ? m_none : *found;
}

const QorGlyphAtlas::Glyph* QorGlyphAtlas::run(QStringView text) const
{
    for (const Run& run : m_runs)
        if (run.kind != QorRollColumn::TextRun && run.text == text) return &run.glyph;
    return nullptr;
}

const QorGlyphAtlas::Glyph* QorGlyphAtlas::runAt(const QVector<QorRollColumn>& columns,
                                                 qsizetype first, qsizetype& length) const
{
    const QorRollColumn::Run kind = columns[first].run;
    const Glyph* found = nullptr;
    length = 0;
    for (const Run& run : m_runs) {
        if (run.kind != kind || run.text.size() <= length ||
            first + run.text.size() > columns.size())
            continue;
        qsizetype i = 0;
        while (i < run.text.size() && columns[first + i].run == kind &&
               columns[first + i].glyph == run.text[i])
            ++i;
        if (i < run.text.size()) continue;
        found = &run.glyph;
        length = i;
    }
    return found;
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
    if (column.run != QorRollColumn::NoRun) {
        // No string built: a frame allocates nothing once its lists have grown.
        qsizetype length = 0;
        if ((place.run = atlas.runAt(columns, i, length))) {
            place.next = i + length;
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
    const qreal from = place.run ? place.run->advance : atlas.placeAdvance(place.glyph);
    const qreal to = place.run ? from : atlas.placeAdvance(place.incoming);
    const qreal along = std::min<qreal>(std::abs(column.roll), 1);
    const qreal advance = (from + (to - from) * along) * column.width;
    if (column.width == 1 && (from == to || along == 0 || along == 1)) return advance;
    // A place that grows or shrinks does so by whole device pixels, so that the places that
    // follow it slide whole, never drawn anew at a fraction of a pixel.
    const qreal dpr = atlas.look().devicePixelRatio > 0 ? atlas.look().devicePixelRatio : 1;
    return std::round(advance * dpr) / dpr;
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

bool isTextRun(const Place& place)
{
    return place.run && place.column->run == QorRollColumn::TextRun;
}

// Which part of the line place is in, after a place in previous: the prefix's leading places (0),
// the suffix's trailing ones (2), and the number between (1).
int partOf(const Place& place, int previous)
{
    switch (place.column->run) {
    case QorRollColumn::PrefixRun:
        return previous;
    case QorRollColumn::SuffixRun:
        return 2;
    default:
        return std::max(previous, 1);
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
    // The prefix's places, the number's and the suffix's, each side by side, stand where the
    // line's bidi order puts the three parts.
    const std::array<quint8, 3>& order = atlas.partOrder();
    const bool reordered =
        order != std::array<quint8, 3>{0, 1, 2} || atlas.mirrored(0) || atlas.mirrored(2);
    qreal starts[3] = {};
    qreal widths[3] = {};
    int part = 0;
    if (reordered) {
        forEachPlace(columns, atlas, [&](const Place& place) {
            part = partOf(place, part);
            widths[part] += advanceOf(place, atlas);
        });
        qreal start = x;
        for (quint8 at : order) {
            starts[at] = start;
            start += widths[at];
        }
        part = 0;
        x = starts[0];
    }

    for (qsizetype i = 0; i < columns.size();) {
        const Place place = placeAt(columns, i, atlas);
        // A text run that gives way to another fades into it in one place, as wide as both.
        Place next;
        if (isTextRun(place) && place.next < columns.size())
            next = placeAt(columns, place.next, atlas);
        const bool crossfade = isTextRun(next);
        i = crossfade ? next.next : place.next;
        if (reordered && partOf(place, part) != part) x = starts[part = partOf(place, part)];
        const qreal advance =
            advanceOf(place, atlas) + (crossfade ? advanceOf(next, atlas) : qreal(0));
        // A mirrored part's places run from its right end leftwards.
        const qreal at =
            reordered && atlas.mirrored(part) ? 2 * starts[part] + widths[part] - x - advance : x;
        const int left = devicePixel(at, dpr);
        const int right = devicePixel(at + advance, dpr);
        x += advance;
        width += advance;
        const QRect placePixels = QRect(left, lineTop, right - left, cellHeight) & limit;
        places.append(
            QRectF(QPointF(placePixels.topLeft()) / dpr, QSizeF(placePixels.size()) / dpr));
        if (placePixels.isEmpty()) continue;
        for (const Place* shown :
             {&place, crossfade ? &next : static_cast<const Place*>(nullptr)}) {
            if (!shown || shown->column->opacity <= 0) continue;
            const QorRollColumn& column = *shown->column;
            const QorRolling::ColorRole role =
                column.fraction ? QorRolling::FractionRole : QorRolling::TextRole;
            QorRollFaces::layOut({shown->glyph, shown->incoming, shown->run, column.roll,
                                  column.opacity, role, placePixels, lineTop, (left + right) / 2.0,
                                  int(places.size() - 1)},
                                 writer);
        }
    }
}
