// The custom-control base: a QWidget with the component model, a canvas and input handlers.
#pragma once

#include <QorWheel/Classes.h>
#include <QorWheel/Graphics.h>
#include <QorWheel/QorWheelExport.h>

#include <QWidget>

#include <cstdint>
#include <functional>

namespace Qor {

// Virtual-key codes of the keys the controls read (the codes a KeyDown handler sees).
namespace Keys {
inline constexpr std::uint16_t Back = 0x08, Tab = 0x09, Return = 0x0D, Escape = 0x1B, Space = 0x20,
                               Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24, Left = 0x25,
                               Up = 0x26, Right = 0x27, Down = 0x28, Insert = 0x2D, Delete = 0x2E;
} // namespace Keys

// Hit-test and dialog-code results.
inline constexpr int HitTransparent = -1;
inline constexpr int HitClient = 1;
inline constexpr unsigned DlgWantArrows = 1;

} // namespace Qor

using TShiftState = std::uint8_t;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32;

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

QORWHEEL_EXPORT std::uint16_t QtKeyToVirtualKey(int QtKey);

// While one is open, the frames that PaintNow paints reach the screen together when the
// outermost closes: one repaint, and so one flush, per window instead of one per control.
class QORWHEEL_EXPORT TPaintBatch
{
public:
    TPaintBatch();
    ~TPaintBatch();
    TPaintBatch(const TPaintBatch&) = delete;
    TPaintBatch& operator=(const TPaintBatch&) = delete;
};

class QORWHEEL_EXPORT TCustomControl : public QWidget, public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(bool ParentCtl3D READ ParentCtl3D WRITE SetParentCtl3D)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;

    int Left() const { return x(); }
    void SetLeft(int Value);
    int Top() const { return y(); }
    void SetTop(int Value);
    int Width() const { return width(); }
    void SetWidth(int Value);
    int Height() const { return height(); }
    void SetHeight(int Value);
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect ClientRect() const { return TRect{0, 0, width(), height()}; }

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value) { FParentColor = Value; }
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* Value);
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value) { FParentFont = Value; }
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);
    bool ParentCtl3D() const { return FParentCtl3D; }
    void SetParentCtl3D(bool Value) { FParentCtl3D = Value; }

    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool Value) { setEnabled(Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int Value) { FTabOrder = Value; }
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& Value) { setToolTip(Value); }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value) { FShowHint = Value; }

    // Parents the control and shows it with its parent unless it is hidden.
    void SetParent(QWidget* AParent);
    QWidget* Parent() const { return parentWidget(); }

    bool Focused() const { return hasFocus(); }
    void SetFocus() { setFocus(Qt::OtherFocusReason); }
    void Invalidate() { update(); }
    // Paints at once, also while hidden or empty, so that each call draws exactly one frame.
    // The frame is painted off screen and then put on screen: at once, or together with the
    // others when a TPaintBatch is open. A handler that frees the control during the paint
    // is safe here.
    void PaintNow();

    // The results of the hit-test and dialog-code handlers, readable for tests.
    int HitTest(int X, int Y) { return WMNCHitTest(X, Y); }
    unsigned DialogCode() { return WMGetDlgCode(); }

    const TKeyEvent& OnKeyDown() const { return FOnKeyDown; }
    void SetOnKeyDown(TKeyEvent Handler) { FOnKeyDown = std::move(Handler); }
    const TMouseEvent& OnMouseDown() const { return FOnMouseDown; }
    void SetOnMouseDown(TMouseEvent Handler) { FOnMouseDown = std::move(Handler); }
    const TNotifyEvent& OnEnter() const { return FOnEnter; }
    void SetOnEnter(TNotifyEvent Handler) { FOnEnter = std::move(Handler); }
    const TNotifyEvent& OnExit() const { return FOnExit; }
    void SetOnExit(TNotifyEvent Handler) { FOnExit = std::move(Handler); }

protected:
    virtual void Paint() {}
    // Valid only while Paint runs.
    TCanvas* Canvas() const { return FCanvas; }
    // True while Paint runs inside Qt's paint cycle, which cannot survive a handler that
    // frees the control: such a handler is better called once the paint is over.
    bool InPaintEvent() const { return FInPaintEvent; }

    virtual void KeyDown(std::uint16_t& Key, TShiftState Shift);
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void DoEnter();
    virtual void DoExit();
    // Runs after the control has taken a new size.
    virtual void WMSize() {}
    virtual int WMNCHitTest(int X, int Y);
    virtual unsigned WMGetDlgCode() { return 0; }

    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    friend class TPaintBatch;

    void RunPaint(QPainter* Painter, const char* Tag);
    void PresentFrame();
    static void PresentFrames();
    void SizeChanged();
    void UpdateMouseTransparency();
    void UpdateBackground();

    TColor FColor = clBtnFace;
    bool FParentColor = true;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FCtl3D = true;
    bool FParentCtl3D = true;
    bool FVisible = true;
    int FTabOrder = -1;
    bool FTabStop = false;
    bool FShowHint = false;
    TCanvas* FCanvas = nullptr;
    QSize FHandledSize;
    QImage FFrame;                           // the last frame that PaintNow painted
    std::unique_ptr<QPainter> FFramePainter; // open on FFrame from one frame to the next
    bool FFramePending = false;              // the next paint event puts FFrame on screen as it is
    bool FFrameQueued = false;               // FFrame waits for the open TPaintBatch
    bool FInPaintEvent = false;
    bool FResizing = false; // a writer is resizing: the size handler runs after it
    TKeyEvent FOnKeyDown;
    TMouseEvent FOnMouseDown;
    TNotifyEvent FOnEnter;
    TNotifyEvent FOnExit;
};
