/*
 * Unpacks the colour model's values into Qt colours, builds Qt fonts from font properties, and
 * draws through a canvas that either borrows a painter or opens one on an image when first needed.
 * A plain colour keeps red in the low byte; a colour with the top bit set names a palette role.
 * TFont rebuilds its QFont and metrics only on the first ToQFont after a setter has marked them
 * stale. TBitmap owns an image and a canvas over it, and it ends the canvas's painter before
 * replacing the image. When a trace sink is installed, each drawing call sends it one line, tagged
 * with the canvas's tag.
 */
#include <QorWheel/Graphics.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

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
    // Blue is in the third byte, so 0x0000FF is (255,0,0) and 0xFF0000 is (0,0,255).
    return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

QColor ColorToQColor(TColor Color, const QPalette& Palette)
{
    // A plain colour ignores the palette, and the one-argument overload unpacks it without reading
    // the application palette.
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
    // Alpha is dropped, and the system bit is never set in the result.
    return static_cast<TColor>(Color.red()) | static_cast<TColor>(Color.green()) << 8 |
           static_cast<TColor>(Color.blue()) << 16;
}

// ---- TFont ---------------------------------------------------------------------------------

namespace {

// The cell height (ascent + descent) of a family at a pixel size of 100, cached per family.
qreal CellPer100(const QString& Family)
{
    // Keyed by family name and kept for the life of the program.
    static QHash<QString, qreal> cache;
    auto it = cache.constFind(Family);
    if (it != cache.constEnd()) return *it;
    QFont probe(Family);
    probe.setPixelSize(100);
    const QFontMetricsF metrics(probe);
    const qreal cell = metrics.ascent() + metrics.descent();
    // A font with no metrics is stored as 100, so ToQFont never divides by zero and treats a
    // positive height as pixels.
    cache.insert(Family, cell > 0 ? cell : 100);
    return cache.value(Family);
}

} // namespace

TFont::TFont() = default;

void TFont::SetColor(TColor Value)
{
    // Each setter returns early on an equal value, so OnChange fires only on a real change and the
    // cached QFont stays valid.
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
    // A null source or a self-assignment does nothing and fires no OnChange.
    if (!Source || Source == this) return;
    FColor = Source->FColor;
    FHeight = Source->FHeight;
    FName = Source->FName;
    FStyle = Source->FStyle;
    // Copies share the source's QFont and with it the font engine, which is costly to look
    // up; a canvas copies its control's font at every paint.
    FQFont = Source->ToQFont();
    // The call on the line above has already brought the source's metrics up to date, so this
    // copies current metrics.
    FMetrics = Source->FMetrics;
    FQFontValid = true;
    // Calls OnChange directly, because Changed would clear the validity that was just set.
    if (OnChange) OnChange();
}

void TFont::Assign(const QFont& Source)
{
    FName = Source.family();
    // A negative height is the character height, which a Qt font's pixel size is.
    FHeight = -QFontInfo(Source).pixelSize();
    FStyle = (Source.bold() ? fsBold : 0) | (Source.italic() ? fsItalic : 0) |
             (Source.underline() ? fsUnderline : 0) | (Source.strikeOut() ? fsStrikeOut : 0);
    // The cached QFont is dropped, so the next ToQFont builds it from these fields. FColor is left
    // as it was.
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
    // A height of zero gives 13 pixels. A negative height is taken as pixels. A positive height is
    // the cell height scaled by the family's ratio: 20 with a cell of 125 per 100 gives lround(16)
    // = 16 pixels, and never less than 1.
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
    // The metrics are rebuilt with the font, so Metrics() and text measuring stay in step with
    // ToQFont.
    FMetrics = QFontMetrics(FQFont);
    FQFontValid = true;
    return FQFont;
}

const QFontMetrics& TFont::Metrics() const
{
    // Called for its effect: it refreshes FMetrics when the font is stale.
    ToQFont();
    return FMetrics;
}

// ---- TCanvas -------------------------------------------------------------------------------

namespace {
TCanvas::TTraceSink& TraceSink()
{
    // A single sink shared by every canvas.
    static TCanvas::TTraceSink sink;
    return sink;
}
} // namespace

void TCanvas::SetTraceSink(TTraceSink Sink)
{
    // An empty sink turns tracing off, because Trace tests it first.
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
    // Opened only on first use and only on a non-null image. A canvas made on a painter never owns
    // one.
    if (!FPainter && FImage && !FImage->isNull()) {
        FOwnPainter = std::make_unique<QPainter>(FImage);
        FPainter = FOwnPainter.get();
    }
    return FPainter;
}

void TCanvas::ReleasePainter()
{
    // Only a painter the canvas owns is ended; a borrowed one is left open.
    if (FOwnPainter) {
        FOwnPainter->end();
        FOwnPainter.reset();
        FPainter = nullptr;
    }
}

void TCanvas::Trace(const char* Format, ...) const
{
    // Without a sink, nothing is formatted.
    if (!TraceSink()) return;
    // Text longer than 255 bytes is cut off by vsnprintf.
    char text[256];
    va_list args;
    va_start(args, Format);
    std::vsnprintf(text, sizeof text, Format, args);
    va_end(args);
    TraceSink()(FTag, text);
}

QColor TCanvas::ToQColor(TColor Color) const
{
    // The canvas's palette, when one is set, takes the place of the application's.
    return FPalette ? ColorToQColor(Color, *FPalette) : ColorToQColor(Color);
}

void TCanvas::FillRect(const TRect& Rect)
{
    Trace("FillRect(%d,%d,%d,%d)", Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    // With no painter, the call is traced but draws nothing.
    if (QPainter* p = Painter()) p->fillRect(Rect.ToQRect(), ToQColor(FBrush.Color));
}

void TCanvas::TextOut(int X, int Y, std::string_view Text)
{
    Trace("TextOut(%d,%d,%.*s)", X, Y, static_cast<int>(Text.size()), Text.data());
    QPainter* p = Painter();
    if (!p) return;
    const QString text = QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
    const QFont& font = FFont.ToQFont();
    const QFontMetrics& metrics = FFont.Metrics();
    // Y is the top of the text. A solid brush fills its box, advance width by font height, and the
    // baseline goes at Y plus the ascent.
    if (FBrush.Style == bsSolid)
        p->fillRect(QRect(X, Y, metrics.horizontalAdvance(text), metrics.height()),
                    ToQColor(FBrush.Color));
    p->setFont(font);
    p->setPen(ToQColor(FFont.Color()));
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
    // Ends the source's own painter so that its image is not read while a painter is still open on
    // it.
    Source.ReleasePainter();
    QPainter* p = Painter();
    if (!p || !Source.FImage) return;
    // The source rectangle is in logical pixels. At ratio 2, a 10 by 10 rectangle at (5,5) reads
    // 20 by 20 device pixels from (10,10).
    const qreal dpr = Source.FImage->devicePixelRatio();
    const QRectF from(SourceRect.Left * dpr, SourceRect.Top * dpr, SourceRect.Width() * dpr,
                      SourceRect.Height() * dpr);
    p->drawImage(QRectF(Dest.ToQRect()), *Source.FImage, from);
}

void TCanvas::DrawFocusRect(const TRect& Rect)
{
    Trace("DrawFocusRect(%d,%d,%d,%d)", Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    QPainter* p = Painter();
    if (!p || Rect.Width() <= 0 || Rect.Height() <= 0) return;
    // A dotted outline that inverts what lies beneath, one pixel on and one off.
    QPolygon dots;
    // Right and Bottom are exclusive. For 0,0,5,3, r is 4 and b is 2, so dots go at x 0, 2 and 4
    // on rows 0 and 2, and the sides add none. The inner tests keep a one-row or one-column
    // rectangle from drawing the same dots twice.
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
    // XOR with white inverts, so drawing the same rectangle again restores what was there.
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
    // The pen moves even when nothing is drawn.
    FPenPos = QPoint(X, Y);
    QPainter* p = Painter();
    const int dx = X - from.x(), dy = Y - from.y();
    const int steps = std::max(std::abs(dx), std::abs(dy));
    if (!p || steps == 0) return;
    // Each pixel of the line is a whole logical pixel, so that a line stays solid at any pixel
    // ratio: at 2x, a 2 by 2 block of device pixels. Straight runs are one rectangle.
    const QColor color = ToQColor(FPen.Color);
    if (dx == 0 || dy == 0) {
        // The end point is pulled back one pixel toward the start. For (2,5) to (6,5), last is
        // (5,5) and the inclusive QRect fills x 2 to 5.
        const QPoint last = from + QPoint(dx - (dx > 0) + (dx < 0), dy - (dy > 0) + (dy < 0));
        const QPoint topLeft(std::min(from.x(), last.x()), std::min(from.y(), last.y()));
        const QPoint bottomRight(std::max(from.x(), last.x()), std::max(from.y(), last.y()));
        p->fillRect(QRect(topLeft, bottomRight), color);
        return;
    }
    // One pixel per step of the major axis, each nearest to the true line; the end point is
    // not part of the line. (Shortening the line by a pixel would tilt shallow lines.)
    for (int i = 0; i < steps; ++i) {
        // lround rounds halves away from zero. For (0,0) to (4,2) this gives (0,0), (1,1), (2,1)
        // and (3,2).
        const QPoint at = from + QPoint(static_cast<int>(std::lround(double(dx) * i / steps)),
                                        static_cast<int>(std::lround(double(dy) * i / steps)));
        p->fillRect(QRect(at, QSize(1, 1)), color);
    }
}

// ---- TBitmap -------------------------------------------------------------------------------

TBitmap::TBitmap() : FCanvas(&FImage, "Bitmap")
{
}

void TBitmap::SetWidth(int Value)
{
    // Each size setter resizes only on a real change.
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
    // A ratio of zero or less follows the application, or 1 when there is no GUI application.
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
    // Ended first, because the assignment below replaces the image that an owned painter draws on.
    FCanvas.ReleasePainter();
    const qreal dpr = DevicePixelRatio();
    // A size of zero or less leaves a null image, so Painter returns null and drawing does
    // nothing.
    if (FWidth <= 0 || FHeight <= 0) {
        FImage = QImage();
        return;
    }
    // The device size is rounded up, so 15 logical pixels at 1.5 become 23.
    FImage =
        QImage(static_cast<int>(std::ceil(FWidth * dpr)),
               static_cast<int>(std::ceil(FHeight * dpr)), QImage::Format_ARGB32_Premultiplied);
    FImage.setDevicePixelRatio(dpr);
    // A new QImage holds undefined pixels, so it is filled with opaque black.
    FImage.fill(Qt::black);
}
