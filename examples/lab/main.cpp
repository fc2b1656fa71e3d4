// A lab instrument in a plain Qt window, every reading on a Segment face: a bench supply's
// voltage that swings through zero to negative without moving, its current, and a probe's
// temperature, each unlit segment faint in its display's own colour. examples/lab/Lab.qml is
// the same instrument in QML.
//
//   qorwheel-lab-example              the window, a new reading every 1.3 s
//   qorwheel-lab-example --check      drives the window, exits 0 when every check holds
//   qorwheel-lab-example --record F   plays the readings once and writes them to F as an
//                                     animated PNG
#include <QorWheel/QorOdometer.h>

#include "LabCheck.h"
#include "SceneExample.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>

#include <vector>

namespace {

// A display's lit and unlit segments.
struct Lamp
{
    QColor on, off;
};
const Lamp Green{QColor(0x7c, 0xff, 0x6b), QColor(0x16, 0x2c, 0x18)};
const Lamp Amber{QColor(0xff, 0xb0, 0x20), QColor(0x33, 0x26, 0x0c)};
const Lamp Red{QColor(0xff, 0x4a, 0x3d), QColor(0x38, 0x14, 0x12)};

class Window : public QWidget
{
public:
    Window()
    {
        setWindowTitle(QStringLiteral("QorOdometer lab instrument"));
        setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QPalette dark = palette();
        dark.setColor(QPalette::Window, QColor(0x0b, 0x0d, 0x0c));
        dark.setColor(QPalette::WindowText, QColor(0x9a, 0xa3, 0x9c));
        setPalette(dark);
        setAutoFillBackground(true);
        auto* grid = new QGridLayout(this);
        grid->setHorizontalSpacing(20);
        grid->setVerticalSpacing(10);
        grid->setContentsMargins(20, 16, 20, 16);

        // Room for two integer places, so 12.34 to 3.07 moves nothing; the layout keeps room
        // for the widest reading, the sign included.
        volts = add(grid, QStringLiteral("OUTPUT"), "volts", Green);
        volts->setDecimals(2);
        volts->setReservedDigitCount(2);
        volts->setSuffix(QStringLiteral(" V"));

        amps = add(grid, QStringLiteral("CURRENT"), "amps", Amber);
        amps->setDecimals(3);
        amps->setSuffix(QStringLiteral(" A"));

        celsius = add(grid, QStringLiteral("PROBE"), "celsius", Red);
        celsius->setDecimals(1);
        celsius->setReservedDigitCount(2);
        celsius->setSuffix(QStringLiteral(" °C"));

        grid->setColumnStretch(1, 1);
        for (std::size_t i = 0; i < Lab::Scenes.size(); ++i)
            play(i, false);
        resize(sizeHint());
        setMinimumSize(size());
        play(0, false);
    }

    // Shows scene i; without animation, at once.
    void play(std::size_t i, bool animated = true)
    {
        const Lab::Scene& scene = Lab::Scenes[i % Lab::Scenes.size()];
        for (QorOdometer* reading : all())
            reading->setAnimated(animated);
        volts->setValue(scene.volts);
        amps->setValue(scene.amps);
        celsius->setValue(scene.celsius);
    }

    std::vector<QorOdometer*> all() const { return {volts, amps, celsius}; }
    bool resting() const
    {
        for (QorOdometer* reading : all())
            if (reading->isAnimating()) return false;
        return true;
    }

    QorOdometer* volts;
    QorOdometer* amps;
    QorOdometer* celsius;

private:
    // A caption and a segment display beside it, lit in lamp's colours; name is what the check
    // finds it by.
    QorOdometer* add(QGridLayout* grid, const QString& caption, const char* name, const Lamp& lamp)
    {
        auto* reading = new QorOdometer(this);
        reading->setObjectName(QLatin1String(name));
        reading->setFace(QorOdometer::Segment);
        reading->setDuration(Lab::RollMs);
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(32);
        reading->setFont(font);
        QPalette lit = reading->palette();
        lit.setColor(QPalette::WindowText, lamp.on);
        reading->setPalette(lit);
        reading->setSegmentOffColor(lamp.off);
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(reading, row, 1);
        return reading;
    }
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
