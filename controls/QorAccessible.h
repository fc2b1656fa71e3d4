// What assistive tools read of the unit's controls: a spin box with a name, a value and a
// range for each roller and wheel, whose value they hear of once it has settled.
#pragma once

class QWidget;

// Lets Qt build the accessible interfaces of the unit's controls; each control calls it when
// it is made, so that every program that has one gets them.
void InstallQorAccessibility();

// Tells assistive tools the value of Control now that it has settled, unless it is the value
// they last heard of. Costs nothing while no tool listens. A roller whose owner drives it leaves
// the telling to that owner.
void ValueSettled(QWidget* Control);
