// A clock for recording a QML example: Qt Quick's animations step exactly one frame per
// recorded frame, whatever the machine's speed.
#pragma once

#include <QtCore/QAnimationDriver>
#include <QtCore/QCoreApplication>
#include <QtCore/QVariantAnimation>

class FrameClock : public QAnimationDriver
{
public:
    void run()
    {
        install();
        // Qt stops an idle clock and restarts it on wall time: an endless animation keeps it on.
        m_keeper.setStartValue(0);
        m_keeper.setEndValue(1);
        m_keeper.setDuration(1000);
        m_keeper.setLoopCount(-1);
        m_keeper.start();
        step(0);
    }
    qint64 elapsed() const override { return m_elapsed; }
    void step(int ms)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        advance();
        m_elapsed += ms;
        advance();
    }

private:
    qint64 m_elapsed = 0;
    QVariantAnimation m_keeper;
};
