/*
 * Registers the three wheel component classes with the form reader, so stored forms can create
 * them. It also binds each stored event name to its setter on TQorWheel and TQorRoller.
 */
#include <QorWheel/QorWheelForms.h>

#include <QorWheel/FormReader.h>
#include <QorWheel/QorWheel.h>

void RegisterQorWheelClasses()
{
    RegisterComponentClass<TQorWheel>();
    RegisterComponentClass<TQorRoller>();
    RegisterComponentClass<TQorFloatWheel>();
    // The events of their own; the layer's (OnMouseDown, OnKeyDown, OnClick, ...) are every
    // control's already.
    RegisterEvent<TQorWheel>("OnStop", &TQorWheel::SetOnStop);
    RegisterEvent<TQorWheel>("OnChange", &TQorWheel::SetOnChange);
    RegisterEvent<TQorWheel>("OnChangeColor", &TQorWheel::SetOnChangeColor);
    RegisterEvent<TQorWheel>("OnChangeFont", &TQorWheel::SetOnChangeFont);
    // TQorRoller gets only two of the four wheel events, and TQorFloatWheel gets none of its own
    // here.
    RegisterEvent<TQorRoller>("OnStop", &TQorRoller::SetOnStop);
    RegisterEvent<TQorRoller>("OnChange", &TQorRoller::SetOnChange);
}
