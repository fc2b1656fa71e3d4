// A clock for Qt's animations that only the test moves, so that a roll takes no wall time and
// every frame falls where the test puts it.
#pragma once

#include <QtCore/QAnimationDriver>
#include <QtCore/QCoreApplication>
#include <QtCore/QVariantAnimation>

class TestClock : public QAnimationDriver
{
    Q_OBJECT
public:
    using QAnimationDriver::QAnimationDriver;

    // Takes over Qt's animation timer; call it before the first window, which keeps the clock
    // that is there.
    void run()
    {
        install();
        // Qt stops a clock that has nothing but pauses to run, and restarts it on wall time; one
        // endless animation keeps it going, so that a step moves every animation by exactly the
        // time asked.
        m_keeper.setStartValue(0);
        m_keeper.setEndValue(1);
        m_keeper.setDuration(1000);
        m_keeper.setLoopCount(-1);
        m_keeper.start();
        advance(0);
    }
    // Gives the timer back, while the application still stands.
    void stopRunning()
    {
        m_keeper.stop();
        uninstall();
    }

    qint64 elapsed() const override { return m_elapsed; }

    // The driver's own step stays reachable beside the test's.
    using QAnimationDriver::advance;
    // Moves every running animation ms milliseconds on, in one step.
    Q_INVOKABLE void advance(int ms)
    {
        // Animations started since the last step join the timer through a queued call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QAnimationDriver::advance();
        m_elapsed += ms;
        QAnimationDriver::advance();
    }

private:
    qint64 m_elapsed = 0;
    QVariantAnimation m_keeper;
};
