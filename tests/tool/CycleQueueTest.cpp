/*
 * Runs queues of recorded steps one frame at a time and compares the tick at which each step and
 * the completion happened. The fixture's make() wraps the lists in a queue that also logs its
 * completion, and run() numbers the frames from 1. Besides plain order, the tests cover markers
 * that pause the queue, the different kinds of resume and restart, looping, and teardown from
 * inside a step.
 */
#include "tool/CycleQueue.h"

#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

using platform::Array;
using platform::Bag;
using platform::Function;
using platform::Ref;
using platform::Value;
using tool::CycleQueue;

namespace {

// Runs ticks and records at which tick each step, and the completion, happened.
struct QueueTest : ::testing::Test {
    int tick = 0;
    std::vector<std::pair<std::string, int>> log;
    Ref<Function> rec(std::string s, std::function<void()> extra = {}) {
        // The step is logged before `extra` runs, so a step that destroys its queue still leaves
        // its entry.
        return Function::of([this, s, extra] {
            log.emplace_back(s, tick);
            if (extra) extra();
        });
    }
    Ref<CycleQueue> make(std::vector<Value> main, std::vector<Value> end = {}, Ref<Bag> bag = nullptr) {
        // The default bag keeps the queue still until start(). A bag passed in replaces it
        // entirely, so it has to carry auto_start itself.
        if (!bag) bag = Bag::of({{"auto_start", false}});
        auto q = CycleQueue::create(bag, platform::make<Array>(main), platform::make<Array>(end));
        q->addEventListener(CycleQueue::EVENT_COMPLETE, Function::of([this] { log.emplace_back("complete", tick); }));
        return q;
    }
    void run(int ticks, std::function<void()> each = {}) {
        for (int i = 0; i < ticks; ++i) {
            ++tick;
            platform::FrameLoop::instance().runFrame();
            // Called after the frame, so whatever it does takes effect on the following tick.
            if (each) each();
        }
    }
    using Log = std::vector<std::pair<std::string, int>>;
};

const Value W() { return Value(CycleQueue::wait_here()); }

TEST_F(QueueTest, ResumeFromTheStepBeforeAMarkerPassesIt) {
    Ref<CycleQueue> q;
    // The step refers to q itself, which is why q is declared first and assigned afterwards.
    // Resuming while the marker is next lets the queue go past it without losing a tick: B runs at
    // 2.
    q = make({Value(rec("A", [&] { q->resume(); })), W(), Value(rec("B"))});
    platform::LogCapture cap;
    q->start();
    run(5);
    // Tick 3 ends the main phase; the empty end list completes at tick 4.
    EXPECT_EQ(log, (Log{{"A", 1}, {"B", 2}, {"complete", 4}}));
    EXPECT_TRUE(cap.contains("CycleQueue - " + q->name() + " COMPLETE"));
    EXPECT_EQ(q->name().rfind("com.trevalon.CycleQueue:", 0), 0u);
    EXPECT_EQ(q->state(), "complete");
}

TEST_F(QueueTest, MarkerPausesUntilALateResume) {
    auto q = make({Value(rec("A")), W(), Value(rec("B"))});
    q->start();
    run(8, [&] {
        // The marker stopped the queue at tick 2; resuming after the fifth frame lets B run at 6.
        if (tick == 5) q->resume();
    });
    EXPECT_EQ(log, (Log{{"A", 1}, {"B", 6}, {"complete", 8}}));
}

TEST_F(QueueTest, TickTables) {
    struct Row {
        const char* what;
        std::vector<std::string> main;
        std::vector<std::string> end;
        Log expected;
        int ticks;
    };
    // Ending the main list takes a tick of its own: after A at 1 the list ends at 2 and an empty
    // end list completes at 3. With end steps, the first one runs at 4, and completion shares the
    // tick of the last.
    std::vector<Row> rows = {
        {"single step", {"A"}, {}, {{"A", 1}, {"complete", 3}}, 5},
        {"empty main list", {}, {}, {{"complete", 2}}, 4},
        {"end list", {"A"}, {"E1", "E2"}, {{"A", 1}, {"E1", 4}, {"E2", 5}, {"complete", 5}}, 7},
    };
    for (auto& r : rows) {
        log.clear();
        tick = 0;
        // Puts the loop back to its starting state, so that each row is counted from a clean tick
        // 1.
        platform::FrameLoop::instance().reset();
        std::vector<Value> main, end;
        for (auto& s : r.main) main.emplace_back(rec(s));
        for (auto& s : r.end) end.emplace_back(rec(s));
        platform::LogCapture quiet;
        auto q = make(main, end);
        q->start();
        run(r.ticks);
        EXPECT_EQ(log, r.expected) << r.what;
    }
}

TEST_F(QueueTest, LoopNeverCompletes) {
    auto q = make({Value(rec("A")), Value(rec("B"))}, {}, Bag::of({{"auto_start", false}, {"loop", true}}));
    q->start();
    run(6);
    // Going back to the start takes tick 3, so two steps repeat every three ticks.
    EXPECT_EQ(log, (Log{{"A", 1}, {"B", 2}, {"A", 4}, {"B", 5}}));
}

TEST_F(QueueTest, CyclesPerStepAndStartIndex) {
    // The text "false" works for auto_start just as the boolean does. With three cycles per step
    // the first step waits for the third tick too.
    auto q = make({Value(rec("A")), Value(rec("B"))}, {}, Bag::of({{"auto_start", "false"}, {"cycles_per_step", 3}}));
    q->start();
    run(6);
    EXPECT_EQ(log, (Log{{"A", 3}, {"B", 6}}));

    log.clear();
    tick = 0;
    auto p = make({Value(rec("0")), Value(rec("1")), Value(rec("2")), Value(rec("3"))});
    // The index names the step to start after, so start(2) runs step 3 first.
    p->start(2);
    run(1);
    EXPECT_EQ(log, (Log{{"3", 1}}));
}

// resume() ends only waits made by markers or by auto_wait_between_functions; a pause() needs
// restart(), which begins again at the first step.
TEST_F(QueueTest, DirectPauseIsNotEndedByResume) {
    auto q = make({Value(rec("A")), Value(rec("B"))});
    q->start();
    run(1);
    q->pause();
    q->resume();
    run(3);
    EXPECT_EQ(log, (Log{{"A", 1}}));
    q->restart();
    run(1);
    EXPECT_EQ(log.back(), (std::pair<std::string, int>{"A", 5}));
}

TEST_F(QueueTest, SecondResumeForOneMarkerDoesNothing) {
    auto q = make({Value(rec("A")), W(), Value(rec("B")), W(), Value(rec("C"))});
    q->start();
    run(3);  // A, then the first marker pauses at tick 2
    q->resume();
    q->resume();  // next is B, not a marker: no effect
    // Tick 5 stops at the second marker. Had the extra resume been saved up, C would have followed
    // in these four ticks.
    run(4);
    EXPECT_EQ(log, (Log{{"A", 1}, {"B", 4}}));
}

TEST_F(QueueTest, AutoWaitAndResumeHereMarker) {
    auto q = make({Value(rec("A")), Value(CycleQueue::resume_here()), Value(rec("B"))}, {},
                  Bag::of({{"auto_start", false}, {"auto_wait_between_functions", true}}));
    q->start();
    run(3);
    EXPECT_EQ(log, (Log{{"A", 1}}));
    q->resume();  // ends the automatic wait after A; the resume_here step ends its own
    run(3);
    EXPECT_EQ(log, (Log{{"A", 1}, {"B", 5}}));
}

TEST_F(QueueTest, DestroyEmptiesTheOwnersLists) {
    auto main = Array::of({Value(rec("A"))});
    auto q = CycleQueue::create(Bag::of({{"auto_start", false}}), main);
    q->destroy();
    // The queue works on the caller's own array and not on a copy, so tearing it down empties the
    // array the caller still holds.
    EXPECT_TRUE(main->empty());
    EXPECT_EQ(q->name(), "Cycle queue - clip destroyed");
    q->start();
    run(2);
    EXPECT_TRUE(log.empty());
}

// The queue is often held only by whoever started it; a step or the
// completion may tear it down and let go of that last reference while the
// queue is still inside its own frame step.
TEST_F(QueueTest, AStepOrTheCompletionMayDropTheLastReferenceToTheQueue) {
    enum class By { MainStep, EndStep, Completion };
    for (By by : {By::MainStep, By::EndStep, By::Completion}) {
        SCOPED_TRACE(static_cast<int>(by));
        log.clear();
        tick = 0;
        Ref<CycleQueue> q;
        auto drop = [&] {
            q->destroy();
            q = nullptr;
        };
        switch (by) {
            case By::MainStep:
                q = make({Value(rec("A", drop)), Value(rec("B"))});
                break;
            case By::EndStep:
                q = make({Value(rec("A"))}, {Value(rec("E", drop)), Value(rec("F"))});
                break;
            case By::Completion:
                q = make({Value(rec("A"))});
                // The fixture's logging listener was added first and runs first, so "complete" is
                // in the log before this one drops the queue.
                q->addEventListener(CycleQueue::EVENT_COMPLETE, Function::of(drop));
                break;
        }
        q->start();
        run(6);
        // Shows that the drop really happened, without which the log comparison would prove
        // little.
        EXPECT_FALSE(q);
        const Log expected = by == By::MainStep  ? Log{{"A", 1}}
                             : by == By::EndStep ? Log{{"A", 1}, {"E", 4}}
                                                 : Log{{"A", 1}, {"complete", 3}};
        EXPECT_EQ(log, expected) << "nothing runs once the queue is torn down";
    }
}

TEST_F(QueueTest, AutoStartByDefault) {
    platform::LogCapture quiet;
    auto q = CycleQueue::create(nullptr, Array::of({Value(rec("A"))}));
    run(1);
    EXPECT_EQ(log, (Log{{"A", 1}}));
}

}  // namespace
