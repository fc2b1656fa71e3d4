// A strict reader of the animated PNGs that the demo writes (8-bit RGB, frames that stay and
// replace their rectangle), for the tests: it checks the file's structure as it goes and gives
// every frame as the whole picture a viewer shows then.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>
#include <vector>

struct ApngFrame
{
    // In canvas coordinates.
    QRect Rect; // the part that the frame stores
    // Delay numerator over denominator, in milliseconds.
    double DelayMs = 0;
    QImage Picture; // the whole canvas once the frame is drawn
};

struct Apng
{
    QString Error; // empty when the file is sound
    QSize Size;
    // The frame count that acTL claims; ReadApng fails when it differs from Frames.size().
    std::uint32_t DeclaredFrames = 0;
    // Plays from acTL; in APNG, 0 means the animation loops forever.
    std::uint32_t Plays = 0;
    QByteArray Chunks; // the chunk types in file order, "IHDR acTL fcTL IDAT ..."
    std::vector<ApngFrame> Frames;
};

namespace apngreader {

// Bit by bit, unlike the writer's table: the two must agree without sharing code.
inline std::uint32_t Crc(const char* Data, qsizetype Size)
{
    // The PNG CRC-32 over a chunk's type and data, one bit at a time. The mask 0u - (c & 1u) is
    // all ones when the low bit is set and zero otherwise, which stands in for a branch.
    std::uint32_t c = 0xffffffffu;
    for (qsizetype i = 0; i < Size; ++i) {
        c ^= static_cast<std::uint8_t>(Data[i]);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Big-endian, the order in which PNG stores its numbers.
inline std::uint32_t U32(const QByteArray& Data, qsizetype At)
{
    return qFromBigEndian<std::uint32_t>(Data.constData() + At);
}

inline std::uint16_t U16(const QByteArray& Data, qsizetype At)
{
    return qFromBigEndian<std::uint16_t>(Data.constData() + At);
}

// PNG's Paeth predictor picks whichever of left A, above B and upper-left C is nearest A + B - C,
// with ties going to A, then B. For A=10, B=20, C=15: p=15, the distances are 5, 5 and 0, so C is
// chosen.
inline int Paeth(int A, int B, int C)
{
    const int p = A + B - C;
    const int pa = std::abs(p - A), pb = std::abs(p - B), pc = std::abs(p - C);
    if (pa <= pb && pa <= pc) return A;
    return pb <= pc ? B : C;
}

// Inflates and unfilters the rows of a W x H RGB frame; a null image when they do not fit.
inline QImage DecodeRows(const QByteArray& Zlib, int W, int H)
{
    // Each row is a filter-type byte followed by 3 bytes per pixel; for W=5 and H=3 that is 16
    // bytes a row and 48 in all.
    const qsizetype stride = qsizetype(W) * 3;
    const qsizetype expected = (stride + 1) * H;
    // qUncompress expects the uncompressed size as a 4-byte big-endian prefix before the zlib
    // stream, so that prefix is built from the expected size.
    QByteArray prefixed(4, '\0');
    qToBigEndian<std::uint32_t>(static_cast<std::uint32_t>(expected), prefixed.data());
    const QByteArray raw = qUncompress(prefixed + Zlib);
    // A stream that fails to inflate, or inflates to any other size, gives a null image.
    if (raw.size() != expected) return {};
    QImage image(W, H, QImage::Format_RGB888);
    // Holds the previous unfiltered row; it is all zeros for the first row, as the filters
    // require.
    std::vector<uchar> prior(stride, 0);
    for (int y = 0; y < H; ++y) {
        const auto* in = reinterpret_cast<const uchar*>(raw.constData()) + y * (stride + 1);
        uchar* out = image.scanLine(y);
        const int type = in[0];
        // Only filter types 0 to 4 exist; type 0 leaves predicted at 0.
        if (type > 4) return {};
        for (qsizetype i = 0; i < stride; ++i) {
            // a, b and c are the same channel of the pixel to the left, above, and above-left, all
            // read from data already unfiltered; left of the first pixel they count as 0.
            const int a = i >= 3 ? out[i - 3] : 0, b = prior[i], c = i >= 3 ? prior[i - 3] : 0;
            const int predicted = type == 1   ? a
                                  : type == 2 ? b
                                  : type == 3 ? (a + b) / 2
                                  : type == 4 ? Paeth(a, b, c)
                                              : 0;
            // The uchar cast wraps the sum modulo 256, undoing the subtraction that filtering
            // applied.
            out[i] = static_cast<uchar>(in[1 + i] + predicted);
        }
        // The finished row becomes the row above for the next one.
        std::copy(out, out + stride, prior.begin());
    }
    return image;
}

} // namespace apngreader

// Walks the chunks once, keeping a canvas that every finished frame is painted onto. A frame is
// opened by fcTL, gathers data from IDAT or fdAT, and is decoded when the next fcTL or IEND closes
// it. Any breach returns at once, with Error set and the frames read so far.
inline Apng ReadApng(const QByteArray& File)
{
    using namespace apngreader;
    Apng apng;
    // Returns a copy of apng with Error set, so each failing check is a single return statement.
    const auto fail = [&apng](const QString& Why) {
        apng.Error = Why;
        return apng;
    };
    if (!File.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8))) return fail("no PNG signature");

    QImage canvas;
    ApngFrame pending;
    bool pendingOpen = false;
    QByteArray pendingData;
    std::uint32_t sequence = 0;
    bool ended = false;
    // Does nothing when no frame is open. Otherwise it decodes the gathered data at the frame's
    // size, copies it row by row into the canvas at the frame's position, and keeps a copy of the
    // whole canvas, since each frame builds on the ones before it.
    const auto closeFrame = [&]() -> bool {
        if (!pendingOpen) return true;
        const QImage part = DecodeRows(pendingData, pending.Rect.width(), pending.Rect.height());
        if (part.isNull()) return false;
        for (int y = 0; y < part.height(); ++y)
            std::copy(part.constScanLine(y), part.constScanLine(y) + part.width() * 3,
                      canvas.scanLine(pending.Rect.y() + y) + pending.Rect.x() * 3);
        pending.Picture = canvas.copy();
        apng.Frames.push_back(pending);
        pendingOpen = false;
        pendingData.clear();
        return true;
    };

    // Starts after the 8-byte signature; each chunk is a length, a type, the data and a CRC, so 12
    // bytes plus its data.
    for (qsizetype at = 8; at < File.size();) {
        if (ended) return fail("data after IEND");
        if (File.size() - at < 12) return fail("a cut chunk");
        const std::uint32_t length = U32(File, at);
        // The check above guarantees at least 12 bytes remain, so the unsigned subtraction cannot
        // wrap.
        if (length > std::uint32_t(File.size() - at - 12)) return fail("a chunk runs past the end");
        const QByteArray type = File.mid(at + 4, 4);
        const QByteArray data = File.mid(at + 8, length);
        // The CRC covers the type and the data, length + 4 bytes starting at the type.
        if (Crc(File.constData() + at + 4, length + 4) != U32(File, at + 8 + length))
            return fail("wrong CRC in " + QString::fromLatin1(type));
        at += 12 + length;
        // Chunks grows before the type is handled, so it equals "IHDR" only when IHDR is the very
        // first chunk.
        apng.Chunks += (apng.Chunks.isEmpty() ? "" : " ") + type;

        if (apng.Chunks == "IHDR") {
            if (length != 13) return fail("IHDR of the wrong length");
            apng.Size = QSize(int(U32(data, 0)), int(U32(data, 4)));
            if (data.mid(8) != QByteArray("\x08\x02\x00\x00\x00", 5))
                return fail("not 8-bit RGB without interlace");
            canvas = QImage(apng.Size, QImage::Format_RGB888);
            canvas.fill(Qt::black);
            continue;
        }
        // Any chunk that comes before a valid IHDR leaves Size empty and fails here.
        if (apng.Size.isEmpty()) return fail("IHDR is not first");
        if (type == "acTL") {
            if (!apng.Frames.empty() || pendingOpen) return fail("acTL after a frame");
            apng.DeclaredFrames = U32(data, 0);
            apng.Plays = U32(data, 4);
        } else if (type == "fcTL") {
            // A new fcTL ends the frame before it, so that frame is decoded and painted first.
            if (!closeFrame()) return fail("frame data that does not decode");
            if (length != 26) return fail("fcTL of the wrong length");
            // fcTL and fdAT share one sequence counter that starts at 0.
            if (U32(data, 0) != sequence++) return fail("fcTL out of sequence");
            pending = {};
            pending.Rect =
                QRect(int(U32(data, 12)), int(U32(data, 16)), int(U32(data, 4)), int(U32(data, 8)));
            // A zero denominator counts as 100; for example, 7 over 10 gives 700 ms.
            const int den = U16(data, 22) == 0 ? 100 : U16(data, 22);
            pending.DelayMs = 1000.0 * U16(data, 20) / den;
            if (data[24] != 0 || data[25] != 0) return fail("a dispose or blend not written");
            if (pending.Rect.isEmpty() || !QRect(QPoint(), apng.Size).contains(pending.Rect))
                return fail("a frame outside the canvas");
            if (apng.Frames.empty() && pending.Rect != QRect(QPoint(), apng.Size))
                return fail("a first frame smaller than the picture");
            pendingOpen = true;
        } else if (type == "IDAT") {
            // IDAT is accepted only while the first frame's fcTL is open.
            if (!apng.Frames.empty() || !pendingOpen) return fail("IDAT is not the first frame");
            pendingData += data;
        } else if (type == "fdAT") {
            // The first frame's data is IDAT; fdAT belongs to the frames after it.
            if (!pendingOpen || apng.Frames.empty()) return fail("fdAT without its fcTL");
            if (U32(data, 0) != sequence++) return fail("fdAT out of sequence");
            // The first 4 bytes of fdAT are its sequence number; the rest is image data.
            pendingData += data.mid(4);
        } else if (type == "IEND") {
            if (!closeFrame()) return fail("frame data that does not decode");
            ended = true;
        }
    }
    if (!ended) return fail("no IEND");
    // Checked only after IEND, once every frame has been closed and counted.
    if (apng.DeclaredFrames != apng.Frames.size()) return fail("acTL counts other frames");
    return apng;
}
