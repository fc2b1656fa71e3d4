// Qt's animation clock, owned by the test: time moves only when the test says so, by the
// millisecond.
#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>
#include <private/qabstractanimation_p.h>

class SteppedClock : public QAnimationDriver
{
public:
    SteppedClock()
    {
        // Qt's timer measures a tick by the wall clock whenever its driver has stopped and
        // starts again; in consistent timing every tick is one interval, here a millisecond,
        // and no wall-clock time leaks into a roll.
        QUnifiedTimer::instance()->setConsistentTiming(true);
        QUnifiedTimer::instance()->setTimingInterval(1);
        install();
    }
    ~SteppedClock() override
    {
        uninstall();
        QUnifiedTimer::instance()->setTimingInterval(16);
        QUnifiedTimer::instance()->setConsistentTiming(false);
    }

    // Moves every running animation on by ms milliseconds, a millisecond a tick.
    void step(int ms)
    {
        // Animations started since the last step join Qt's timer through queued calls.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        for (int i = 0; i < ms; ++i) {
            ++m_now;
            advance();
        }
    }

    qint64 elapsed() const override { return m_now; }

private:
    qint64 m_now = 0;
};
