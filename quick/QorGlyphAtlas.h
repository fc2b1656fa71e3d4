// A texture's worth of glyphs: each character the odometer shows, drawn once in its colour at
// the window's pixel ratio, so that a frame is only quads cut out of one image.
#pragma once

#include <QtCore/QHash>
#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>

class QorGlyphAtlas
{
public:
    struct Glyph
    {
        QRect source;      // whole pixels of the image, one cell high
        qreal advance = 0; // in logical pixels
    };

    // What the glyphs look like; two looks are equal when they would draw the same image.
    struct Look
    {
        QFont font;
        QColor color;
        QColor fractionColor;
        qreal devicePixelRatio = 1;
        bool operator==(const Look& other) const;
    };

    // Draws each character of chars (code points, surrogate pairs as one) in both colours.
    void build(const Look& look, const QString& chars);

    const Look& look() const { return m_look; }
    bool contains(char32_t c) const { return m_glyphs.contains(key(c, false)); }
    // The glyph of c, or an empty one where c was not drawn.
    Glyph glyph(char32_t c, bool fraction) const;
    const QImage& image() const { return m_image; }
    const QString& chars() const { return m_chars; }
    qreal lineHeight() const { return m_lineHeight; } // logical pixels
    int cellHeight() const { return m_cellHeight; }   // pixels of the image: the line, rounded up

private:
    static quint32 key(char32_t c, bool fraction) { return c | (fraction ? 0x1000000u : 0u); }

    Look m_look;
    QString m_chars;
    QImage m_image;
    QHash<quint32, Glyph> m_glyphs;
    qreal m_lineHeight = 0;
    int m_cellHeight = 0;
};
