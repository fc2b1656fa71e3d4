// A frame of a rolling number as a face draws it: glyphs rendered once into an atlas, and the
// quads that cut them out, each already clipped to its own place on the line.
#pragma once

#include <QorWheel/QorRollEnums.h>
#include <QorWheel/QorRollModel.h>
#include <QorWheel/QorWheelRollExport.h>

#include <QtCore/QHash>
#include <QtCore/QRect>
#include <QtCore/QVector>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>

#include <array>
#include <memory>

class QPainter;
class QFontMetricsF;

/// The characters that a number format can show (the locale's digits, signs and separators,
/// each once, and the prefix and suffix as shaped runs but on segments), drawn once for a font,
/// two colours and a pixel ratio into one image, with what the look's face draws besides (a shade
/// strip, a card, the segments' pieces). Atlases are shared through find(): every odometer of a
/// thread with the same look and format uses one image, and a face that uploads it as a texture
/// uploads it once.
class QORWHEELROLL_EXPORT QorGlyphAtlas
{
public:
    /// What the glyphs look like; two looks are equal when they would draw the same image.
    struct Look
    {
        QFont font;                 ///< Resolved as the face draws it.
        QColor color;               ///< QorRolling::TextRole.
        QColor fractionColor;       ///< QorRolling::FractionRole; invalid: the same as color.
        qreal devicePixelRatio = 1; ///< Pixels of the image per logical pixel.
        QorRolling::Face face = QorRolling::Flat; ///< The pieces besides the glyphs.
        QColor segmentOffColor; ///< QorRolling::UnlitRole; invalid: a faint color.
        /// The view's layout direction: how a line reads (a shaped run, and the prefix, the
        /// number and the suffix in their bidi order) where its first strong character does not
        /// say, as for QLabel.
        Qt::LayoutDirection direction = Qt::LeftToRight;
        /// Every field equal.
        bool operator==(const Look& other) const;
        /// The ratio that drawing scales by: devicePixelRatio, or 1 where it is not above 0.
        qreal pixelRatio() const { return devicePixelRatio > 0 ? devicePixelRatio : 1; }
    };

    /// One character, or a prefix or suffix as one shaped run, in the image.
    struct Glyph
    {
        QRect cell;        ///< One line high; from pad left of the advance to pad right of it.
        QRect ink;         ///< The part of cell that holds ink: all that a quad need copy.
        qreal advance = 0; ///< Logical pixels.
        int pad = 0;       ///< Pixels of the cell left of where the advance starts.
    };

    /// The atlas of look for format, from this thread's bounded cache, drawn if it is not there.
    static std::shared_ptr<const QorGlyphAtlas> find(const Look& look,
                                                     const QorNumberFormat& format);
    /// Draws the atlas; find() is the way to get a shared one.
    QorGlyphAtlas(const Look& look, const QorNumberFormat& format);

    /// Whether this atlas draws look and holds every character that format can show.
    bool serves(const Look& look, const QorNumberFormat& format) const;
    /// Whether this atlas holds every character that format can show: cheap, for every frame.
    bool holds(const QorNumberFormat& format) const;
    const Look& look() const { return m_look; }           ///< As drawn.
    const QImage& image() const { return m_image; }       ///< Premultiplied ARGB.
    qreal lineHeight() const { return m_lineHeight; }     ///< Logical pixels.
    int cellHeight() const { return m_cellHeight; }       ///< Image pixels: the line, rounded up.
    qreal digitAdvance() const { return m_digitAdvance; } ///< The widest of the ten digits.
    /// Whether c is one of the locale's ten digits or a base's digits, which all take
    /// digitAdvance().
    bool isDigit(char32_t c) const;
    /// 0..9 for one of the locale's ten digits, -1 for any other character.
    int digitValue(char32_t c) const;
    /// The advance of c's place: digitAdvance() for a digit (and on a segment display, for a
    /// letter), c's own for the rest.
    qreal placeAdvance(char32_t c) const;
    /// c in role's colour; an empty glyph where c is not in the atlas.
    const Glyph& glyph(char32_t c, QorRolling::ColorRole role) const;
    /// The prefix or suffix text as one shaped run; null where it is not in the atlas.
    const Glyph* run(QStringView text) const;
    /// The longest run in the atlas that columns spell from first, each column of the run's kind;
    /// length is set to its count of columns. Null where none does.
    const Glyph* runAt(const QVector<QorRollColumn>& columns, qsizetype first,
                       qsizetype& length) const;
    /// Left to right, where a line of the whole number shows the prefix (0), the number (1) and
    /// the suffix (2): their bidi order, as QLabel shows the line.
    const std::array<quint8, 3>& partOrder() const { return m_order; }
    /// Whether part's places read right to left: an affix drawn a place per character (on
    /// segments) that is written right to left.
    bool mirrored(int part) const { return m_mirrored[part]; }
    /// A strip of black one line high and wider than any character's place, for the faces that
    /// darken what lies under them: graded as a drum's shadow for QorRolling::Drum, even
    /// otherwise.
    /// Empty for the faces that shade nothing.
    const Glyph& shade() const { return m_shade; }
    /// For the faces whose shade strip is even: one column of black per alpha, 0 to 255, one line
    /// high, so that a face that cannot vary opacity per quad copies a shade at any opacity whole.
    /// Empty for the other faces.
    const Glyph& shadeLevels() const { return m_shadeLevels; }
    /// For QorRolling::SplitFlap: a strip of the card's colour (QorRolling::CardRole), one line
    /// high and as wide as the shade. Empty for the other faces.
    const Glyph& card() const { return m_card; }
    /// Piece index of a segment display in a digit's cell, in role's colour (TextRole or
    /// FractionRole): 0..6 a to g, clockwise from the top, then the middle (on fourteen segments
    /// its left half, 7 its right half, 8..13 the inner bars), 14..16 a point, a colon and a
    /// comma's tail. Empty unless the face is Segment, or for a piece that the display lacks.
    const Glyph& segment(int index, QorRolling::ColorRole role) const;
    /// All the bars of a digit's cell in the unlit colour, to lie under the lit ones as one
    /// piece; empty unless the face is Segment.
    const Glyph& unlitSegments() const { return m_unlit; }
    /// Whether the segment display has fourteen segments, for letters that seven cannot show.
    bool fourteenSegments() const { return m_fourteen; }

private:
    void drawShade(const QRect& cell);
    void drawSegments(QPainter& painter, const QVector<QRect>& cells, const QColor (&colours)[3],
                      int pad, const QFontMetricsF& metrics);

    Look m_look;
    QLocale m_locale; // the format's parts that decide the characters
    QString m_prefix;
    QString m_suffix;
    int m_base = 10;
    QString m_baseDigits; // a base's 0-9 and a-z, which take a digit's advance too
    QString m_timeFormat; // its literals are drawn
    QString m_symbols;    // a text's
    QString m_listSymbols;
    QorRolling::Notation m_notation = QorRolling::Standard; // its units are drawn
    QStringList m_compactUnits;
    QStringList m_shapedTexts;
    QImage m_image;
    qreal m_lineHeight = 0;
    int m_cellHeight = 0;
    qreal m_digitAdvance = 0;
    std::array<char32_t, 10> m_digits{};
    QHash<quint32, Glyph> m_glyphs; // by code point, with the role in the top bits
    struct Run
    {
        QorRollColumn::Run kind;
        QString text;
        Glyph glyph;
    };
    QVector<Run> m_runs;
    std::array<quint8, 3> m_order{0, 1, 2};
    std::array<bool, 3> m_mirrored{};
    Glyph m_none;
    Glyph m_shade;
    Glyph m_shadeLevels;
    Glyph m_card;
    QVector<Glyph> m_segments; // seven per role: text, fraction
    Glyph m_unlit;
    bool m_fourteen = false;
};

/// A quad of a frame: atlas pixels copied onto the face, scaled where target and source differ
/// in size (a drum's symbol, a falling leaf, a shade strip). The target's edges are on whole
/// device pixels.
struct QorRollQuad
{
    QRectF target;     ///< Logical pixels of the face, inside place's rectangle.
    QRectF source;     ///< Pixels of the atlas image; fractions where scaled.
    qreal opacity = 1; ///< 0..1.
    QorRolling::ColorRole role = QorRolling::TextRole; ///< The colour it was drawn in.
    int place = 0;                                     ///< Index into QorRollFrame::places.

    /// Every field exactly equal (not within QRectF's fuzz, which also costs more): a face that
    /// drew other draws the same pixels again.
    bool operator==(const QorRollQuad& other) const
    {
        const auto same = [](const QRectF& a, const QRectF& b) {
            return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() &&
                   a.height() == b.height();
        };
        return same(target, other.target) && same(source, other.source) &&
               opacity == other.opacity && role == other.role && place == other.place;
    }
    /// Some field differs.
    bool operator!=(const QorRollQuad& other) const { return !(*this == other); }
};

/// One frame laid out in the atlas's face: each place's rectangle on whole device pixels, side by
/// side with no overlap, and the quads of its glyphs clipped to it. A place that enters or leaves
/// is as wide as its share of the advance, and its glyph is cut to that width, never drawn over a
/// neighbour. Every digit's place is as wide as the widest digit, so that a proportional font never
/// makes a roll wobble.
class QORWHEELROLL_EXPORT QorRollFrame
{
public:
    QVector<QRectF> places;     ///< In reading order, in the face's logical pixels.
    QVector<QorRollQuad> quads; ///< Within their places, and within the bounds given to layout().
    qreal width = 0;            ///< Of the whole line at this moment.

    /// The width of the line that columns make with atlas's glyphs.
    static qreal widthOf(const QVector<QorRollColumn>& columns, const QorGlyphAtlas& atlas);
    /// The top left of a line of the given size in area, placed by a visual alignment (one that
    /// says left or right, as QStyle::visualAlignment() gives).
    static QPointF origin(QSizeF line, const QRectF& area, Qt::Alignment alignment);

    /// Lays columns out from topLeft, keeping every quad within bounds. The lists keep their
    /// capacity, so that a frame allocates nothing once they have grown.
    void layout(const QVector<QorRollColumn>& columns, const QorGlyphAtlas& atlas, QPointF topLeft,
                const QRectF& bounds);
};
