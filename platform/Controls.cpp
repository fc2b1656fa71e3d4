#include <QorWheel/Controls.h>

#include <QorWheel/SysUtils.h>

#include "SystemNames.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cstdlib>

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

} // namespace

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
    UpdateBackground();
}

TCustomControl::~TCustomControl()
{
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

void TCustomControl::SetWidth(int Value)
{
    resize(Value, height());
    SizeChanged();
}

void TCustomControl::SetHeight(int Value)
{
    resize(width(), Value);
    SizeChanged();
}

void TCustomControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    setGeometry(ALeft, ATop, AWidth, AHeight);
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

void TCustomControl::SetParent(QWidget* AParent)
{
    if (AParent != parentWidget()) setParent(AParent);
    // Also when a constructor has parented it already, a visible parent shows it at once.
    if (AParent && FVisible && isHidden()) show();
}

void TCustomControl::PaintNow()
{
    const unsigned before = FPaintCount;
    if (isVisible()) repaint();
    // Hidden or not exposed: draw into scratch memory, so that the frame still counts.
    if (FPaintCount == before && width() > 0 && height() > 0) {
        QImage scratch(size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&scratch);
        RunPaint(painter, "Canvas");
    }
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
    emit focusEntered();
    if (FOnEnter) FOnEnter(this);
}

void TCustomControl::DoExit()
{
    emit focusExited();
    if (FOnExit) FOnExit(this);
}

int TCustomControl::WMNCHitTest(int, int)
{
    return HTCLIENT;
}

void TCustomControl::RunPaint(QPainter& Painter, const char* Tag)
{
    TCanvas canvas(&Painter, Tag);
    canvas.SetPalette(palette());
    FCanvas = &canvas;
    ++FPaintCount;
    GuardEvent([this] { Paint(); });
    FCanvas = nullptr;
}

void TCustomControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    RunPaint(painter, "Canvas");
}

void TCustomControl::resizeEvent(QResizeEvent*)
{
    SizeChanged();
}

void TCustomControl::SizeChanged()
{
    if (size() == FHandledSize) return;
    FHandledSize = size();
    GuardEvent([this] { WMSize(); });
}

void TCustomControl::keyPressEvent(QKeyEvent* Event)
{
    std::uint16_t key = QtKeyToVirtualKey(Event->key());
    const std::uint16_t pressed = key;
    const TShiftState shift = ShiftFrom(Event->modifiers());
    GuardEvent([&] { KeyDown(key, shift); });
    // A key that the control does not use goes on to its window: Escape, Return, ...
    Event->setAccepted(WantsKey(pressed));
}

void TCustomControl::mousePressEvent(QMouseEvent* Event)
{
    TMouseButton button = mbLeft;
    if (Event->button() == Qt::RightButton)
        button = mbRight;
    else if (Event->button() == Qt::MiddleButton)
        button = mbMiddle;
    const TShiftState shift = ShiftFrom(Event->modifiers(), Event->buttons());
    const QPoint at = Event->position().toPoint();
    GuardEvent([&] { MouseDown(button, shift, at.x(), at.y()); });
    Event->accept();
}

void TCustomControl::wheelEvent(QWheelEvent* Event)
{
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
        for (int i = 0; i < std::abs(notches); ++i) {
            const bool step = notches > 0 ? DoMouseWheelUp(shift, at.x(), at.y())
                                          : DoMouseWheelDown(shift, at.x(), at.y());
            used = used || step;
        }
    });
    // A control that cannot turn leaves the wheel to its window, a scroll area say.
    Event->setAccepted(used);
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
    case QEvent::Polish:
        // Polished before it is first shown: a control made with its parent had no
        // ParentChange, and its constructor ran before its own hit test existed.
        UpdateMouseTransparency();
        break;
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
