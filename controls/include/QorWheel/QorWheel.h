// The QorWheel unit: rolling-digit controls for Qt widgets.
#pragma once

#include <QorWheel/QorFloatWheel.h>
#include <QorWheel/QorRoller.h>
#include <QorWheel/QorTimingThread.h>
#include <QorWheel/QorTypes.h>
#include <QorWheel/QorWheelControl.h>
