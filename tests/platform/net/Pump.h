#pragma once
// Helpers of the web tests.

#include "platform/loop/FrameLoop.h"

#include <chrono>
#include <functional>
#include <thread>

namespace testnet {

// Runs frames until the condition holds or the real time is up.
inline bool pumpUntil(const std::function<bool()>& done, double seconds = 5) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        platform::FrameLoop::instance().runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testnet
