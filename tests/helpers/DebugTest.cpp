/*
 * Drives Debug::stamp() with a virtual clock, so that the elapsed milliseconds it returns are
 * exact.
 */
#include "helpers/Debug.h"

#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"

#include <gtest/gtest.h>

#include <memory>

using helpers::Debug;
using platform::FrameLoop;

namespace {

TEST(Debug, StampGivesWholeMillisecondsSinceThePreviousStamp) {
    auto clock = std::make_unique<platform::VirtualClock>();
    platform::VirtualClock* c = clock.get();
    FrameLoop::instance().setClock(std::move(clock));
    // The mark is static, so it is zeroed to make the first result independent of earlier stamps.
    Debug::last_time_stamp = 0;
    c->advance(250.75);
    EXPECT_EQ(Debug::stamp(), 250);  // the first: the time since start
    c->advance(40);
    EXPECT_EQ(Debug::stamp(), 40);
    FrameLoop::instance().runFrames(6);  // six frames are 100 ms
    EXPECT_EQ(Debug::stamp(), 100);
    // Each stamp moves the mark, so a repeat without clock movement gives 0.
    EXPECT_EQ(Debug::stamp(), 0);
}

}  // namespace
