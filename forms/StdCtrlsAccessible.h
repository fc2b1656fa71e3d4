// What assistive tools read of the standard controls: a label's caption and the control that
// it names, a spin edit's value and range.
#pragma once

#include <QorWheel/Accessibility.h>

class QWidget;

// Lets Qt build the accessible interfaces of the labels, the spin edits and the controls that
// show a Qt widget of their own; each calls it when it is made.
void InstallStdCtrlsAccessibility();

// Tell assistive tools, when any listens, that Widget (which may be nullptr) has a new name, or
// a new value.
void AccessibleNameChanged(QWidget* Widget);
void AccessibleValueChanged(QWidget* Widget, int Value);
