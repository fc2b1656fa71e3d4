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
#include <new>

class TPopupMenu;
Q_MOC_INCLUDE(<QorWheel / Menus.h>)

namespace Qor {

/// Virtual-key codes of the keys the controls read (the codes a KeyDown handler sees).
namespace Keys {
inline constexpr std::uint16_t Back = 0x08, Tab = 0x09, Return = 0x0D, Escape = 0x1B, Space = 0x20,
                               Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24, Left = 0x25,
                               Up = 0x26, Right = 0x27, Down = 0x28, Insert = 0x2D, Delete = 0x2E;
} // namespace Keys

/// A hit test's result: the point belongs to the window behind the control.
inline constexpr int HitTransparent = -1;
/// A hit test's result: the point is in the control's client area.
inline constexpr int HitClient = 1;
/// A dialog code: the control wants the arrow keys.
inline constexpr unsigned DlgWantArrows = 1;

/// A widget that is also an owner, such as a form: given to a control's constructor, it is both
/// the control's owner and its parent.
template <typename T>
concept OwnerWidget = std::derived_from<T, QWidget> && std::derived_from<T, TComponent>;

} // namespace Qor

/// The enumerations of the control base that Qt's property system shows by name.
namespace Controls {
Q_NAMESPACE_EXPORT(QORWHEEL_EXPORT)

/// How a drag starts: only through BeginDrag, or also by dragging with the left button.
enum TDragMode : std::uint8_t {
    dmManual,    ///< Only through BeginDrag.
    dmAutomatic, ///< Also by dragging with the left button.
};
Q_ENUM_NS(TDragMode)

/// The platform's standard cursors.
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

/// Qt's cursor shape of a standard cursor.
QORWHEEL_EXPORT Qt::CursorShape CursorShape(TCursor Cursor);

/// The modifier keys and mouse buttons held during an input event, as bits.
using TShiftState = std::uint8_t;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32,
                      ssDouble = 64;

/// A mouse button. Back and Forward are mbExtra1 and mbExtra2; any further button counts on
/// from there.
enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle, mbExtra1, mbExtra2 };

/// Where a drag stands over a target: it has come in, left, or moved within.
enum TDragState : std::uint8_t { dsDragEnter, dsDragLeave, dsDragMove };

/// What a drag carries when OnStartDrag hands one out; otherwise the dragged control itself is
/// the source that the targets see.
class QORWHEEL_EXPORT TDragObject : public QObject
{
    Q_OBJECT
public:
    /// An object to drag.
    TDragObject() = default;
    /// The cursor over a target that accepts the drop (Accepted) or refuses it.
    virtual TCursor GetDragCursor(bool Accepted, int X, int Y);
};

/// OnKeyDown and OnKeyUp: the virtual-key code, which a handler may change (0 swallows it).
using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;
/// OnKeyPress: the character typed, which a handler may change.
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
/// OnMouseDown and OnMouseUp: the button and the point, in client coordinates.
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
/// OnMouseMove: the point, in client coordinates.
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
/// OnDragOver: whether the target would take Source at the point; Accept starts true.
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y,
                                          TDragState State, bool& Accept)>;
/// OnDragDrop: Source has been dropped on the target at the point.
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
/// OnStartDrag: a drag begins; the handler may hand out what it carries.
using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;
/// OnEndDrag: the drag has ended, on Target (nullptr when nothing took it).
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

/// The virtual-key code of a Qt key; 0 for keys that have none.
QORWHEEL_EXPORT std::uint16_t QtKeyToVirtualKey(int QtKey);

/// While one is open, the frames that PaintNow paints reach the screen together when the
/// outermost closes: one repaint, and so one flush, per window instead of one per control.
class QORWHEEL_EXPORT TPaintBatch
{
public:
    /// Opens a batch.
    TPaintBatch();
    /// Closes it; the outermost puts the batched frames on screen.
    ~TPaintBatch();
    /// Not copyable.
    TPaintBatch(const TPaintBatch&) = delete;
    /// Not assignable.
    TPaintBatch& operator=(const TPaintBatch&) = delete;
};

/// The custom-control base: a QWidget with an owner, a canvas, published properties and the
/// input events.
///
/// A descendant paints in Paint() on Canvas() and overrides the input hooks (KeyDown,
/// MouseDown, DoEnter, DoExit, ...), each of which fires its event when it calls the inherited
/// one. Events are handlers set with SetOnX(...); any handler may free the control that fired
/// it. OnEnter and OnExit fire when the focus moves between the controls of a window, with the
/// signals focusEntered and focusExited just before them.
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
    /// Owned by AOwner, which frees it; SetParent places it.
    explicit TCustomControl(TComponent* AOwner);
    /// Owned by AOwner and a child of AParent; either may be null.
    TCustomControl(TComponent* AOwner, QWidget* AParent);
    /// Frees what it owns, then leaves its owner and parent.
    ~TCustomControl() override;
    /// What `delete` does to a control: destroys it at once, or, while a TDeferredFree scope
    /// lives (Qt's paint cycle), marks it csDestroying, hides it and leaves it to the event
    /// loop, still owned and parented; meanwhile nothing paints it, so no paint of it reports.
    /// A control whose owner is being destroyed goes at once all the same.
    static void operator delete(TCustomControl* Control, std::destroying_delete_t);
    /// The global allocation, declared here so that a compiler sees `new` and `delete` of a
    /// control as a pair.
    static void* operator new(std::size_t Size);
    /// Frees the allocation of a control whose constructor threw.
    static void operator delete(void* Block) noexcept;
    /// Construction in place, as Qt's meta-type system does it.
    static void* operator new(std::size_t, void* Place) noexcept { return Place; }
    /// Pairs with construction in place, which frees nothing.
    static void operator delete(void*, void*) noexcept {}

    /// The left edge in the parent, in pixels.
    int Left() const { return x(); }
    /// Moves the control to Value.
    void SetLeft(int Value);
    /// The top edge in the parent, in pixels.
    int Top() const { return y(); }
    /// Moves the control to Value.
    void SetTop(int Value);
    /// The width in pixels.
    int Width() const { return width(); }
    /// Sets the width, cut to Qor::MaxWindowSize; the size handler (WMSize) runs after it.
    void SetWidth(int Value);
    /// The height in pixels.
    int Height() const { return height(); }
    /// Sets the height, cut to Qor::MaxWindowSize; the size handler (WMSize) runs after it.
    void SetHeight(int Value);
    /// Moves and sizes the control at once, its sides cut to Qor::MaxWindowSize.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    /// The whole control, in its own coordinates.
    TRect ClientRect() const { return TRect{0, 0, width(), height()}; }

    /// The background colour: clBtnFace on a new control.
    TColor Color() const { return FColor; }
    /// Sets Color, clears ParentColor, and repaints when the colour changes.
    void SetColor(TColor Value);
    /// Whether the control takes its parent's colour: true on a new control.
    bool ParentColor() const { return FParentColor; }
    /// Sets ParentColor.
    void SetParentColor(bool Value) { FParentColor = Value; }
    /// The control's font, owned by it.
    TFont* Font() const { return FFont.get(); }
    /// Copies Value into Font. A descendant's font writer (a roller's keeps its height, a
    /// wheel's lays it out anew) overrides it, and setFontColor goes through it.
    virtual void SetFont(const TFont* Value);
    /// Whether the control takes its parent's font: true on a new control.
    bool ParentFont() const { return FParentFont; }
    /// Sets ParentFont.
    void SetParentFont(bool Value) { FParentFont = Value; }
    /// Whether the control looks three-dimensional: true on a new control.
    bool Ctl3D() const { return FCtl3D; }
    /// Sets Ctl3D and clears ParentCtl3D.
    void SetCtl3D(bool Value);
    /// Whether the control takes its parent's Ctl3D: true on a new control.
    bool ParentCtl3D() const { return FParentCtl3D; }
    /// Sets ParentCtl3D.
    void SetParentCtl3D(bool Value) { FParentCtl3D = Value; }

    /// Whether the control takes input.
    bool Enabled() const { return isEnabled(); }
    /// Sets Enabled.
    void SetEnabled(bool Value) { setEnabled(Value); }
    /// Whether the control shows with its parent: true on a new control.
    bool Visible() const { return FVisible; }
    /// Sets Visible; a parented control shows or hides at once.
    void SetVisible(bool Value);
    /// The control's place in its window's tab order.
    int TabOrder() const { return FTabOrder; }
    /// Sets TabOrder.
    void SetTabOrder(int Value) { FTabOrder = Value; }
    /// Whether Tab stops at the control: false on a new base control, true on a new roller or
    /// wheel. A click focuses a control only where its MouseDown says so.
    bool TabStop() const { return FTabStop; }
    /// Sets TabStop.
    void SetTabStop(bool Value);
    /// The tool tip.
    QString Hint() const { return toolTip(); }
    /// Sets Hint.
    void SetHint(const QString& Value) { setToolTip(Value); }
    /// Whether Hint shows: false on a new control.
    bool ShowHint() const { return FShowHint; }
    /// Sets ShowHint and clears ParentShowHint; children that follow their parent follow.
    void SetShowHint(bool Value);
    /// Whether ShowHint follows the parent: true on a new control.
    bool ParentShowHint() const { return FParentShowHint; }
    /// Sets ParentShowHint.
    void SetParentShowHint(bool Value);
    /// The cursor over this control while a drag that it accepts is over it: crDrag by default.
    TCursor DragCursor() const { return FDragCursor; }
    /// Sets DragCursor.
    void SetDragCursor(TCursor Value) { FDragCursor = Value; }
    /// How a drag of this control starts: dmManual by default.
    TDragMode DragMode() const { return FDragMode; }
    /// Sets DragMode.
    void SetDragMode(TDragMode Value) { FDragMode = Value; }
    /// The menu that a right click shows; nullptr for none. Not owned.
    TPopupMenu* PopupMenu() const;
    /// Sets PopupMenu.
    void SetPopupMenu(TPopupMenu* Value);
    /// Sets ShowHint; the setter that uic's generated code calls.
    void setShowHint(bool Value) { SetShowHint(Value); }
    /// Sets DragMode; the setter that uic's generated code calls.
    void setDragMode(TDragMode Value) { SetDragMode(Value); }
    /// Color as a Qt colour, a system colour resolved through the palette (Qt Designer).
    QColor color() const;
    /// The colour of Font as a Qt colour (Qt Designer).
    QColor fontColor() const;
    /// Sets the colour of Font through the font writer, SetFont, with a copy of Font in Value.
    void setFontColor(const QColor& Value);
    /// Font as a Qt font (Qt Designer's digitFont of the digit controls).
    QFont digitFont() const;

    /// Parents the control and shows it with its parent unless it is hidden.
    void SetParent(QWidget* AParent);
    /// The parent widget.
    QWidget* Parent() const { return parentWidget(); }

    /// Starts a drag at once, or once the mouse has moved Threshold pixels (-1: the platform's
    /// distance) with the button held.
    void BeginDrag(bool Immediate, int Threshold = -1);
    /// Ends this control's drag, dropping on the target under the mouse if Drop.
    void EndDrag(bool Drop);
    /// Whether this control is being dragged.
    bool Dragging() const;
    /// Fired on the target: whether it would take Source (OnDragOver decides; without a
    /// handler it is refused).
    virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
    /// Fired on the target: Source is dropped there (OnDragDrop).
    virtual void DragDrop(TObject* Source, int X, int Y);

    /// Whether the control has the input focus.
    bool Focused() const { return hasFocus(); }
    /// Takes the focus; OnEnter (and the OnExit of the control that had it) have fired when it
    /// returns.
    void SetFocus();
    /// Asks for a repaint through the paint cycle.
    void Invalidate() { update(); }
    /// Paints at once, also while hidden or empty, so that each call draws exactly one frame.
    /// The frame is painted off screen and then put on screen: at once, or together with the
    /// others when a TPaintBatch is open. A handler that frees the control during the paint
    /// is safe here. A control that waits to be freed paints nothing.
    void PaintNow();

    /// The result of the hit-test handler, readable for tests.
    int HitTest(int X, int Y) { return WMNCHitTest(X, Y); }
    /// The result of the dialog-code handler, readable for tests.
    unsigned DialogCode() { return WMGetDlgCode(); }

    /// OnKeyDown: a key went down while the control had the focus, before the control acts on it
    /// (the decimal wheel steps first). The handler may change Key; 0 holds the control back.
    const TKeyEvent& OnKeyDown() const { return FOnKeyDown; }
    /// Sets OnKeyDown.
    void SetOnKeyDown(TKeyEvent Handler) { FOnKeyDown = std::move(Handler); }
    /// OnMouseDown: a button went down over the control; a roller fires it after its step and after
    /// taking the focus.
    const TMouseEvent& OnMouseDown() const { return FOnMouseDown; }
    /// Sets OnMouseDown.
    void SetOnMouseDown(TMouseEvent Handler) { FOnMouseDown = std::move(Handler); }
    /// OnEnter: the focus came to the control from another control of its window; after
    /// focusEntered.
    const TNotifyEvent& OnEnter() const { return FOnEnter; }
    /// Sets OnEnter.
    void SetOnEnter(TNotifyEvent Handler) { FOnEnter = std::move(Handler); }
    /// OnExit: the focus went from the control to another control of its window; after focusExited.
    const TNotifyEvent& OnExit() const { return FOnExit; }
    /// Sets OnExit.
    void SetOnExit(TNotifyEvent Handler) { FOnExit = std::move(Handler); }
    /// OnMouseMove: the mouse moved over the control.
    const TMouseMoveEvent& OnMouseMove() const { return FOnMouseMove; }
    /// Sets OnMouseMove.
    void SetOnMouseMove(TMouseMoveEvent Handler) { FOnMouseMove = std::move(Handler); }
    /// OnMouseUp: a button went up; after OnClick.
    const TMouseEvent& OnMouseUp() const { return FOnMouseUp; }
    /// Sets OnMouseUp.
    void SetOnMouseUp(TMouseEvent Handler) { FOnMouseUp = std::move(Handler); }
    /// OnKeyUp: a key went up while the control had the focus.
    const TKeyEvent& OnKeyUp() const { return FOnKeyUp; }
    /// Sets OnKeyUp.
    void SetOnKeyUp(TKeyEvent Handler) { FOnKeyUp = std::move(Handler); }
    /// OnKeyPress: a character was typed; after OnKeyDown.
    const TKeyPressEvent& OnKeyPress() const { return FOnKeyPress; }
    /// Sets OnKeyPress.
    void SetOnKeyPress(TKeyPressEvent Handler) { FOnKeyPress = std::move(Handler); }
    /// OnClick: the left button went down and up over the control; before OnMouseUp.
    const TNotifyEvent& OnClick() const { return FOnClick; }
    /// Sets OnClick.
    void SetOnClick(TNotifyEvent Handler) { FOnClick = std::move(Handler); }
    /// OnDblClick: a double click with the left button; before its OnMouseDown.
    const TNotifyEvent& OnDblClick() const { return FOnDblClick; }
    /// Sets OnDblClick.
    void SetOnDblClick(TNotifyEvent Handler) { FOnDblClick = std::move(Handler); }
    /// OnDragDrop: something was dropped on this control.
    const TDragDropEvent& OnDragDrop() const { return FOnDragDrop; }
    /// Sets OnDragDrop.
    void SetOnDragDrop(TDragDropEvent Handler) { FOnDragDrop = std::move(Handler); }
    /// OnDragOver: a drag is over this control; without a handler the control takes no drops.
    const TDragOverEvent& OnDragOver() const { return FOnDragOver; }
    /// Sets OnDragOver.
    void SetOnDragOver(TDragOverEvent Handler) { FOnDragOver = std::move(Handler); }
    /// OnStartDrag: a drag of this control begins.
    const TStartDragEvent& OnStartDrag() const { return FOnStartDrag; }
    /// Sets OnStartDrag.
    void SetOnStartDrag(TStartDragEvent Handler) { FOnStartDrag = std::move(Handler); }
    /// OnEndDrag: a drag of this control has ended, dropped or not.
    const TEndDragEvent& OnEndDrag() const { return FOnEndDrag; }
    /// Sets OnEndDrag.
    void SetOnEndDrag(TEndDragEvent Handler) { FOnEndDrag = std::move(Handler); }

Q_SIGNALS:
    /// Emitted with OnEnter, just before its handler.
    void focusEntered();
    /// Emitted with OnExit, just before its handler.
    void focusExited();

protected:
    /// Draws the control on Canvas(); the base draws nothing.
    virtual void Paint() {}
    /// Valid only while Paint runs.
    TCanvas* Canvas() const { return FCanvas; }

    /// A key went down: fires OnKeyDown. An override calls it first, then acts on Key.
    virtual void KeyDown(std::uint16_t& Key, TShiftState Shift);
    /// Whether the control acts on Key; a key that it does not want goes on to its window.
    virtual bool WantsKey(std::uint16_t /*Key*/) const { return false; }
    /// A button went down: fires OnMouseDown.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    /// One notch of the mouse wheel up; true when the control used it.
    virtual bool DoMouseWheelUp(TShiftState /*Shift*/, int /*X*/, int /*Y*/) { return false; }
    /// One notch of the mouse wheel down; true when the control used it.
    virtual bool DoMouseWheelDown(TShiftState /*Shift*/, int /*X*/, int /*Y*/) { return false; }
    /// The focus came: emits focusEntered, then fires OnEnter, then repaints if the control
    /// draws its own focus rectangle (SetFocusRepaints).
    virtual void DoEnter();
    /// The focus went: emits focusExited, then fires OnExit, then repaints as DoEnter does.
    virtual void DoExit();
    /// Declares that Paint draws a focus rectangle, which a change of focus shows or takes
    /// away: DoEnter and DoExit then repaint the control after their events.
    void SetFocusRepaints(bool Value) { FFocusRepaints = Value; }
    /// The mouse moved: fires OnMouseMove.
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    /// A button went up: fires OnMouseUp.
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    /// A key went up: fires OnKeyUp.
    virtual void KeyUp(std::uint16_t& Key, TShiftState Shift);
    /// A character was typed: fires OnKeyPress.
    virtual void KeyPress(char& Key);
    /// A click: fires OnClick.
    virtual void Click();
    /// A double click: fires OnDblClick.
    virtual void DblClick();
    /// A drag begins: fires OnStartDrag.
    virtual void DoStartDrag(TDragObject*& DragObject);
    /// A drag ended: fires OnEndDrag.
    virtual void DoEndDrag(TObject* Target, int X, int Y);
    /// Whether a press and release of the left button over the control make a Click.
    void SetClickEvents(bool Value) { FClickEvents = Value; }
    /// Runs after the control has taken a new size.
    virtual void WMSize() {}
    /// Who gets the mouse at (X, Y): Qor::HitClient, or Qor::HitTransparent to let it through to
    /// the parent.
    virtual int WMNCHitTest(int X, int Y);
    /// Which keys the control wants from its window: 0, or Qor::DlgWantArrows.
    virtual unsigned WMGetDlgCode() { return 0; }

    /// Opens the canvas and runs Paint(). A control freed meanwhile, by a handler that Paint
    /// fires, goes once Qt is done with the paint (see TDeferredFree).
    void paintEvent(QPaintEvent* Event) override;
    /// Runs WMSize() after a change of size.
    void resizeEvent(QResizeEvent* Event) override;
    /// Turns Qt's key press into KeyDown and KeyPress.
    void keyPressEvent(QKeyEvent* Event) override;
    /// Turns Qt's key release into KeyUp.
    void keyReleaseEvent(QKeyEvent* Event) override;
    /// Turns Qt's button press into MouseDown.
    void mousePressEvent(QMouseEvent* Event) override;
    /// Turns Qt's button release into Click (left button), then MouseUp, then shows PopupMenu
    /// (right button).
    void mouseReleaseEvent(QMouseEvent* Event) override;
    /// Turns Qt's double click into DblClick, then MouseDown.
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    /// Turns Qt's mouse move into MouseMove, and starts an armed drag.
    void mouseMoveEvent(QMouseEvent* Event) override;
    /// Turns each notch of the mouse wheel into DoMouseWheelUp or DoMouseWheelDown.
    void wheelEvent(QWheelEvent* Event) override;
    /// Focus changes, hints and the rest of Qt's events.
    bool event(QEvent* Event) override;

    /// Tells a layout that sizeHint() has changed, and only when it has.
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
    bool FResizing = false;                  // a writer is resizing: the size handler runs after it
    bool FFreeQueued = false; // freed inside a TDeferredFree scope, waiting for the event loop
    bool FFocusRepaints = false;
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
