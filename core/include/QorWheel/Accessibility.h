// What assistive tools read of the layer's controls: a base for their accessible interfaces,
// which names a control by its label as Qt names a label's buddy.
#pragma once

#include <QorWheel/QorWheelExport.h>

#include <QAccessibleWidget>
#include <QList>
#include <QPair>
#include <QString>

class QORWHEEL_EXPORT TAccessibleControl : public QAccessibleWidget
{
public:
    // Kind names the control when neither an accessible name nor a label does; it may be empty.
    TAccessibleControl(QWidget* Control, QAccessible::Role Role, const QString& Kind);

    QString text(QAccessible::Text Text) const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation Match = QAccessible::AllRelations) const override;

protected:
    // The labels that name the control: siblings whose interfaces say that they label it, or
    // label a widget that hands its focus on to it.
    QList<QAccessibleInterface*> Labels() const;

private:
    QString FKind;
};

// The widget that takes the focus for Control: the end of its chain of focus proxies.
QORWHEEL_EXPORT QWidget* FocusTarget(QWidget* Control);

// A caption as it is read aloud: the ampersand that marks a mnemonic removed, "&&" read as "&".
QORWHEEL_EXPORT QString StripMnemonic(const QString& Caption);
