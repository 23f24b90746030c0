#pragma once
// Frames run until work of another thread has been handed over: at most `cap`
// of them, so a stuck worker fails the test instead of hanging it. Nothing is
// timed; the thread only gives way between frames.

#include "platform/loop/FrameLoop.h"

#include <functional>
#include <thread>

namespace testsupport {

inline bool pumpFramesUntil(const std::function<bool()>& done, int cap = 2000000) {
    for (int i = 0; i < cap && !done(); ++i) {
        platform::FrameLoop::instance().runFrame();
        std::this_thread::yield();
    }
    return done();
}

}  // namespace testsupport
