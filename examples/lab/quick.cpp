// The lab instrument of examples/lab in QML (Lab.qml), every reading an Odometer item on a
// Segment face, played through the same readings as the widget version.
//
//   qorwheel-quick-lab-example              the screen, a new reading every 1.3 s
//   qorwheel-quick-lab-example --check      drives the screen, exits 0 when every check holds
//   qorwheel-quick-lab-example --record F   plays the readings once, frame by frame on a clock
//                                           of its own, and writes them to F as an animated PNG
#include "LabCheck.h"
#include "QuickSceneExample.h"

namespace {

void Play(QObject* bench, std::size_t i)
{
    const Lab::Scene& scene = Lab::Scenes[i % Lab::Scenes.size()];
    bench->setProperty("volts", scene.volts);
    bench->setProperty("amps", scene.amps);
    bench->setProperty("celsius", scene.celsius);
}

} // namespace

int main(int argc, char* argv[])
{
    const Example::Scenes scenes{Lab::Scenes.size(), Lab::SceneMs, Lab::RollMs, &Play};
    return Example::QuickMain(argc, argv, "qrc:/Lab/Lab.qml", "QorWheel lab instrument", scenes,
                              &Lab::RunCheck);
}
