/*
 * Registers the three control classes, then binds the event names OnChange and OnStop to the
 * integer wheel's and the roller's handler setters, so that a stored form can create these
 * controls and attach their handlers by name.
 */
#include <QorWheel/QorWheelForms.h>

#include <QorWheel/FormReader.h>
#include <QorWheel/QorWheel.h>

void RegisterQorWheelClasses()
{
    RegisterComponentClass<TQorWheel>();
    RegisterComponentClass<TQorRoller>();
    RegisterComponentClass<TQorFloatWheel>();
    RegisterEvent<TQorWheel>("OnChange", &TQorWheel::SetOnChange);
    RegisterEvent<TQorWheel>("OnStop", &TQorWheel::SetOnStop);
    RegisterEvent<TQorRoller>("OnChange", &TQorRoller::SetOnChange);
    RegisterEvent<TQorRoller>("OnStop", &TQorRoller::SetOnStop);
}
