/*
 * Builds an animated PNG from a series of equally sized frames held in memory. addFrame converts
 * each frame to 24-bit RGB and diffs it against FLast, the full previous image, to find the
 * smallest rectangle that changed. It stores only that rectangle, filtered row by row and
 * compressed; a frame with no change just lengthens the previous frame's delay. encode then writes
 * the signature, the header and the animation control, and for each frame a frame control chunk
 * followed by its image data.
 */
#include "ApngWriter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int BytesPerPixel = 3; // RGB, 8 bits each: a window has no transparency

// Built once, on the first call, as a function-local static; each entry is the CRC of one byte
// value run through eight bit steps.
const std::array<std::uint32_t, 256>& CrcTable()
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Big-endian, as PNG stores every multi-byte number: 300 appends 00 00 01 2C.
void AppendU32(QByteArray& Out, std::uint32_t Value)
{
    Out.append(static_cast<char>(Value >> 24));
    Out.append(static_cast<char>(Value >> 16));
    Out.append(static_cast<char>(Value >> 8));
    Out.append(static_cast<char>(Value));
}

void AppendU16(QByteArray& Out, std::uint16_t Value)
{
    Out.append(static_cast<char>(Value >> 8));
    Out.append(static_cast<char>(Value));
}

// A chunk is its length, a four-byte type, the data and a CRC; start marks where the type begins,
// so the CRC is taken over a slice from there.
void AppendChunk(QByteArray& Out, const char* Type, const QByteArray& Data)
{
    AppendU32(Out, static_cast<std::uint32_t>(Data.size()));
    const qsizetype start = Out.size();
    Out.append(Type, 4);
    Out.append(Data);
    // The CRC covers the type and the data, not the length.
    AppendU32(Out, ApngWriter::crc32(QByteArrayView(Out).sliced(start)));
}

// The Paeth predictor: of left (A), above (B) and upper-left (C), the one closest to A+B-C, with
// ties going to A, then B. For A=10, B=20, C=15: p=15, pa=5, pb=5, pc=0, so C.
int Paeth(int A, int B, int C)
{
    const int p = A + B - C;
    const int pa = std::abs(p - A), pb = std::abs(p - B), pc = std::abs(p - C);
    if (pa <= pb && pa <= pc) return A;
    return pb <= pc ? B : C;
}

// Filters one row by PNG filter type Type; Prior is the row above (zeros for the first).
void FilterRow(int Type, const uchar* Row, const uchar* Prior, int Bytes, uchar* Out)
{
    // a and c are the same channel one pixel to the left, in this row and in the row above; both
    // are zero for the row's first pixel. Type 0 keeps predicted at 0, so the output equals the
    // row.
    for (int i = 0; i < Bytes; ++i) {
        const int a = i >= BytesPerPixel ? Row[i - BytesPerPixel] : 0;
        const int b = Prior[i];
        const int c = i >= BytesPerPixel ? Prior[i - BytesPerPixel] : 0;
        int predicted = 0;
        switch (Type) {
        case 1:
            predicted = a;
            break;
        case 2:
            predicted = b;
            break;
        case 3:
            predicted = (a + b) / 2;
            break;
        case 4:
            predicted = Paeth(a, b, c);
            break;
        default:
            break;
        }
        // The subtraction wraps modulo 256; a decoder adds the prediction back.
        Out[i] = static_cast<uchar>(Row[i] - predicted);
    }
}

// The usual heuristic: the filter whose output, read as signed bytes, sums smallest.
int Cost(const uchar* Filtered, int Bytes)
{
    int sum = 0;
    for (int i = 0; i < Bytes; ++i)
        sum += std::abs(static_cast<int>(static_cast<signed char>(Filtered[i])));
    return sum;
}

// APNG delays are a fraction of 16-bit numbers: milliseconds, or centiseconds when longer.
void AppendDelay(QByteArray& Out, int DelayMs)
{
    // 40 ms is written as 40/1000; 70000 ms becomes (70000+5)/10 = 7000, written as 7000/100. The
    // longest delays are clamped to 65535/100.
    if (DelayMs <= 0xffff) {
        AppendU16(Out, static_cast<std::uint16_t>(DelayMs));
        AppendU16(Out, 1000);
        return;
    }
    AppendU16(Out, static_cast<std::uint16_t>(std::min(0xffff, (DelayMs + 5) / 10)));
    AppendU16(Out, 100);
}

} // namespace

// Starts from all ones and inverts the result, the CRC-32 that PNG chunks carry.
std::uint32_t ApngWriter::crc32(QByteArrayView Data)
{
    const auto& table = CrcTable();
    std::uint32_t c = 0xffffffffu;
    for (const char byte : Data)
        c = table[(c ^ static_cast<std::uint8_t>(byte)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

bool ApngWriter::addFrame(const QImage& Frame, int DelayMs)
{
    // Later frames must match the first frame's size, since each one is stored as a change against
    // FLast.
    if (Frame.isNull() || DelayMs < 0) return false;
    if (!FFrames.empty() && Frame.size() != FSize) return false;
    // RGB888 gives the three bytes per pixel that BytesPerPixel and the scanline offsets assume.
    // The first frame is stored whole.
    const QImage image = Frame.convertToFormat(QImage::Format_RGB888);
    if (FFrames.empty()) {
        FSize = image.size();
        FFrames.push_back({image.rect(), DelayMs, compressRows(image, image.rect())});
        FLast = image;
        return true;
    }
    const QRect changed = changedRect(image);
    // An identical frame adds no chunk; its time goes to the previous frame, so the total running
    // time is kept.
    if (changed.isEmpty()) {
        FFrames.back().DelayMs += DelayMs;
        return true;
    }
    FFrames.push_back({changed, DelayMs, compressRows(image, changed)});
    FLast = image;
    return true;
}

QRect ApngWriter::changedRect(const QImage& Frame) const
{
    const int width = FSize.width(), height = FSize.height();
    const auto rowDiffers = [&](int Y) {
        return std::memcmp(Frame.constScanLine(Y), FLast.constScanLine(Y),
                           static_cast<size_t>(width) * BytesPerPixel) != 0;
    };
    // Rows are scanned down from the top and up from the bottom. The upward loop needs no bound
    // because row top is known to differ. Columns are then searched only between those rows.
    int top = 0;
    while (top < height && !rowDiffers(top))
        ++top;
    if (top == height) return {};
    int bottom = height - 1;
    while (!rowDiffers(bottom))
        --bottom;
    int left = width, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const uchar* a = Frame.constScanLine(y);
        const uchar* b = FLast.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            if (std::memcmp(a + x * BytesPerPixel, b + x * BytesPerPixel, BytesPerPixel) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    // The two-corner QRect is inclusive, so a single changed pixel at (3,5) gives a 1x1 rectangle.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QByteArray ApngWriter::compressRows(const QImage& Image, const QRect& Rect)
{
    const int bytes = Rect.width() * BytesPerPixel;
    QByteArray raw;
    // Each row takes one extra byte in front of its filtered bytes: the filter type.
    raw.reserve(static_cast<qsizetype>(bytes + 1) * Rect.height());
    QByteArray prior(bytes, '\0'), candidate(bytes, '\0'), best(bytes, '\0');
    // prior starts as zeros, so the rectangle's first row has nothing above it. After each row it
    // holds that row's unfiltered bytes, limited to the rectangle's columns.
    for (int y = Rect.top(); y <= Rect.bottom(); ++y) {
        const uchar* row = Image.constScanLine(y) + Rect.left() * BytesPerPixel;
        int bestType = 0, bestCost = -1;
        for (int type = 0; type <= 4; ++type) {
            FilterRow(type, row, reinterpret_cast<const uchar*>(prior.constData()), bytes,
                      reinterpret_cast<uchar*>(candidate.data()));
            const int cost = Cost(reinterpret_cast<const uchar*>(candidate.constData()), bytes);
            // The strict comparison keeps the lowest type on ties; type 0 is always taken first.
            if (bestCost >= 0 && cost >= bestCost) continue;
            bestType = type;
            bestCost = cost;
            best = candidate;
        }
        raw.append(static_cast<char>(bestType));
        raw.append(best);
        prior = QByteArray(reinterpret_cast<const char*>(row), bytes);
    }
    // qCompress puts the length in front of the zlib stream, which PNG does not want.
    return qCompress(raw, 9).sliced(4);
}

QByteArray ApngWriter::encode() const
{
    if (FFrames.empty()) return {};
    // The fixed PNG signature.
    QByteArray out("\x89PNG\r\n\x1a\n", 8);

    QByteArray header;
    AppendU32(header, static_cast<std::uint32_t>(FSize.width()));
    AppendU32(header, static_cast<std::uint32_t>(FSize.height()));
    header.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter set, no interlace
    AppendChunk(out, "IHDR", header);

    QByteArray control;
    AppendU32(control, static_cast<std::uint32_t>(FFrames.size()));
    AppendU32(control, 0); // loop for ever
    AppendChunk(out, "acTL", control);

    // fcTL and fdAT chunks share one sequence, and IDAT takes no number. The first fcTL is 0, the
    // second fcTL is 1 and its fdAT is 2.
    std::uint32_t sequence = 0;
    for (size_t i = 0; i < FFrames.size(); ++i) {
        const Frame& frame = FFrames[i];
        QByteArray fc;
        AppendU32(fc, sequence++);
        AppendU32(fc, static_cast<std::uint32_t>(frame.Rect.width()));
        AppendU32(fc, static_cast<std::uint32_t>(frame.Rect.height()));
        AppendU32(fc, static_cast<std::uint32_t>(frame.Rect.x()));
        AppendU32(fc, static_cast<std::uint32_t>(frame.Rect.y()));
        AppendDelay(fc, frame.DelayMs);
        // Each frame stays, and the next one covers only the part that it changes.
        fc.append("\x00\x00", 2); // dispose: none; blend: source
        AppendChunk(out, "fcTL", fc);
        if (i == 0) {
            // The first frame is also the plain PNG picture that viewers without APNG show.
            AppendChunk(out, "IDAT", frame.Zlib);
            continue;
        }
        // An fdAT is the same zlib data as an IDAT, with its sequence number in front.
        QByteArray data;
        AppendU32(data, sequence++);
        data.append(frame.Zlib);
        AppendChunk(out, "fdAT", data);
    }
    AppendChunk(out, "IEND", {});
    return out;
}
