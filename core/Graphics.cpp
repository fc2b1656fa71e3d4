#include <QorWheel/Graphics.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

// ---- Colours -------------------------------------------------------------------------------

namespace {

bool IsSystemColor(TColor Color)
{
    return (Color & 0x80000000u) != 0;
}

} // namespace

QColor ColorToQColor(TColor Color)
{
    // The application's palette is looked up only when it is needed.
    if (IsSystemColor(Color)) return ColorToQColor(Color, QGuiApplication::palette());
    return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

QColor ColorToQColor(TColor Color, const QPalette& Palette)
{
    if (!IsSystemColor(Color)) return ColorToQColor(Color);
    switch (Color) {
    case clWindowText:
        return Palette.color(QPalette::WindowText);
    case clBtnText:
        return Palette.color(QPalette::ButtonText);
    case clWindow:
        return Palette.color(QPalette::Base);
    case clHighlight:
        return Palette.color(QPalette::Highlight);
    case clHighlightText:
        return Palette.color(QPalette::HighlightedText);
    case clBtnShadow:
        return Palette.color(QPalette::Dark);
    case clGrayText:
        return Palette.color(QPalette::Disabled, QPalette::WindowText);
    case clBtnHighlight:
        return Palette.color(QPalette::Light);
    case cl3DDkShadow:
        return Palette.color(QPalette::Shadow);
    case cl3DLight:
        return Palette.color(QPalette::Midlight);
    case clInfoText:
        return Palette.color(QPalette::ToolTipText);
    case clInfoBk:
        return Palette.color(QPalette::ToolTipBase);
    default:
        // The button face, also for clBtnFace. Not the Window role: a control keeps its own
        // Color there, which would then feed on itself.
        return Palette.color(QPalette::Button);
    }
}

TColor QColorToColor(const QColor& Color)
{
    return static_cast<TColor>(Color.red()) | static_cast<TColor>(Color.green()) << 8 |
           static_cast<TColor>(Color.blue()) << 16;
}

// ---- TFont ---------------------------------------------------------------------------------

namespace {

// The cell height (ascent + descent) of a family at a pixel size of 100, cached per family.
qreal CellPer100(const QString& Family)
{
    static QHash<QString, qreal> cache;
    auto it = cache.constFind(Family);
    if (it != cache.constEnd()) return *it;
    QFont probe(Family);
    probe.setPixelSize(100);
    const QFontMetricsF metrics(probe);
    const qreal cell = metrics.ascent() + metrics.descent();
    cache.insert(Family, cell > 0 ? cell : 100);
    return cache.value(Family);
}

} // namespace

TFont::TFont() = default;

void TFont::SetColor(TColor Value)
{
    if (Value == FColor) return;
    FColor = Value;
    Changed();
}

void TFont::SetHeight(int Value)
{
    if (Value == FHeight) return;
    FHeight = Value;
    Changed();
}

void TFont::SetName(const QString& Value)
{
    if (Value == FName) return;
    FName = Value;
    Changed();
}

void TFont::SetStyle(int Value)
{
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

void TFont::Assign(const TFont* Source)
{
    if (!Source || Source == this) return;
    FColor = Source->FColor;
    FHeight = Source->FHeight;
    FName = Source->FName;
    FStyle = Source->FStyle;
    // Copies share the source's QFont and with it the font engine, which is costly to look
    // up; a canvas copies its control's font at every paint.
    FQFont = Source->ToQFont();
    FMetrics = Source->FMetrics;
    FQFontValid = true;
    if (OnChange) OnChange();
}

void TFont::Assign(const QFont& Source)
{
    FName = Source.family();
    // A negative height is the character height, which a Qt font's pixel size is.
    FHeight = -QFontInfo(Source).pixelSize();
    FStyle = (Source.bold() ? fsBold : 0) | (Source.italic() ? fsItalic : 0) |
             (Source.underline() ? fsUnderline : 0) | (Source.strikeOut() ? fsStrikeOut : 0);
    Changed();
}

void TFont::Changed()
{
    FQFontValid = false;
    if (OnChange) OnChange();
}

const QFont& TFont::ToQFont() const
{
    if (FQFontValid) return FQFont;
    QFont font(FName);
    int pixels = 13;
    if (FHeight < 0)
        pixels = -FHeight;
    else if (FHeight > 0)
        pixels = std::max(1, static_cast<int>(std::lround(FHeight * 100.0 / CellPer100(FName))));
    font.setPixelSize(pixels);
    font.setBold(FStyle & fsBold);
    font.setItalic(FStyle & fsItalic);
    font.setUnderline(FStyle & fsUnderline);
    font.setStrikeOut(FStyle & fsStrikeOut);
    FQFont = font;
    FMetrics = QFontMetrics(FQFont);
    FQFontValid = true;
    return FQFont;
}

const QFontMetrics& TFont::Metrics() const
{
    ToQFont();
    return FMetrics;
}

// ---- TCanvas -------------------------------------------------------------------------------

namespace {
TCanvas::TTraceSink& TraceSink()
{
    static TCanvas::TTraceSink sink;
    return sink;
}
} // namespace

void TCanvas::SetTraceSink(TTraceSink Sink)
{
    TraceSink() = std::move(Sink);
}

TCanvas::TCanvas(QPainter* Painter, std::string Tag) : FPainter(Painter), FTag(std::move(Tag))
{
}

TCanvas::TCanvas(QImage* Image, std::string Tag) : FImage(Image), FTag(std::move(Tag))
{
}

TCanvas::~TCanvas() = default;

QPainter* TCanvas::Painter()
{
    if (!FPainter && FImage && !FImage->isNull()) {
        FOwnPainter = std::make_unique<QPainter>(FImage);
        FPainter = FOwnPainter.get();
    }
    return FPainter;
}

void TCanvas::ReleasePainter()
{
    if (FOwnPainter) {
        FOwnPainter->end();
        FOwnPainter.reset();
        FPainter = nullptr;
    }
}

void TCanvas::Trace(const char* Format, ...) const
{
    if (!TraceSink()) return;
    char text[256];
    va_list args;
    va_start(args, Format);
    std::vsnprintf(text, sizeof text, Format, args);
    va_end(args);
    TraceSink()(FTag, text);
}

QColor TCanvas::ToQColor(TColor Color) const
{
    return FPalette ? ColorToQColor(Color, *FPalette) : ColorToQColor(Color);
}

void TCanvas::FillRect(const TRect& Rect)
{
    Trace("FillRect(%d,%d,%d,%d)", Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    QPainter* p = Painter();
    if (!p) return;
    const QColor color = ToQColor(FBrush.Color);
    if (!FillPixels(Rect.ToQRect(), color)) p->fillRect(Rect.ToQRect(), color);
    NoteFill(Rect.ToQRect(), color);
}

void TCanvas::TextOut(int X, int Y, std::string_view Text)
{
    Trace("TextOut(%d,%d,%.*s)", X, Y, static_cast<int>(Text.size()), Text.data());
    QPainter* p = Painter();
    if (!p) return;
    const QColor color = ToQColor(FFont.Color());
    if (DrawGlyph(X, Y, Text, color)) return;
    ForgetPlain();
    const QString text = QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
    const QFont& font = FFont.ToQFont();
    const QFontMetrics& metrics = FFont.Metrics();
    if (FBrush.Style == bsSolid)
        p->fillRect(QRect(X, Y, metrics.horizontalAdvance(text), metrics.height()),
                    ToQColor(FBrush.Color));
    p->setFont(font);
    p->setPen(color);
    p->drawText(X, Y + metrics.ascent(), text);
}

int TCanvas::TextWidth(std::string_view Text)
{
    const QFontMetrics& metrics = FFont.Metrics();
    // One plain character needs no shaping; the roller measures "0" at every frame.
    if (Text.size() == 1 && static_cast<unsigned char>(Text[0]) < 0x80)
        return metrics.horizontalAdvance(QChar(Text[0]));
    return metrics.horizontalAdvance(
        QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())));
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas& Source, const TRect& SourceRect)
{
    Trace("CopyRect(%d,%d,%d,%d <- %s)", Dest.Left, Dest.Top, Dest.Right, Dest.Bottom,
          Source.FTag.c_str());
    // The source's painter stays open: reading its image is safe, and opening a painter
    // costs more than the rest of a small frame.
    ForgetPlain();
    QPainter* p = Painter();
    if (!p || !Source.FImage) return;
    if (CopyPixels(Dest.ToQRect(), *Source.FImage, SourceRect.ToQRect())) return;
    const qreal dpr = Source.FImage->devicePixelRatio();
    const QRectF from(SourceRect.Left * dpr, SourceRect.Top * dpr, SourceRect.Width() * dpr,
                      SourceRect.Height() * dpr);
    p->drawImage(QRectF(Dest.ToQRect()), *Source.FImage, from);
}

void TCanvas::DrawFocusRect(const TRect& Rect)
{
    Trace("DrawFocusRect(%d,%d,%d,%d)", Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    ForgetPlain();
    QPainter* p = Painter();
    if (!p || Rect.Width() <= 0 || Rect.Height() <= 0) return;
    // A dotted outline that inverts what lies beneath, one pixel on and one off.
    QPolygon dots;
    const int r = Rect.Right - 1, b = Rect.Bottom - 1;
    for (int x = Rect.Left; x <= r; x += 2) {
        dots << QPoint(x, Rect.Top);
        if (b != Rect.Top) dots << QPoint(x, b);
    }
    for (int y = Rect.Top + 2; y < b; y += 2) {
        dots << QPoint(Rect.Left, y);
        if (r != Rect.Left) dots << QPoint(r, y);
    }
    p->save();
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p->setPen(QPen(Qt::white, 0));
    p->drawPoints(dots);
    p->restore();
}

void TCanvas::MoveTo(int X, int Y)
{
    FPenPos = QPoint(X, Y);
}

void TCanvas::LineTo(int X, int Y)
{
    Trace("Line(%d,%d,%d,%d)", FPenPos.x(), FPenPos.y(), X, Y);
    const QPoint from = FPenPos;
    FPenPos = QPoint(X, Y);
    ForgetPlain();
    QPainter* p = Painter();
    const int dx = X - from.x(), dy = Y - from.y();
    const int steps = std::max(std::abs(dx), std::abs(dy));
    if (!p || steps == 0) return;
    // Each pixel of the line is a whole logical pixel, so that a line stays solid at any pixel
    // ratio: at 2x, a 2 by 2 block of device pixels. Straight runs are one rectangle.
    const QColor color = ToQColor(FPen.Color);
    if (dx == 0 || dy == 0) {
        const QPoint last = from + QPoint(dx - (dx > 0) + (dx < 0), dy - (dy > 0) + (dy < 0));
        const QPoint topLeft(std::min(from.x(), last.x()), std::min(from.y(), last.y()));
        const QPoint bottomRight(std::max(from.x(), last.x()), std::max(from.y(), last.y()));
        p->fillRect(QRect(topLeft, bottomRight), color);
        return;
    }
    // One pixel per step of the major axis, each nearest to the true line; the end point is
    // not part of the line. (Shortening the line by a pixel would tilt shallow lines.)
    for (int i = 0; i < steps; ++i) {
        const QPoint at = from + QPoint(static_cast<int>(std::lround(double(dx) * i / steps)),
                                        static_cast<int>(std::lround(double(dy) * i / steps)));
        p->fillRect(QRect(at, QSize(1, 1)), color);
    }
}

// ---- Glyphs --------------------------------------------------------------------------------

// The characters of one font and text colour on one background, at one pixel ratio and in one
// pixel format, each rendered once exactly as TextOut draws it and cut to the pixels that it
// changes. UI thread only, as all painting.
class TGlyphSet
{
public:
    struct TGlyph
    {
        QImage Image;  // null when the character changes no pixel
        QPoint Offset; // of Image's top left from TextOut's X and Y, in logical pixels
        bool Rendered = false;
    };

    TGlyphSet(const QFont& Font, QRgb Text, QRgb Background, int Ratio, QImage::Format Format)
        : FFont(Font), FText(Text), FBackground(Background), FRatio(Ratio), FFormat(Format)
    {
    }

    bool Matches(const QFont& Font, QRgb Text, QRgb Background, int Ratio,
                 QImage::Format Format) const
    {
        return FText == Text && FBackground == Background && FRatio == Ratio && FFormat == Format &&
               FFont == Font;
    }
    int Ratio() const { return FRatio; }
    qsizetype Bytes() const { return FBytes; }

    const TGlyph& Glyph(unsigned char C)
    {
        TGlyph& glyph = FGlyphs[C];
        if (!glyph.Rendered) Render(C, glyph);
        return glyph;
    }

    static std::shared_ptr<TGlyphSet> Find(const QFont& Font, QRgb Text, QRgb Background, int Ratio,
                                           QImage::Format Format);

private:
    void Render(unsigned char C, TGlyph& Glyph);

    QFont FFont;
    QRgb FText;
    QRgb FBackground;
    int FRatio;
    QImage::Format FFormat;
    TGlyph FGlyphs[128];
    qsizetype FBytes = 0;
};

void TGlyphSet::Render(unsigned char C, TGlyph& Glyph)
{
    Glyph.Rendered = true;
    const QString text(QChar(static_cast<char16_t>(C)));
    const QFontMetrics metrics(FFont);
    // Room on every side for whatever the character draws outside its cell.
    const int pad = std::max(metrics.height(), metrics.horizontalAdvance(text)) + 2;
    QImage scratch((metrics.horizontalAdvance(text) + 2 * pad) * FRatio,
                   (metrics.height() + 2 * pad) * FRatio, FFormat);
    if (scratch.isNull()) return;
    scratch.setDevicePixelRatio(FRatio);
    scratch.fill(QColor::fromRgb(FBackground));
    {
        QPainter painter(&scratch);
        painter.setFont(FFont);
        painter.setPen(QColor::fromRgb(FText));
        painter.drawText(pad, pad + metrics.ascent(), text);
    }
    // The changed pixels, widened to whole logical pixels so that a blit lands on them.
    const QRgb background = *reinterpret_cast<const QRgb*>(scratch.constScanLine(0));
    int left = scratch.width(), top = scratch.height(), right = -1, bottom = -1;
    for (int y = 0; y < scratch.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width(); ++x) {
            if (line[x] == background) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return;
    left -= left % FRatio;
    top -= top % FRatio;
    right += FRatio - 1 - right % FRatio;
    bottom += FRatio - 1 - bottom % FRatio;
    Glyph.Image = scratch.copy(left, top, right - left + 1, bottom - top + 1)
                      .convertToFormat(QImage::Format_RGB32);
    Glyph.Image.setDevicePixelRatio(FRatio);
    Glyph.Offset = QPoint(left / FRatio - pad, top / FRatio - pad);
    FBytes += Glyph.Image.sizeInBytes();
}

std::shared_ptr<TGlyphSet> TGlyphSet::Find(const QFont& Font, QRgb Text, QRgb Background, int Ratio,
                                           QImage::Format Format)
{
    // The sets last used, most recent first, within a memory budget.
    static std::mutex mutex;
    static std::vector<std::shared_ptr<TGlyphSet>> sets;
    constexpr qsizetype budget = 8 << 20;
    std::lock_guard lock(mutex);
    const auto it = std::find_if(sets.begin(), sets.end(), [&](const auto& set) {
        return set->Matches(Font, Text, Background, Ratio, Format);
    });
    if (it != sets.end()) {
        std::rotate(sets.begin(), it, it + 1);
        return sets.front();
    }
    sets.insert(sets.begin(), std::make_shared<TGlyphSet>(Font, Text, Background, Ratio, Format));
    qsizetype bytes = 0;
    for (auto set = sets.begin(); set != sets.end(); ++set) {
        bytes += (*set)->Bytes();
        if (bytes > budget) {
            sets.erase(set, sets.end());
            break;
        }
    }
    return sets.front();
}

namespace {
std::atomic<std::uint64_t> CachedGlyphCount{0};
} // namespace

std::uint64_t TCanvas::CachedGlyphs()
{
    return CachedGlyphCount.load(std::memory_order_relaxed);
}

void TCanvas::NoteFill(const QRect& Rect, const QColor& Color)
{
    if (Color.alpha() != 255) {
        ForgetPlain();
        return;
    }
    FPlain = Rect;
    FPlainColor = Color.rgb();
    FInked.clear();
}

void TCanvas::ForgetPlain()
{
    FPlain = QRect();
    FInked.clear();
}

bool TCanvas::DrawGlyph(int X, int Y, std::string_view Text, const QColor& Color)
{
    if (FBrush.Style != bsClear || Text.size() != 1 || FPlain.isEmpty()) return false;
    const auto c = static_cast<unsigned char>(Text[0]);
    int r = 1;
    QImage* image = PixelTarget(r);
    // A fractional ratio would put glyphs between device pixels, where no picture matches.
    if (c >= 0x80 || !image || Color.alpha() != 255) return false;
    const QFont& font = FFont.ToQFont();
    // Larger text Qt fills as outlines, whose pixels depend on where they fall: only text
    // draws the same as text there.
    static const int largest = [] {
        const int size = qEnvironmentVariableIntValue("QT_MAX_CACHED_GLYPH_SIZE");
        return size > 0 ? size : 64;
    }();
    if (font.pixelSize() <= 0 || font.pixelSize() * r > largest) return false;
    if (!FGlyphs || !FGlyphs->Matches(font, Color.rgb(), FPlainColor, r, image->format()))
        FGlyphs = TGlyphSet::Find(font, Color.rgb(), FPlainColor, r, image->format());
    const TGlyphSet::TGlyph& glyph = FGlyphs->Glyph(c);
    if (glyph.Image.isNull()) return true;
    const QRect box(QPoint(X, Y) + glyph.Offset, glyph.Image.size() / r);
    const QRect visible = box & QRect(QPoint(0, 0), image->size() / r);
    if (visible.isEmpty()) return true;
    // Over anything but the plain fill, the text blends with what lies beneath.
    if (!FPlain.contains(visible)) return false;
    for (const QRect& inked : FInked)
        if (inked.intersects(visible)) return false;
    const QRect from((visible.topLeft() - box.topLeft()) * r, visible.size() * r);
    CopyRows(*image, visible.topLeft() * r, glyph.Image, from);
    FInked.push_back(visible);
    CachedGlyphCount.fetch_add(1, std::memory_order_relaxed);
    return true;
}

QImage* TCanvas::PixelTarget(int& Ratio)
{
    QPainter* p = Painter();
    if (!p || !p->device() || p->device()->devType() != QInternal::Image ||
        !p->transform().isIdentity() || p->hasClipping() ||
        p->compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    auto* image = static_cast<QImage*>(p->device());
    const qreal ratio = image->devicePixelRatio();
    // A shared image would be copied at the first write, away from the painter.
    if ((image->format() != QImage::Format_ARGB32_Premultiplied &&
         image->format() != QImage::Format_RGB32) ||
        ratio < 1 || ratio != std::round(ratio) || !image->isDetached())
        return nullptr;
    Ratio = static_cast<int>(ratio);
    return image;
}

bool TCanvas::FillPixels(const QRect& Rect, const QColor& Color)
{
    int r = 1;
    QImage* image = PixelTarget(r);
    if (!image || Color.alpha() != 255) return false;
    const QRect area = QRect(Rect.topLeft() * r, Rect.size() * r) & image->rect();
    const QRgb pixel = Color.rgba();
    uchar* line = image->bits() + area.top() * image->bytesPerLine();
    for (int y = 0; y < area.height(); ++y, line += image->bytesPerLine())
        std::fill_n(reinterpret_cast<QRgb*>(line) + area.left(), area.width(), pixel);
    return true;
}

bool TCanvas::CopyPixels(const QRect& Dest, const QImage& Source, const QRect& SourceRect)
{
    int r = 1;
    QImage* image = PixelTarget(r);
    const QRect to(Dest.topLeft() * r, Dest.size() * r);
    const QRect from(SourceRect.topLeft() * r, SourceRect.size() * r);
    // Opaque pixels only are copied as they are; anything else blends.
    if (!image || Source.format() != QImage::Format_RGB32 || Source.devicePixelRatio() != r ||
        to.size() != from.size() || !image->rect().contains(to) || !Source.rect().contains(from) ||
        &Source == image)
        return false;
    CopyRows(*image, to.topLeft(), Source, from);
    return true;
}

void TCanvas::CopyRows(QImage& Target, QPoint At, const QImage& Source, const QRect& From)
{
    uchar* to = Target.bits() + At.y() * Target.bytesPerLine() + At.x() * 4;
    const uchar* from = Source.constBits() + From.top() * Source.bytesPerLine() + From.left() * 4;
    const auto bytes = static_cast<std::size_t>(From.width()) * 4;
    for (int y = 0; y < From.height(); ++y) {
        std::memcpy(to, from, bytes);
        to += Target.bytesPerLine();
        from += Source.bytesPerLine();
    }
}

// ---- TBitmap -------------------------------------------------------------------------------

TBitmap::TBitmap() : FCanvas(&FImage, "Bitmap")
{
}

void TBitmap::SetWidth(int Value)
{
    if (Value == FWidth) return;
    FWidth = Value;
    Resize();
}

void TBitmap::SetHeight(int Value)
{
    if (Value == FHeight) return;
    FHeight = Value;
    Resize();
}

qreal TBitmap::DevicePixelRatio() const
{
    if (FDevicePixelRatio > 0) return FDevicePixelRatio;
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

void TBitmap::SetDevicePixelRatio(qreal Value)
{
    if (Value == FDevicePixelRatio) return;
    FDevicePixelRatio = Value;
    Resize();
}

void TBitmap::Resize()
{
    FCanvas.ReleasePainter();
    FCanvas.ForgetPlain();
    const qreal dpr = DevicePixelRatio();
    if (FWidth <= 0 || FHeight <= 0) {
        FImage = QImage();
        return;
    }
    // No window shows more than this, so a larger size asks for memory nobody sees.
    const auto side = [dpr](int Logical) {
        return static_cast<int>(std::min<qreal>(std::ceil(Logical * dpr), Qor::MaxWindowSize));
    };
    // Opaque: copied as it is, and text comes out on it as on any other image.
    FImage = QImage(side(FWidth), side(FHeight), QImage::Format_RGB32);
    FImage.setDevicePixelRatio(dpr);
    FImage.fill(Qt::black);
}
