// The car's dashboard of examples/car in QML (Car.qml), every reading an Odometer item on a
// Drum face, played through the same drive as the widget version.
//
//   qorwheel-quick-car-example              the screen, a new reading every 1.3 s
//   qorwheel-quick-car-example --check      drives the screen, exits 0 when every check holds
//   qorwheel-quick-car-example --record F   plays the drive once, frame by frame on a clock of
//                                           its own, and writes it to F as an animated PNG
#include "CarCheck.h"
#include "QuickSceneExample.h"

namespace {

void Play(QObject* dash, std::size_t i)
{
    const Car::Scene& scene = Car::Scenes[i % Car::Scenes.size()];
    dash->setProperty("distance", scene.distance);
    dash->setProperty("trip", scene.trip);
    dash->setProperty("clock", scene.clock);
}

} // namespace

int main(int argc, char* argv[])
{
    const Example::Scenes scenes{Car::Scenes.size(), Car::SceneMs, Car::RollMs, &Play};
    return Example::QuickMain(argc, argv, "qrc:/Car/Car.qml", "QorWheel dashboard", scenes,
                              &Car::RunCheck);
}
