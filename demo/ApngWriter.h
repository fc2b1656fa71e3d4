// An animated PNG (APNG) made of QImages, written with nothing but Qt: PNG chunks, zlib data
// from qCompress and a CRC-32 of our own.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

class ApngWriter
{
public:
    // Adds a frame shown for DelayMs milliseconds. Every frame has the size of the first; a
    // frame that equals the one before only lengthens it. False, and nothing added, for a null
    // image or one of another size.
    bool addFrame(const QImage& Frame, int DelayMs);

    // Stored frames: frames equal to the one before them are not counted.
    int frameCount() const { return static_cast<int>(FFrames.size()); }
    QSize size() const { return FSize; }

    // The whole file; empty while there is no frame. It plays in a loop.
    QByteArray encode() const;

    // The CRC-32 of PNG chunks (ISO 3309, as zlib's crc32).
    static std::uint32_t crc32(QByteArrayView Data);

private:
    struct Frame
    {
        QRect Rect; // where it differs from the frame before; the whole image for the first
        int DelayMs = 0;
        QByteArray Zlib; // the filtered rows of Rect, compressed
    };

    static QByteArray compressRows(const QImage& Image, const QRect& Rect);
    QRect changedRect(const QImage& Frame) const;

    QSize FSize;
    QImage FLast; // the latest frame, to find what the next one changes
    std::vector<Frame> FFrames;
};
