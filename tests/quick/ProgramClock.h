// The test program's one clock, shared by its sources: Qt Quick keeps the first clock installed,
// so it is installed before any window, once for the whole program.
#pragma once

#include "TestClock.h"

#include <gtest/gtest.h>

inline TestClock* Clock = nullptr;

class ClockEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Clock = new TestClock;
        Clock->run();
    }
    void TearDown() override
    {
        Clock->stopRunning();
        delete Clock;
        Clock = nullptr;
    }
};

[[maybe_unused]] inline const auto* const ClockInstalled =
    ::testing::AddGlobalTestEnvironment(new ClockEnvironment);
