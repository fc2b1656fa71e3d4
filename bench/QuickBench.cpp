// 100 (and 200) Odometer items counting without pause against as many Text items whose text
// is bound to an animated value, and against the rolling readout that a QML developer writes by
// hand (per digit a clipped Item over a Column of ten Text items, its y bound to an animated
// value), side by side in one run and one window: the CPU that the whole process (render thread
// included) spends per frame, and the frames per second. A third turn measures the floor that
// both share: the same Text items, their text unchanged, only repainted at every frame (their
// colour flips between two that look the same), so that what each side costs beyond drawing
// its pixels can be told apart. Every side moves with Qt Quick's own animations, so that all of
// them draw one frame per tick of the window's animation driver and none outruns the others.
// A second benchmark puts a hundred odometers of each face side by side. Qt Quick picks its
// backend as usual:
//   bash bench/run-under-xvfb.sh build/bench/quick_bench                 OpenGL (llvmpipe)
//   QT_QUICK_BACKEND=software bash bench/run-under-xvfb.sh build/bench/quick_bench
//   QT_QUICK_BACKEND=software build/bench/quick_bench                    offscreen
#include "BenchSupport.h"

#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#ifdef QOR_QUICK_STATIC
Q_IMPORT_QML_PLUGIN(QorWheelPlugin)
#endif

namespace {

constexpr int RoundMs = 2000;
constexpr int Rounds = 3;

// Ten rows of ten eight-digit counters in face %2. Each odometer counts on by 37 as soon as it
// stands, so that every frame has a hundred rolls in it.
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
            face: Odometer.%2
            counting: true
            duration: 500
            easing.type: Easing.Linear
            Component.onCompleted: value = index * 1234567
            onAnimatingChanged: () => { if (!animating) value += 37 }
            // A scene shown starts counting: a hidden one stood still.
            onVisibleChanged: () => { if (visible && !animating) value += 37 }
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
            function turn() { text = text === "ABCDEFGH" ? "STUVWXYZ" : "ABCDEFGH" }
            Component.onCompleted: text = "ABCDEFGH"
            onAnimatingChanged: () => { if (!animating) turn() }
            // A scene shown starts turning: a hidden one stood still.
            onVisibleChanged: () => { if (visible && !animating) turn() }
        }
    }
})";

// The same grid of Text items, each bound to a value that an animation moves on by 74 a second,
// as fast as the odometers count, so that nearly every frame writes a new text; %2 is the text:
// the value's, or (for the floor) a still one under a colour that flips at every step.
const char* const TextScene = R"(
import QtQuick
Grid {
    columns: 10
    spacing: 4
    Repeater {
        model: %1
        Text {
            id: cell
            width: 96; height: 28
            horizontalAlignment: Text.AlignRight
            font.family: "DejaVu Sans Mono"; font.pixelSize: 18
            property real value: 0
            NumberAnimation on value {
                running: cell.visible // a hidden scene costs the others nothing
                from: index * 1234567; to: index * 1234567 + 4440
                duration: 60000; loops: Animation.Infinite
            }
            text: %2
            color: Math.floor(value) % 2 ? "#000001" : "#000000"
        }
    }
})";
const char* const ChangingText = R"(("0000000" + Math.floor(value) % 100000000).slice(-8))";
const char* const StillText = R"((index * 1234567 % 100000000).toString().padStart(8, "0"))";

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
                running: cell.visible // a hidden scene costs the others nothing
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
    long frames = 0, ticks = 0;
    void add(const Measure& other)
    {
        cpuSeconds += other.cpuSeconds;
        wallSeconds += other.wallSeconds;
        frames += other.frames;
        ticks += other.ticks;
    }
    double cpuMsPerFrame() const { return 1000 * cpuSeconds / frames; }
    double fps() const { return frames / wallSeconds; }
    // 1 where every frame follows a tick of the animations and every tick draws one.
    double framesPerTick() const { return double(frames) / ticks; }
};

class Scene
{
public:
    Scene(QQmlEngine& engine, QQuickWindow& window, const QString& qml)
    {
        QQmlComponent component(&engine);
        component.setData(qml.toUtf8(), QUrl());
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!root) qFatal("%s", qPrintable(component.errorString()));
        root->setParentItem(window.contentItem());
        root->setVisible(false);
    }
    std::unique_ptr<QQuickItem> root;
};

// The frames that the window has swapped and the ticks of its animations, counted where each
// happens.
class Frames
{
public:
    explicit Frames(QQuickWindow& window)
    {
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window, [this] { ++swapped; },
            Qt::DirectConnection);
        QObject::connect(
            &window, &QQuickWindow::afterAnimating, &window, [this] { ++ticks; },
            Qt::DirectConnection);
    }
    std::atomic<long> swapped{0}, ticks{0};
};

// Shows scene alone for a round and measures it.
Measure run(Scene& scene, Frames& frames)
{
    scene.root->setVisible(true);
    Bench::RunFor(300); // into the rhythm
    Measure m;
    const long frames0 = frames.swapped, ticks0 = frames.ticks;
    const double cpu0 = Bench::CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    Bench::RunFor(RoundMs);
    m.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    m.cpuSeconds = Bench::CpuSeconds() - cpu0;
    m.frames = frames.swapped - frames0;
    m.ticks = frames.ticks - ticks0;
    scene.root->setVisible(false);
    Bench::RunFor(100);
    return m;
}

QString odometers(int count, const char* face)
{
    return QString::fromLatin1(OdometerScene).arg(count).arg(QLatin1String(face));
}

// A window for the scenes of a benchmark, shown; null where the window system never shows it.
std::unique_ptr<QQuickWindow> showWindow(int count, benchmark::State& state)
{
    auto window = std::make_unique<QQuickWindow>();
    window->resize(1000, count / 10 * 32 + 10);
    window->show();
    if (Bench::RunUntil([&] { return window->isExposed(); }, 5000)) return window;
    state.SkipWithError("no window");
    return nullptr;
}

const char* backendOf(QQuickWindow& window)
{
    return window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software"
                                                                                       : "rhi";
}

void BM_OdometersAgainstTexts(benchmark::State& state)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(QOR_QML_DIR));
    const int count = int(state.range(0));
    const auto window = showWindow(count, state);
    if (!window) return;
    Frames frames(*window);
    Scene odometer(engine, *window, odometers(count, "Flat"));
    const QString texts = QString::fromLatin1(TextScene).arg(count);
    Scene text(engine, *window, texts.arg(QLatin1String(ChangingText)));
    Scene floor(engine, *window, texts.arg(QLatin1String(StillText)));
    Scene hand(engine, *window, QString::fromLatin1(HandScene).arg(count));
    Scene ticker(engine, *window, QString::fromLatin1(TickerScene).arg(count));

    Measure odometerM, textM, floorM, handM, tickerM;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            odometerM.add(run(odometer, frames));
            textM.add(run(text, frames));
            floorM.add(run(floor, frames));
            handM.add(run(hand, frames));
            tickerM.add(run(ticker, frames));
        }
        state.SetIterationTime(odometerM.wallSeconds + textM.wallSeconds + floorM.wallSeconds +
                               handM.wallSeconds + tickerM.wallSeconds);
    }
    state.counters["odometer_cpu_ms_per_frame"] = odometerM.cpuMsPerFrame();
    state.counters["text_cpu_ms_per_frame"] = textM.cpuMsPerFrame();
    state.counters["floor_cpu_ms_per_frame"] = floorM.cpuMsPerFrame();
    state.counters["hand_cpu_ms_per_frame"] = handM.cpuMsPerFrame();
    state.counters["ticker_cpu_ms_per_frame"] = tickerM.cpuMsPerFrame();
    // Eight letters against eight counting digits: what a text's frame costs over a number's.
    state.counters["ticker_cpu_ratio"] = tickerM.cpuMsPerFrame() / odometerM.cpuMsPerFrame();
    // Goals: at most 0.5 against the Text items, 0.2 against the readout written by hand.
    state.counters["cpu_ratio"] = odometerM.cpuMsPerFrame() / textM.cpuMsPerFrame();
    state.counters["cpu_ratio_vs_hand"] = odometerM.cpuMsPerFrame() / handM.cpuMsPerFrame();
    // What each side costs above repainting its pixels.
    state.counters["cpu_ratio_above_floor"] = (odometerM.cpuMsPerFrame() - floorM.cpuMsPerFrame()) /
                                              (textM.cpuMsPerFrame() - floorM.cpuMsPerFrame());
    state.counters["odometer_fps"] = odometerM.fps();
    state.counters["text_fps"] = textM.fps();
    state.counters["hand_fps"] = handM.fps();
    // Both sides paced alike: a frame per tick each.
    state.counters["odometer_frames_per_tick"] = odometerM.framesPerTick();
    state.counters["text_frames_per_tick"] = textM.framesPerTick();
    state.SetLabel(backendOf(*window));
}
BENCHMARK(BM_OdometersAgainstTexts)
    ->Arg(100)
    ->Arg(200)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// A hundred counters of each face, turn about in one window: CPU per frame against the Flat
// face's (goal: at most 1.5 for Drum and SplitFlap) and frames a second (goal: at least 55 for
// SplitFlap).
void BM_Faces(benchmark::State& state)
{
    constexpr int count = 100;
    constexpr const char* Faces[] = {"Flat", "Drum", "SplitFlap", "Segment"};
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(QOR_QML_DIR));
    const auto window = showWindow(count, state);
    if (!window) return;
    Frames frames(*window);
    std::vector<std::unique_ptr<Scene>> scenes;
    for (const char* face : Faces)
        scenes.push_back(std::make_unique<Scene>(engine, *window, odometers(count, face)));
    std::vector<Measure> measures(scenes.size());
    for (auto _ : state) {
        double wall = 0;
        for (int round = 0; round < Rounds; ++round)
            for (size_t i = 0; i < scenes.size(); ++i)
                measures[i].add(run(*scenes[i], frames));
        for (const Measure& m : measures)
            wall += m.wallSeconds;
        state.SetIterationTime(wall);
    }
    for (size_t i = 0; i < scenes.size(); ++i) {
        const std::string face = Faces[i];
        state.counters[face + "_cpu_ms_per_frame"] = measures[i].cpuMsPerFrame();
        state.counters[face + "_fps"] = measures[i].fps();
        if (i > 0)
            state.counters[face + "_vs_Flat"] =
                measures[i].cpuMsPerFrame() / measures[0].cpuMsPerFrame();
    }
    state.SetLabel(backendOf(*window));
}
BENCHMARK(BM_Faces)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
