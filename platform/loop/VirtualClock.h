#pragma once
// Time that moves only with the frames (or when told), so that tests and
// headless runs see the same milliseconds on every machine.

#include "platform/loop/Clock.h"

namespace platform {

// Each frame advances exactly one frame time.
class VirtualClock : public Clock {
public:
    // Counted in whole frames so that 60 frames are exactly 1000 ms.
    double nowMs() override { return extra_ + static_cast<double>(frames_) * 1000.0 / rate_; }
    void advanceFrame(double frameRate) override {
        if (frameRate != rate_) {
            extra_ = nowMs();
            frames_ = 0;
            rate_ = frameRate;
        }
        ++frames_;
    }
    void advance(double ms) { extra_ += ms; }

private:
    double extra_ = 0;
    uint64_t frames_ = 0;
    double rate_ = 60;
};

}  // namespace platform
