// The cost of one animation step of a rolling 20x20 roller shown in a window, beside the
// cost of QLabel::setText + repaint() of a label of the same size, measured in turns.
#include <QorWheel/QorRoller.h>

#include "BenchSupport.h"

#include <QLabel>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

void BM_FrameVersusLabel(benchmark::State& State)
{
    QWidget rollerWindow, labelWindow;
    rollerWindow.resize(40, 40);
    labelWindow.resize(40, 40);
    TQorRoller roller(nullptr);
    roller.SetParent(&rollerWindow);
    roller.SetBounds(10, 10, 20, 20);
    roller.SetSpinStyle(SpinForward);
    roller.SetSpinDelay(1 << 30); // the benchmark draws every frame itself
    QLabel label(&labelWindow);
    label.setGeometry(10, 10, 20, 20);
    if (!Bench::Show(rollerWindow) || !Bench::Show(labelWindow)) State.SkipWithError("no window");

    Bench::TTotal rollerTime, labelTime;
    int digit = 0;
    for (auto _ : State) {
        if (!roller.Spinning())
            roller.SetValue(static_cast<std::int8_t>((roller.Value() + 9) % 10));
        const auto t0 = Bench::TStamp::Now();
        roller.SpinStep();
        const auto t1 = Bench::TStamp::Now();
        digit = (digit + 1) % 10;
        label.setText(QString::number(digit));
        label.repaint();
        const auto t2 = Bench::TStamp::Now();
        rollerTime.Add(t0, t1);
        labelTime.Add(t1, t2);
    }
    const double n = static_cast<double>(State.iterations());
    State.counters["roller_step_us"] = rollerTime.Wall / n * 1e6;
    State.counters["label_us"] = labelTime.Wall / n * 1e6;
    State.counters["step_per_label"] = rollerTime.Wall / labelTime.Wall;
    State.counters["cpu_step_per_label"] = rollerTime.Cpu / labelTime.Cpu;
}

BENCHMARK(BM_FrameVersusLabel)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

} // namespace
