/*
 * Runs the frames of the main loop. Each runFrame moves the clock, runs the work posted before it,
 * then walks the phases in a fixed order, with due timers just ahead of the Timers handlers.
 * Removing a handler only empties its slot, and the phase drops empty slots at the end of its
 * pass.
 */
#include "platform/loop/FrameLoop.h"

#include "platform/loop/Timer.h"
#include "platform/loop/VirtualClock.h"

#include <algorithm>

namespace platform {

FrameLoop::FrameLoop() : clock_(std::make_unique<VirtualClock>()) {}

FrameLoop& FrameLoop::instance() {
    static FrameLoop loop;
    return loop;
}

void FrameLoop::setClock(std::unique_ptr<Clock> clock) {
    clock_ = std::move(clock);
    // The new clock may count from any origin, so its present reading becomes zero: installed at
    // 5000, a later 5016 reads as 16 ms.
    origin_ = clock_->nowMs();
}

double FrameLoop::millisecondsSinceStart() { return clock_->nowMs() - origin_; }

uint64_t FrameLoop::addHandler(FramePhase phase, Handler h) {
    uint64_t id = nextId_++;
    handlers_[static_cast<int>(phase)].push_back(Slot{id, std::move(h)});
    return id;
}

void FrameLoop::removeHandler(uint64_t id) {
    // Erasing here would shift the slots under a phase that is running.
    for (auto& list : handlers_)
        for (auto& s : list)
            if (s.id == id) s.fn = nullptr;
}

void FrameLoop::addStandingHandler(FramePhase phase, Handler h) {
    standing_[static_cast<int>(phase)].push_back(std::move(h));
}

void FrameLoop::post(Handler h) { posted_.push_back(std::move(h)); }

void FrameLoop::runFrame() {
    clock_->advanceFrame(frameRate_);
    ++frames_;
    auto runPhase = [this](FramePhase p) {
        auto& list = handlers_[static_cast<int>(p)];
        // Handlers added during the pass wait for the next frame.
        size_t n = list.size();
        for (size_t i = 0; i < n && i < list.size(); ++i) {
            // Called from a copy, since the handler may add others and move the list, or remove
            // itself.
            Handler fn = list[i].fn;
            if (fn) fn();
        }
        list.erase(std::remove_if(list.begin(), list.end(), [](const Slot& s) { return !s.fn; }), list.end());
        // Standing work added during the pass waits for the next frame too; each
        // runs from a copy, as adding one may move the list.
        auto& standing = standing_[static_cast<int>(p)];
        for (size_t i = 0, count = standing.size(); i < count; ++i) {
            Handler fn = standing[i];
            fn();
        }
    };
    // 2. Platform notices.
    std::vector<Handler> posted;
    // Swapped out first, so work posted by these handlers waits for the next frame.
    posted.swap(posted_);
    for (auto& h : posted) h();
    runPhase(FramePhase::Platform);
    // 3. Timers.
    Timer::runDue();
    runPhase(FramePhase::Timers);
    // 4. Per-frame notice.
    runPhase(FramePhase::EnterFrame);
    // 5. Tweens. 6. Drawing.
    runPhase(FramePhase::Tweens);
    runPhase(FramePhase::Render);
}

void FrameLoop::reset() {
    Timer::stopAll();
    for (auto& list : handlers_) list.clear();
    posted_.clear();
    clock_ = std::make_unique<VirtualClock>();
    origin_ = 0;
    frames_ = 0;
    // Hooks run last and see the fresh clock; nextId_ goes on counting, so an old id never matches
    // a new handler.
    for (auto& h : resetHooks_) h();
}

void FrameLoop::addResetHook(Handler h) { resetHooks_.push_back(std::move(h)); }

}  // namespace platform
