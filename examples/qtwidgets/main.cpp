// The three widgets in a plain Qt window: made with a parent, placed by a layout, wired with
// connect. Nothing here is a class of the layer that the widgets stand on.
//
// With --check the program drives the window itself and exits with 0 when everything it
// checks holds, 1 otherwise (the test suite runs it so, offscreen); without, it stays open.
#include <QorWheel/QorWheel.h>

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>
#include <QWheelEvent>

#include <cstdio>
#include <cstdlib>

namespace {

int Failures = 0;

void Check(bool Holds, const char* What)
{
    std::printf("%s: %s\n", Holds ? "ok" : "FAILED", What);
    Failures += Holds ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("QorWheel in a Qt window"));
    auto* form = new QFormLayout(&window);

    auto* input = new QSpinBox(&window);
    input->setRange(0, 9999999);
    auto* counter = new TQorWheel(&window);
    counter->SetDigits(7);
    counter->SetMax(9999999);
    counter->SetSpinDelay(0);
    auto* echo = new QLabel(&window);
    auto* hex = new TQorRoller(&window);
    hex->SetMax(15);
    hex->SetSpinDelay(0);
    auto* price = new TQorFloatWheel(&window);
    price->SetSpinDelay(0);
    price->SetDecimalColor(QColor(Qt::yellow));
    price->SetFont(QFont(QStringLiteral("DejaVu Sans Mono")));

    form->addRow(QStringLiteral("Value"), input);
    form->addRow(QStringLiteral("Counter"), counter);
    form->addRow(QStringLiteral("Counter says"), echo);
    form->addRow(QStringLiteral("Hex digit"), hex);
    form->addRow(QStringLiteral("Price"), price);

    // The spin box drives the counter; the counter's signals drive the label.
    QObject::connect(input, &QSpinBox::valueChanged, counter, &TQorWheel::SetValue);
    QObject::connect(counter, &TQorWheel::valueChanged, echo,
                     [echo](int Value) { echo->setText(QString::number(Value)); });
    QObject::connect(counter, &TQorWheel::spinningChanged, echo, [echo](bool Spinning) {
        echo->setStyleSheet(Spinning ? QStringLiteral("color: gray") : QString());
    });
    QObject::connect(price, &TQorFloatWheel::floatValueChanged, &window, [&window](long double V) {
        window.setWindowTitle(QStringLiteral("Price %1").arg(static_cast<double>(V), 0, 'f', 2));
    });

    window.show();
    if (!app.arguments().contains(QStringLiteral("--check"))) return app.exec();

    // ---- What the test suite checks ----
    QTimer::singleShot(20000, &app, [] {
        std::printf("FAILED: timed out\n");
        std::exit(1);
    });

    Check(counter->parentWidget() == &window && counter->isVisible(), "parented and shown");
    Check(counter->width() >= counter->sizeHint().width(), "the layout gives the hint");

    QSignalSpy counted(counter, &TQorWheel::valueChanged);
    QSignalSpy spinning(counter, &TQorWheel::spinningChanged);
    input->setValue(1234);
    Check(counted.count() == 1 && counted.at(0).at(0).toInt() == 1234, "one valueChanged");
    Check(echo->text() == QStringLiteral("1234"), "the label follows");
    Check(spinning.count() == 1 && counter->Spinning(), "it rolls");
    Check(spinning.wait(10000) && !counter->Spinning(), "and arrives");

    QSignalSpy turned(hex, &TQorRoller::valueChanged);
    QWheelEvent notch(QPointF(5, 5), hex->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120),
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(hex, &notch);
    Check(turned.count() == 1 && hex->Value() == 15, "the mouse wheel turns the digit down");

    QSignalSpy priced(price, &TQorFloatWheel::floatValueChanged);
    QSignalSpy rolling(price, &TQorFloatWheel::spinningChanged);
    price->SetValue(12.34L);
    Check(priced.count() == 1 && priced.at(0).at(0).value<long double>() == 12.34L,
          "the decimal wheel's own signal");
    Check(window.windowTitle() == QStringLiteral("Price 12.34"), "and its slot");
    Check((rolling.count() == 2 || rolling.wait(10000)) && !price->Spinning(),
          "the decimal wheel arrives");

    std::printf("%s\n", Failures == 0 ? "all checks hold" : "some checks failed");
    return Failures == 0 ? 0 : 1;
}
