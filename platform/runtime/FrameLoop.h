#pragma once
// The main loop: one thread runs frames, timers and notices in turn.
//
// The order inside one frame, fixed here and nowhere else:
//   1. the clock moves on (a virtual clock by exactly 1/60 s);
//   2. platform notices: input, microphone blocks, sound sample requests,
//      finished web requests (everything queued for the main thread);
//   3. timers that came due, in the order they fall, each as often as it fell;
//   4. the per-frame notice "enterFrame" to every display object that listens
//      for it, on the display tree or not, in the order they began listening;
//   5. the tweening engine's step;
//   6. drawing and presenting.
// Each stage is a list of handlers; subsystems add theirs once.

#include "platform/core/Notifier.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

enum class FramePhase : uint8_t { Platform = 0, Timers, EnterFrame, Tweens, Render, Count };

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on this clock (any origin).
    virtual double nowMs() = 0;
    // Called once at the start of each frame of a loop running at that rate.
    virtual void advanceFrame(double /*frameRate*/) {}
};

// Real time from a steady clock.
class RealClock : public Clock {
public:
    double nowMs() override;
};

// Time that moves only when told: each frame advances exactly one frame time.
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

class FrameLoop {
public:
    static FrameLoop& instance();

    // Frames a second (60).
    double frameRate() const { return frameRate_; }
    double frameMs() const { return 1000.0 / frameRate_; }

    // Installs a clock and restarts the run's milliseconds at 0. The loop starts
    // on a virtual clock; the runtime installs a real one for windowed runs.
    void setClock(std::unique_ptr<Clock> clock);
    Clock& clock() { return *clock_; }

    // Milliseconds since the run started (the language's getTimer).
    double millisecondsSinceStart();
    uint64_t frameCount() const { return frames_; }

    using Handler = std::function<void()>;
    // Adds a handler to a stage of every frame; the returned id removes it.
    uint64_t addHandler(FramePhase phase, Handler h);
    void removeHandler(uint64_t id);

    // Runs one whole frame.
    void runFrame();
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) runFrame();
    }

    // Work queued from any stage (or another thread's hand-off, once moved to
    // the main thread) to run in stage 2 of the next frame.
    void post(Handler h);

    // Back to a fresh state: virtual clock at 0, no handlers, no timers, no
    // per-frame listeners. For tests.
    void reset();
    // Runs at the end of every reset, so services with state of their own
    // (tweens, web transfers) start fresh too. Hooks stay across resets.
    void addResetHook(Handler h);

private:
    FrameLoop();
    struct Slot {
        uint64_t id;
        Handler fn;
    };
    std::vector<Slot> handlers_[static_cast<int>(FramePhase::Count)];
    std::vector<Handler> posted_;
    std::vector<Handler> resetHooks_;
    std::unique_ptr<Clock> clock_;
    double origin_ = 0;
    double frameRate_ = 60;
    uint64_t frames_ = 0;
    uint64_t nextId_ = 1;
};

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
