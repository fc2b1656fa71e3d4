// The characters of a font in a colour at a pixel ratio, each rendered once, so that a frame
// of a rolling number is a handful of pixmap blits. UI thread only, as all painting.
#pragma once

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QRgba64>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class QorGlyphSet
{
public:
    struct Glyph
    {
        QPixmap pixmap; // one line high, with room for ink beyond the advance; null if blank
        QRect ink;      // the pixmap's pixels that hold any ink: all that a 1:1 blit need copy
        qreal advance = 0;
        bool rendered = false;
    };

    QorGlyphSet(const QFont& font, QRgba64 color, qreal ratio);

    // The set last used for these, made if there is none; a few sets live on between uses.
    static std::shared_ptr<QorGlyphSet> find(const QFont& font, QRgba64 color, qreal ratio);

    bool matches(const QFont& font, QRgba64 color, qreal ratio) const
    {
        return m_color == color && m_ratio == ratio && m_font == font;
    }
    QRgba64 color() const { return m_color; }
    qreal ratio() const { return m_ratio; }

    // A character by its code point, so that one beyond the first plane is one glyph.
    const Glyph& glyph(char32_t c)
    {
        Glyph& g = c < m_latin.size() ? m_latin[c] : m_other[c];
        if (!g.rendered) render(c, g);
        return g;
    }
    // The ten digits stacked in rolling order, 9 0 1 ... 9 0, one line apart in device pixels
    // and centred in a place `width` wide: a digit on its way to a neighbour is one blit of two
    // adjacent rows.
    struct Reel
    {
        QPixmap pixmap;
        QString digits; // the locale's, 0 to 9
        qreal width = 0;
        int rowPixels = 0;
        int inkLeft = 0; // the pixel columns that hold any row's ink
        int inkWidth = 0;
        int inkTop = 0; // the lines that hold any ink, counted from the top of each row
        int inkBottom = 0;

        // Of the row-high window of lines from y, those that hold any ink, as [first, end): the
        // end of one digit's ink, the blank before the next digit, the start of its ink.
        std::pair<int, int> inkLines(int y) const;
    };
    const Reel& reel(const QString& digits, qreal width);

    qreal lineHeight() const { return m_lineHeight; }
    // How far a glyph's pixmap reaches left of its advance.
    qreal pad() const { return m_pad; }

private:
    void render(char32_t c, Glyph& g) const;

    QFont m_font;
    QRgba64 m_color;
    qreal m_ratio;
    qreal m_ascent;
    qreal m_lineHeight;
    qreal m_pad;
    std::array<Glyph, 256> m_latin;
    QHash<char32_t, Glyph> m_other;
    std::vector<Reel> m_reels; // one per locale's digits and place width; rarely more than one
};
