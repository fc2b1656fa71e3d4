// The integer counter wheel: a row of rollers, one per digit.
#pragma once

#include "Controls.h"
#include "QorTypes.h"

#include <atomic>
#include <cstdint>

class TQorTimingThread;

class TQorWheel : public TCustomControl
{
    Q_OBJECT
public:
    explicit TQorWheel(TComponent* AOwner);
    ~TQorWheel() override;

    bool Spinning() const { return FSpinning.load(std::memory_order_relaxed); }
    virtual void SpinStep() {}

private:
    friend class TQorTimingThread;

    std::atomic<std::int32_t> FSpinDelay{50};
    std::atomic<std::uint32_t> FLastTick{0};
    std::atomic<bool> FSpinning{false};
};
