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
// Each stage is a list of handlers. Work that belongs to a subsystem for the
// whole run is a standing handler, run after the stage's other handlers: the
// display tree adds its "enterFrame" broadcast that way, so the loop itself
// knows nothing of the layers above it. Timers belong to the loop.

#include "platform/loop/Clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

enum class FramePhase : uint8_t { Platform = 0, Timers, EnterFrame, Tweens, Render, Count };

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
    // Adds a subsystem's own part of a stage, run after that stage's handlers
    // in every frame, in the order added. It stays across resets, so it is
    // added once for the whole run.
    void addStandingHandler(FramePhase phase, Handler h);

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
    std::vector<Handler> standing_[static_cast<int>(FramePhase::Count)];
    std::vector<Handler> posted_;
    std::vector<Handler> resetHooks_;
    std::unique_ptr<Clock> clock_;
    double origin_ = 0;
    double frameRate_ = 60;
    uint64_t frames_ = 0;
    uint64_t nextId_ = 1;
};

}  // namespace platform
