// Stops the tick count for a whole test program: the timing thread never finds a control
// due on a clock that stands still, so no step runs behind a test's back.
#pragma once

#include <QorWheel/SysUtils.h>

#include "UnqualifiedNames.h"

#include <gtest/gtest.h>

#include <cstdint>

inline std::uint32_t FrozenTick()
{
    return 1000;
}

class FrozenClock : public ::testing::Environment
{
public:
    void SetUp() override { SetTickSource(&FrozenTick); }
    void TearDown() override { SetTickSource(nullptr); }
};

inline const auto* const FrozenClockEnvironment =
    ::testing::AddGlobalTestEnvironment(new FrozenClock);
