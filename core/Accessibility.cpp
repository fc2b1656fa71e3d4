#include <QorWheel/Accessibility.h>

#include <QWidget>

namespace {

// The control and each ancestor that hands its focus on to it: a name or a label given to any
// of them names the control.
QList<QWidget*> NamedAs(QWidget* Control)
{
    QList<QWidget*> widgets{Control};
    for (QWidget* w = Control->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        if (FocusTarget(w) != Control) break;
        widgets.append(w);
    }
    return widgets;
}

} // namespace

QWidget* FocusTarget(QWidget* Control)
{
    // Qt refuses a proxy that would close a loop, so the chain ends.
    while (Control && Control->focusProxy())
        Control = Control->focusProxy();
    return Control;
}

QString StripMnemonic(const QString& Caption)
{
    QString text;
    text.reserve(Caption.size());
    for (qsizetype i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == u'&' && i + 1 < Caption.size()) ++i;
        text.append(Caption[i]);
    }
    return text;
}

TAccessibleControl::TAccessibleControl(QWidget* Control, QAccessible::Role Role,
                                       const QString& Kind)
    : QAccessibleWidget(Control, Role), FKind(Kind)
{
}

QString TAccessibleControl::text(QAccessible::Text Text) const
{
    if (Text != QAccessible::Name) return QAccessibleWidget::text(Text);
    for (const QWidget* w : NamedAs(widget()))
        if (!w->accessibleName().isEmpty()) return w->accessibleName();
    for (const QAccessibleInterface* label : Labels()) {
        const QString name = label->text(QAccessible::Name);
        if (!name.isEmpty()) return name;
    }
    // A window's title, or the title of the group box that holds the control.
    const QString name = QAccessibleWidget::text(QAccessible::Name);
    return name.isEmpty() ? FKind : name;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
TAccessibleControl::relations(QAccessible::Relation Match) const
{
    auto relations = QAccessibleWidget::relations(Match);
    if (!(Match & QAccessible::Label)) return relations;
    for (QAccessibleInterface* label : Labels()) {
        const QPair<QAccessibleInterface*, QAccessible::Relation> relation{label,
                                                                           QAccessible::Label};
        if (!relations.contains(relation)) relations.append(relation);
    }
    return relations;
}

QList<QAccessibleInterface*> TAccessibleControl::Labels() const
{
    QWidget* control = widget();
    QList<QAccessibleInterface*> labels;
    for (QWidget* named : NamedAs(control)) {
        QWidget* parent = named->parentWidget();
        if (!parent) continue;
        // As Qt looks for a label's buddy: among the siblings, which labels say whom they name.
        for (QObject* child : parent->children()) {
            auto* sibling = qobject_cast<QWidget*>(child);
            if (!sibling || sibling == named || sibling->isWindow()) continue;
            QAccessibleInterface* candidate = QAccessible::queryAccessibleInterface(sibling);
            if (!candidate || labels.contains(candidate)) continue;
            for (const auto& [other, relation] : candidate->relations(QAccessible::Labelled)) {
                if (other && (other->object() == control || other->object() == named)) {
                    labels.append(candidate);
                    break;
                }
            }
        }
    }
    return labels;
}
