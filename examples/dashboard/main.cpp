// A dashboard of counters in a plain Qt window: a QGridLayout of labels and rolling counters,
// driven by a QTimer that simulates a vehicle: a trip counter that counts every kilometre, a
// counter of events, a fuel gauge with two decimal places and the gear in one digit.
//
// With --check the program runs its timer for about a second, lets every counter come to
// rest and exits with 0 when the counters show what the timer gave them, 1 otherwise (the test
// suite runs it so, offscreen); without, it runs until the window is closed.
#include <QorWheel/QorWheel.h>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int Failures = 0;

void Check(bool Holds, const char* What)
{
    std::printf("%s: %s\n", Holds ? "ok" : "FAILED", What);
    Failures += Holds ? 0 : 1;
}

// What the timer simulates: one tick is a tenth of a second of driving.
struct Vehicle
{
    int Kilometres = 0;
    int Events = 0;
    int FuelCentilitres = 8000;
    int Tick = 0;

    void Advance()
    {
        ++Tick;
        ++Kilometres;
        Events += Tick * 7 % 4; // now and then a few, sometimes none
        FuelCentilitres -= 37;
        if (FuelCentilitres < 500) FuelCentilitres = 8000; // refuelled
    }
    int Gear() const { return 1 + Tick / 4 % 5; }
};

// One row of the grid: a label that names the counter, the counter, a note beside it.
QLabel* AddRow(QGridLayout* Grid, const QString& Name, QWidget* Counter)
{
    const int row = Grid->rowCount();
    auto* label = new QLabel(Name, Grid->parentWidget());
    label->setBuddy(Counter); // screen readers name the counter by its label
    auto* note = new QLabel(Grid->parentWidget());
    Grid->addWidget(label, row, 0);
    Grid->addWidget(Counter, row, 1, Qt::AlignLeft);
    Grid->addWidget(note, row, 2);
    return note;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool check = app.arguments().contains(QStringLiteral("--check"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("QorWheel dashboard"));
    auto* grid = new QGridLayout(&window);
    const QFont digits(QStringLiteral("DejaVu Sans Mono"));

    // Counting from 0, as a trip starts: a counting wheel counts on from the number that it
    // counted last, so it gets its style while it shows that number.
    auto* trip = new TQorWheel(&window);
    trip->SetDigits(6);
    trip->SetMax(999999);
    trip->SetSpinStyle(SpinForward); // every kilometre passes, carries and all
    trip->SetSpinDelay(2);
    trip->SetFont(digits);

    auto* events = new TQorWheel(&window);
    events->SetDigits(4);
    events->SetMax(9999);
    events->SetSpinDelay(2);
    events->SetColor(QColor(0x20, 0x30, 0x60));
    events->SetFont(digits);

    auto* fuel = new TQorFloatWheel(&window);
    fuel->SetDigits(2);
    fuel->SetMax(99.99L);
    fuel->SetSpinDelay(2);
    fuel->SetDecimalColor(QColor(Qt::yellow));
    fuel->SetFont(digits);

    auto* gear = new TQorRoller(&window);
    gear->SetMin(1);
    gear->SetMax(5);
    gear->SetSpinDelay(2);
    gear->SetFont(digits);

    AddRow(grid, QStringLiteral("Trip (km)"), trip);
    QLabel* eventNote = AddRow(grid, QStringLiteral("Events"), events);
    AddRow(grid, QStringLiteral("Fuel (l)"), fuel);
    AddRow(grid, QStringLiteral("Gear"), gear);
    auto* status = new QLabel(&window);
    grid->addWidget(status, grid->rowCount(), 0, 1, 3);

    // The counters tell the window when they roll and what they count, with Qt signals.
    const std::vector<QWidget*> counters{trip, events, fuel, gear};
    int rolling = 0;
    const auto rollingChanged = [&rolling, status](bool Rolling) {
        rolling += Rolling ? 1 : -1;
        status->setText(rolling > 0 ? QStringLiteral("%1 rolling").arg(rolling)
                                    : QStringLiteral("all at rest"));
    };
    QObject::connect(trip, &TQorWheel::spinningChanged, status, rollingChanged);
    QObject::connect(events, &TQorWheel::spinningChanged, status, rollingChanged);
    QObject::connect(fuel, &TQorFloatWheel::spinningChanged, status, rollingChanged);
    QObject::connect(gear, &TQorRoller::spinningChanged, status, rollingChanged);
    int lastEvents = 0;
    QObject::connect(events, &TQorWheel::valueChanged, eventNote, [&lastEvents, eventNote](int V) {
        eventNote->setText(QStringLiteral("+%1").arg(V - lastEvents));
        lastEvents = V;
    });

    Vehicle vehicle;
    const auto show = [&] {
        trip->SetValue(vehicle.Kilometres);
        events->SetValue(vehicle.Events);
        fuel->SetValue(vehicle.FuelCentilitres / 100.0L);
        gear->SetValue(static_cast<std::int8_t>(vehicle.Gear()));
    };
    show(); // the rolls to the first reading are part of the show
    QTimer timer;
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, &window, [&] {
        vehicle.Advance();
        show();
    });
    timer.start();
    window.show();
    if (!check) return app.exec();

    // ---- What the test suite checks ----
    QTimer::singleShot(20000, &app, [] {
        std::printf("FAILED: timed out\n");
        std::exit(1);
    });

    QSignalSpy kilometres(trip, &TQorWheel::valueChanged);
    QSignalSpy arrived(trip, &TQorWheel::stopped);
    constexpr int Ticks = 10; // about a second
    Check(QTest::qWaitFor([&] { return vehicle.Tick >= Ticks; }, 10000), "the timer ticks");
    timer.stop();
    const auto atRest = [&] {
        for (const QWidget* counter : counters)
            if (counter->property("Spinning").toBool()) return false;
        return true;
    };
    Check(QTest::qWaitFor(atRest, 15000), "every counter comes to rest");

    Check(kilometres.count() == vehicle.Tick, "one valueChanged per kilometre");
    Check(trip->Value() == vehicle.Kilometres, "the trip counter reads the distance");
    Check(!arrived.isEmpty(), "and says when it has arrived");
    Check(events->Value() == vehicle.Events && vehicle.Events > 0, "the events are counted");
    Check(eventNote->text().startsWith(QLatin1Char('+')), "the note follows the events");
    Check(fuel->Value() == vehicle.FuelCentilitres / 100.0L && fuel->Value() < 80,
          "the gauge shows the fuel left");
    Check(gear->Value() == vehicle.Gear() && gear->Value() > 1, "the gear follows");
    Check(rolling == 0 && status->text() == QStringLiteral("all at rest"),
          "each start of a roll was followed by its end");
    for (QWidget* counter : counters)
        Check(counter->width() >= counter->sizeHint().width(), "the grid gives each its hint");

    std::printf("%s\n", Failures == 0 ? "all checks hold" : "some checks failed");
    return Failures == 0 ? 0 : 1;
}
