// The roll state of a roller, which the tests read through the roller's friend.
#pragma once

#include <QorWheel/QorRoller.h>

#include <QImage>

class TQorRollerProbe
{
public:
    static int Offset(const TQorRoller& R) { return R.FOffset; }
    static char ShownChar(const TQorRoller& R) { return R.FShownChar; }
    static char TargetChar(const TQorRoller& R) { return R.FTargetChar; }
    static int ShownValue(const TQorRoller& R) { return R.FShownValue; }
    static bool Forward(const TQorRoller& R) { return R.FForward; }
    static const TBitmap& Buffer(const TQorRoller& R) { return *R.FBuffer; }
    static const QImage& Image(const TQorRoller& R) { return R.FBuffer->Image(); }
};
