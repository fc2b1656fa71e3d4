/*
 * Bridges Qt widget events to a component-style control with handler fields, and paints each
 * control into an offscreen frame that is shown later. Key and mouse events become virtual key
 * codes and shift-state sets, and every handler runs through GuardEvent. PaintNow draws into
 * FFrame and shows it at once. While a TPaintBatch is open, it instead queues the control in
 * BatchFrames. When the outermost batch closes, PresentFrames shows each queued frame, with one
 * repaint per window. During that repaint, FFramePending makes paintEvent copy the stored frame
 * instead of calling Paint again.
 */
#include <QorWheel/Controls.h>

#include <QorWheel/SysUtils.h>

#include "SystemNames.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// Digits and letters are returned unchanged, since Qt's codes for them are their ASCII values. Any
// key not listed, such as Qt::Key_Shift, gives 0.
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

// Buttons defaults to empty so key events carry only modifiers, while a mouse press adds the
// buttons still held.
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

// The open paint batches and the controls whose frames wait for them. UI thread only.
int BatchDepth = 0;
// An entry turns null if its control is deleted before the batch closes, and PresentFrames skips
// it.
std::vector<QPointer<TCustomControl>> BatchFrames;

} // namespace

// ---- TPaintBatch ---------------------------------------------------------------------------

TPaintBatch::TPaintBatch()
{
    ++BatchDepth;
}

TPaintBatch::~TPaintBatch()
{
    // Batches nest, and only the outermost one presents: two nested batches take the depth 1, 2,
    // 1, 0 and present once.
    if (--BatchDepth == 0) TCustomControl::PresentFrames();
}

// ---- TCustomControl ------------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner)
    : QWidget(nullptr), TComponent(AOwner), FFont(std::make_unique<TFont>())
{
    // A font change stops the control from following its parent's font and asks for a repaint. The
    // capture of this is dropped in the destructor.
    FFont->OnChange = [this] {
        FParentFont = false;
        update();
    };
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    UpdateBackground();
}

TCustomControl::~TCustomControl()
{
    // csDestroying is set before the owned components go, so they can see the control is being
    // destroyed.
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
// a handler that frees the control there returns into our code only.
void TCustomControl::SetWidth(int Value)
{
    // FResizing stops resizeEvent from reporting the change itself. SizeChanged then runs after
    // resize has returned, and WMSize runs once per new size.
    FResizing = true;
    resize(Value, height());
    FResizing = false;
    SizeChanged();
}

void TCustomControl::SetHeight(int Value)
{
    FResizing = true;
    resize(width(), Value);
    FResizing = false;
    SizeChanged();
}

void TCustomControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    FResizing = true;
    setGeometry(ALeft, ATop, AWidth, AHeight);
    FResizing = false;
    SizeChanged();
}

void TCustomControl::SetColor(TColor Value)
{
    // Any call stops the control from following the parent's colour, even one that passes the
    // current colour.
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

void TCustomControl::SetCtl3D(bool Value)
{
    FParentCtl3D = false;
    FCtl3D = Value;
}

void TCustomControl::SetVisible(bool Value)
{
    FVisible = Value;
    // Without a parent the value is only stored, and SetParent shows the control later if FVisible
    // is set.
    if (parentWidget()) setVisible(Value);
}

void TCustomControl::SetTabStop(bool Value)
{
    if (Value == FTabStop) return;
    FTabStop = Value;
    // Tab moves the focus here; a click does so only through MouseDown.
    setFocusPolicy(Value ? Qt::TabFocus : Qt::NoFocus);
}

void TCustomControl::SetParent(QWidget* AParent)
{
    if (AParent == parentWidget()) return;
    setParent(AParent);
    if (AParent && FVisible) show();
}

void TCustomControl::PaintNow()
{
    // The frame is sized in device pixels, rounded up: a control 101 wide at ratio 1.5 gets
    // ceil(151.5) = 152 pixels.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(width() * ratio)),
                       static_cast<int>(std::ceil(height() * ratio)));
    if (FFrame.size() != pixels || FFrame.devicePixelRatio() != ratio) {
        // The painter is released before the image it paints on is replaced.
        FFramePainter.reset();
        // An empty size gives a null image and no painter, so RunPaint receives a null painter.
        FFrame = pixels.isEmpty() ? QImage() : QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        FFrame.setDevicePixelRatio(ratio);
        if (!FFrame.isNull()) FFramePainter = std::make_unique<QPainter>(&FFrame);
    }
    // An empty control has nothing to paint on, but its frame counts all the same. A handler
    // may free the control during the paint: from then on nothing here touches it.
    QPointer<TCustomControl> alive(this);
    RunPaint(FFramePainter.get(), "Canvas");
    if (!alive || !isVisible()) return;
    // Outside a batch the frame is shown at once. Inside one, FFrameQueued keeps a control that
    // paints several times to a single queue entry.
    if (BatchDepth == 0) {
        PresentFrame();
    } else if (!FFrameQueued) {
        FFrameQueued = true;
        BatchFrames.emplace_back(this);
    }
}

void TCustomControl::PresentFrame()
{
    // While this is set, paintEvent copies FFrame instead of running Paint.
    FFramePending = true;
    repaint();
    FFramePending = false;
}

void TCustomControl::PresentFrames()
{
    std::vector<QPointer<TCustomControl>> frames;
    // Swapping the list out means controls queued while these are shown go into a fresh list, not
    // the one being walked.
    frames.swap(BatchFrames);
    const auto done = qScopeGuard([&frames] {
        // The list goes back with its room, for the next batch.
        frames.clear();
        // The emptied storage is handed back only if no new list was started meanwhile.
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
        // For controls A, B and C in one window, A and B are marked with update() and C alone is
        // repainted, so one repaint paints and flushes all three.
        if (it == windows.end()) {
            windows.emplace_back(window, control);
        } else {
            it->second->update();
            it->second = control;
        }
    }
    for (const auto& [window, last] : windows)
        if (last) last->repaint();
    // The flag is cleared on every control still alive, including those only marked with update().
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
    if (FOnEnter) FOnEnter(this);
}

void TCustomControl::DoExit()
{
    if (FOnExit) FOnExit(this);
}

int TCustomControl::WMNCHitTest(int, int)
{
    // By default the whole control takes the mouse. UpdateMouseTransparency asks this at (0, 0).
    return HTCLIENT;
}

void TCustomControl::RunPaint(QPainter* Painter, const char* Tag)
{
    TCanvas canvas(Painter, Tag);
    FCanvas = &canvas;
    QPointer<TCustomControl> alive(this);
    // FCanvas points at the local canvas only while Paint runs. It is left alone if Paint freed
    // the control.
    GuardEvent([this] { Paint(); });
    if (alive) FCanvas = nullptr;
}

void TCustomControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Inside PresentFrame or PresentFrames the stored frame is drawn as is. Any other paint event
    // runs Paint directly on the widget.
    if (FFramePending) {
        painter.drawImage(QPoint(0, 0), FFrame);
        return;
    }
    FInPaintEvent = true;
    RunPaint(&painter, "Canvas");
    FInPaintEvent = false;
}

void TCustomControl::resizeEvent(QResizeEvent*)
{
    // Size changes that Qt makes itself, such as from a layout or the window, are reported here.
    // Changes from the writers are reported after resize returns.
    if (!FResizing) SizeChanged();
}

void TCustomControl::SizeChanged()
{
    // A resize to the size already handled does not run WMSize again.
    if (size() == FHandledSize) return;
    FHandledSize = size();
    GuardEvent([this] { WMSize(); });
}

void TCustomControl::keyPressEvent(QKeyEvent* Event)
{
    std::uint16_t key = QtKeyToVirtualKey(Event->key());
    const TShiftState shift = ShiftFrom(Event->modifiers());
    GuardEvent([&] { KeyDown(key, shift); });
    // The key is accepted even when it maps to 0 or no handler exists, so it never passes to the
    // parent widget.
    Event->accept();
}

void TCustomControl::mousePressEvent(QMouseEvent* Event)
{
    // Any button other than right and middle is reported as left.
    TMouseButton button = mbLeft;
    if (Event->button() == Qt::RightButton)
        button = mbRight;
    else if (Event->button() == Qt::MiddleButton)
        button = mbMiddle;
    const TShiftState shift = ShiftFrom(Event->modifiers(), Event->buttons());
    // The position is rounded to a whole point in control coordinates.
    const QPoint at = Event->position().toPoint();
    GuardEvent([&] { MouseDown(button, shift, at.x(), at.y()); });
    Event->accept();
}

void TCustomControl::focusInEvent(QFocusEvent*)
{
    GuardEvent([this] { DoEnter(); });
}

void TCustomControl::focusOutEvent(QFocusEvent*)
{
    GuardEvent([this] { DoExit(); });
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
    case QEvent::ParentChange:
        // The hit-test answer may depend on the parent, so transparency is worked out again on
        // each parent change.
        UpdateMouseTransparency();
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
    // The Window role is what autoFillBackground, set in the constructor, paints behind the
    // control.
    palette.setColor(QPalette::Window, ColorToQColor(FColor));
    setPalette(palette);
}
