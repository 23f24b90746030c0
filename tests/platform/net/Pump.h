#pragma once
// Helpers of the web tests.

#include "LoopbackServer.h"
#include "platform/loop/FrameLoop.h"
#include "platform/net/Transfers.h"

#include <chrono>
#include <functional>
#include <thread>

namespace testnet {

// Runs frames until the condition holds. The real-time limit only keeps a
// broken transfer from hanging the test; nothing is measured against it.
inline bool pumpUntil(const std::function<bool()>& done, double seconds = 60) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        platform::FrameLoop::instance().runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs frames until nothing is on its way any more: no transfer runs and the
// server is done with every request it read. What a test expects not to
// arrive would have arrived by then.
inline bool settle(const LoopbackServer& server) {
    auto& loop = platform::FrameLoop::instance();
    loop.runFrames(3);  // transfers that start a frame late have started
    bool settled = pumpUntil([&] {
        return platform::net::runningTransfers() == 0 && server.finished() >= static_cast<int>(server.seen().size());
    });
    loop.runFrames(3);  // and whatever they delivered has been handed on
    return settled;
}

}  // namespace testnet
