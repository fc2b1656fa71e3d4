// The cost of one animation step of a rolling 20x20 roller shown in a window, beside the
// cost of QLabel::setText + repaint() of a label of the same size, measured in turns.
#include <QorWheel/QorRoller.h>

#include <QLabel>
#include <QTest>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using TClock = std::chrono::steady_clock;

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
    rollerWindow.show();
    labelWindow.show();
    (void)QTest::qWaitForWindowExposed(&rollerWindow);
    (void)QTest::qWaitForWindowExposed(&labelWindow);

    TClock::duration rollerTime{}, labelTime{};
    int digit = 0;
    for (auto _ : State) {
        if (!roller.Spinning())
            roller.SetValue(static_cast<std::int8_t>((roller.Value() + 9) % 10));
        auto t0 = TClock::now();
        roller.SpinStep();
        auto t1 = TClock::now();
        digit = (digit + 1) % 10;
        label.setText(QString::number(digit));
        label.repaint();
        auto t2 = TClock::now();
        rollerTime += t1 - t0;
        labelTime += t2 - t1;
    }
    const auto us = [&](TClock::duration D) {
        return std::chrono::duration<double, std::micro>(D).count() /
               static_cast<double>(State.iterations());
    };
    State.counters["roller_step_us"] = us(rollerTime);
    State.counters["label_us"] = us(labelTime);
    State.counters["step_per_label"] = us(rollerTime) / us(labelTime);
}

BENCHMARK(BM_FrameVersusLabel)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

} // namespace
