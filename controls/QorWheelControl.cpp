#include "QorWheelControl.h"

#include "QorTimingThread.h"

TQorWheel::TQorWheel(TComponent* AOwner) : TCustomControl(AOwner)
{
    if (!ComponentState().Contains(csDesigning)) TQorTimingThread::Register(this);
}

TQorWheel::~TQorWheel()
{
    if (!ComponentState().Contains(csDesigning)) TQorTimingThread::Unregister(this);
}
