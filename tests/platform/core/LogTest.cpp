#include "platform/core/Containers.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using platform::Array;
using platform::LogCapture;
using platform::Value;

namespace {

TEST(Log, TraceJoinsTheTextsOfItsArgumentsWithABlank) {
    LogCapture cap;
    platform::trace("a", 1, 2.5, true, Value::null(), Value(), Value(Array::of({1, 2})));
    platform::trace(0.1 + 0.2);
    platform::logLine("plain line");
    ASSERT_EQ(cap.lines().size(), 3u);
    EXPECT_EQ(cap.lines()[0], "a 1 2.5 true null undefined 1,2");
    EXPECT_TRUE(cap.contains("0.30000000000000004"));
    EXPECT_TRUE(cap.contains("plain line"));
    EXPECT_FALSE(cap.contains("plain"));  // whole lines only
    EXPECT_TRUE(cap.containsPart("plain"));
}

TEST(Log, CountsRepeatsAndClears) {
    LogCapture cap;
    platform::logLine("x");
    platform::logLine("x");
    platform::logLine("y");
    EXPECT_EQ(cap.count("x"), 2u);
    EXPECT_EQ(cap.count("z"), 0u);
    cap.clear();
    EXPECT_FALSE(cap.contains("x"));
    platform::logLine("");
    EXPECT_EQ(cap.count(""), 1u);
}

TEST(Log, NestedCapturesTakeTheirOwnLinesAndEchoPassesThemOn) {
    LogCapture outer;
    platform::logLine("before");
    {
        LogCapture inner;
        platform::logLine("inside");
        EXPECT_TRUE(inner.contains("inside"));
    }
    {
        LogCapture echoing(true);
        platform::logLine("echoed");
        EXPECT_TRUE(echoing.contains("echoed"));
    }
    platform::logLine("after");
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"before", "echoed", "after"}));
}

}  // namespace
