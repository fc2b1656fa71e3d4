// A clock for Qt's animations that only the test moves, so that a roll takes no wall time and
// every frame falls where the test puts it.
#pragma once

#include <QtCore/QAnimationDriver>

class TestClock : public QAnimationDriver
{
    Q_OBJECT
public:
    using QAnimationDriver::QAnimationDriver;

    qint64 elapsed() const override { return m_elapsed; }

    // Moves every running animation ms milliseconds on, in one step.
    Q_INVOKABLE void advance(int ms)
    {
        m_elapsed += ms;
        QAnimationDriver::advance();
    }

private:
    qint64 m_elapsed = 0;
};
