#pragma once
// The time source of the main loop: a virtual clock in tests and headless
// runs, a real one in windowed runs.

#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on this clock (any origin).
    virtual double nowMs() = 0;
    // Called once at the start of each frame of a loop running at that rate.
    virtual void advanceFrame(double /*frameRate*/) {}
};

}  // namespace platform
