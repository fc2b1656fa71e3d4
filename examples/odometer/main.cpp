// Rolling numbers in a plain Qt window: a visitor counter that counts through every number, a
// price, a temperature that turns negative, and the three directions a digit can roll.
//
//   qorwheel-odometer-example              the window, its numbers changing every 1.4 s
//   qorwheel-odometer-example --check      drives the window, exits 0 when every check holds
//   qorwheel-odometer-example --record F   plays the changes once and writes them to F as an
//                                          animated PNG
#include <QorWheel/QorOdometer.h>

#include "SceneExample.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The values that the window steps through, one column per odometer.
struct Scene
{
    double visitors, price, temperature, dial;
};
const std::array<Scene, 5> Scenes = {{
    {1280, 19.99, 3.5, 205},
    {1337, 24.50, -2.5, 283},
    {1402, 9.95, -12.5, 219},
    {9998, 124.00, 4.0, 907},
    {10012, 19.99, 3.5, 205},
}};
constexpr int SceneMs = 1400;

class Window : public QWidget
{
public:
    Window()
    {
        setWindowTitle(QStringLiteral("QorOdometer"));
        setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        auto* grid = new QGridLayout(this);
        grid->setHorizontalSpacing(24);
        const auto add = [&](const QString& caption) {
            auto* odometer = new QorOdometer(this);
            QFont font = odometer->font();
            font.setPointSize(20);
            odometer->setFont(font);
            const int row = grid->rowCount();
            grid->addWidget(new QLabel(caption, this), row, 0);
            grid->addWidget(odometer, row, 1);
            return odometer;
        };

        visitors = add(QStringLiteral("Visitors (counting)"));
        visitors->setCounting(true);
        visitors->setGroupSeparatorShown(true);
        visitors->setDuration(1000);

        price = add(QStringLiteral("Price"));
        price->setPrefix(QStringLiteral("$"));
        price->setDecimals(2);
        price->setFractionColor(QColor(0x88, 0x88, 0x88));

        temperature = add(QStringLiteral("Temperature"));
        temperature->setDecimals(1);
        temperature->setSuffix(QStringLiteral(" °C"));
        temperature->setEasingCurve(QEasingCurve::OutBack);

        const std::array<std::pair<QorOdometer::Direction, const char*>, 3> directions = {{
            {QorOdometer::Up, "Up"},
            {QorOdometer::Down, "Down"},
            {QorOdometer::Shortest, "Shortest"},
        }};
        for (const auto& [direction, name] : directions) {
            QorOdometer* dial = add(QString::fromLatin1(name));
            dial->setDirection(direction);
            dial->setDigitCount(3);
            dials.push_back(dial);
        }
        grid->setColumnStretch(1, 1);
        // Room for the widest scene, so that the window keeps its size as the numbers change.
        play(3, false);
        play(4, false);
        resize(sizeHint() + QSize(24, 0));
        setMinimumSize(size());
        play(0, false);
    }

    // Shows scene i; without animation, at once.
    void play(std::size_t i, bool animated = true)
    {
        const Scene& scene = Scenes[i % Scenes.size()];
        for (QorOdometer* odometer : all())
            odometer->setAnimated(animated);
        visitors->setValue(scene.visitors);
        price->setValue(scene.price);
        temperature->setValue(scene.temperature);
        for (QorOdometer* dial : dials)
            dial->setValue(scene.dial);
    }

    std::vector<QorOdometer*> all() const
    {
        std::vector<QorOdometer*> odometers{visitors, price, temperature};
        odometers.insert(odometers.end(), dials.begin(), dials.end());
        return odometers;
    }
    bool resting() const
    {
        for (QorOdometer* odometer : all())
            if (odometer->isAnimating()) return false;
        return true;
    }

    QorOdometer* visitors;
    QorOdometer* price;
    QorOdometer* temperature;
    std::vector<QorOdometer*> dials;
};

using Example::Check;

// Whether the widget's pixels hold anything darker than its background.
bool Inked(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100) return true;
    return false;
}

int RunCheck(QApplication& app, Window& window)
{
    QTimer::singleShot(20000, &app, [] {
        std::printf("FAILED: timed out\n");
        std::exit(1);
    });
    Check(window.price->text() == QStringLiteral("$19.99"), "the price with its currency");
    Check(window.dials[0]->text() == QStringLiteral("205"), "three digits");
    bool drawn = true;
    for (QorOdometer* odometer : window.all())
        drawn = drawn && odometer->width() >= odometer->sizeHint().width() && Inked(odometer);
    Check(drawn, "every odometer is laid out and drawn");

    QSignalSpy rolling(window.temperature, &QorOdometer::animatingChanged);
    QSignalSpy text(window.temperature, &QorOdometer::textChanged);
    window.play(1);
    Check(window.temperature->text() == QStringLiteral("-2.5 °C"), "a negative value");
    Check(text.count() == 1 && rolling.count() == 1 && window.temperature->isAnimating(),
          "it rolls, saying so once");
    Check(window.visitors->isCounting() && window.visitors->isAnimating(), "the counter counts");
    Check(rolling.wait(5000) && rolling.count() == 2, "the temperature settles, saying so once");
    Check(QTest::qWaitFor([&] { return window.resting(); }, 5000), "and all settle");

    window.play(4);
    Check(window.visitors->text() == QStringLiteral("10,012"), "a digit more, grouped");
    Check(QTest::qWaitFor([&] { return window.resting(); }, 5000), "settled again");
    return Example::Verdict();
}

} // namespace

int main(int argc, char* argv[])
{
    return Example::Main<Window>(argc, argv, Scenes.size(), SceneMs, &RunCheck);
}
