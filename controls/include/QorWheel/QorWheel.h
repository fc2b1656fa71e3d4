// The QorWheel unit: rolling-digit controls for Qt widgets, the classic ones and the odometer.
#pragma once

#include <QorWheel/QorFloatWheel.h>
#include <QorWheel/QorOdometer.h>
#include <QorWheel/QorOdometerGroup.h>
#include <QorWheel/QorRoller.h>
#include <QorWheel/QorTimingThread.h>
#include <QorWheel/QorTypes.h>
#include <QorWheel/QorWheelControl.h>
