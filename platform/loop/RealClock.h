#pragma once
// Real time, for windowed runs and for pacing frames against the wall.

#include "platform/loop/Clock.h"

namespace platform {

// Real time from a steady clock.
class RealClock : public Clock {
public:
    double nowMs() override;
};

}  // namespace platform
