// Plays a short script on the demonstration window, as a user would drive it, and records the
// window meanwhile as an animated PNG.
#pragma once

#include "ApngWriter.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QSaveFile>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;
class TForm1;

class Recorder : public QObject
{
    Q_OBJECT
public:
    Recorder(TForm1* Form, const QString& File, QObject* Parent = nullptr);

    // Opens the file, so that a path that cannot be written fails before anything plays.
    bool open(QString& Error);
    // Waits until the window shows and rests, then plays the script; ends with finished().
    void start();

Q_SIGNALS:
    void finished(bool Saved, const QString& Error);

private:
    // What a step does, then how long the window rests before the next step.
    struct Step
    {
        std::function<void()> Act;
        int HoldMs = 0;
    };

    void buildScript();
    void tick();
    QImage capture() const;
    void recordFrame();
    void finish();
    void fail(const QString& Error);

    // The moves of a user, so that the window's own handlers run.
    void type(int Value);
    void pickSpinStyle(int Index);
    void press(QWidget* Control, int Key);

    TForm1* FForm;
    QSaveFile FFile;
    ApngWriter FWriter;
    std::vector<Step> FSteps;
    size_t FFirstRecorded = 0; // steps before it set the scene and are not recorded
    size_t FStep = 0;
    bool FActed = false;
    bool FRecording = false;
    bool FDone = false;
    QTimer FTicker;
    QElapsedTimer FClock;      // since start(), for the frames' delays and the time limit
    QElapsedTimer FRestingFor; // since the current step came to rest
    QImage FPending;           // the latest frame, whose delay the next one tells
    qint64 FPendingAt = 0;
};
