#include <QorWheel/Controls.h>

#include <QorWheel/Menus.h>
#include <QorWheel/SysUtils.h>

#include "UnqualifiedNames.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <utility>
#include <vector>

std::uint16_t QtKeyToVirtualKey(int QtKey)
{
    switch (QtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        break;
    }
    if ((QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9) || (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z))
        return static_cast<std::uint16_t>(QtKey);
    if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24)
        return static_cast<std::uint16_t>(0x70 + (QtKey - Qt::Key_F1));
    return 0;
}

namespace {

TShiftState ShiftFrom(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons = {})
{
    TShiftState shift = 0;
    if (Modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (Modifiers & Qt::AltModifier) shift |= ssAlt;
    if (Modifiers & Qt::ControlModifier) shift |= ssCtrl;
    if (Buttons & Qt::LeftButton) shift |= ssLeft;
    if (Buttons & Qt::RightButton) shift |= ssRight;
    if (Buttons & Qt::MiddleButton) shift |= ssMiddle;
    return shift;
}

bool IsArrowKey(int QtKey)
{
    return QtKey == Qt::Key_Up || QtKey == Qt::Key_Down || QtKey == Qt::Key_Left ||
           QtKey == Qt::Key_Right;
}

TMouseButton ButtonFrom(Qt::MouseButton Button)
{
    switch (Button) {
    case Qt::LeftButton:
        return mbLeft;
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        break;
    }
    // Back is Qt's fourth button bit; every button from there on is an extra one, never the left.
    const int bit = std::countr_zero(static_cast<unsigned>(Button));
    return static_cast<TMouseButton>(mbExtra1 + std::clamp(bit - 3, 0, 200));
}

// Qt follows a right press that came from the window system by a context-menu event to the
// same control, which it reaches through a pointer of its own (on Windows it does so after
// the release instead, and the press is safe).
bool ContextMenuFollows(const QMouseEvent* Event)
{
#ifdef Q_OS_WIN
    (void)Event;
    return false;
#else
    return Event->button() == Qt::RightButton &&
           QGuiApplication::mouseButtons().testFlag(Qt::RightButton);
#endif
}

// Where the mouse was last seen by a control, in screen coordinates: where a drag that code
// begins starts from.
QPoint LastMouse;

struct TFocusNote
{
    QPointer<TCustomControl> Control;
    bool Entered;
};
std::deque<TFocusNote> FocusNotes;
bool FocusNotesPosted = false;

// The controls of Window (itself included) that have had OnEnter and not yet OnExit.
QList<QPointer<TCustomControl>> EnteredIn(QWidget* Window,
                                          const std::function<bool(TCustomControl*)>& Entered)
{
    QList<QPointer<TCustomControl>> entered;
    if (auto* self = qobject_cast<TCustomControl*>(Window); self && Entered(self))
        entered.append(self);
    for (TCustomControl* control : Window->findChildren<TCustomControl*>())
        if (Entered(control)) entered.append(control);
    return entered;
}

// The open paint batches and the controls whose frames wait for them. UI thread only.
int BatchDepth = 0;
std::vector<QPointer<TCustomControl>> BatchFrames;

} // namespace

// ---- TPaintBatch ---------------------------------------------------------------------------

TPaintBatch::TPaintBatch()
{
    ++BatchDepth;
}

TPaintBatch::~TPaintBatch()
{
    if (--BatchDepth == 0) TCustomControl::PresentFrames();
}

Qt::CursorShape CursorShape(TCursor Cursor)
{
    switch (Cursor) {
    case crNone:
        return Qt::BlankCursor;
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
        return Qt::WaitCursor;
    case crDrag:
        return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo:
        return Qt::ForbiddenCursor;
    case crHSplit:
        return Qt::SplitHCursor;
    case crVSplit:
        return Qt::SplitVCursor;
    case crMultiDrag:
        return Qt::DragCopyCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crHelp:
        return Qt::WhatsThisCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

TCursor TDragObject::GetDragCursor(bool Accepted, int, int)
{
    return Accepted ? crDrag : crNoDrop;
}

// ---- Drag and drop within one window -------------------------------------------------------

// The one drag in progress: the source holds the mouse and the keyboard, and each move asks
// the control under the mouse whether it takes the drop.
class TDragSession
{
public:
    static bool Active() { return State().Active; }
    static TCustomControl* Source() { return State().Source; }
    static void Start(TCustomControl* Control, QPoint Global);
    static void MoveTo(QPoint Global);
    static void Finish(bool Drop, QPoint Global);
    // The source goes away: the drag ends without events.
    static void Abandon(TCustomControl* Control);

private:
    struct TState
    {
        bool Active = false;
        QPointer<TCustomControl> Source;
        QPointer<TDragObject> Object;
        QPointer<TCustomControl> Target;
        bool Accepted = false;
    };
    static TState& State()
    {
        static TState state;
        return state;
    }
    static QObject* SourceObject();
    static TCustomControl* TargetAt(QPoint Global);
    static bool AskTarget(TCustomControl* Target, QPoint Global, TDragState DragState);
    static void ShowCursor(QPoint Global);
    static void End();
};

void TDragSession::Start(TCustomControl* Control, QPoint Global)
{
    const QPointer<TCustomControl> source(Control);
    TDragObject* object = nullptr;
    GuardEvent([&] { Control->DoStartDrag(object); });
    if (!source || Active()) return;
    TState& s = State();
    s.Active = true;
    s.Source = Control;
    s.Object = object;
    s.Target = nullptr;
    s.Accepted = false;
    Control->grabMouse();
    Control->grabKeyboard();
    QGuiApplication::setOverrideCursor(QCursor(CursorShape(crNoDrop)));
    MoveTo(Global);
}

QObject* TDragSession::SourceObject()
{
    const TState& s = State();
    if (s.Object) return s.Object;
    return s.Source;
}

TCustomControl* TDragSession::TargetAt(QPoint Global)
{
    QWidget* window = State().Source->window();
    const QPoint local = window->mapFromGlobal(Global);
    if (!window->rect().contains(local)) return nullptr;
    // Rollers inside a wheel let the mouse through, so the wheel is the target.
    QWidget* hit = window->childAt(local);
    if (!hit) hit = window;
    for (QWidget* w = hit; w; w = w->parentWidget()) {
        auto* control = qobject_cast<TCustomControl*>(w);
        if (control && control->isEnabled()) return control;
        if (w == window) break;
    }
    return nullptr;
}

bool TDragSession::AskTarget(TCustomControl* Target, QPoint Global, TDragState DragState)
{
    const QPoint at = Target->mapFromGlobal(Global);
    bool accept = false;
    QObject* source = SourceObject();
    GuardEvent([&] { Target->DragOver(source, at.x(), at.y(), DragState, accept); });
    return accept;
}

void TDragSession::MoveTo(QPoint Global)
{
    TState& s = State();
    if (!s.Active) return;
    TCustomControl* target = TargetAt(Global);
    if (target != s.Target) {
        if (TCustomControl* left = s.Target) {
            s.Target = nullptr;
            s.Accepted = false;
            AskTarget(left, Global, dsDragLeave);
            // A handler may have ended the drag, or freed the control it entered.
            if (!s.Active) return;
            target = TargetAt(Global);
        }
        s.Target = target;
        if (target) s.Accepted = AskTarget(target, Global, dsDragEnter);
    } else if (target) {
        s.Accepted = AskTarget(target, Global, dsDragMove);
    }
    if (!s.Active) return;
    if (!s.Target) s.Accepted = false;
    ShowCursor(Global);
}

void TDragSession::ShowCursor(QPoint Global)
{
    const TState& s = State();
    TCursor cursor = s.Accepted ? s.Source->DragCursor() : crNoDrop;
    if (s.Object) {
        const QPoint at = s.Target ? s.Target->mapFromGlobal(Global) : Global;
        cursor = s.Object->GetDragCursor(s.Accepted, at.x(), at.y());
    }
    QGuiApplication::changeOverrideCursor(QCursor(CursorShape(cursor)));
}

void TDragSession::End()
{
    TState& s = State();
    if (!s.Active) return;
    if (s.Source) {
        s.Source->releaseMouse();
        s.Source->releaseKeyboard();
    }
    s = TState();
    QGuiApplication::restoreOverrideCursor();
}

void TDragSession::Finish(bool Drop, QPoint Global)
{
    if (!Active()) return;
    TState& s = State();
    const QPointer<TCustomControl> source = s.Source;
    const QPointer<TCustomControl> target = s.Target;
    const QPointer<TDragObject> object = s.Object;
    const bool dropped = Drop && target && s.Accepted;
    // Over before any handler runs, so that a handler may begin the next one.
    End();
    const QPoint at = target ? target->mapFromGlobal(Global) : QPoint();
    QObject* what = object ? static_cast<QObject*>(object) : source;
    if (dropped) {
        GuardEvent([&] { target->DragDrop(what, at.x(), at.y()); });
    } else if (target) {
        bool ignored = false;
        GuardEvent([&] { target->DragOver(what, at.x(), at.y(), dsDragLeave, ignored); });
    }
    if (!source) return;
    TCustomControl* droppedOn = dropped ? target.data() : nullptr;
    GuardEvent(
        [&] { source->DoEndDrag(droppedOn, droppedOn ? at.x() : 0, droppedOn ? at.y() : 0); });
}

void TDragSession::Abandon(TCustomControl* Control)
{
    if (Active() && State().Source == Control) End();
}

TCustomControl::TCustomControl(TComponent* AOwner) : TCustomControl(AOwner, nullptr)
{
}

TCustomControl::TCustomControl(TComponent* AOwner, QWidget* AParent)
    : QWidget(AParent), TComponent(AOwner), FFont(std::make_unique<TFont>())
{
    FFont->OnChange = [this] {
        FParentFont = false;
        update();
    };
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    // OnMouseMove fires without a button held too.
    setMouseTracking(true);
    UpdateBackground();
}

void* TCustomControl::operator new(std::size_t Size)
{
    return ::operator new(Size);
}

void TCustomControl::operator delete(void* Block) noexcept
{
    ::operator delete(Block);
}

void TCustomControl::operator delete(TCustomControl* Control, std::destroying_delete_t)
{
    // An owner in its destructor frees what it owns at once; one that waits itself does not.
    const TComponent* owner = Control->Owner();
    const auto* ownerControl = dynamic_cast<const TCustomControl*>(owner);
    const bool ownerGoes = owner && owner->ComponentState().Contains(csDestroying) &&
                           !(ownerControl && ownerControl->FFreeQueued);
    if (TDeferredFree::Active() && !ownerGoes) {
        // Gone for events from now on, though whole until the event loop frees it.
        if (!Control->FFreeQueued) {
            Control->FFreeQueued = true;
            Control->IncludeState(csDestroying);
            Control->hide();
        }
        Control->deleteLater();
        return;
    }
    Control->FFreeQueued = false;
    void* block = dynamic_cast<void*>(Control);
    Control->~TCustomControl();
    ::operator delete(block);
}

TCustomControl::~TCustomControl()
{
    TDragSession::Abandon(this);
    IncludeState(csDestroying);
    DestroyComponents();
    FFont->OnChange = nullptr;
}

void TCustomControl::SetLeft(int Value)
{
    move(Value, y());
}

void TCustomControl::SetTop(int Value)
{
    move(x(), Value);
}

// The size handler of a writer runs after Qt has finished the change, not inside it, so that
// a handler that frees the control there returns into our code only. A size past what a window
// can have is cut to it: callers that compute sizes keep working, and nothing costs memory in
// proportion to a size no screen shows.
void TCustomControl::SetWidth(int Value)
{
    FResizing = true;
    resize(std::min(Value, Qor::MaxWindowSize), height());
    FResizing = false;
    SizeChanged();
}

void TCustomControl::SetHeight(int Value)
{
    FResizing = true;
    resize(width(), std::min(Value, Qor::MaxWindowSize));
    FResizing = false;
    SizeChanged();
}

void TCustomControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    FResizing = true;
    setGeometry(ALeft, ATop, std::min(AWidth, Qor::MaxWindowSize),
                std::min(AHeight, Qor::MaxWindowSize));
    FResizing = false;
    SizeChanged();
}

void TCustomControl::SetColor(TColor Value)
{
    FParentColor = false;
    if (Value == FColor) return;
    FColor = Value;
    UpdateBackground();
    update();
}

void TCustomControl::SetFont(const TFont* Value)
{
    FFont->Assign(Value);
}

QColor TCustomControl::color() const
{
    return ColorToQColor(Color(), palette());
}

QColor TCustomControl::fontColor() const
{
    return ColorToQColor(Font()->Color(), palette());
}

void TCustomControl::setFontColor(const QColor& Value)
{
    // The font writers copy what they get.
    TFont font;
    font.Assign(Font());
    font.SetColor(QColorToColor(Value));
    SetFont(&font);
}

QFont TCustomControl::digitFont() const
{
    return Font()->ToQFont();
}

void TCustomControl::SetCtl3D(bool Value)
{
    FParentCtl3D = false;
    FCtl3D = Value;
}

void TCustomControl::SetVisible(bool Value)
{
    FVisible = Value;
    if (parentWidget()) setVisible(Value);
}

void TCustomControl::SetTabStop(bool Value)
{
    if (Value == FTabStop) return;
    FTabStop = Value;
    // Tab moves the focus here; a click does so only through MouseDown.
    setFocusPolicy(Value ? Qt::TabFocus : Qt::NoFocus);
}

void TCustomControl::SetShowHint(bool Value)
{
    if (Value == FShowHint) return;
    FShowHint = Value;
    FParentShowHint = false;
    for (TCustomControl* child : findChildren<TCustomControl*>(Qt::FindDirectChildrenOnly))
        child->ParentShowHintChanged();
}

void TCustomControl::SetParentShowHint(bool Value)
{
    if (Value == FParentShowHint) return;
    FParentShowHint = Value;
    ParentShowHintChanged();
}

void TCustomControl::ParentShowHintChanged()
{
    // Any parent that publishes ShowHint leads: another control, or the form.
    if (!FParentShowHint || !parentWidget()) return;
    const QVariant parent = parentWidget()->property("ShowHint");
    if (!parent.isValid()) return;
    SetShowHint(parent.toBool());
    FParentShowHint = true;
}

TPopupMenu* TCustomControl::PopupMenu() const
{
    return FPopupMenu;
}

void TCustomControl::SetPopupMenu(TPopupMenu* Value)
{
    FPopupMenu = Value;
}

void TCustomControl::BeginDrag(bool Immediate, int Threshold)
{
    if (TDragSession::Active()) return;
    if (Immediate) {
        FDragArmed = false;
        TDragSession::Start(this, LastMouse);
        return;
    }
    FDragArmed = true;
    FDragFrom = LastMouse;
    FDragThreshold = Threshold < 0 ? QApplication::startDragDistance() : Threshold;
}

void TCustomControl::EndDrag(bool Drop)
{
    FDragArmed = false;
    if (Dragging()) TDragSession::Finish(Drop, LastMouse);
}

bool TCustomControl::Dragging() const
{
    return TDragSession::Active() && TDragSession::Source() == this;
}

void TCustomControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    // A control takes drops only through a handler, which may still refuse.
    Accept = false;
    if (!FOnDragOver) return;
    Accept = true;
    FOnDragOver(this, Source, X, Y, State, Accept);
}

void TCustomControl::DragDrop(TObject* Source, int X, int Y)
{
    if (FOnDragDrop) FOnDragDrop(this, Source, X, Y);
}

void TCustomControl::SetParent(QWidget* AParent)
{
    if (AParent != parentWidget()) setParent(AParent);
    // Also when a constructor has parented it already, a visible parent shows it at once.
    if (AParent && FVisible && isHidden()) show();
}

void TCustomControl::PaintNow()
{
    if (ComponentState().Contains(csDestroying)) return; // freed, waiting for the event loop
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(width() * ratio)),
                       static_cast<int>(std::ceil(height() * ratio)));
    if (FFrame.size() != pixels || FFrame.devicePixelRatio() != ratio) {
        FFramePainter.reset();
        FFrame = pixels.isEmpty() ? QImage() : QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        FFrame.setDevicePixelRatio(ratio);
        if (!FFrame.isNull()) FFramePainter = std::make_unique<QPainter>(&FFrame);
    }
    // An empty control has nothing to paint on, but its frame counts all the same. A handler
    // may free the control during the paint: from then on nothing here touches it.
    QPointer<TCustomControl> alive(this);
    RunPaint(FFramePainter.get(), "Canvas");
    if (!alive || !isVisible()) return;
    if (BatchDepth == 0) {
        PresentFrame();
    } else if (!FFrameQueued) {
        FFrameQueued = true;
        BatchFrames.emplace_back(this);
    }
}

void TCustomControl::PresentFrame()
{
    FFramePending = true;
    repaint();
    FFramePending = false;
}

void TCustomControl::PresentFrames()
{
    std::vector<QPointer<TCustomControl>> frames;
    frames.swap(BatchFrames);
    const auto done = qScopeGuard([&frames] {
        // The list goes back with its room, for the next batch.
        frames.clear();
        if (BatchFrames.empty()) BatchFrames.swap(frames);
    });
    // The controls of each window are marked for painting, and the last one's repaint paints
    // and flushes them all. (A repaint of their area in the window would not do: Qt leaves
    // out what opaque children cover.)
    std::vector<std::pair<QPointer<QWidget>, QPointer<TCustomControl>>> windows;
    for (const QPointer<TCustomControl>& control : frames) {
        if (!control) continue;
        control->FFrameQueued = false;
        if (!control->isVisible()) continue;
        control->FFramePending = true;
        QWidget* window = control->window();
        const auto it = std::find_if(windows.begin(), windows.end(),
                                     [window](const auto& w) { return w.first == window; });
        if (it == windows.end()) {
            windows.emplace_back(window, control);
        } else {
            it->second->update();
            it->second = control;
        }
    }
    for (const auto& [window, last] : windows)
        if (last) last->repaint();
    for (const QPointer<TCustomControl>& control : frames)
        if (control) control->FFramePending = false;
}

void TCustomControl::KeyDown(std::uint16_t& Key, TShiftState Shift)
{
    if (FOnKeyDown) FOnKeyDown(this, Key, Shift);
}

void TCustomControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (FOnMouseDown) FOnMouseDown(this, Button, Shift, X, Y);
}

void TCustomControl::DoEnter()
{
    // A handler may free the control.
    const QPointer<TCustomControl> alive(this);
    emit focusEntered();
    if (alive && FOnEnter) FOnEnter(this);
    if (alive && FFocusRepaints) Invalidate();
}

void TCustomControl::DoExit()
{
    const QPointer<TCustomControl> alive(this);
    emit focusExited();
    if (alive && FOnExit) FOnExit(this);
    if (alive && FFocusRepaints) Invalidate();
}

void TCustomControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (FOnMouseMove) FOnMouseMove(this, Shift, X, Y);
}

void TCustomControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (FOnMouseUp) FOnMouseUp(this, Button, Shift, X, Y);
}

void TCustomControl::KeyUp(std::uint16_t& Key, TShiftState Shift)
{
    if (FOnKeyUp) FOnKeyUp(this, Key, Shift);
}

void TCustomControl::KeyPress(char& Key)
{
    if (FOnKeyPress) FOnKeyPress(this, Key);
}

void TCustomControl::Click()
{
    if (FOnClick) FOnClick(this);
}

void TCustomControl::DblClick()
{
    if (FOnDblClick) FOnDblClick(this);
}

void TCustomControl::DoStartDrag(TDragObject*& DragObject)
{
    if (FOnStartDrag) FOnStartDrag(this, DragObject);
}

void TCustomControl::DoEndDrag(TObject* Target, int X, int Y)
{
    if (FOnEndDrag) FOnEndDrag(this, Target, X, Y);
}

int TCustomControl::WMNCHitTest(int, int)
{
    return HTCLIENT;
}

void TCustomControl::RunPaint(QPainter* Painter, const char* Tag)
{
    TCanvas canvas(Painter, Tag);
    canvas.SetPalette(palette());
    FCanvas = &canvas;
    QPointer<TCustomControl> alive(this);
    GuardEvent([this] { Paint(); });
    if (alive) FCanvas = nullptr;
}

void TCustomControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (FFramePending) {
        painter.drawImage(QPoint(0, 0), FFrame);
        return;
    }
    // Qt goes on with this widget after the paint: a handler that frees it leaves it to the
    // event loop.
    TDeferredFree hold;
    RunPaint(&painter, "Canvas");
}

void TCustomControl::resizeEvent(QResizeEvent*)
{
    if (!FResizing) SizeChanged();
}

void TCustomControl::SizeChanged()
{
    if (size() == FHandledSize) return;
    FHandledSize = size();
    GuardEvent([this] { WMSize(); });
}

void TCustomControl::keyPressEvent(QKeyEvent* Event)
{
    if (Dragging()) {
        // A drag holds the keyboard: Escape calls it off, other keys do nothing.
        if (Event->key() == Qt::Key_Escape) TDragSession::Finish(false, LastMouse);
        Event->accept();
        return;
    }
    const QPointer<TCustomControl> alive(this);
    FireFocusNotes();
    if (!alive) {
        Event->accept();
        return;
    }
    std::uint16_t key = QtKeyToVirtualKey(Event->key());
    const std::uint16_t pressed = key;
    const TShiftState shift = ShiftFrom(Event->modifiers());
    GuardEvent([&] { KeyDown(key, shift); });
    // The character follows even when OnKeyDown cleared the key, as on the platform.
    if (alive) FireKeyPress(Event->text());
    // A key that the control does not use goes on to its window (Escape, Return, ...); one whose
    // handler freed the control must not travel on through it.
    Event->setAccepted(!alive || WantsKey(pressed));
}

void TCustomControl::FireKeyPress(const QString& Text)
{
    const QPointer<TCustomControl> alive(this);
    for (const char32_t code : Text.toUcs4()) {
        if (code == 0x7f) continue; // Delete is a key, not a character
        // The platform's characters are 8 bits wide; any other comes as '?'.
        char key = code < 0x100 ? static_cast<char>(code) : '?';
        GuardEvent([&] { KeyPress(key); });
        if (!alive) return;
    }
}

void TCustomControl::keyReleaseEvent(QKeyEvent* Event)
{
    Event->accept();
    // A held key repeats its press only, as on the platform.
    if (Event->isAutoRepeat() || Dragging()) return;
    const QPointer<TCustomControl> alive(this);
    FireFocusNotes();
    if (!alive) return;
    std::uint16_t key = QtKeyToVirtualKey(Event->key());
    const TShiftState shift = ShiftFrom(Event->modifiers());
    GuardEvent([&] { KeyUp(key, shift); });
}

void TCustomControl::mousePressEvent(QMouseEvent* Event)
{
    // Accepted before any handler runs: Qt must not offer the press to the parent through a
    // control that a handler has freed.
    Event->accept();
    LastMouse = Event->globalPosition().toPoint();
    const QPointer<TCustomControl> alive(this);
    FireFocusNotes();
    if (alive) FirePendingPress();
    if (!alive) return;
    if (Dragging()) {
        // The left button's release drops; any other button calls the drag off.
        if (Event->button() != Qt::LeftButton) TDragSession::Finish(false, LastMouse);
        return;
    }
    const TMouseButton button = ButtonFrom(Event->button());
    const TShiftState shift = ShiftFrom(Event->modifiers(), Event->buttons());
    const QPoint at = Event->position().toPoint();
    if (ContextMenuFollows(Event)) {
        // Qt is not done with this control yet: the press waits for the context-menu event,
        // so that a handler may free the control.
        FPendingPress = {true, button, shift, at};
        QTimer::singleShot(0, this, [this] { FirePendingPress(); });
        return;
    }
    Press(button, shift, at, false);
}

void TCustomControl::mouseDoubleClickEvent(QMouseEvent* Event)
{
    Event->accept();
    LastMouse = Event->globalPosition().toPoint();
    const QPointer<TCustomControl> alive(this);
    FireFocusNotes();
    if (alive) FirePendingPress();
    if (!alive || Dragging()) return;
    Press(ButtonFrom(Event->button()), ShiftFrom(Event->modifiers(), Event->buttons()) | ssDouble,
          Event->position().toPoint(), true);
}

void TCustomControl::wheelEvent(QWheelEvent* Event)
{
    const QPointer<TCustomControl> alive(this);
    FireFocusNotes();
    if (!alive) {
        Event->accept();
        return;
    }
    const int delta = Event->angleDelta().y();
    if (delta == 0) {
        Event->ignore(); // sideways: for a scroll area
        return;
    }
    // Fine-grained wheels add up to whole notches of 120, as a spin box counts them.
    FWheelDelta += delta;
    const int notches = FWheelDelta / 120;
    FWheelDelta -= notches * 120;
    const TShiftState shift = ShiftFrom(Event->modifiers(), Event->buttons());
    const QPoint at = Event->position().toPoint();
    bool used = notches == 0; // the part of a notch waits for the rest
    GuardEvent([&] {
        for (int i = 0; i < std::abs(notches) && alive; ++i) {
            const bool step = notches > 0 ? DoMouseWheelUp(shift, at.x(), at.y())
                                          : DoMouseWheelDown(shift, at.x(), at.y());
            used = used || step;
        }
    });
    // A control that cannot turn leaves the wheel to its window, a scroll area say; one that a
    // handler freed must not pass it on.
    Event->setAccepted(!alive || used);
}

void TCustomControl::Press(TMouseButton Button, TShiftState Shift, QPoint At, bool Double)
{
    const QPointer<TCustomControl> alive(this);
    if (Button == mbLeft) {
        // The release of a single press makes a click; a double click is one of its own.
        FClicked = FClickEvents && !Double;
        if (Double && FClickEvents) {
            GuardEvent([this] { DblClick(); });
            if (!alive) return;
        }
    }
    if (Button == mbRight) FRightPressed = true;
    GuardEvent([&] { MouseDown(Button, Shift, At.x(), At.y()); });
    if (!alive) return;
    if (Button == mbLeft && !Double && FDragMode == dmAutomatic && !TDragSession::Active())
        BeginDrag(false);
}

void TCustomControl::FirePendingPress()
{
    if (!FPendingPress.Pending) return;
    FPendingPress.Pending = false;
    Press(FPendingPress.Button, FPendingPress.Shift, FPendingPress.At, false);
}

void TCustomControl::mouseReleaseEvent(QMouseEvent* Event)
{
    Event->accept();
    LastMouse = Event->globalPosition().toPoint();
    const QPointer<TCustomControl> alive(this);
    FireFocusNotes();
    if (alive) FirePendingPress();
    if (!alive) return;
    const TMouseButton button = ButtonFrom(Event->button());
    if (Dragging()) {
        if (button == mbLeft) TDragSession::Finish(true, LastMouse);
        return;
    }
    const QPoint at = Event->position().toPoint();
    if (button == mbLeft) {
        FDragArmed = false;
        const bool clicked = FClicked && rect().contains(at);
        FClicked = false;
        if (clicked) GuardEvent([this] { Click(); });
        if (!alive) return;
    }
    const bool popup = button == mbRight && FRightPressed;
    if (button == mbRight) FRightPressed = false;
    const TShiftState shift = ShiftFrom(Event->modifiers(), Event->buttons());
    GuardEvent([&] { MouseUp(button, shift, at.x(), at.y()); });
    // The platform shows the popup menu once the right button is up.
    if (alive && popup) GuardEvent([&] { PopupContextMenu(LastMouse); });
}

void TCustomControl::mouseMoveEvent(QMouseEvent* Event)
{
    Event->accept();
    LastMouse = Event->globalPosition().toPoint();
    const QPointer<TCustomControl> alive(this);
    FireFocusNotes();
    if (alive) FirePendingPress();
    if (!alive) return;
    if (Dragging()) {
        TDragSession::MoveTo(LastMouse);
        return;
    }
    if (FDragArmed && (LastMouse - FDragFrom).manhattanLength() >= FDragThreshold) {
        FDragArmed = false;
        TDragSession::Start(this, LastMouse);
        return;
    }
    const QPoint at = Event->position().toPoint();
    const TShiftState shift = ShiftFrom(Event->modifiers(), Event->buttons());
    GuardEvent([&] { MouseMove(shift, at.x(), at.y()); });
}

bool TCustomControl::PopupContextMenu(const QPoint& Global)
{
    // A control without a menu of its own shows its parent's, as the platform does.
    for (QWidget* w = this; w; w = w->parentWidget()) {
        auto* control = qobject_cast<TCustomControl*>(w);
        if (!control || !control->FPopupMenu || !control->FPopupMenu->AutoPopup()) continue;
        TPopupMenu* menu = control->FPopupMenu;
        menu->SetPopupComponent(control);
        menu->Popup(Global.x(), Global.y());
        return true;
    }
    return false;
}

void TCustomControl::FocusChanged(const QFocusEvent* Event)
{
    if (Event->gotFocus()) {
        // A window that is activated again, or a popup that closes, hands the focus back to
        // the control that had it within the form: no change of focus, nothing to fire.
        if (!FEntered) EnterFocus();
        return;
    }
    const Qt::FocusReason reason = Event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    LeaveFocus();
}

void TCustomControl::EnterFocus()
{
    // Focus that moved on while the window was inactive is seen only here and in FocusMoved.
    static QPointer<QApplication> watched;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()); app != watched) {
        watched = app;
        if (app) QObject::connect(app, &QApplication::focusChanged, app, &FocusMoved);
    }
    const auto entered = [](TCustomControl* Control) { return Control->FEntered; };
    for (const QPointer<TCustomControl>& other : EnteredIn(window(), entered))
        if (other && other != this) other->LeaveFocus();
    FEntered = true;
    NoteFocus(this, true);
}

void TCustomControl::LeaveFocus()
{
    if (!FEntered) return;
    FEntered = false;
    NoteFocus(this, false);
}

void TCustomControl::NoteFocus(TCustomControl* Control, bool Entered)
{
    FocusNotes.push_back({Control, Entered});
    if (FocusNotesPosted) return;
    FocusNotesPosted = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        FocusNotesPosted = false;
        FireFocusNotes();
    });
}

void TCustomControl::FireFocusNotes()
{
    while (!FocusNotes.empty()) {
        const TFocusNote note = FocusNotes.front();
        FocusNotes.pop_front();
        if (!note.Control) continue;
        if (note.Entered)
            GuardEvent([&note] { note.Control->DoEnter(); });
        else
            GuardEvent([&note] { note.Control->DoExit(); });
    }
}

void TCustomControl::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
    FireFocusNotes();
}

void TCustomControl::FocusMoved(QWidget*, QWidget* Now)
{
    // The focus went to a widget that is no control of ours, such as a spin edit's box.
    if (!Now) return;
    const auto entered = [](TCustomControl* Control) { return Control->FEntered; };
    for (const QPointer<TCustomControl>& control : EnteredIn(Now->window(), entered))
        if (control && control != Now && !control->isAncestorOf(Now)) control->LeaveFocus();
}

bool TCustomControl::event(QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::ShortcutOverride:
        // A control that wants the arrows gets them before any shortcut of the window.
        if (IsArrowKey(static_cast<QKeyEvent*>(Event)->key()) &&
            (WMGetDlgCode() & DLGC_WANTARROWS)) {
            Event->accept();
            return true;
        }
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // Qt goes on with the control after its focus handler: ours run once it is done, so
        // that they may free the control.
        const QPointer<TCustomControl> alive(this);
        const bool result = QWidget::event(Event);
        if (alive) FocusChanged(static_cast<QFocusEvent*>(Event));
        return result;
    }
    case QEvent::ParentChange:
    case QEvent::Polish:
        // Polished before it is first shown: a control made with its parent had no
        // ParentChange, and its constructor ran before its own hit test existed.
        UpdateMouseTransparency();
        ParentShowHintChanged();
        break;
    case QEvent::ToolTip:
        // The hint shows only while ShowHint is set.
        if (!FShowHint) return true;
        break;
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(Event);
        Event->accept();
        if (menu->reason() == QContextMenuEvent::Mouse) {
            // The right press that waited for this event; the menu shows on the release.
            FirePendingPress();
            return true;
        }
        const QPointer<TCustomControl> alive(this);
        bool shown = false;
        GuardEvent([&] { shown = PopupContextMenu(menu->globalPos()); });
        if (alive && !shown) Event->ignore();
        return true;
    }
    case QEvent::PaletteChange:
        // System colours follow this widget's palette: a new theme gives new colours.
        UpdateBackground();
        update();
        break;
    default:
        break;
    }
    return QWidget::event(Event);
}

void TCustomControl::UpdateMouseTransparency()
{
    setAttribute(Qt::WA_TransparentForMouseEvents, WMNCHitTest(0, 0) == HTTRANSPARENT);
}

void TCustomControl::UpdateBackground()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorToQColor(FColor, palette));
    setPalette(palette);
}

void TCustomControl::SizeHintChanged()
{
    const QSize hint = sizeHint();
    if (hint == FReportedHint) return;
    FReportedHint = hint;
    updateGeometry();
}
