#include "Recorder.h"

#include "WheelT1.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

namespace {

constexpr int FrameMs = 50;            // 20 frames a second
constexpr int StepDelayMs = 10;        // "Spin Delay" while recording: a digit rolls in a fifth
constexpr qint64 TimeLimitMs = 120000; // a script that never comes to rest is a fault

} // namespace

Recorder::Recorder(TForm1* Form, const QString& File, QObject* Parent)
    : QObject(Parent), FForm(Form), FFile(File)
{
    FTicker.setInterval(FrameMs);
    connect(&FTicker, &QTimer::timeout, this, &Recorder::tick);
    buildScript();
}

bool Recorder::open(QString& Error)
{
    if (FFile.open(QIODevice::WriteOnly)) return true;
    Error = FFile.errorString();
    return false;
}

void Recorder::start()
{
    FClock.start();
    FTicker.start();
}

void Recorder::buildScript()
{
    // The scene: a count that is about to carry, a hexadecimal digit before A, a slower pace.
    FSteps.push_back({[this] {
                          type(1995);
                          FForm->QorRoller1->SetValue(9);
                          FForm->SpinEdit2->SetValue(StepDelayMs);
                      },
                      0});
    FFirstRecorded = FSteps.size();

    FSteps.push_back({nullptr, 700});
    // Counting: every number from 1995 to 2005, the carries rolling several digits at once.
    // The style and the value change in one go: a counting wheel counts from the number it
    // counted last, and a repaint between the two would start a count from there.
    FSteps.push_back({[this] {
                          pickSpinStyle(SpinForward);
                          type(2005);
                      },
                      700});
    // Each digit by itself, the shorter way: some roll up, some down.
    FSteps.push_back({[this] { pickSpinStyle(SpinOptimal); }, 300});
    FSteps.push_back({[this] { type(19342); }, 800});
    // The hexadecimal roller, turned with the arrow key through A to F.
    for (int i = 0; i < 6; ++i)
        FSteps.push_back({[this] { press(FForm->QorRoller1, Qt::Key_Up); }, 150});
    // The decimal wheel, stepped by its small and its large change.
    FSteps.push_back({[this] { press(FForm->QorFloatWheel1, Qt::Key_Up); }, 300});
    FSteps.push_back({[this] { press(FForm->QorFloatWheel1, Qt::Key_PageUp); }, 1500});
}

void Recorder::type(int Value)
{
    FForm->SpinEdit1->SetFocus();
    FForm->SpinEdit1->SetValue(Value);
}

void Recorder::pickSpinStyle(int Index)
{
    FForm->RadioGroup2->Button(Index)->click();
}

void Recorder::press(QWidget* Control, int Key)
{
    Control->setFocus(Qt::OtherFocusReason);
    QKeyEvent down(QEvent::KeyPress, Key, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, Key, Qt::NoModifier);
    QCoreApplication::sendEvent(Control, &down);
    QCoreApplication::sendEvent(Control, &up);
}

QImage Recorder::capture() const
{
    // The pixels that the window shows. grab() would paint the window anew, and every paint
    // of a rolling digit moves it on: the recording would change what it records.
    const QWindow* window = FForm->windowHandle();
    return window->screen()->grabWindow(window->winId()).toImage();
}

void Recorder::recordFrame()
{
    const QImage frame = capture();
    if (frame.isNull()) return fail(QStringLiteral("cannot read the window's pixels"));
    const qint64 now = FClock.elapsed();
    if (!FPending.isNull() &&
        !FWriter.addFrame(FPending, static_cast<int>(std::max<qint64>(now - FPendingAt, 1))))
        return fail(QStringLiteral("the window changed its size while it was recorded"));
    FPending = frame;
    FPendingAt = now;
}

void Recorder::tick()
{
    if (FDone) return;
    if (FClock.elapsed() > TimeLimitMs)
        return fail(QStringLiteral("the window did not come to rest in time"));
    const QWindow* window = FForm->windowHandle();
    if (!window || !window->isExposed()) return;
    if (FRecording) recordFrame();
    if (FDone) return;

    if (FActed) {
        if (!Settled(*FForm)) {
            FRestingFor.invalidate();
            return;
        }
        if (!FRestingFor.isValid()) FRestingFor.start();
        if (FRestingFor.elapsed() < FSteps[FStep].HoldMs) return;
        ++FStep;
        FActed = false;
    } else if (!Settled(*FForm)) {
        return; // the window's own start
    }
    if (FStep == FSteps.size()) return finish();
    if (FStep == FFirstRecorded && !FRecording) {
        FRecording = true;
        recordFrame();
    }
    if (FSteps[FStep].Act) FSteps[FStep].Act();
    FActed = true;
    FRestingFor.invalidate();
}

void Recorder::finish()
{
    FDone = true;
    FTicker.stop();
    if (!FWriter.addFrame(FPending, FrameMs))
        return fail(QStringLiteral("the window changed its size while it was recorded"));
    const QByteArray file = FWriter.encode();
    if (FFile.write(file) != file.size() || !FFile.commit()) return fail(FFile.errorString());
    emit finished(true, {});
}

void Recorder::fail(const QString& Error)
{
    FDone = true;
    FTicker.stop();
    FFile.cancelWriting();
    emit finished(false, Error);
}
