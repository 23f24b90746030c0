#pragma once
// Timers of the main loop: they fall in stage 3 of a frame (see FrameLoop.h),
// on the loop's clock, so a virtual clock drives them exactly.

#include "platform/core/Notifier.h"

#include <cstdint>

namespace platform {

// A repeating timer with a period in milliseconds, sending "timer" each time it
// falls and "timerComplete" after its last count (repeatCount 0: endless).
class Timer : public Notifier {
    PLATFORM_CLASS(Timer, Notifier)
public:
    explicit Timer(double delayMs = 1000, int repeatCount = 0);
    ~Timer() override;

    void start();
    void stop();
    void reset();
    bool running() const { return running_; }
    int currentCount() const { return count_; }
    double delay() const { return delay_; }
    void setDelay(double ms);
    int repeatCount() const { return repeat_; }
    void setRepeatCount(int n) { repeat_ = n; }

    // Runs every timer that has come due; stage 3 of the frame.
    static void runDue();
    static void stopAll();

private:
    double delay_;
    int repeat_;
    int count_ = 0;
    bool running_ = false;
    double due_ = 0;
    uint64_t seq_ = 0;
};

}  // namespace platform
