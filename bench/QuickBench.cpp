// 100 (and 200) Odometer items counting without pause against as many Text items whose text
// changes every frame, and against the rolling readout that a QML developer writes by hand (per
// digit a clipped Item over a Column of ten Text items, its y bound to an animated value), side by
// side in one run and one window: the CPU that the whole process (render thread
// included) spends per frame, and the frames per second. A third turn measures the floor that
// both share: the same Text items, their text unchanged, only repainted at every frame (their
// colour flips between two that look the same), so that what each side costs beyond drawing
// its pixels can be told apart. Qt Quick picks its backend as usual:
//   bash bench/run-under-xvfb.sh build/bench/quick_bench                 OpenGL (llvmpipe)
//   QT_QUICK_BACKEND=software bash bench/run-under-xvfb.sh build/bench/quick_bench
//   QT_QUICK_BACKEND=software build/bench/quick_bench                    offscreen
#include "BenchSupport.h"

#include <QtGui/QColor>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>

#ifdef QOR_QUICK_STATIC
Q_IMPORT_QML_PLUGIN(QorWheelPlugin)
#endif

namespace {

constexpr int RoundMs = 2000;
constexpr int Rounds = 3;

// Ten rows of ten eight-digit counters. Each odometer counts on by 37 as soon as it stands, so
// that every frame has a hundred rolls in it.
const char* const OdometerScene = R"(
import QtQuick
import QorWheel
Grid {
    columns: 10
    spacing: 4
    Repeater {
        model: %1
        Odometer {
            width: 96; height: 28
            font.family: "DejaVu Sans Mono"; font.pixelSize: 18
            digitCount: 8
            counting: true
            duration: 500
            easing.type: Easing.Linear
            Component.onCompleted: value = index * 1234567
            onAnimatingChanged: () => { if (!animating) value += 37 }
        }
    }
})";

// The same grid of tickers: eight letters each, every one turning as soon as it stands.
const char* const TickerScene = R"(
import QtQuick
import QorWheel
Grid {
    columns: 10
    spacing: 4
    Repeater {
        model: %1
        Odometer {
            width: 96; height: 28
            font.family: "DejaVu Sans Mono"; font.pixelSize: 18
            duration: 500
            easing.type: Easing.Linear
            Component.onCompleted: text = "ABCDEFGH"
            onAnimatingChanged: () => { if (!animating) text = text === "ABCDEFGH" ? "STUVWXYZ" : "ABCDEFGH" }
        }
    }
})";

// The same grid of Text items; the program writes their text at every frame.
const char* const TextScene = R"(
import QtQuick
Grid {
    columns: 10
    spacing: 4
    Repeater {
        model: %1
        Text {
            width: 96; height: 28
            horizontalAlignment: Text.AlignRight
            font.family: "DejaVu Sans Mono"; font.pixelSize: 18
        }
    }
})";

// The readout written by hand: eight clipped wheels of ten Text items each, the units wheel
// turning with an animated value and every other one stepping as the digit right of it carries.
const char* const HandScene = R"(
import QtQuick
Grid {
    columns: 10
    spacing: 4
    Repeater {
        model: %1
        Item {
            id: cell
            width: 96; height: 28
            property real value: 0
            NumberAnimation on value {
                from: index * 1234567; to: index * 1234567 + 4440
                duration: 60000; loops: Animation.Infinite
            }
            Row {
                anchors.right: parent.right
                Repeater {
                    model: 8
                    Item {
                        width: 11; height: 28; clip: true
                        readonly property real turns: cell.value / Math.pow(10, 7 - index)
                        Column {
                            y: -28 * (index === 7 ? parent.turns % 10 : Math.floor(parent.turns) % 10)
                            Repeater {
                                model: 10
                                Text {
                                    height: 28; text: index
                                    font.family: "DejaVu Sans Mono"; font.pixelSize: 18
                                }
                            }
                        }
                    }
                }
            }
        }
    }
})";

struct Measure
{
    double cpuSeconds = 0, wallSeconds = 0;
    long frames = 0;
    void add(const Measure& other)
    {
        cpuSeconds += other.cpuSeconds;
        wallSeconds += other.wallSeconds;
        frames += other.frames;
    }
};

class Scene
{
public:
    Scene(QQmlEngine& engine, QQuickWindow& window, const char* qml, int count)
    {
        QQmlComponent component(&engine);
        component.setData(QString::fromLatin1(qml).arg(count).toUtf8(), QUrl());
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!root) qFatal("%s", qPrintable(component.errorString()));
        root->setParentItem(window.contentItem());
        root->setVisible(false);
    }
    std::unique_ptr<QQuickItem> root;
};

enum class Writes { Nothing, Text, Colour };

Measure run(QQuickWindow& window, Scene& scene, Writes writes, std::atomic<long>& swapped)
{
    scene.root->setVisible(true);
    long tick = 0;
    const auto items = scene.root->childItems();
    if (writes == Writes::Colour)
        for (int i = 0; i < items.size(); ++i)
            items[i]->setProperty("text",
                                  QStringLiteral("%1").arg(i * 1234567L, 8, 10, QLatin1Char('0')));
    QMetaObject::Connection writer;
    if (writes != Writes::Nothing)
        writer = QObject::connect(&window, &QQuickWindow::afterAnimating, &window, [&] {
            ++tick;
            for (int i = 0; i < items.size(); ++i) {
                if (writes == Writes::Text)
                    items[i]->setProperty(
                        "text", QStringLiteral("%1").arg(i * 1234567L + tick * 37 % 100000000, 8,
                                                         10, QLatin1Char('0')));
                else
                    items[i]->setProperty("color", QColor(0, 0, tick % 2));
            }
            window.update();
        });
    Bench::RunFor(300); // into the rhythm
    Measure m;
    const long frames0 = swapped;
    const double cpu0 = Bench::CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    Bench::RunFor(RoundMs);
    m.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    m.cpuSeconds = Bench::CpuSeconds() - cpu0;
    m.frames = swapped - frames0;
    QObject::disconnect(writer);
    scene.root->setVisible(false);
    Bench::RunFor(100);
    return m;
}

void BM_OdometersAgainstTexts(benchmark::State& state)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(QOR_QML_DIR));
    const int count = int(state.range(0));
    QQuickWindow window;
    window.resize(1000, count / 10 * 32 + 10);
    Scene odometers(engine, window, OdometerScene, count);
    Scene texts(engine, window, TextScene, count);
    Scene hands(engine, window, HandScene, count);
    Scene tickers(engine, window, TickerScene, count);
    std::atomic<long> swapped{0};
    // Counted on the render thread, where a frame ends.
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [&] { ++swapped; }, Qt::DirectConnection);
    window.show();
    if (!Bench::RunUntil([&] { return window.isExposed(); }, 5000)) {
        state.SkipWithError("no window");
        return;
    }

    Measure odometer, text, floor, hand, ticker;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            odometer.add(run(window, odometers, Writes::Nothing, swapped));
            text.add(run(window, texts, Writes::Text, swapped));
            floor.add(run(window, texts, Writes::Colour, swapped));
            hand.add(run(window, hands, Writes::Nothing, swapped));
            ticker.add(run(window, tickers, Writes::Nothing, swapped));
        }
        state.SetIterationTime(odometer.wallSeconds + text.wallSeconds + floor.wallSeconds +
                               hand.wallSeconds + ticker.wallSeconds);
    }
    const auto perFrameMs = [](const Measure& m) { return 1000 * m.cpuSeconds / m.frames; };
    state.counters["odometer_cpu_ms_per_frame"] = perFrameMs(odometer);
    state.counters["text_cpu_ms_per_frame"] = perFrameMs(text);
    state.counters["floor_cpu_ms_per_frame"] = perFrameMs(floor);
    state.counters["hand_cpu_ms_per_frame"] = perFrameMs(hand);
    state.counters["ticker_cpu_ms_per_frame"] = perFrameMs(ticker);
    // Eight letters against eight counting digits: what a text's frame costs over a number's.
    state.counters["ticker_cpu_ratio"] = perFrameMs(ticker) / perFrameMs(odometer);
    state.counters["cpu_ratio_vs_hand"] = perFrameMs(odometer) / perFrameMs(hand);
    state.counters["cpu_ratio"] = perFrameMs(odometer) / perFrameMs(text); // goal: at most 0.5
    // What each side costs above repainting its pixels.
    state.counters["cpu_ratio_above_floor"] =
        (perFrameMs(odometer) - perFrameMs(floor)) / (perFrameMs(text) - perFrameMs(floor));
    state.counters["odometer_fps"] = odometer.frames / odometer.wallSeconds;
    state.counters["text_fps"] = text.frames / text.wallSeconds;
    state.counters["hand_fps"] = hand.frames / hand.wallSeconds;
    state.SetLabel(window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software
                       ? "software"
                       : "rhi");
}
BENCHMARK(BM_OdometersAgainstTexts)
    ->Arg(100)
    ->Arg(200)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
