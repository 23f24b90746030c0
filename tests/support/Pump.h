#pragma once
// Runs frames until a condition holds, for tests that wait on real transfers.

#include "platform/runtime/FrameLoop.h"

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

inline bool pumpUntil(const std::function<bool()>& done, double seconds = 5) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        platform::FrameLoop::instance().runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testsupport
