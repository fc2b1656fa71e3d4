// What a face may ink while a number reflows: the reflows that stress a frame's layout, the places
// that QorRollFrame gives a controller's frame, and the pixels of a grab that fall outside them.
#pragma once

#include <QorWheel/QorRollController.h>
#include <QorWheel/QorRollFrame.h>

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// A number whose line changes length, sign or grouping on the way to its new value.
struct Reflow
{
    const char* name;
    const char* locale;
    int decimals;
    bool grouped;
    const char* prefix; // UTF-8
    const char* suffix; // UTF-8
    double from;
    double to;

    QorNumberFormat format() const
    {
        QorNumberFormat format;
        format.locale = QLocale(QString::fromLatin1(locale));
        format.decimals = decimals;
        format.groupSeparatorShown = grouped;
        format.prefix = QString::fromUtf8(prefix);
        format.suffix = QString::fromUtf8(suffix);
        return format;
    }
};

inline const Reflow Reflows[] = {
    {"EuroGrowsTwoGroups", "de_DE", 2, true, "€ ", "", 1234.56, 1000000.01},
    {"CelsiusCrossesZero", "en_US", 1, false, "", " °C", -12.5, 3.5},
    {"GainsADigit", "en_US", 0, false, "", "", 999, 1000},
    {"LosesThreeDigits", "en_US", 0, false, "", "", 1000, 9},
    {"SignLeaves", "en_US", 0, false, "", "", -8, 8},
};

inline void PrintTo(const Reflow& reflow, std::ostream* out)
{
    *out << reflow.name;
}

inline std::string PrintReflow(const ::testing::TestParamInfo<Reflow>& info)
{
    return info.param.name;
}

// A controller that no face shows, set as a face's is and moved by the same clock: its frame is
// the frame that the face draws.
class TwinRoll final : public QorRollController::Face
{
public:
    void rollRepaint() override {}
    void rollWidthChanged() override {}
    bool rollMayMove() const override { return true; }
    void rollAnnounce() override {}

    // The places of the frame now, laid out as a face lays its line out in area.
    QVector<QRectF> places(const QorGlyphAtlas::Look& look, const QRectF& area,
                           Qt::Alignment alignment) const
    {
        const auto atlas = QorGlyphAtlas::find(look, roll.format());
        QVector<QorRollColumn> columns;
        roll.frame(columns);
        const QSizeF line(QorRollFrame::widthOf(columns, *atlas), atlas->lineHeight());
        QorRollFrame frame;
        frame.layout(columns, *atlas, QorRollFrame::origin(line, area, alignment), area);
        return frame.places;
    }

    QorRollController roll{this, "TwinRoll", QorRollController::Naming::Cpp};
};

// Ink in a grab: pixels that differ from the background.
struct Ink
{
    int inside = 0;        // pixels within the rectangles allowed
    int outside = 0;       // pixels outside all of them
    QPoint firstOutside{}; // in device pixels
};

// The ink of image (at its device pixel ratio) inside and outside allowed, in logical pixels,
// where every pixel outside the rectangles clip (device pixels) is left out of the count.
inline Ink InkOf(const QImage& grabbed, const QVector<QRectF>& allowed, QRgb background,
                 const QRect& clip = {})
{
    const QImage image = grabbed.convertToFormat(QImage::Format_RGB32);
    const qreal ratio = grabbed.devicePixelRatio();
    QVector<QRect> pixels;
    for (const QRectF& rect : allowed)
        if (!rect.isEmpty())
            pixels.append(QRectF(rect.topLeft() * ratio, rect.size() * ratio).toAlignedRect());
    const QRect area = clip.isNull() ? image.rect() : clip & image.rect();
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((line[x] & 0xffffff) == (background & 0xffffff)) continue;
            const bool allowedHere = std::any_of(pixels.begin(), pixels.end(),
                                                 [&](const QRect& r) { return r.contains(x, y); });
            if (allowedHere) {
                ++ink.inside;
            } else if (ink.outside++ == 0) {
                ink.firstOutside = {x, y};
            }
        }
    }
    return ink;
}
