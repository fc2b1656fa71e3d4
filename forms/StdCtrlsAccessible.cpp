/*
 * Makes the standard controls usable by assistive tools through one factory, which Qt consults for
 * each class name. Labels read their caption as text and name the control they label. A spin
 * edit's box reports the edit's value and range and reads and edits its line edit's text. A
 * control that hosts a Qt widget hands every query to that widget's own accessible node. The two
 * notify helpers post name and value changes only while accessibility is active.
 */
#include "StdCtrlsAccessible.h"

#include <QorWheel/StdCtrls.h>
#include <QorWheel/SysUtils.h>

#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>
#include <QAccessibleValueInterface>
#include <QFontMetrics>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

// A label: its caption as a name and as text, and the control that it names.
class TLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    // widget() stays the label given here, which Label() relies on.
    explicit TLabelAccessible(TLabel* Label) : QAccessibleWidget(Label, QAccessible::StaticText) {}

    TLabel* Label() const { return static_cast<TLabel*>(widget()); }
    // The caption as it shows, its mnemonic marks left out.
    QString Shown() const { return StripMnemonic(Label()->Caption()); }

    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        // Only the text interface is added; every other kind is answered by QAccessibleWidget.
        if (Type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(Type);
    }

    QString text(QAccessible::Text Text) const override
    {
        if (Text != QAccessible::Name) return QAccessibleWidget::text(Text);
        const QString name = Label()->accessibleName();
        // An accessible name set on the label wins over the caption.
        return name.isEmpty() ? Shown() : name;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation Match) const override
    {
        // The relation is added only when the named control has a focus target with an accessible
        // interface.
        auto relations = QAccessibleWidget::relations(Match);
        // As a Qt label's buddy: the widget that takes the focus for the control is named.
        if (Match & QAccessible::Labelled)
            if (QWidget* target = FocusTarget(Label()->FocusControl()))
                if (QAccessibleInterface* named = QAccessible::queryAccessibleInterface(target))
                    relations.append({named, QAccessible::Labelled});
        return relations;
    }

    // The caption is read, never selected or edited.
    void selection(int, int* StartOffset, int* EndOffset) const override
    {
        *StartOffset = *EndOffset = 0;
    }
    // These stay empty, as the caption can neither be selected nor edited.
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}

    QString text(int StartOffset, int EndOffset) const override
    {
        const QString shown = Shown();
        // An end of -1 or beyond the text means its end, and the start is clamped into 0 through
        // the end. For "Name", text(2, -1) is "me" and text(5, 2) is "".
        if (EndOffset < 0 || EndOffset > shown.size()) EndOffset = static_cast<int>(shown.size());
        StartOffset = std::clamp(StartOffset, 0, EndOffset);
        return shown.mid(StartOffset, EndOffset - StartOffset);
    }
    int characterCount() const override { return static_cast<int>(Shown().size()); }

    QString attributes(int, int* StartOffset, int* EndOffset) const override
    {
        *StartOffset = 0;
        *EndOffset = characterCount();
        return QString();
    }

    // The caption is drawn from the top left, one line per line break.
    QRect characterRect(int Offset) const override
    {
        const QString shown = Shown();
        // An offset outside the caption gives an empty rectangle.
        if (Offset < 0 || Offset >= shown.size()) return QRect();
        const QFontMetrics metrics(Label()->Font()->ToQFont());
        const qsizetype lineStart = shown.lastIndexOf(u'\n', Offset - 1) + 1;
        const int line = static_cast<int>(shown.left(lineStart).count(u'\n'));
        const int x = metrics.horizontalAdvance(shown.mid(lineStart, Offset - lineStart));
        const QRect local(x, line * metrics.lineSpacing(),
                          metrics.horizontalAdvance(shown.at(Offset)), metrics.height());
        // Mapped to global coordinates, which is how offsetAtPoint compares points too.
        return QRect(Label()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& Point) const override
    {
        // Tests each character's rectangle in turn; -1 when the point hits none.
        for (int i = 0; i < characterCount(); ++i)
            if (characterRect(i).contains(Point)) return i;
        return -1;
    }
};

// The text of a line edit that has no accessible interface of its own, as Qt's spin boxes
// read the editor inside them.
class TEditorText : public QAccessibleTextInterface, public QAccessibleEditableTextInterface
{
public:
    // Each subclass names the line edit whose text it reads.
    virtual QLineEdit* Editor() const = 0;

    void selection(int Index, int* StartOffset, int* EndOffset) const override
    {
        *StartOffset = *EndOffset = 0;
        // Only selection 0 exists, and it is empty unless the editor has selected text.
        if (Index != 0 || !Editor()->hasSelectedText()) return;
        *StartOffset = Editor()->selectionStart();
        *EndOffset = *StartOffset + Editor()->selectionLength();
    }
    int selectionCount() const override { return Editor()->hasSelectedText() ? 1 : 0; }
    void addSelection(int StartOffset, int EndOffset) override
    {
        // A line edit holds one selection, so adding a selection replaces it.
        setSelection(0, StartOffset, EndOffset);
    }
    void removeSelection(int Index) override
    {
        if (Index == 0) Editor()->deselect();
    }
    void setSelection(int Index, int StartOffset, int EndOffset) override
    {
        // QLineEdit takes a start and a length, not an end.
        if (Index == 0) Editor()->setSelection(StartOffset, EndOffset - StartOffset);
    }
    int cursorPosition() const override { return Editor()->cursorPosition(); }
    void setCursorPosition(int Position) override { Editor()->setCursorPosition(Position); }
    QString text(int StartOffset, int EndOffset) const override
    {
        const QString text = Editor()->text();
        // Clamped like the label's text: -1 or beyond means the end.
        if (EndOffset < 0 || EndOffset > text.size()) EndOffset = static_cast<int>(text.size());
        StartOffset = std::clamp(StartOffset, 0, EndOffset);
        return text.mid(StartOffset, EndOffset - StartOffset);
    }
    int characterCount() const override { return static_cast<int>(Editor()->text().size()); }
    QString attributes(int, int* StartOffset, int* EndOffset) const override
    {
        *StartOffset = 0;
        *EndOffset = characterCount();
        return QString();
    }
    // Moving the cursor to the start makes the line edit scroll that point into view.
    void scrollToSubstring(int StartIndex, int) override { setCursorPosition(StartIndex); }

    // The editor places its cursor after a character once a point passes the character's
    // middle: that point, found by halving, centres the character's box.
    QRect characterRect(int Offset) const override
    {
        QLineEdit* editor = Editor();
        const QString text = editor->text();
        if (Offset < 0 || Offset >= text.size()) return QRect();
        const int y = editor->height() / 2;
        int low = 0, high = editor->width();
        // low ends at the first x whose cursor position lies past Offset, or at the editor's width
        // if there is none. The box is the character's width centred there, and vertically centred
        // in the editor.
        while (low < high) {
            const int mid = (low + high) / 2;
            if (editor->cursorPositionAt(QPoint(mid, y)) > Offset)
                high = mid;
            else
                low = mid + 1;
        }
        const QFontMetrics metrics(editor->font());
        const int width = metrics.horizontalAdvance(text.at(Offset));
        const QRect local(low - width / 2, y - metrics.height() / 2, width, metrics.height());
        return QRect(editor->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& Point) const override
    {
        QLineEdit* editor = Editor();
        const QPoint local = editor->mapFromGlobal(Point);
        // A point outside the editor gives -1.
        if (!editor->rect().contains(local)) return -1;
        // The position after the last character is capped to the last index; empty text gives -1.
        return std::min(editor->cursorPositionAt(local), characterCount() - 1);
    }

    // Edits as Qt's own line edits take them from assistive tools: the whole text anew.
    void deleteText(int StartOffset, int EndOffset) override
    {
        replaceText(StartOffset, EndOffset, QString());
    }
    void insertText(int Offset, const QString& Text) override { replaceText(Offset, Offset, Text); }
    void replaceText(int StartOffset, int EndOffset, const QString& Text) override
    {
        QString text = Editor()->text();
        // Out-of-range offsets are clamped. The whole text is set anew, so TSpinEdit's textChanged
        // handling runs as it does for typing.
        EndOffset = std::clamp(EndOffset, 0, static_cast<int>(text.size()));
        StartOffset = std::clamp(StartOffset, 0, EndOffset);
        Editor()->setText(text.replace(StartOffset, EndOffset - StartOffset, Text));
    }
};

// The box of a spin edit: the edit's value, range and name, and the text of its editor.
class TSpinEditAccessible : public TAccessibleControl,
                            public QAccessibleValueInterface,
                            public TEditorText
{
public:
    explicit TSpinEditAccessible(QWidget* Box) : TAccessibleControl(Box, QAccessible::SpinBox, {})
    {
    }

    // The factory creates this only for a box whose parent is a TSpinEdit.
    TSpinEdit* Edit() const { return static_cast<TSpinEdit*>(widget()->parentWidget()); }
    QLineEdit* Editor() const override { return static_cast<QLineEdit*>(Edit()->Editor()); }
    // Equal limits mean none: the whole range of the value.
    bool Unlimited() const { return Edit()->MinValue() == Edit()->MaxValue(); }

    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        switch (Type) {
        case QAccessible::ValueInterface:
            return static_cast<QAccessibleValueInterface*>(this);
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface*>(this);
        default:
            return TAccessibleControl::interface_cast(Type);
        }
    }

    using TAccessibleControl::text;
    using TEditorText::text;
    QString text(QAccessible::Text Text) const override
    {
        // The raw text, even when it is no number; currentValue gives MinValue then.
        if (Text == QAccessible::Value) return Edit()->Text();
        return TAccessibleControl::text(Text);
    }

    // Parsed by TSpinEdit::Value, so text that is no number reads as MinValue.
    QVariant currentValue() const override { return Edit()->Value(); }
    QVariant maximumValue() const override
    {
        // Without limits, the whole int range is reported.
        return Unlimited() ? std::numeric_limits<int>::max() : Edit()->MaxValue();
    }
    QVariant minimumValue() const override
    {
        return Unlimited() ? std::numeric_limits<int>::min() : Edit()->MinValue();
    }
    QVariant minimumStepSize() const override { return 1; }
    void setCurrentValue(const QVariant& Value) override
    {
        bool ok = false;
        const double number = Value.toDouble(&ok);
        // A value that is not a number, or is infinite, is ignored.
        if (!ok || !std::isfinite(number)) return;
        const int value =
            static_cast<int>(std::clamp(std::round(number), double(std::numeric_limits<int>::min()),
                                        double(std::numeric_limits<int>::max())));
        // Runs inside GuardEvent like the control's other changes.
        GuardEvent([this, value] { Edit()->SetValue(value); });
    }
};

// A control that shows a Qt widget of its own (a button, a group box, a spin box): to tools it
// is that widget, with its role, name, state, actions and children, instead of a nameless
// filler around it. The widget's own node still answers the events that Qt sends for it.
class TWrapperAccessible : public QAccessibleWidget
{
public:
    explicit TWrapperAccessible(TWidgetControl* Wrapper)
        : QAccessibleWidget(Wrapper, QAccessible::Client)
    {
    }

    // The hosted widget, which the control makes its focus proxy.
    QAccessibleInterface* Shown() const
    {
        // Null before Host has run, and then the control answers as a plain widget.
        QWidget* shown = widget()->focusProxy();
        return shown ? QAccessible::queryAccessibleInterface(shown) : nullptr;
    }

    QAccessible::Role role() const override
    {
        const QAccessibleInterface* shown = Shown();
        return shown ? shown->role() : QAccessibleWidget::role();
    }
    QString text(QAccessible::Text Text) const override
    {
        const QAccessibleInterface* shown = Shown();
        return shown ? shown->text(Text) : QAccessibleWidget::text(Text);
    }
    QAccessible::State state() const override
    {
        const QAccessibleInterface* shown = Shown();
        return shown ? shown->state() : QAccessibleWidget::state();
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation Match) const override
    {
        const QAccessibleInterface* shown = Shown();
        return shown ? shown->relations(Match) : QAccessibleWidget::relations(Match);
    }
    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        QAccessibleInterface* shown = Shown();
        // Interfaces come from the hosted widget too; a spin edit's wrapper thus offers the value
        // interface of its box.
        return shown ? shown->interface_cast(Type) : QAccessibleWidget::interface_cast(Type);
    }

    int childCount() const override
    {
        const QAccessibleInterface* shown = Shown();
        // The children are the hosted widget's children, so the hosted node does not appear a
        // second time below the control.
        return shown ? shown->childCount() : QAccessibleWidget::childCount();
    }
    QAccessibleInterface* child(int Index) const override
    {
        const QAccessibleInterface* shown = Shown();
        return shown ? shown->child(Index) : QAccessibleWidget::child(Index);
    }
    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        const QAccessibleInterface* shown = Shown();
        return shown ? shown->indexOfChild(Child) : QAccessibleWidget::indexOfChild(Child);
    }
};

QAccessibleInterface* Factory(const QString& ClassName, QObject* Object)
{
    // Qt asks for each class from the most derived one up: every wrapper comes here.
    if (ClassName == QLatin1String("TWidgetControl"))
        if (auto* wrapper = qobject_cast<TWidgetControl*>(Object))
            return new TWrapperAccessible(wrapper);
    if (ClassName == QLatin1String("TLabel"))
        if (auto* label = qobject_cast<TLabel*>(Object)) return new TLabelAccessible(label);
    // Only a box inside a TSpinEdit is served; anything else gets null, and Qt builds its own
    // interface.
    if (ClassName == QLatin1String("TSpinEditBox")) {
        auto* box = qobject_cast<QWidget*>(Object);
        if (box && qobject_cast<TSpinEdit*>(box->parentWidget()))
            return new TSpinEditAccessible(box);
    }
    return nullptr;
}

} // namespace

void InstallStdCtrlsAccessibility()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(&Factory); });
}

void AccessibleNameChanged(QWidget* Widget)
{
    // Nothing is sent for a null widget or while no assistive tool is active.
    if (!Widget || !QAccessible::isActive()) return;
    QAccessibleEvent event(Widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void AccessibleValueChanged(QWidget* Widget, int Value)
{
    // Sent only while an assistive tool is active.
    if (!QAccessible::isActive()) return;
    QAccessibleValueChangeEvent event(Widget, Value);
    QAccessible::updateAccessibility(&event);
}
