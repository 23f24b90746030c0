/*
 * Drives the single frame loop by hand, one virtual frame of 1000/60 ms at a time, and checks what
 * a frame runs and in which order. Handlers, timers and enterFrame listeners write to a local list
 * or counter while runFrame goes through its stages, and the test then compares that record with
 * the expected one. The tests all use the same FrameLoop instance, so those that read absolute
 * times or frame counts need a loop that starts from zero.
 */
#include "platform/loop/FrameLoop.h"
#include "platform/loop/Timer.h"

#include "platform/display/Clip.h"

#include <gtest/gtest.h>

using platform::FrameLoop;
using platform::FramePhase;
using platform::Function;
using platform::make;
using platform::Notice;
using platform::Timer;

namespace {

FrameLoop& loop() { return FrameLoop::instance(); }

TEST(FrameLoop, StagesRunInTheirFixedOrder) {
    std::vector<std::string> order;
    // The handlers go in out of stage order, so the expected sequence cannot come from the order
    // of registration.
    loop().addHandler(FramePhase::Render, [&] { order.push_back("render"); });
    loop().addHandler(FramePhase::Tweens, [&] { order.push_back("tweens"); });
    loop().addHandler(FramePhase::Platform, [&] { order.push_back("platform"); });
    auto clip = make<platform::Clip>();
    clip->addEventListener("enterFrame", Function::of([&] { order.push_back("enterFrame"); }));
    // Added after the listener, yet the display tree's broadcast still comes last in its stage.
    loop().addHandler(FramePhase::EnterFrame, [&] { order.push_back("clips"); });
    // One frame is about 16.67 ms, so a 10 ms timer falls exactly once in it; its second tick
    // would need 20 ms.
    auto timer = make<Timer>(10);
    timer->addEventListener("timer", Function::of([&] { order.push_back("timer"); }));
    timer->start();
    // Posted last, yet expected first: posted work runs ahead of the frame's stages.
    loop().post([&] { order.push_back("posted"); });
    loop().runFrame();
    EXPECT_EQ(order,
              (std::vector<std::string>{"posted", "platform", "timer", "clips", "enterFrame", "tweens", "render"}));
    timer->stop();
}

TEST(FrameLoop, VirtualClockAdvancesOneSixtiethPerFrame) {
    EXPECT_EQ(loop().millisecondsSinceStart(), 0);
    loop().runFrames(60);
    // 1000/60 has no exact double value, so the sum of 60 frames is compared with a small
    // tolerance.
    EXPECT_NEAR(loop().millisecondsSinceStart(), 1000, 1e-9);
    EXPECT_EQ(loop().frameCount(), 60u);
}

TEST(FrameLoop, TimersFallAsOftenAsTheirPeriodAllows) {
    struct Row {
        double period;
        int frames;
        int expected;
    };
    // Six frames are 100 ms, which gives ten ticks of 10 ms, so one frame may fire a timer more
    // than once. One frame of 16.67 ms reaches 16 but not 17. The last two rows pin the edge: 59
    // frames are 983.3 ms, and frame 60 must count as the full 1000 ms in spite of rounding.
    for (Row r : {Row{10, 6, 10}, Row{16, 1, 1}, Row{17, 1, 0}, Row{1000, 59, 0}, Row{1000, 60, 1}}) {
        loop().reset();
        auto timer = make<Timer>(r.period);
        int fired = 0;
        timer->addEventListener("timer", Function::of([&] { ++fired; }));
        timer->start();
        loop().runFrames(r.frames);
        EXPECT_EQ(fired, r.expected) << "period " << r.period << " frames " << r.frames;
        timer->stop();
    }
}

TEST(FrameLoop, RepeatCountEndsWithTimerComplete) {
    auto timer = make<Timer>(10, 3);
    std::vector<std::string> seen;
    timer->addEventListener("timer", Function::of([&] { seen.push_back("t"); }));
    timer->addEventListener("timerComplete", Function::of([&] { seen.push_back("done"); }));
    timer->start();
    // Ten frames are about 166 ms, time enough for sixteen ticks, so it is the repeat count that
    // ends the timer after three.
    loop().runFrames(10);
    EXPECT_EQ(seen, (std::vector<std::string>{"t", "t", "t", "done"}));
    EXPECT_FALSE(timer->running());
}

// A delay changed inside a tick sets the time to the next tick: 500 ms to the
// first, then every 100 ms, counted in frames of the virtual clock.
TEST(FrameLoop, ATimerGivenANewDelayWhileRunningCountsItFromNow) {
    auto timer = make<Timer>(500);
    std::vector<uint64_t> ticks;
    timer->addEventListener("timer", Function::of([&] {
                                ticks.push_back(loop().frameCount());
                                timer->setDelay(100);
                            }));
    timer->start();
    loop().runFrames(57);
    // 500 ms are 30 frames and 100 ms are 6. The count read inside a tick already includes the
    // running frame, hence 30 and not 29. The tick after 54 would come at 60, past the 57 frames
    // run.
    EXPECT_EQ(ticks, (std::vector<uint64_t>{30, 36, 42, 48, 54}));
    timer->stop();
}

TEST(FrameLoop, EnterFrameReachesObjectsOffTheTreeAndStopsWhenRemoved) {
    auto a = make<platform::DisplayObject>();
    auto b = make<platform::DisplayContainer>();
    std::vector<std::string> order;
    // Kept in a variable because the removal below has to pass the same function object.
    auto fa = Function::of([&] { order.push_back("a"); });
    a->addEventListener("enterFrame", fa);
    b->addEventListener("enterFrame", Function::of([&] { order.push_back("b"); }));
    loop().runFrame();
    a->removeEventListener("enterFrame", fa);
    loop().runFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "b"}));
}

TEST(FrameLoop, FreedListenerObjectIsDroppedFromTheBroadcast) {
    int calls = 0;
    {
        auto a = make<platform::DisplayObject>();
        a->addEventListener("enterFrame", Function::of([&] { ++calls; }));
        loop().runFrame();
    }
    loop().runFrame();
    EXPECT_EQ(calls, 1);
}

TEST(FrameLoop, HandlersAddedDuringAStageWaitForTheNextFrame) {
    int late = 0;
    loop().addHandler(FramePhase::Tweens, [&] {
        // In the first frame late is 0, so a second handler is added and late becomes -1; had the
        // new one run in the same stage, late would end at 0. In the second frame the outer
        // handler finds -1 and does nothing, and the added one raises late to 0.
        if (late == 0) loop().addHandler(FramePhase::Tweens, [&] { ++late; });
        if (late == 0) late = -1;
    });
    loop().runFrame();
    EXPECT_EQ(late, -1);
    loop().runFrame();
    EXPECT_EQ(late, 0);
}

TEST(FrameLoop, StandingWorkFollowsItsStagesHandlersAndOutlivesAReset) {
    // Standing work stays for the whole run, so this one records only while the test runs.
    static std::vector<std::string>* record = nullptr;
    std::vector<std::string> seen;
    record = &seen;
    loop().addStandingHandler(FramePhase::Timers, [] {
        if (record) record->push_back("standing");
    });
    loop().addHandler(FramePhase::Timers, [&] { seen.push_back("handler"); });
    loop().runFrame();
    // The reset drops the plain handler, which is why "handler" appears only once in the result,
    // while the standing one runs again.
    loop().reset();
    loop().addHandler(FramePhase::Timers, [&] { seen.push_back("after reset"); });
    loop().runFrame();
    // The standing handler stays registered after this test, so it must lose its pointer before
    // seen is destroyed.
    record = nullptr;
    EXPECT_EQ(seen, (std::vector<std::string>{"handler", "standing", "after reset", "standing"}));
}

}  // namespace
