/*
 * Checks where a line of text ends up: in a capture held in memory, in a log file or on stderr. A
 * LogCapture takes lines from its construction to the end of its scope, and the innermost one gets
 * them first. The log's destination outlives a single call, so the tests that name a file switch
 * back with an empty path before they read it.
 */
#include "platform/core/Containers.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

using platform::Array;
using platform::LogCapture;
using platform::Value;

namespace {

TEST(Log, TraceJoinsTheTextsOfItsArgumentsWithABlank) {
    LogCapture cap;
    // Seven arguments give seven words: the array's own text is joined by a comma without a blank,
    // so it stays one word, "1,2".
    platform::trace("a", 1, 2.5, true, Value::null(), Value(), Value(Array::of({1, 2})));
    // In doubles this sum is not exactly 0.3, so the text must keep all 17 significant digits.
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
    // An empty text still counts as a line, and a cleared capture goes on taking new ones.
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
        // With true, a line is kept here and also handed to the outer capture; "inside" above went
        // no further than its own.
        LogCapture echoing(true);
        platform::logLine("echoed");
        EXPECT_TRUE(echoing.contains("echoed"));
    }
    platform::logLine("after");
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"before", "echoed", "after"}));
}

TEST(Log, AFileTakesTheLinesUntilStderrIsBack) {
    const std::string path = ::testing::TempDir() + "halvorine-log-test.txt";
    // The exact comparison below needs a file without text from an earlier run.
    std::remove(path.c_str());
    ASSERT_TRUE(platform::setLogFile(path));
    platform::logLine("to the file");
    platform::trace("and", 2);
    ASSERT_TRUE(platform::setLogFile(""));
    platform::logLine("not in the file");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "to the file\nand 2\n");
    std::remove(path.c_str());
    EXPECT_FALSE(platform::setLogFile("/nonexistent-dir/x/log.txt"));
    EXPECT_TRUE(platform::setLogFile(""));
}

// The user's lines reach stderr whatever the log does, and a log file holds
// them among its lines; a log that is off drops lines but captures see them.
TEST(Log, LinesForTheUserReachStderrAndTheLogFile) {
    const std::string path = ::testing::TempDir() + "halvorine-log-user.txt";
    ASSERT_TRUE(platform::setLogFile(path, platform::LogFileStart::Fresh));
    testing::internal::CaptureStderr();
    platform::logLine("trace");
    platform::tellUser("no sound output");
    // From here the file gets nothing, not even the user's second line, which reaches stderr
    // alone.
    platform::setLogOff();
    platform::logLine("dropped");
    platform::tellUser("still told");
    {
        LogCapture cap;
        platform::logLine("captured");
        EXPECT_TRUE(cap.contains("captured"));
    }
    std::string err = testing::internal::GetCapturedStderr();
    platform::setLogFile("");
    EXPECT_EQ(err, "halvorine: no sound output\nhalvorine: still told\n");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "trace\nhalvorine: no sound output\n");
    std::remove(path.c_str());
}

}  // namespace
