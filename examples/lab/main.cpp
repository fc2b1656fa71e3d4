// A lab instrument in a plain Qt window, every reading on a Segment face: a bench supply's
// voltage that swings through zero to negative, its current, and a probe's temperature, each
// unlit segment faint in its display's own colour. examples/lab/Lab.qml is the same instrument
// in QML.
//
//   qorwheel-lab-example              the window, a new reading every 1.3 s
//   qorwheel-lab-example --check      drives the window, exits 0 when every check holds
//   qorwheel-lab-example --record F   plays the readings once and writes them to F as an
//                                     animated PNG
#include <QorWheel/QorOdometer.h>

#include "LabCheck.h"
#include "SceneExample.h"

#include <QApplication>

namespace {

class Window : public Example::ReadingsPanel
{
public:
    Window()
        : ReadingsPanel(QStringLiteral("QorOdometer lab instrument"), QColor(0x0b, 0x0d, 0x0c),
                        QColor(0x9a, 0xa3, 0x9c))
    {
        // Room for two integer places, so 12.34 to 3.07 moves nothing; the layout keeps room
        // for the widest reading, the sign included.
        volts = add(QStringLiteral("OUTPUT"), "volts", QorOdometer::Segment,
                    QColor(0x7c, 0xff, 0x6b), Lab::RollMs);
        volts->setSegmentOffColor(QColor(0x16, 0x2c, 0x18));
        volts->setDecimals(2);
        volts->setReservedDigitCount(2);
        volts->setSuffix(QStringLiteral(" V"));

        amps = add(QStringLiteral("CURRENT"), "amps", QorOdometer::Segment,
                   QColor(0xff, 0xb0, 0x20), Lab::RollMs);
        amps->setSegmentOffColor(QColor(0x33, 0x26, 0x0c));
        amps->setDecimals(3);
        amps->setSuffix(QStringLiteral(" A"));

        celsius = add(QStringLiteral("PROBE"), "celsius", QorOdometer::Segment,
                      QColor(0xff, 0x4a, 0x3d), Lab::RollMs);
        celsius->setSegmentOffColor(QColor(0x38, 0x14, 0x12));
        celsius->setDecimals(1);
        celsius->setReservedDigitCount(2);
        celsius->setSuffix(QStringLiteral(" °C"));

        fit(Lab::Scenes.size());
    }

    // Shows scene i; without animation, at once.
    void play(std::size_t i, bool animated = true) override
    {
        const Lab::Scene& scene = Lab::Scenes[i % Lab::Scenes.size()];
        setAnimated(animated);
        volts->setValue(scene.volts);
        amps->setValue(scene.amps);
        celsius->setValue(scene.celsius);
    }

private:
    QorOdometer* volts;
    QorOdometer* amps;
    QorOdometer* celsius;
};

int RunCheck(QApplication& app, Window& window)
{
    Example::FailAfterDeadline(app);
    return Lab::RunCheck(Example::WidgetScreen(window));
}

} // namespace

int main(int argc, char* argv[])
{
    return Example::Main<Window>(argc, argv, Lab::Scenes.size(), Lab::SceneMs, &RunCheck);
}
