// The unit's controls in stored form descriptions: part of the forms library, so that the
// widget library itself never needs the form reader.
#pragma once

#include <QorWheel/QorWheelFormsExport.h>

/// Makes TQorRoller, TQorWheel and TQorFloatWheel, and their events, known to the form reader,
/// so that a description can name them. Safe to call again.
QORWHEELFORMS_EXPORT void RegisterQorWheelClasses();
