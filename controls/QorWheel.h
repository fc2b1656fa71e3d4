// The QorWheel unit: rolling-digit controls for Qt widgets.
#pragma once

#include "QorFloatWheel.h"
#include "QorRoller.h"
#include "QorTimingThread.h"
#include "QorTypes.h"
#include "QorWheelControl.h"
