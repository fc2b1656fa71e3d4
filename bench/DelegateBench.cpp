// Odometers made and dropped by the thousand, against Text items (QML) and QLabels (widgets), side
// by side in one run: a long list scrolled a screen a frame, two thousand made and shown in a
// grid, the heap each keeps, and five hundred rows whose number changes at every frame. Each
// figure is the median of five turns about. Qt Quick picks its backend as usual:
//   bash bench/run-under-xvfb.sh build/bench/delegate_bench                 OpenGL (llvmpipe)
//   QT_QUICK_BACKEND=software bash bench/run-under-xvfb.sh build/bench/delegate_bench
// QOR_BENCH_QML_DIR runs it against another build of the QML module.
#include <QorWheel/QorOdometer.h>

#include "BenchSupport.h"

#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#ifdef QOR_QUICK_STATIC
Q_IMPORT_QML_PLUGIN(QorWheelPlugin)
#endif

namespace {

constexpr int Turns = 5;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Bytes that the heap holds for the program now: steadier than the resident set, which the
// allocator keeps from earlier turns.
double HeapBytes()
{
    malloc_trim(0);
    return double(mallinfo2().uordblks);
}

// The two delegates of every QML scene: the same number, right-aligned in the same font.
const char* const OdometerDelegate = R"(
    Odometer {
        width: 120; height: 20
        font.pixelSize: 14
        decimals: 2
        value: %1
    })";
const char* const TextDelegate = R"(
    Text {
        width: 120; height: 20
        font.pixelSize: 14
        horizontalAlignment: Text.AlignRight
        text: (%1).toFixed(2)
    })";

QString Delegate(bool odometer, const char* value)
{
    return QString::fromLatin1(odometer ? OdometerDelegate : TextDelegate)
        .arg(QLatin1String(value));
}

// A list of ten thousand rows that keeps no delegate beyond the screen.
QString ListScene(bool odometer)
{
    return QStringLiteral("import QtQuick\nimport QorWheel\nListView {\n"
                          "    width: 200; height: 960; model: 10000\n"
                          "    cacheBuffer: 0; reuseItems: false\n"
                          "    delegate: %1\n}")
        .arg(Delegate(odometer, "index * 1.25"));
}

// Two thousand in a grid.
QString GridScene(bool odometer)
{
    return QStringLiteral("import QtQuick\nimport QorWheel\nGrid {\n    columns: 40\n"
                          "    Repeater { model: 2000; delegate: %1\n    }\n}")
        .arg(Delegate(odometer, "index * 1.25"));
}

// Five hundred rows whose number moves on at every frame.
QString StormScene(bool odometer)
{
    return QStringLiteral(
               "import QtQuick\nimport QorWheel\nGrid {\n    id: root\n    columns: 10\n"
               "    property int tick: 0\n"
               "    NumberAnimation on tick {\n"
               "        running: root.visible; from: 0; to: 100000000; duration: 1600000000\n"
               "    }\n"
               "    Repeater { model: 500; delegate: %1\n    }\n}")
        .arg(Delegate(odometer, "(root.tick * 7 + index * 13) % 100000 / 100"));
}

struct Quick
{
    explicit Quick(benchmark::State& state)
    {
        const QByteArray dir = qgetenv("QOR_BENCH_QML_DIR");
        engine.addImportPath(dir.isEmpty() ? QStringLiteral(QOR_QML_DIR)
                                           : QString::fromLocal8Bit(dir));
        window.resize(1250, 1010);
        window.show();
        if (!Bench::RunUntil([&] { return window.isExposed(); }, 5000))
            state.SkipWithError("no window");
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window, [this] { ++swapped; },
            Qt::DirectConnection);
        state.SetLabel(window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software
                           ? "software"
                           : "rhi");
    }
    std::unique_ptr<QQuickItem> make(const QString& qml)
    {
        QQmlComponent component(&engine);
        component.setData(qml.toUtf8(), QUrl());
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
        if (!root) qFatal("%s", qPrintable(component.errorString()));
        root->setParentItem(window.contentItem());
        return root;
    }
    // Waits for the next frame on screen.
    void frame()
    {
        window.update();
        const long before = swapped;
        Bench::RunUntil([&] { return swapped != before; }, 2000);
    }
    QQmlEngine engine;
    QQuickWindow window;
    std::atomic<long> swapped{0};
};

// The process's CPU seconds that run() takes.
template <typename Run> double Cpu(Run run)
{
    const double cpu0 = Bench::CpuSeconds();
    run();
    return Bench::CpuSeconds() - cpu0;
}

// A ratio of medians, odometers' over the others', with both medians as counters.
void Report(benchmark::State& state, const std::string& what, const std::vector<double>& odometer,
            const std::vector<double>& other, double scale, const char* unit)
{
    const double o = Median(odometer), t = Median(other);
    state.counters[what + "_odometer_" + unit] = o * scale;
    state.counters[what + "_other_" + unit] = t * scale;
    state.counters[what + "_ratio"] = o / t;
}

// A list scrolled by a screen a frame: about fifty delegates made and fifty dropped at each.
// Goal: at most 1.1 against Text.
void BM_ListScroll(benchmark::State& state)
{
    Quick quick(state);
    constexpr int Frames = 100;
    std::vector<double> cpu[2];
    for (auto _ : state)
        for (int turn = 0; turn < Turns; ++turn)
            for (bool odometer : {true, false}) {
                auto list = quick.make(ListScene(odometer));
                quick.frame();
                cpu[odometer].push_back(Cpu([&] {
                                            for (int i = 1; i <= Frames; ++i) {
                                                list->setProperty("contentY", i * 960);
                                                quick.frame();
                                            }
                                        }) /
                                        Frames);
            }
    Report(state, "scroll", cpu[1], cpu[0], 1000, "cpu_ms_per_frame");
}
BENCHMARK(BM_ListScroll)->Iterations(1)->Unit(benchmark::kSecond);

// Two thousand made and shown in a grid, and the heap that each keeps once shown. Goals: at most
// 1.3 the time of as many Texts, and at most 2 KiB more each.
void BM_GridMade(benchmark::State& state)
{
    Quick quick(state);
    constexpr int Count = 2000;
    std::vector<double> cpu[2], heap[2];
    for (auto _ : state)
        for (int turn = 0; turn < Turns; ++turn)
            for (bool odometer : {true, false}) {
                const QString qml = GridScene(odometer);
                quick.frame();
                const double heap0 = HeapBytes();
                std::unique_ptr<QQuickItem> grid;
                cpu[odometer].push_back(Cpu([&] {
                    grid = quick.make(qml);
                    quick.frame();
                }));
                heap[odometer].push_back((HeapBytes() - heap0) / Count);
                grid.reset();
                quick.frame();
            }
    Report(state, "made", cpu[1], cpu[0], 1000, "cpu_ms");
    Report(state, "kept", heap[1], heap[0], 1, "bytes_each");
    state.counters["kept_more_bytes_each"] = Median(heap[1]) - Median(heap[0]);
}
BENCHMARK(BM_GridMade)->Iterations(1)->Unit(benchmark::kSecond);

// Five hundred rows whose number changes at every frame. Goal: at most 0.8 against Text.
void BM_UpdateStorm(benchmark::State& state)
{
    Quick quick(state);
    constexpr int RoundMs = 1500;
    std::unique_ptr<QQuickItem> scenes[2];
    for (bool odometer : {true, false}) {
        scenes[odometer] = quick.make(StormScene(odometer));
        scenes[odometer]->setVisible(false);
    }
    std::vector<double> cpu[2];
    for (auto _ : state)
        for (int turn = 0; turn < Turns; ++turn)
            for (bool odometer : {true, false}) {
                scenes[odometer]->setVisible(true);
                Bench::RunFor(200); // into the rhythm
                const long frames0 = quick.swapped;
                const double spent = Cpu([] { Bench::RunFor(RoundMs); });
                cpu[odometer].push_back(spent / std::max(1L, quick.swapped - frames0));
                scenes[odometer]->setVisible(false);
                Bench::RunFor(100);
            }
    Report(state, "storm", cpu[1], cpu[0], 1000, "cpu_ms_per_frame");
}
BENCHMARK(BM_UpdateStorm)->Iterations(1)->Unit(benchmark::kSecond);

// The widget made by the thousand in a grid and shown, against QLabels showing the same text,
// and the heap that each keeps. Goals: at most 1.3 the time, at most 2 KiB more each.
void BM_WidgetsMade(benchmark::State& state)
{
    constexpr int Count = 2000;
    std::vector<double> cpu[2], heap[2];
    for (auto _ : state)
        for (int turn = 0; turn < Turns; ++turn)
            for (bool odometer : {true, false}) {
                const double heap0 = HeapBytes();
                std::unique_ptr<QWidget> window;
                cpu[odometer].push_back(Cpu([&] {
                    window = std::make_unique<QWidget>();
                    auto* grid = new QGridLayout(window.get());
                    grid->setSpacing(0);
                    for (int i = 0; i < Count; ++i) {
                        QWidget* cell;
                        if (odometer) {
                            auto* o = new QorOdometer(window.get());
                            o->setDecimals(2);
                            o->setValue(i * 1.25);
                            cell = o;
                        } else {
                            auto* label =
                                new QLabel(QString::number(i * 1.25, 'f', 2), window.get());
                            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                            cell = label;
                        }
                        grid->addWidget(cell, i / 40, i % 40);
                    }
                    Bench::Show(*window);
                }));
                heap[odometer].push_back((HeapBytes() - heap0) / Count);
                window.reset();
                Bench::RunFor(50);
            }
    Report(state, "made", cpu[1], cpu[0], 1000, "cpu_ms");
    Report(state, "kept", heap[1], heap[0], 1, "bytes_each");
    state.counters["kept_more_bytes_each"] = Median(heap[1]) - Median(heap[0]);
}
BENCHMARK(BM_WidgetsMade)->Iterations(1)->Unit(benchmark::kSecond);

// One delegate made and dropped, for callgrind: valgrind --tool=callgrind
// --toggle-collect='*Churn*' delegate_bench --benchmark_filter=Churn/0 (1: Text).
Q_NEVER_INLINE void Churn(Quick& quick, QQmlComponent& component, int count)
{
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<QObject> item(component.createWithInitialProperties(
            {{QStringLiteral("parent"), QVariant::fromValue(quick.window.contentItem())}}));
        benchmark::DoNotOptimize(item.get());
    }
}

void BM_Churn(benchmark::State& state)
{
    Quick quick(state);
    const bool odometer = state.range(0) == 0;
    QQmlComponent component(&quick.engine);
    component.setData(QStringLiteral("import QtQuick\nimport QorWheel\n%1")
                          .arg(Delegate(odometer, "7 * 1.25"))
                          .toUtf8(),
                      QUrl());
    // The first one finds the caches cold, and is not counted.
    delete component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue(quick.window.contentItem())}});
    for (auto _ : state)
        Churn(quick, component, 100);
}
BENCHMARK(BM_Churn)->Arg(0)->Arg(1)->Iterations(1);

} // namespace
