// The odometer's cost: one frame of a rolling number against a QLabel showing the same text
// anew, one frame of a text against one of a number, and a hundred eight-digit odometers counting
// without pause on Qt's own animation timer.
#include <QorWheel/QorOdometer.h>

#include "BenchSupport.h"

#include <QAnimationDriver>
#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QVariantAnimation>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformintegration.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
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

// One frame of an eight-letter text roll against one of an eight-digit number, side by side on
// the same clock, every place turning in both: what a ticker's frame costs over a number's.
void BM_TickerFrameVsOdometer(benchmark::State& State)
{
    QWidget window;
    auto* number = new TTimedPaint<QorOdometer>(&window);
    auto* ticker = new TTimedPaint<QorOdometer>(&window);
    for (auto* odometer : {number, ticker}) {
        odometer->setFont(BenchFont());
        odometer->setDuration(1000);
        odometer->setAnimated(false);
    }
    number->setDigitCount(8);
    number->setValue(99999999);
    ticker->setText(QStringLiteral("STUVWXYZ"));
    for (auto* odometer : {number, ticker})
        odometer->setAnimated(true);
    number->setGeometry(10, 10, 160, 30);
    ticker->setGeometry(10, 50, 160, 30);
    window.resize(180, 90);
    if (!Bench::Show(window)) State.SkipWithError("no window");
    TStepClock clock;
    QCoreApplication::sendPostedEvents();

    const auto settle = [&] {
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&window, &request);
        QGuiApplicationPrivate::platformIntegration()->sync();
    };
    Bench::TTotal numberTime, tickerTime;
    const auto turn = [&](QorOdometer* odometer, Bench::TTotal& total) {
        settle();
        const auto t0 = Bench::TStamp::Now();
        odometer->repaint();
        total.Add(t0, Bench::TStamp::Now());
    };
    double value = 0;
    bool letters = false;
    long turns = 0;
    for (auto _ : State) {
        if (!number->isAnimating()) {
            value = value >= 88888888 ? 0 : value + 11111111; // every digit turns
            number->setValue(value);
        }
        if (!ticker->isAnimating()) {
            letters = !letters; // every letter turns, 18 symbols the shorter way
            ticker->setText(letters ? QStringLiteral("ABCDEFGH") : QStringLiteral("STUVWXYZ"));
        }
        clock.step(16);
        // In pairs, which side goes first: under X, the second side meets the first one's flush.
        if (turns++ / 2 % 2 == 0) {
            turn(number, numberTime);
            turn(ticker, tickerTime);
        } else {
            turn(ticker, tickerTime);
            turn(number, numberTime);
        }
        QCoreApplication::sendPostedEvents();
    }
    const double n = static_cast<double>(State.iterations());
    State.counters["number_us"] = numberTime.Wall / n * 1e6;
    State.counters["ticker_us"] = tickerTime.Wall / n * 1e6;
    State.counters["ratio"] = tickerTime.Wall / numberTime.Wall;
    State.counters["cpu_ratio"] = tickerTime.Cpu / numberTime.Cpu;
}
BENCHMARK(BM_TickerFrameVsOdometer)->MinTime(2.0);

// A 12-hour clock and a compact count against numeric odometers of the same width, one frame
// each per turn: what the marker's and the unit's reels cost beside a numeric reel. Each side's
// paint is timed alone (it draws the quads that the step laid out); each ratio is clock or
// compact over its numeric twin, in wall time and in CPU time.
void BM_NotationFrameVsNumeric(benchmark::State& State)
{
    QWidget window;
    using TOdometer = TTimedPaint<QorOdometer>;
    auto* clock = new TOdometer(&window);    // "12:59 PM", counting
    auto* numeric8 = new TOdometer(&window); // "12345678", counting as far
    auto* compact = new TOdometer(&window);  // "999.9K", each place to its target
    auto* numeric6 = new TOdometer(&window); // "999900", each place to its target
    const std::vector<TOdometer*> all{clock, numeric8, compact, numeric6};
    clock->setTimeFormat(QStringLiteral("h:mm AP"));
    numeric8->setDigitCount(8);
    compact->setNotation(QorRolling::Compact);
    compact->setDecimals(1);
    numeric6->setDigitCount(6);
    for (TOdometer* odometer : all) {
        odometer->setFont(BenchFont());
        odometer->setDuration(1000);
        odometer->setCounting(odometer == clock || odometer == numeric8);
    }
    for (int i = 0; i < 4; ++i)
        all[i]->setGeometry(10, 10 + 40 * i, 160, 30);
    window.resize(180, 170);
    if (!Bench::Show(window)) State.SkipWithError("no window");
    TStepClock animations;
    QCoreApplication::sendPostedEvents();
    // Values that cross the marker and the unit: 11:59 AM on to 1:00 PM; 999.9K to 1.2M. The
    // numeric twins turn as many places: 61 counts, and every place.
    const double clockValues[] = {(11 * 60 + 59) * 60, 13 * 3600};
    const double numeric8Values[] = {12345678, 12345739};
    const double compactValues[] = {999900, 1234567};
    const double numeric6Values[] = {999900, 123456};
    // The first paint after a step finds the caches cold; each twin takes that turn every other
    // frame, so that neither side of a ratio pays it alone.
    const std::vector<TOdometer*> twinsSwapped{numeric8, clock, numeric6, compact};
    long turn = 0;
    long frame = 0;
    for (auto _ : State) {
        if (!clock->isAnimating()) {
            const int k = turn++ % 2;
            clock->setValue(clockValues[k]);
            numeric8->setValue(numeric8Values[k]);
            compact->setValue(compactValues[k]);
            numeric6->setValue(numeric6Values[k]);
        }
        animations.step(16);
        for (TOdometer* odometer : frame++ % 2 == 0 ? all : twinsSwapped) {
            odometer->Timed = true;
            odometer->repaint();
            odometer->Timed = false;
        }
        QCoreApplication::sendPostedEvents();
    }
    const double n = static_cast<double>(State.iterations());
    State.counters["clock_us"] = clock->Paint.Wall / n * 1e6;
    State.counters["numeric8_us"] = numeric8->Paint.Wall / n * 1e6;
    State.counters["compact_us"] = compact->Paint.Wall / n * 1e6;
    State.counters["numeric6_us"] = numeric6->Paint.Wall / n * 1e6;
    State.counters["clock_ratio"] = clock->Paint.Wall / numeric8->Paint.Wall;
    State.counters["clock_cpu_ratio"] = clock->Paint.Cpu / numeric8->Paint.Cpu;
    State.counters["compact_ratio"] = compact->Paint.Wall / numeric6->Paint.Wall;
    State.counters["compact_cpu_ratio"] = compact->Paint.Cpu / numeric6->Paint.Cpu;
}
BENCHMARK(BM_NotationFrameVsNumeric)->MinTime(2.0);

// Count their paints, and time them when told to.
using TCountedOdometer = TTimedPaint<QorOdometer>;
using TCountedLabel = TTimedPaint<QLabel>;

// What one side of a comparison did over its turns.
struct TTurns
{
    double Cpu = 0, Wall = 0;
    long Paints = 0;
    int Least = 0;
    int Most = 0; // the frames of the window: a widget that had nothing new skipped its paint
};

// Shows Window for Ms with Start run at once, and adds what the process spent and how often
// each of Widgets painted.
template <typename TCounted>
void Turn(QWidget& Window, const std::vector<TCounted*>& Widgets,
          const std::function<void()>& Start, int Ms, TTurns& Turns)
{
    if (!Bench::Show(Window)) return;
    Start();
    for (TCounted* widget : Widgets)
        widget->Paints = 0;
    const double cpu0 = Bench::CpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    Bench::RunFor(Ms);
    Turns.Wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    Turns.Cpu += Bench::CpuSeconds() - cpu0;
    int least = Widgets.front()->Paints, most = 0;
    for (TCounted* widget : Widgets) {
        least = std::min(least, widget->Paints);
        most = std::max(most, widget->Paints);
        Turns.Paints += widget->Paints;
    }
    Turns.Least += least;
    Turns.Most += most;
    Window.hide();
    Bench::RunFor(100);
}

// A window of eight-digit counters in face, each counting on to a new value the moment it
// settles, on Qt's real animation timer.
struct TOdometerGrid
{
    // Step: what each counter counts on by at each settle, past its index; 0 for 37.
    explicit TOdometerGrid(int Count, QorOdometer::Face Face = QorOdometer::Flat,
                           int DurationMs = 800, int Step = 0)
    {
        auto* grid = new QGridLayout(&Window);
        grid->setSpacing(2);
        for (int i = 0; i < Count; ++i) {
            auto* odometer = new TCountedOdometer(&Window);
            if (Step == 0) odometer->setFont(BenchFont()); // else the application's
            odometer->setFace(Face);
            odometer->setDigitCount(8);
            odometer->setCounting(true);
            odometer->setDuration(DurationMs);
            odometer->setAnimated(false);
            odometer->setValue(1000000 * (i % 90) + 1234 * i);
            odometer->setAnimated(true);
            // Counts on at once: there is never a frame at rest.
            QObject::connect(odometer, &QorOdometer::animatingChanged, odometer,
                             [odometer, i, Step](bool Animating) {
                                 if (!Animating)
                                     odometer->setValue(odometer->value() + (Step ? Step : 37 + i));
                             });
            grid->addWidget(odometer, i / 10, i % 10);
            Odometers.push_back(odometer);
        }
    }
    // A turn of Ms with every counter moved on at once.
    void Turn(int Ms, TTurns& Turns)
    {
        ::Turn(
            Window, Odometers,
            [&] {
                for (TCountedOdometer* odometer : Odometers)
                    odometer->setValue(odometer->value() + 5000);
            },
            Ms, Turns);
    }
    QWidget Window;
    std::vector<TCountedOdometer*> Odometers;
};

// Two set-ups, which read differently (0.46 and 0.57 per paint before the widget's views were
// slimmed). 0, the bench's own: each counter counts 37 plus its index a roll of 800 ms (45 to
// 170 a second, so that mostly its last two places turn in a frame) in DejaVu Sans 14 of its
// own, and the labels change at every tick of Qt's animation timer. 1, as a user measured: 997
// counts in a roll of 1000 ms (the last three places turn at every frame), the application's
// font at 14 pt, and the labels changed by a 16 ms timer.
// A hundred counters (TOdometerGrid) against a hundred QLabels in another window whose text a
// running animation changes at every tick: turn about, frames a second each, and the process's
// CPU time over the wall time (cores) of each side.
void BM_HundredOdometersCounting(benchmark::State& State)
{
    constexpr int count = 100;
    constexpr int turnMs = 2500;
    constexpr int rounds = 2;
    const bool user = State.range(0) == 1;
    const QFont appFont = QApplication::font();
    if (user) QApplication::setFont(QFont(appFont.family(), 14));
    for (auto _ : State) {
        TOdometerGrid odometers(count, QorOdometer::Flat, user ? 1000 : 800, user ? 997 : 0);
        QWidget labelWindow;
        auto* labelGrid = new QGridLayout(&labelWindow);
        labelGrid->setSpacing(2);
        std::vector<TCountedLabel*> labels;
        for (int i = 0; i < count; ++i) {
            auto* label = new TCountedLabel(&labelWindow);
            if (!user) label->setFont(BenchFont());
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setText(QStringLiteral("00000000"));
            labelGrid->addWidget(label, i / 10, i % 10);
            labels.push_back(label);
        }
        // A new text for every label at each tick of Qt's animation timer, as a frame is new.
        QVariantAnimation ticks;
        ticks.setStartValue(0.0);
        ticks.setEndValue(1.0);
        ticks.setDuration(1000);
        ticks.setLoopCount(-1);
        QTimer timer;
        timer.setInterval(16);
        long tick = 0;
        const auto newTexts = [&] {
            ++tick;
            for (int i = 0; i < count; ++i)
                labels[i]->setText(QStringLiteral("%1").arg((1234567L * i + tick * 37) % 100000000,
                                                            8, 10, QLatin1Char('0')));
        };
        if (user)
            QObject::connect(&timer, &QTimer::timeout, &labelWindow, newTexts);
        else
            QObject::connect(&ticks, &QVariantAnimation::valueChanged, &labelWindow, newTexts);

        // The user's set-up times each paint event, as a profiler of paint events would.
        for (TCountedOdometer* odometer : odometers.Odometers)
            odometer->Timed = user;
        for (TCountedLabel* label : labels)
            label->Timed = user;
        TTurns odometerTurns, labelTurns;
        for (int round = 0; round < rounds; ++round) {
            odometers.Turn(turnMs, odometerTurns);
            Turn(
                labelWindow, labels, [&] { user ? timer.start() : ticks.start(); }, turnMs,
                labelTurns);
            ticks.stop();
            timer.stop();
        }
        State.SetIterationTime(odometerTurns.Wall + labelTurns.Wall);
        State.counters["fps_each"] = odometerTurns.Paints / double(count) / odometerTurns.Wall;
        State.counters["fps_least"] = odometerTurns.Least / odometerTurns.Wall;
        State.counters["cores"] = odometerTurns.Cpu / odometerTurns.Wall;
        State.counters["label_fps_each"] = labelTurns.Paints / double(count) / labelTurns.Wall;
        State.counters["label_cores"] = labelTurns.Cpu / labelTurns.Wall;
        // CPU per frame of the window, the odometers' over the labels' (goal: at most 0.5): an
        // odometer repaints only when its picture changed, so its own paints are fewer frames.
        State.counters["cpu_per_frame_ratio"] =
            (odometerTurns.Cpu / odometerTurns.Most) / (labelTurns.Cpu / labelTurns.Most);
        // CPU per widget paint, the odometers' over the labels'.
        State.counters["cpu_per_paint_ratio"] =
            (odometerTurns.Cpu / odometerTurns.Paints) / (labelTurns.Cpu / labelTurns.Paints);
        if (!user) continue;
        // The CPU inside the paint events alone, per paint, the odometers' over the labels'.
        const auto inPaint = [](const auto& widgets, const TTurns& turns) {
            double cpu = 0;
            for (const auto* widget : widgets)
                cpu += widget->Paint.Cpu;
            return cpu / turns.Paints;
        };
        State.counters["paint_event_cpu_ratio"] =
            inPaint(odometers.Odometers, odometerTurns) / inPaint(labels, labelTurns);
        // Texts that the labels were given per paint: those that never reached the screen
        // weigh on the labels' CPU per paint.
        State.counters["label_texts_per_paint"] = double(tick) * count / labelTurns.Paints;
    }
    QApplication::setFont(appFont);
}
BENCHMARK(BM_HundredOdometersCounting)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// A hundred counters of each face, turn about: CPU per frame drawn against the Flat face's
// (goal: at most 1.5 for Drum and SplitFlap), and frames a second.
void BM_Faces(benchmark::State& State)
{
    constexpr int count = 100;
    constexpr int turnMs = 2000;
    constexpr int rounds = 3;
    const struct
    {
        QorOdometer::Face Face;
        const char* Name;
    } faces[] = {{QorOdometer::Flat, "Flat"},
                 {QorOdometer::Drum, "Drum"},
                 {QorOdometer::SplitFlap, "SplitFlap"},
                 {QorOdometer::Segment, "Segment"}};
    for (auto _ : State) {
        std::vector<std::unique_ptr<TOdometerGrid>> grids;
        for (const auto& face : faces)
            grids.push_back(std::make_unique<TOdometerGrid>(count, face.Face));
        std::vector<TTurns> turns(grids.size());
        for (int round = 0; round < rounds; ++round)
            for (size_t i = 0; i < grids.size(); ++i)
                grids[i]->Turn(turnMs, turns[i]);
        double wall = 0;
        // Per frame of the window, as the hundred counters' comparison counts it.
        const auto cpuPerFrame = [](const TTurns& t) { return t.Cpu / t.Most; };
        for (size_t i = 0; i < grids.size(); ++i) {
            const std::string name = faces[i].Name;
            wall += turns[i].Wall;
            State.counters[name + "_cpu_ms_per_frame"] = 1000 * cpuPerFrame(turns[i]);
            State.counters[name + "_fps"] = turns[i].Most / turns[i].Wall;
            if (i > 0)
                State.counters[name + "_vs_Flat"] = cpuPerFrame(turns[i]) / cpuPerFrame(turns[0]);
        }
        State.SetIterationTime(wall);
    }
}
BENCHMARK(BM_Faces)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
