// Read access to a wheel's rollers and digit texts for the wheel tests.
#pragma once

#include <QorWheel/QorWheel.h>

#include <string>
#include <vector>

class TQorWheelProbe
{
public:
    static const std::vector<TQorRoller*>& Rollers(const TQorWheel& Wheel)
    {
        return Wheel.FRollers;
    }
    static const std::string& ShownText(const TQorWheel& Wheel) { return Wheel.FShownText; }
    static const std::string& ValueText(const TQorWheel& Wheel) { return Wheel.FValueText; }
    static int XOffset(const TQorWheel& Wheel) { return Wheel.FXOffset; }
    static std::string Text(const TQorWheel& Wheel, int Number)
    {
        std::string text;
        Wheel.ValueToDigits(Number, text);
        return text;
    }

    // The digits the rollers are heading for, leftmost first.
    static std::string RollerDigits(const TQorWheel& Wheel)
    {
        std::string digits;
        for (const TQorRoller* roller : Wheel.FRollers)
            digits += DigitToChar(roller->Value());
        return digits;
    }
    static int RollersSpinning(const TQorWheel& Wheel)
    {
        int count = 0;
        for (const TQorRoller* roller : Wheel.FRollers)
            count += roller->Spinning() ? 1 : 0;
        return count;
    }
    // Paints every roller now, as a repaint of the window would.
    static void RepaintRollers(TQorWheel& Wheel)
    {
        const std::vector<TQorRoller*> rollers = Wheel.FRollers;
        for (TQorRoller* roller : rollers)
            roller->PaintNow();
    }
};
