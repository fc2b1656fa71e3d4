// A line's ink seen from above: how dark each column of a picture is, so that two ways of drawing
// one line compare by where their runs stand and how wide they are, whatever a pixel of rounding
// does to a glyph's edge.
#pragma once

#include <QImage>
#include <QVector>

#include <algorithm>
#include <cstdlib>

// The darkness of each logical column of image's ink, from its first inked column to its last; a
// pixel counts as dark as it is below the background (the top left pixel's). Logical columns, so
// that pictures at twice the ratio compare as closely as at one.
inline QVector<int> InkProfile(const QImage& image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const int ratio = std::max(1, qRound(image.devicePixelRatio()));
    const int background = gray.isNull() ? 255 : gray.constScanLine(0)[0];
    QVector<int> columns((gray.width() + ratio - 1) / ratio);
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x)
            columns[x / ratio] += std::max(0, background - line[x]) / (ratio * ratio);
    }
    const auto inked = [](int darkness) { return darkness > 255; };
    const auto first = std::find_if(columns.cbegin(), columns.cend(), inked);
    const auto last = std::find_if(columns.crbegin(), columns.crend(), inked).base();
    return first < last ? QVector<int>(first, last) : QVector<int>();
}

// How far two profiles differ, as a share of a's ink: each column of a against the closest of
// b's columns a pixel either side. Lines whose widths differ by more than two pixels and a
// hundredth (the rounding of a long line's advances) differ wholly (1).
inline double ProfileDifference(const QVector<int>& a, const QVector<int>& b)
{
    if (a.isEmpty() || std::abs(a.size() - b.size()) > 2 + a.size() / 100) return 1;
    long long ink = 0, apart = 0;
    for (qsizetype x = 0; x < a.size(); ++x) {
        int closest = a[x];
        for (qsizetype at = x - 1; at <= x + 1; ++at)
            if (at >= 0 && at < b.size()) closest = std::min(closest, std::abs(a[x] - b[at]));
        ink += a[x];
        apart += closest;
    }
    return ink > 0 ? double(apart) / double(ink) : 1;
}
