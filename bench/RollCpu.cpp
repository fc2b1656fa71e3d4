// The C++ half of the Python bindings' benchmark (python_bench.py): an odometer made in C++
// rolls without a pause for the given seconds, on Qt's own animation timer, and the process's
// CPU time per frame is printed. The Python half runs the same loop on a bound odometer.
#include <QorWheel/QorOdometer.h>

#include <QApplication>
#include <QTimer>
#include <QVariantAnimation>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    QorOdometer odometer;
    odometer.setDecimals(2);
    odometer.setDuration(400);
    odometer.resize(240, 48);
    odometer.show();
    // The roll never stops: a new value whenever one ends.
    int frames = 0;
    double value = 0;
    QObject::connect(&odometer, &QorOdometer::animatingChanged, [&](bool animating) {
        if (!animating) odometer.setValue(value += 1234.56);
    });
    // A frame is a tick of Qt's animation timer, which repaints the rolling odometer.
    QVariantAnimation ticks;
    ticks.setStartValue(0.0);
    ticks.setEndValue(1.0);
    ticks.setDuration(1000);
    ticks.setLoopCount(-1);
    QObject::connect(&ticks, &QVariantAnimation::valueChanged, [&] { ++frames; });
    ticks.start();
    QTimer::singleShot(200, [&] {
        frames = 0;
        const std::clock_t start = std::clock();
        odometer.setValue(value += 1234.56);
        QTimer::singleShot(int(seconds * 1000), [&, start] {
            const double cpu = double(std::clock() - start) / CLOCKS_PER_SEC;
            std::printf("%d %.6f\n", frames, cpu);
            app.quit();
        });
    });
    return app.exec();
}
