// The odometer's cost: one frame of a rolling number against a QLabel showing the same text
// anew, and a hundred eight-digit odometers counting without pause on Qt's own animation timer.
#include <QorWheel/QorOdometer.h>

#include "BenchSupport.h"

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformintegration.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

// Qt's animation clock in the benchmark's hands, so that every turn draws a frame mid-roll.
class TStepClock : public QAnimationDriver
{
public:
    TStepClock() { install(); }
    ~TStepClock() override { uninstall(); }
    void step(int Ms)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        FNow += Ms;
        advance();
    }
    qint64 elapsed() const override { return FNow; }

private:
    qint64 FNow = 0;
};

// Counts its paints.
class TCountedOdometer : public QorOdometer
{
public:
    using QorOdometer::QorOdometer;
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent* Event) override
    {
        ++Paints;
        QorOdometer::paintEvent(Event);
    }
};

// Times its own paint events while Timed: the drawing alone, without Qt's repaint around it.
// A clock read costs microseconds on a virtual machine, as much as a paint: the turns that
// time the whole repaint leave these reads out.
template <typename TWidget> class TTimedPaint : public TWidget
{
public:
    using TWidget::TWidget;
    Bench::TTotal Paint;
    int Paints = 0;
    bool Timed = false;

protected:
    void paintEvent(QPaintEvent* Event) override
    {
        ++Paints;
        if (!Timed) {
            TWidget::paintEvent(Event);
            return;
        }
        const auto t0 = Bench::TStamp::Now();
        TWidget::paintEvent(Event);
        Paint.Add(t0, Bench::TStamp::Now());
    }
};

QFont BenchFont()
{
    return QFont(QStringLiteral("DejaVu Sans"), 14);
}

// One frame of an eight-digit roll (every digit turning), timed against QLabel::setText of a
// new eight-digit number and its repaint, interleaved so that both see the same machine state.
void BM_OdometerFrameVsLabel(benchmark::State& State)
{
    QWidget window;
    auto* odometer = new TTimedPaint<QorOdometer>(&window);
    auto* label = new TTimedPaint<QLabel>(&window);
    for (QWidget* widget : {static_cast<QWidget*>(odometer), static_cast<QWidget*>(label)})
        widget->setFont(BenchFont());
    odometer->setDigitCount(8);
    odometer->setGroupSeparatorShown(true);
    odometer->setDuration(1000);
    odometer->setAnimated(false);
    odometer->setValue(99999999);
    odometer->setAnimated(true);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    odometer->setGeometry(10, 10, 160, 30);
    label->setGeometry(10, 50, 160, 30);
    window.resize(180, 90);
    if (!Bench::Show(window)) State.SkipWithError("no window");
    TStepClock clock;
    QCoreApplication::sendPostedEvents();
    odometer->Paint = {};
    label->Paint = {};
    odometer->Paints = 0;
    label->Paints = 0;

    // Out of the timing, before each side: what an earlier turn left to paint is painted, and
    // the window system has taken every earlier flush, so that a side's repaint draws that side
    // alone and never waits for the other's pixels to reach the X server.
    long strayPaints = 0;
    const auto settle = [&] {
        const int before = odometer->Paints + label->Paints;
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&window, &request);
        strayPaints += odometer->Paints + label->Paints - before;
        QGuiApplicationPrivate::platformIntegration()->sync();
    };
    double value = 0;
    int shown = 0; // a new eight-digit text every turn, as the odometer's frame is new
    bool timingPaints = false;
    long odometerPaints = 0, labelPaints = 0;
    Bench::TTotal stepTime, odometerTime, labelTime;
    const auto repaint = [&](auto* widget, long& paints) {
        const int before = widget->Paints;
        widget->Timed = timingPaints;
        widget->repaint();
        widget->Timed = false;
        paints += widget->Paints - before;
    };
    const auto odometerTurn = [&] {
        settle();
        const auto ts = Bench::TStamp::Now();
        clock.step(16); // Qt's animations move on: shared by every animation of the program
        const auto t0 = Bench::TStamp::Now();
        repaint(odometer, odometerPaints);
        const auto t1 = Bench::TStamp::Now();
        if (timingPaints) return;
        stepTime.Add(ts, t0);
        odometerTime.Add(t0, t1);
    };
    const auto labelTurn = [&] {
        settle();
        const auto t0 = Bench::TStamp::Now();
        label->setText(window.locale().toString(10000000 + ++shown % 89999999));
        repaint(label, labelPaints);
        const auto t1 = Bench::TStamp::Now();
        if (!timingPaints) labelTime.Add(t0, t1);
    };
    long turn = 0;
    for (auto _ : State) {
        if (!odometer->isAnimating()) {
            // 11111111 apart: every one of the eight digits turns.
            value = value >= 88888888 ? 0 : value + 11111111;
            odometer->setValue(value);
        }
        // Turns alternate whether the paints are timed or the repaints around them, and, in
        // pairs, which side goes first: under X, the second side met the first one's flush.
        timingPaints = turn % 2 == 1;
        if (turn / 2 % 2 == 0) {
            odometerTurn();
            labelTurn();
        } else {
            labelTurn();
            odometerTurn();
        }
        ++turn;
        // Out of the timing: what an event loop would have handled by now, so that no queue
        // of posted events grows from turn to turn.
        QCoreApplication::sendPostedEvents();
    }
    const double n = static_cast<double>(State.iterations());
    const double half = n / 2; // turns of each kind: timing the repaints, timing the paints
    State.counters["step_us"] = stepTime.Wall / half * 1e6;
    State.counters["odometer_us"] = odometerTime.Wall / half * 1e6;
    State.counters["label_us"] = labelTime.Wall / half * 1e6;
    State.counters["ratio"] = odometerTime.Wall / labelTime.Wall;
    State.counters["cpu_ratio"] = odometerTime.Cpu / labelTime.Cpu;
    State.counters["paint_ratio"] = odometer->Paint.Wall / label->Paint.Wall;
    State.counters["paint_cpu_ratio"] = odometer->Paint.Cpu / label->Paint.Cpu;
    State.counters["with_step_ratio"] = (stepTime.Wall + odometerTime.Wall) / labelTime.Wall;
    // Each side's repaint paints it once; more would mean that it drew the other side too.
    State.counters["odometer_paints"] = odometerPaints / n;
    State.counters["label_paints"] = labelPaints / n;
    // Paints that a turn left for later and the next one's settling drew, out of the timing.
    State.counters["stray_paints"] = strayPaints / n;
}
BENCHMARK(BM_OdometerFrameVsLabel)->MinTime(2.0);

// A hundred eight-digit counters in one window, each counting on to a new value the moment it
// settles, for five seconds on Qt's real animation timer: frames a second each, and the
// process's CPU time over the wall time (cores).
void BM_HundredOdometersCounting(benchmark::State& State)
{
    constexpr int count = 100;
    constexpr int seconds = 5;
    for (auto _ : State) {
        QWidget window;
        auto* grid = new QGridLayout(&window);
        grid->setSpacing(2);
        std::vector<TCountedOdometer*> odometers;
        for (int i = 0; i < count; ++i) {
            auto* odometer = new TCountedOdometer(&window);
            odometer->setFont(BenchFont());
            odometer->setDigitCount(8);
            odometer->setCounting(true);
            odometer->setDuration(800);
            odometer->setAnimated(false);
            odometer->setValue(1000000 * (i % 90) + 1234 * i);
            odometer->setAnimated(true);
            // Counts on at once: there is never a frame at rest.
            QObject::connect(odometer, &QorOdometer::animatingChanged, odometer,
                             [odometer, i](bool Animating) {
                                 if (!Animating) odometer->setValue(odometer->value() + 37 + i);
                             });
            grid->addWidget(odometer, i / 10, i % 10);
            odometers.push_back(odometer);
        }
        if (!Bench::Show(window)) State.SkipWithError("no window");
        for (TCountedOdometer* odometer : odometers) {
            odometer->setValue(odometer->value() + 5000);
            odometer->Paints = 0;
        }
        const double cpu0 = Bench::CpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        Bench::RunFor(seconds * 1000);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        const double cpu = Bench::CpuSeconds() - cpu0;
        int least = odometers.front()->Paints;
        long total = 0;
        for (TCountedOdometer* odometer : odometers) {
            least = std::min(least, odometer->Paints);
            total += odometer->Paints;
        }
        State.SetIterationTime(wall);
        State.counters["fps_each"] = static_cast<double>(total) / count / wall;
        State.counters["fps_least"] = least / wall;
        State.counters["cores"] = cpu / wall;
    }
}
BENCHMARK(BM_HundredOdometersCounting)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
