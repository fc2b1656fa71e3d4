// The custom-control base: a QWidget with the component model, a canvas and input handlers.
#pragma once

#include <QorWheel/Classes.h>
#include <QorWheel/Graphics.h>
#include <QorWheel/QorWheelExport.h>

#include <QPointer>
#include <QWidget>

#include <concepts>
#include <cstdint>
#include <functional>

class TPopupMenu;
Q_MOC_INCLUDE(<QorWheel / Menus.h>)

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

// A widget that is also an owner, such as a form: given to a control's constructor, it is both
// the control's owner and its parent.
template <typename T>
concept OwnerWidget = std::derived_from<T, QWidget> && std::derived_from<T, TComponent>;

} // namespace Qor

namespace Controls {
Q_NAMESPACE_EXPORT(QORWHEEL_EXPORT)

// How a drag starts: only through BeginDrag, or also by dragging with the left button.
enum TDragMode : std::uint8_t { dmManual, dmAutomatic };
Q_ENUM_NS(TDragMode)

// The platform's standard cursors.
enum TCursor : std::int16_t {
    crDefault = 0,
    crNone = -1,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crUpArrow = -10,
    crHourGlass = -11,
    crDrag = -12,
    crNoDrop = -13,
    crHSplit = -14,
    crVSplit = -15,
    crMultiDrag = -16,
    crNo = -18,
    crAppStart = -19,
    crHelp = -20,
    crHandPoint = -21,
    crSizeAll = -22,
};
Q_ENUM_NS(TCursor)

} // namespace Controls

using Controls::TCursor;
using Controls::TDragMode;
using enum Controls::TCursor;
using enum Controls::TDragMode;

QORWHEEL_EXPORT Qt::CursorShape CursorShape(TCursor Cursor);

using TShiftState = std::uint8_t;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32,
                      ssDouble = 64;

// Back and Forward are mbExtra1 and mbExtra2; any further button counts on from there.
enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle, mbExtra1, mbExtra2 };

enum TDragState : std::uint8_t { dsDragEnter, dsDragLeave, dsDragMove };

// What a drag carries when OnStartDrag hands one out; otherwise the dragged control itself is
// the source that the targets see.
class QORWHEEL_EXPORT TDragObject : public QObject
{
    Q_OBJECT
public:
    TDragObject() = default;
    // The cursor over a target that accepts the drop (Accepted) or refuses it.
    virtual TCursor GetDragCursor(bool Accepted, int X, int Y);
};

using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y,
                                          TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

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
    Q_PROPERTY(int Left READ Left WRITE SetLeft DESIGNABLE false)
    Q_PROPERTY(int Top READ Top WRITE SetTop DESIGNABLE false)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor DESIGNABLE false)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont DESIGNABLE false)
    Q_PROPERTY(bool ParentCtl3D READ ParentCtl3D WRITE SetParentCtl3D DESIGNABLE false)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled DESIGNABLE false)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible DESIGNABLE false)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder DESIGNABLE false)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop DESIGNABLE false)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint DESIGNABLE false)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint DESIGNABLE false)
    Q_PROPERTY(bool ParentShowHint READ ParentShowHint WRITE SetParentShowHint DESIGNABLE false)
    Q_PROPERTY(Controls::TCursor DragCursor READ DragCursor WRITE SetDragCursor DESIGNABLE false)
    Q_PROPERTY(Controls::TDragMode DragMode READ DragMode WRITE SetDragMode DESIGNABLE false)
    Q_PROPERTY(TPopupMenu* PopupMenu READ PopupMenu WRITE SetPopupMenu DESIGNABLE false)
    // Qt Designer's face: the rest is QWidget's own (enabled, geometry, toolTip, focusPolicy).
    Q_PROPERTY(bool showHint READ ShowHint WRITE setShowHint)
    Q_PROPERTY(Controls::TDragMode dragMode READ DragMode WRITE setDragMode)
public:
    explicit TCustomControl(TComponent* AOwner);
    // Owned by AOwner and a child of AParent; either may be null.
    TCustomControl(TComponent* AOwner, QWidget* AParent);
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
    void SetShowHint(bool Value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);
    TCursor DragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor Value) { FDragCursor = Value; }
    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode Value) { FDragMode = Value; }
    TPopupMenu* PopupMenu() const;
    void SetPopupMenu(TPopupMenu* Value);
    // The setters that uic's generated code calls.
    void setShowHint(bool Value) { SetShowHint(Value); }
    void setDragMode(TDragMode Value) { SetDragMode(Value); }

    // Parents the control and shows it with its parent unless it is hidden.
    void SetParent(QWidget* AParent);
    QWidget* Parent() const { return parentWidget(); }

    // Starts a drag at once, or once the mouse has moved Threshold pixels (-1: the platform's
    // distance) with the button held.
    void BeginDrag(bool Immediate, int Threshold = -1);
    // Ends this control's drag, dropping on the target under the mouse if Drop.
    void EndDrag(bool Drop);
    bool Dragging() const;
    // Fired on the target: whether it would take Source, and what it does with it.
    virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
    virtual void DragDrop(TObject* Source, int X, int Y);

    bool Focused() const { return hasFocus(); }
    // Takes the focus; OnEnter (and the OnExit of the control that had it) have fired when it
    // returns.
    void SetFocus();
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
    const TMouseMoveEvent& OnMouseMove() const { return FOnMouseMove; }
    void SetOnMouseMove(TMouseMoveEvent Handler) { FOnMouseMove = std::move(Handler); }
    const TMouseEvent& OnMouseUp() const { return FOnMouseUp; }
    void SetOnMouseUp(TMouseEvent Handler) { FOnMouseUp = std::move(Handler); }
    const TKeyEvent& OnKeyUp() const { return FOnKeyUp; }
    void SetOnKeyUp(TKeyEvent Handler) { FOnKeyUp = std::move(Handler); }
    const TKeyPressEvent& OnKeyPress() const { return FOnKeyPress; }
    void SetOnKeyPress(TKeyPressEvent Handler) { FOnKeyPress = std::move(Handler); }
    const TNotifyEvent& OnClick() const { return FOnClick; }
    void SetOnClick(TNotifyEvent Handler) { FOnClick = std::move(Handler); }
    const TNotifyEvent& OnDblClick() const { return FOnDblClick; }
    void SetOnDblClick(TNotifyEvent Handler) { FOnDblClick = std::move(Handler); }
    const TDragDropEvent& OnDragDrop() const { return FOnDragDrop; }
    void SetOnDragDrop(TDragDropEvent Handler) { FOnDragDrop = std::move(Handler); }
    const TDragOverEvent& OnDragOver() const { return FOnDragOver; }
    void SetOnDragOver(TDragOverEvent Handler) { FOnDragOver = std::move(Handler); }
    const TStartDragEvent& OnStartDrag() const { return FOnStartDrag; }
    void SetOnStartDrag(TStartDragEvent Handler) { FOnStartDrag = std::move(Handler); }
    const TEndDragEvent& OnEndDrag() const { return FOnEndDrag; }
    void SetOnEndDrag(TEndDragEvent Handler) { FOnEndDrag = std::move(Handler); }

Q_SIGNALS:
    // Emitted beside OnEnter and OnExit, just before them.
    void focusEntered();
    void focusExited();

protected:
    virtual void Paint() {}
    // Valid only while Paint runs.
    TCanvas* Canvas() const { return FCanvas; }
    // True while Paint runs inside Qt's paint cycle, which cannot survive a handler that
    // frees the control: such a handler is better called once the paint is over.
    bool InPaintEvent() const { return FInPaintEvent; }

    virtual void KeyDown(std::uint16_t& Key, TShiftState Shift);
    // Whether the control acts on Key; a key that it does not want goes on to its window.
    virtual bool WantsKey(std::uint16_t /*Key*/) const { return false; }
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    // One notch of the mouse wheel each; true when the control used it.
    virtual bool DoMouseWheelUp(TShiftState /*Shift*/, int /*X*/, int /*Y*/) { return false; }
    virtual bool DoMouseWheelDown(TShiftState /*Shift*/, int /*X*/, int /*Y*/) { return false; }
    virtual void DoEnter();
    virtual void DoExit();
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void KeyUp(std::uint16_t& Key, TShiftState Shift);
    virtual void KeyPress(char& Key);
    virtual void Click();
    virtual void DblClick();
    virtual void DoStartDrag(TDragObject*& DragObject);
    virtual void DoEndDrag(TObject* Target, int X, int Y);
    // Whether a press and release of the left button over the control make a Click.
    void SetClickEvents(bool Value) { FClickEvents = Value; }
    // Runs after the control has taken a new size.
    virtual void WMSize() {}
    virtual int WMNCHitTest(int X, int Y);
    virtual unsigned WMGetDlgCode() { return 0; }

    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    bool event(QEvent* Event) override;

    // Tells a layout that sizeHint() has changed, and only when it has.
    void SizeHintChanged();

private:
    friend class TDragSession;

    friend class TPaintBatch;

    void RunPaint(QPainter* Painter, const char* Tag);
    void PresentFrame();
    static void PresentFrames();
    // The press half of a mouse click, and the right press kept back until Qt is done with
    // the control (see mousePressEvent).
    void Press(TMouseButton Button, TShiftState Shift, QPoint At, bool Double);
    void FirePendingPress();
    bool PopupContextMenu(const QPoint& Global);
    void FireKeyPress(const QString& Text);
    // Focus within the form: OnEnter and OnExit fire only when it moves between controls.
    void FocusChanged(const QFocusEvent* Event);
    void EnterFocus();
    void LeaveFocus();
    static void FocusMoved(QWidget* Old, QWidget* Now);
    // OnEnter and OnExit wait until Qt is done moving the focus, as Qt goes on with a control
    // after telling it; they fire in order at the end of SetFocus, before a control's next
    // input, or from the event loop.
    static void NoteFocus(TCustomControl* Control, bool Entered);
    static void FireFocusNotes();
    void ParentShowHintChanged();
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
    bool FParentShowHint = true;
    TCursor FDragCursor = crDrag;
    TDragMode FDragMode = dmManual;
    QPointer<TPopupMenu> FPopupMenu;
    TCanvas* FCanvas = nullptr;
    QSize FHandledSize;
    QSize FReportedHint;
    int FWheelDelta = 0;
    unsigned FPaintCount = 0;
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
    TMouseMoveEvent FOnMouseMove;
    TMouseEvent FOnMouseUp;
    TKeyEvent FOnKeyUp;
    TKeyPressEvent FOnKeyPress;
    TNotifyEvent FOnClick;
    TNotifyEvent FOnDblClick;
    TDragDropEvent FOnDragDrop;
    TDragOverEvent FOnDragOver;
    TStartDragEvent FOnStartDrag;
    TEndDragEvent FOnEndDrag;
    bool FClickEvents = true;
    bool FClicked = false;      // the left button went down here
    bool FRightPressed = false; // the right button went down here: its release shows the menu
    bool FEntered = false;      // OnEnter has fired and OnExit not yet
    struct TPendingPress
    {
        bool Pending = false;
        TMouseButton Button = mbLeft;
        TShiftState Shift = 0;
        QPoint At;
    } FPendingPress;
    // A drag armed by BeginDrag(false) or by dmAutomatic, waiting for the mouse to move.
    bool FDragArmed = false;
    QPoint FDragFrom;
    int FDragThreshold = 0;
};
