/*
 * Implements the standard controls on Qt widgets. A TWidgetControl hosts one Qt widget that fills
 * it and takes its focus, and it passes font and text colour to that widget through its own font
 * and palette. TGraphicControl subclasses such as TLabel paint themselves instead. Signals from
 * the hosted widgets run the component methods inside GuardEvent. Range checks that depend on
 * other properties wait while the component is reading or loading, and Loaded applies them
 * afterwards.
 */
#include <QorWheel/StdCtrls.h>

#include <QorWheel/Forms.h>
#include <QorWheel/SysUtils.h>

#include "StdCtrlsAccessible.h"

#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>
#include <charconv>
#include <limits>

// ---- TGraphicControl, TWidgetControl -------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner) : TCustomControl(AOwner)
{
}

TWidgetControl::TWidgetControl(TComponent* AOwner) : TCustomControl(AOwner)
{
    // Each control constructor calls this; the factory is installed only the first time.
    InstallStdCtrlsAccessibility();
    // A font change made on the control itself ends inheritance from the parent; after assigning,
    // the form sets ParentFont back.
    Font()->OnChange = [this] {
        SetParentFont(false);
        FontChanged();
    };
    // Applies the starting font, since OnChange only reports later changes.
    FontChanged();
}

TWidgetControl::~TWidgetControl()
{
    // Detached so a late font change cannot reach a control that is being destroyed.
    Font()->OnChange = nullptr;
}

// The hosted widget covers the whole control, and WMSize keeps it so. As focus proxy it is what
// takes the focus, what FocusTargets lists and what the wrapper's accessible node reads.
void TWidgetControl::Host(QWidget* Widget)
{
    FHosted = Widget;
    Widget->setGeometry(rect());
    setFocusProxy(Widget);
}

void TWidgetControl::FontChanged()
{
    // Set on the control, font and text colour reach the hosted widget by inheritance.
    setFont(Font()->ToQFont());
    QPalette palette = this->palette();
    const QColor text = ColorToQColor(Font()->Color());
    // Three roles, so that label text, edit text and button text all take the font colour.
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    setPalette(palette);
    update();
}

void TWidgetControl::WMSize()
{
    // Until Host has run there is no hosted widget to resize.
    if (FHosted) FHosted->setGeometry(rect());
}

// ---- TLabel --------------------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    InstallStdCtrlsAccessibility();
    // Like TWidgetControl's hook, but a label also resizes itself to the new font.
    Font()->OnChange = [this] {
        SetParentFont(false);
        AdjustBounds();
        update();
    };
    SetBounds(0, 0, 65, 17);
}

void TLabel::SetCaption(const QString& Value)
{
    if (Value == FCaption) return;
    FCaption = Value;
    AdjustBounds();
    update();
    // The named control is told as well, because its accessible name can come from this caption.
    AccessibleNameChanged(this);
    AccessibleNameChanged(FocusTarget(FFocusControl));
}

void TLabel::SetFocusControl(QWidget* Value)
{
    if (Value == FFocusControl) return;
    QWidget* before = FFocusControl;
    FFocusControl = Value;
    // The old target loses this label's name and the new one gains it, so both are told.
    AccessibleNameChanged(FocusTarget(before));
    AccessibleNameChanged(FocusTarget(Value));
}

void TLabel::SetAutoSize(bool Value)
{
    if (Value == FAutoSize) return;
    FAutoSize = Value;
    AdjustBounds();
}

void TLabel::Loaded()
{
    TGraphicControl::Loaded();
    AdjustBounds();
}

void TLabel::AdjustBounds()
{
    const TComponentState state = ComponentState();
    // Nothing changes without AutoSize. While reading or loading the step waits, and Loaded runs
    // it once the stored properties are in.
    if (!FAutoSize || state.Contains(csLoading) || state.Contains(csReading)) return;
    const QFontMetrics metrics(Font()->ToQFont());
    const QSize text = metrics.size(Qt::TextShowMnemonic, FCaption);
    // The width comes from the caption, with mnemonic marks handled. The height is a single line's
    // height, whatever line breaks the caption holds.
    SetBounds(Left(), Top(), text.width(), metrics.height());
}

void TLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(Font()->ToQFont());
    painter.setPen(ColorToQColor(Font()->Color(), palette()));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, FCaption);
}

// ---- TButton, TBitBtn ----------------------------------------------------------------------

namespace {

// A focused button answers Return and Enter as it answers Space, as on the platform, without
// becoming a default button of the window.
class TPushButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* Event) override
    {
        const int key = Event->key();
        // Modifiers other than the keypad flag make the key go to QPushButton: keypad Enter
        // counts, but Shift+Return does not.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            Event->accept();
            // click() emits clicked, so the connection in TButton's constructor runs Click.
            click();
            return;
        }
        QPushButton::keyPressEvent(Event);
    }
};

} // namespace

TButton::TButton(TComponent* AOwner) : TWidgetControl(AOwner)
{
    FButton = new TPushButton(this);
    FButton->setAutoDefault(false);
    Host(FButton);
    // The click reaches Click inside GuardEvent.
    connect(FButton, &QPushButton::clicked, this, [this] { GuardEvent([this] { Click(); }); });
    SetBounds(0, 0, 75, 25);
}

QString TButton::Caption() const
{
    return FButton->text();
}

void TButton::SetCaption(const QString& Value)
{
    FButton->setText(Value);
}

void TButton::Click()
{
    TWidgetControl::Click();
}

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner)
{
}

void TBitBtn::SetKind(TBitBtnKind Value)
{
    if (Value == FKind) return;
    FKind = Value;
    // A close button gets a caption with a mnemonic and the style's close icon. Any other kind
    // only loses the icon and keeps its caption.
    if (FKind == bkClose) {
        SetCaption(tr("&Close"));
        Button()->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    } else {
        Button()->setIcon(QIcon());
    }
}

void TBitBtn::Click()
{
    if (FKind != bkClose) {
        TButton::Click();
        return;
    }
    // For a close button the inherited Click never runs; the form holding the button is closed
    // instead.
    if (TForm* form = GetParentForm(this)) form->Close();
}

// ---- TRadioGroup ---------------------------------------------------------------------------

namespace {

// An item takes clicks on its whole line, not only on its circle and text.
class TRadioItem : public QRadioButton
{
public:
    TRadioItem(const QString& Text, QWidget* Parent) : QRadioButton(Text, Parent) {}

protected:
    // Any point inside the item's rectangle counts as a hit on it.
    bool hitButton(const QPoint& Pos) const override { return rect().contains(Pos); }
};

} // namespace

TRadioGroup::TRadioGroup(TComponent* AOwner) : TWidgetControl(AOwner)
{
    // OnClick tells of a new selection only, not of a click on the frame.
    SetClickEvents(false);
    FBox = new QGroupBox(this);
    // The group's ids equal item indexes, as BuildButtons assigns them, so idClicked yields the
    // index.
    FGroup = new QButtonGroup(this);
    Host(FBox);
    connect(FGroup, &QButtonGroup::idClicked, this,
            [this](int Index) { GuardEvent([this, Index] { UserPicked(Index); }); });
    SetBounds(0, 0, 185, 105);
}

QString TRadioGroup::Caption() const
{
    return FBox->title();
}

void TRadioGroup::SetCaption(const QString& Value)
{
    FBox->setTitle(Value);
    ArrangeButtons();
}

void TRadioGroup::SetItemIndex(int Value)
{
    // While reading, the items may still follow.
    const TComponentState state = ComponentState();
    // Outside reading and loading, the value is clamped to -1 through the last index. With 3
    // items, 5 becomes 2 and -7 becomes -1. A stored value is kept as it is until Loaded clamps
    // it.
    if (!state.Contains(csReading) && !state.Contains(csLoading))
        Value = std::clamp(Value, -1, static_cast<int>(FItems.size()) - 1);
    if (Value == FItemIndex) return;
    FItemIndex = Value;
    ShowSelection();
}

void TRadioGroup::SetItems(const QStringList& Value)
{
    if (Value == FItems) return;
    FItems = Value;
    const TComponentState state = ComponentState();
    if (!state.Contains(csReading) && !state.Contains(csLoading))
        FItemIndex = std::min(FItemIndex, static_cast<int>(FItems.size()) - 1);
    BuildButtons();
}

void TRadioGroup::Loaded()
{
    TWidgetControl::Loaded();
    // A stored selection beyond the stored items selects the last one.
    FItemIndex = std::clamp(FItemIndex, -1, static_cast<int>(FItems.size()) - 1);
    // The clamped selection is shown here, because while reading the unchecked value may have been
    // shown.
    ShowSelection();
}

QAbstractButton* TRadioGroup::Button(int Index) const
{
    // Returns null for an index with no button.
    return FGroup->button(Index);
}

void TRadioGroup::FontChanged()
{
    TWidgetControl::FontChanged();
    // The items are laid out again under the new font.
    ArrangeButtons();
}

void TRadioGroup::WMSize()
{
    TWidgetControl::WMSize();
    ArrangeButtons();
}

void TRadioGroup::BuildButtons()
{
    // The old buttons leave the group and are deleted before new ones are made, so ids run 0 to
    // n-1 again.
    for (QAbstractButton* button : FGroup->buttons()) {
        FGroup->removeButton(button);
        delete button;
    }
    for (int i = 0; i < FItems.size(); ++i) {
        auto* button = new TRadioItem(FItems[i], FBox);
        // The filter lets eventFilter take the arrow keys of each item.
        button->installEventFilter(this);
        FGroup->addButton(button, i);
        // Made visible explicitly, since the box may already be shown when items are added.
        button->show();
    }
    ArrangeButtons();
    ShowSelection();
}

void TRadioGroup::ArrangeButtons()
{
    const int count = static_cast<int>(FGroup->buttons().size());
    if (count == 0) return;
    // The items share the room below the caption evenly, one per line.
    const QRect room = FBox->contentsRect().adjusted(6, 0, -2, 0);
    const int line = room.height() / count;
    // The remainder of the division is split above and below. Example: height 80 with 3 items
    // gives lines of 26 and 2 left over, so the items start 1, 27 and 53 pixels down.
    const int top = room.top() + (room.height() - line * count) / 2;
    for (int i = 0; i < count; ++i)
        FGroup->button(i)->setGeometry(room.left(), top + i * line, room.width(), line);
}

void TRadioGroup::ShowSelection()
{
    // Only the selected item is a tab stop, so the focus enters the group there.
    const int focusItem = FItemIndex >= 0 ? FItemIndex : 0;
    // An exclusive group cannot uncheck its checked button, so exclusivity is off while the checks
    // are set. That lets every item be unchecked when FItemIndex is -1.
    FGroup->setExclusive(false);
    for (QAbstractButton* button : FGroup->buttons()) {
        const int index = FGroup->id(button);
        button->setChecked(index == FItemIndex);
        button->setFocusPolicy(index == focusItem ? Qt::StrongFocus : Qt::ClickFocus);
    }
    FGroup->setExclusive(true);
}

void TRadioGroup::UserPicked(int Index)
{
    // A click on the item that is already selected fires no Click.
    if (Index == FItemIndex) return;
    FItemIndex = Index;
    ShowSelection();
    // Click runs only after the new index and checks are in place.
    Click();
}

bool TRadioGroup::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() != QEvent::KeyPress) return TWidgetControl::eventFilter(Watched, Event);
    auto* button = qobject_cast<QAbstractButton*>(Watched);
    const int key = static_cast<QKeyEvent*>(Event)->key();
    int move = 0;
    if (key == Qt::Key_Up || key == Qt::Key_Left) move = -1;
    if (key == Qt::Key_Down || key == Qt::Key_Right) move = 1;
    const int count = static_cast<int>(FItems.size());
    // Other keys, and events of watched objects that are not buttons, go to the normal handling.
    if (!button || move == 0 || count == 0) return TWidgetControl::eventFilter(Watched, Event);
    // The arrow keys move through the items, round the end, and select as they go.
    const int next = (FGroup->id(button) + move + count) % count;
    FGroup->button(next)->setFocus(Qt::TabFocusReason);
    // The selection goes through UserPicked, so Click fires as it would for a mouse pick.
    GuardEvent([this, next] { UserPicked(next); });
    // Consumes the key, so QRadioButton's own arrow handling does not run as well.
    return true;
}

// ---- TSpinEdit -----------------------------------------------------------------------------

// The edit box with its buttons. It keeps no value of its own: the text is the value.
class TSpinEditBox : public QAbstractSpinBox
{
    // Named, so that assistive tools reach the spin edit's own interface.
    Q_OBJECT
public:
    explicit TSpinEditBox(TSpinEdit* Owner) : QAbstractSpinBox(Owner), FOwner(Owner) {}

    // lineEdit() is protected in QAbstractSpinBox; this makes it reachable for TSpinEdit.
    QLineEdit* Editor() const { return lineEdit(); }

    void stepBy(int Steps) override
    {
        // TSpinEdit::Step computes and clamps the new value; the box holds no value of its own.
        GuardEvent([this, Steps] { FOwner->Step(Steps); });
    }

    QValidator::State validate(QString& Input, int&) const override
    {
        // Digits, signs and the decimal separator may be typed; what they make need not be
        // a number.
        const QString separator = QLocale().decimalPoint();
        for (const QChar c : Input)
            if (!c.isDigit() && c != u'-' && c != u'+' && !separator.contains(c))
                return QValidator::Invalid;
        return QValidator::Acceptable;
    }

protected:
    // Both directions are always offered; CheckValue does the limiting.
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

    // Only the arrow keys and the buttons step, by one each.
    void keyPressEvent(QKeyEvent* Event) override
    {
        if (Event->key() == Qt::Key_PageUp || Event->key() == Qt::Key_PageDown) {
            // Ignored page keys pass on to the parent.
            Event->ignore();
            return;
        }
        QAbstractSpinBox::keyPressEvent(Event);
    }
    // The wheel never steps the value; the event passes on to the parent.
    void wheelEvent(QWheelEvent* Event) override { Event->ignore(); }

private:
    TSpinEdit* FOwner;
};

TSpinEdit::TSpinEdit(TComponent* AOwner) : TWidgetControl(AOwner)
{
    InstallStdCtrlsAccessibility();
    FBox = new TSpinEditBox(this);
    Host(FBox);
    // Every change of the editor's text, typed or set in code, goes through TextChanged.
    connect(FBox->Editor(), &QLineEdit::textChanged, this, [this] { TextChanged(); });
    SetBounds(0, 0, 121, 22);
    SetText(QStringLiteral("0"));
}

// The whole text must be an int, with one optional leading '+'. "+42" gives 42. "", "4.5", "12x"
// or a number beyond int range give FMinValue, as do non-Latin-1 characters, which toLatin1 cannot
// keep.
int TSpinEdit::Value() const
{
    const QByteArray text = Text().toLatin1();
    const char* first = text.constData();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (first == last || error != std::errc() || end != last) return FMinValue;
    return value;
}

void TSpinEdit::SetValue(int NewValue)
{
    // The value is clamped, then written as text; the editor's text change then triggers
    // TextChanged.
    SetText(QString::number(CheckValue(NewValue)));
}

QString TSpinEdit::Text() const
{
    return FBox->Editor()->text();
}

void TSpinEdit::SetText(const QString& Value)
{
    FBox->Editor()->setText(Value);
}

QWidget* TSpinEdit::Editor() const
{
    return FBox->Editor();
}

void TSpinEdit::Step(int Delta)
{
    // Adding in long long keeps INT_MAX plus 1 from overflowing before CheckValue clamps it.
    SetValue(CheckValue(static_cast<long long>(Value()) + Delta));
}

int TSpinEdit::CheckValue(long long NewValue) const
{
    // Equal limits mean no limits, so only the int range applies. With limits 0 and 10, 15 becomes
    // 10 and -3 becomes 0.
    if (FMinValue != FMaxValue) {
        if (NewValue < FMinValue)
            NewValue = FMinValue;
        else if (NewValue > FMaxValue)
            NewValue = FMaxValue;
    }
    return static_cast<int>(std::clamp<long long>(NewValue, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

void TSpinEdit::TextChanged()
{
    // Assistive tools hear of every change, even while reading.
    AccessibleValueChanged(FBox, Value());
    // Changes count from the moment the box has its window, never while it is read.
    const TComponentState state = ComponentState();
    if (state.Contains(csLoading) || state.Contains(csReading) ||
        !testAttribute(Qt::WA_WState_Created))
        return;
    GuardEvent([this] { Change(); });
}

void TSpinEdit::Change()
{
    // Nothing is called when no handler has been set.
    if (FOnChange) FOnChange(this);
}

#include "StdCtrls.moc"
