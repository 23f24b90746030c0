/*
 * Checks when queued functions run: it steps the shared frame loop by hand and compares a log that
 * the queued functions append to. Each test queues work, calls tick() one or more times and checks
 * the log, so both the order and the tick are pinned. Cycle keeps its queues in static state, so
 * the fixture clears them before and after each test.
 */
#include "helpers/Cycle.h"

#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

using helpers::Cycle;
using platform::Function;

namespace {

struct CycleTest : ::testing::Test {
    std::vector<std::string> log;
    void SetUp() override { Cycle::clear(); }
    void TearDown() override { Cycle::clear(); }
    Cycle::Fn rec(std::string s) {
        return Function::of([this, s] { log.push_back(s); });
    }
    void tick() { platform::FrameLoop::instance().runFrame(); }
};

TEST_F(CycleTest, SameFunctionTwiceRunsTwiceInCallOrder) {
    auto a = rec("a");
    Cycle::next(a);
    Cycle::next(rec("b"));
    Cycle::next(a);
    tick();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
    tick();
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(CycleTest, NextFromARunOnceFunctionRunsInTheSamePass) {
    auto second = rec("second");
    Cycle::next(Function::of([&] {
        log.push_back("first");
        Cycle::next(second);
    }));
    tick();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(CycleTest, NextFromTheEveryFrameListRunsAtTheFollowingTick) {
    bool queued = false;
    auto later = rec("later");
    auto every = Function::of([&] {
        log.push_back("every");
        // The flag limits this to one queueing; without it "later" would be queued again on every
        // tick.
        if (!queued) {
            queued = true;
            Cycle::next(later);
        }
    });
    Cycle::repeat(every);
    tick();
    EXPECT_EQ(log, (std::vector<std::string>{"every"}));
    tick();
    // Run-once work goes ahead of the every-frame list within a tick, so "later" lands before the
    // second "every".
    EXPECT_EQ(log, (std::vector<std::string>{"every", "later", "every"}));
    Cycle::repeatRemove(every);
}

TEST_F(CycleTest, SelfRemovalShiftsTheNextEveryFrameFunctionToTheNextTick) {
    Cycle::Fn self;
    self = Function::of([&] {
        log.push_back("self");
        Cycle::repeatRemove(self);
    });
    Cycle::repeat(self);
    Cycle::repeat(rec("after"));
    tick();
    // Removing itself moves "after" into the slot just visited, and this tick's pass steps over
    // it.
    EXPECT_EQ(log, (std::vector<std::string>{"self"}));
    tick();
    EXPECT_EQ(log, (std::vector<std::string>{"self", "after"}));
    self = nullptr;
}

TEST_F(CycleTest, ClearTempInsideARunOnceFunctionEndsTheStep) {
    Cycle::next(Function::of([&] {
        log.push_back("x");
        Cycle::clearTemp();
    }));
    Cycle::next(rec("never"));
    tick();
    // The second tick shows that the cleared entry was dropped, not merely postponed.
    tick();
    EXPECT_EQ(log, (std::vector<std::string>{"x"}));
}

TEST_F(CycleTest, OnceRemoveTakesOnlyTheFirstEntry) {
    auto a = rec("a");
    Cycle::next(a);
    Cycle::next(a);
    Cycle::onceRemove(a);
    tick();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(Cycle::cycle_object()->name(), "com.trevalon.helpers.Cycle");
}

}  // namespace
