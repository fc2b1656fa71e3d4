// Colours, fonts, canvases and off-screen bitmaps.
#pragma once

#include <QorWheel/QorWheelExport.h>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QObject>
#include <QPalette>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPainter;
class QPaintDevice;
class TGlyphSet;

namespace Qor {
/// The largest width or height of a window, in pixels: X11 carries coordinates as signed 16-bit
/// values. The size writers of controls and forms go no further, and no off-screen image does.
inline constexpr int MaxWindowSize = 32767;
} // namespace Qor

/// A colour as $00BBGGRR; values with the top bit set name a system colour of the palette.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBtnFace = 0x8000000F;
constexpr TColor clWindow = 0x80000005;
constexpr TColor clWindowText = 0x80000008;
constexpr TColor clBtnText = 0x80000012;
constexpr TColor clHighlight = 0x8000000D;
constexpr TColor clHighlightText = 0x8000000E;
constexpr TColor clBtnShadow = 0x80000010;
constexpr TColor clGrayText = 0x80000011;
constexpr TColor clBtnHighlight = 0x80000014;
constexpr TColor cl3DDkShadow = 0x80000015;
constexpr TColor cl3DLight = 0x80000016;
constexpr TColor clInfoText = 0x80000017;
constexpr TColor clInfoBk = 0x80000018;

/// The Qt colour of Color; system colours come from the application's palette.
QORWHEEL_EXPORT QColor ColorToQColor(TColor Color);
/// The Qt colour of Color; system colours come from Palette.
QORWHEEL_EXPORT QColor ColorToQColor(TColor Color, const QPalette& Palette);
/// The TColor of a Qt colour; its alpha is dropped.
QORWHEEL_EXPORT TColor QColorToColor(const QColor& Color);

/// A rectangle by its edges; Right and Bottom lie just outside it.
struct QORWHEEL_EXPORT TRect
{
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    /// Right - Left.
    int Width() const { return Right - Left; }
    /// Bottom - Top.
    int Height() const { return Bottom - Top; }
    /// The same rectangle as Qt's.
    QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }
    /// Equal when all four edges are.
    friend bool operator==(const TRect&, const TRect&) = default;
};

/// The style bits of a font (TFont::Style).
enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

/// A font whose Height is in pixels: positive is the character cell height, negative the
/// character height without internal leading.
///
/// A new font is "MS Sans Serif" (or what Qt finds in its place), -11 pixels, no style, in
/// clWindowText. Every change calls OnChange.
class QORWHEEL_EXPORT TFont : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Style READ Style WRITE SetStyle)
public:
    /// The default font, in clWindowText.
    TFont();

    /// The colour of the text.
    TColor Color() const { return FColor; }
    /// Sets Color.
    void SetColor(TColor Value);
    /// The height in pixels: positive the cell, negative the characters without leading.
    int Height() const { return FHeight; }
    /// Sets Height.
    void SetHeight(int Value);
    /// The typeface.
    QString Name() const { return FName; }
    /// Sets Name.
    void SetName(const QString& Value);
    /// The TFontStyle bits.
    int Style() const { return FStyle; }
    /// Sets Style.
    void SetStyle(int Value);

    /// Copies colour, height, typeface and style of Source; a null Source changes nothing.
    void Assign(const TFont* Source);
    /// Takes typeface, pixel size and style of a Qt font; the colour stays.
    void Assign(const QFont& Source);
    /// The Qt font that draws it.
    const QFont& ToQFont() const;
    /// Kept with the QFont: the canvas measures at every paint.
    const QFontMetrics& Metrics() const;

    /// Called after every change, so that the user of the font can repaint.
    std::function<void()> OnChange;

private:
    void Changed();

    TColor FColor = clWindowText;
    int FHeight = -11;
    QString FName = QStringLiteral("MS Sans Serif");
    int FStyle = 0;
    mutable QFont FQFont;
    mutable QFontMetrics FMetrics{QFont()};
    mutable bool FQFontValid = false;
};

/// How a brush fills.
enum TBrushStyle : std::uint8_t {
    bsSolid, ///< Fills with its colour; text gets a background.
    bsClear, ///< Fills nothing; text is drawn without a background.
};

/// The fill of a canvas: FillRect, and the background of text.
struct QORWHEEL_EXPORT TBrush
{
    /// The fill colour.
    TColor Color = clWhite;
    /// Whether it fills.
    TBrushStyle Style = bsSolid;
};

/// The pen of a canvas: the colour of its lines.
struct QORWHEEL_EXPORT TPen
{
    /// The line colour.
    TColor Color = clBlack;
};

/// Drawing operations over a QPainter. A canvas on a bitmap opens its painter on demand.
///
/// A control's canvas (TCustomControl::Canvas) is valid only while its Paint runs.
class QORWHEEL_EXPORT TCanvas
{
public:
    /// Draws with Painter; Tag names the canvas in traces.
    explicit TCanvas(QPainter* Painter, std::string Tag = "Canvas");
    /// Not copyable.
    TCanvas(const TCanvas&) = delete;
    /// Not assignable.
    TCanvas& operator=(const TCanvas&) = delete;
    /// Closes a painter that the canvas opened itself.
    ~TCanvas();

    /// The font of TextOut and TextWidth.
    TFont* Font() { return &FFont; }
    /// The brush of FillRect and of the background of text.
    TBrush& Brush() { return FBrush; }
    /// The pen of LineTo.
    TPen& Pen() { return FPen; }
    /// The palette that system colours are read from: the control's. Unset, the application's.
    void SetPalette(const QPalette& Palette) { FPalette = Palette; }

    /// Fills Rect with the brush.
    void FillRect(const TRect& Rect);
    /// Draws Text in Font with its top left corner at (X, Y), on the brush unless it is clear.
    void TextOut(int X, int Y, std::string_view Text);
    /// The width of Text in Font, in pixels.
    int TextWidth(std::string_view Text);
    /// Copies SourceRect of Source into Dest of this canvas, in one operation.
    void CopyRect(const TRect& Dest, TCanvas& Source, const TRect& SourceRect);
    /// Draws the platform's focus rectangle just inside Rect.
    void DrawFocusRect(const TRect& Rect);
    /// Moves the pen to (X, Y) without drawing.
    void MoveTo(int X, int Y);
    /// Draws a line from the pen to (X, Y), leaving out its end point, and moves the pen there.
    void LineTo(int X, int Y);

    /// How many characters have come from cached glyphs so far, for tests and benchmarks.
    static std::uint64_t CachedGlyphs();

    /// Receives each drawing operation: the canvas's tag and the operation as text.
    using TTraceSink = std::function<void(const std::string& Tag, const std::string& Op)>;
    /// Tests watch what was drawn where: every operation is reported here when set.
    static void SetTraceSink(TTraceSink Sink);

private:
    friend class TBitmap;
    TCanvas(QImage* Image, std::string Tag);
    QPainter* Painter();
    void ReleasePainter();
    void Trace(const char* Format, ...) const;
    QColor ToQColor(TColor Color) const;
    // Glyphs: a character drawn with a clear brush over a plain fill comes from a picture
    // rendered once, which is exactly what the text would have drawn there.
    void NoteFill(const QRect& Rect, const QColor& Color);
    void ForgetPlain();
    bool DrawGlyph(int X, int Y, std::string_view Text, const QColor& Color);
    // Straight to the pixels of an image, where that gives what the painter would.
    QImage* PixelTarget(int& Ratio);
    bool FillPixels(const QRect& Rect, const QColor& Color);
    bool CopyPixels(const QRect& Dest, const QImage& Source, const QRect& SourceRect);
    static void CopyRows(QImage& Target, QPoint At, const QImage& Source, const QRect& From);

    QPainter* FPainter = nullptr;
    std::unique_ptr<QPainter> FOwnPainter;
    QImage* FImage = nullptr;
    std::string FTag;
    TFont FFont;
    TBrush FBrush;
    TPen FPen;
    QPoint FPenPos;
    std::optional<QPalette> FPalette;
    QRect FPlain; // filled with FPlainColor since, apart from FInked; empty when unknown
    QRgb FPlainColor = 0;
    std::vector<QRect> FInked;
    std::shared_ptr<TGlyphSet> FGlyphs;
};

/// An off-screen canvas: Width and Height in logical pixels, the image in device pixels, and
/// no side of it more than Qor::MaxWindowSize.
class QORWHEEL_EXPORT TBitmap
{
public:
    /// An empty bitmap.
    TBitmap();
    /// The width in logical pixels.
    int Width() const { return FWidth; }
    /// The height in logical pixels.
    int Height() const { return FHeight; }
    /// Sets Width; a new width makes the image anew.
    void SetWidth(int Value);
    /// Sets Height; a new height makes the image anew.
    void SetHeight(int Value);
    /// Device pixels per logical pixel; until it is set, the application's.
    qreal DevicePixelRatio() const;
    /// Sets DevicePixelRatio; the image is made anew when it changes.
    void SetDevicePixelRatio(qreal Value);
    /// The canvas that draws on the image.
    TCanvas* Canvas() { return &FCanvas; }
    /// The image, in device pixels.
    const QImage& Image() const { return FImage; }

private:
    void Resize();

    int FWidth = 0;
    int FHeight = 0;
    qreal FDevicePixelRatio = 0; // 0: the application's
    QImage FImage;
    TCanvas FCanvas;
};
