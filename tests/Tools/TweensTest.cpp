#include "Tools/Tweens.h"

#include "platform/core/Log.h"
#include "platform/display/DisplayObject.h"
#include "platform/loop/FrameLoop.h"
#include "platform/tween/Tweener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using platform::Bag;
using platform::DisplayObject;
using platform::Function;
using platform::make;
using platform::Ref;
using platform::Value;
using Tools::Tweens;

namespace {

struct TweensTest : ::testing::Test {
    void TearDown() override { platform::Tweener::removeAllTweens(); }
    void frames(int n) { platform::FrameLoop::instance().runFrames(n); }
    double ms() { return platform::FrameLoop::instance().millisecondsSinceStart(); }
};

TEST_F(TweensTest, EmptyTimelineCompletesAtItsFirstTick) {
    int done = 0, notices = 0;
    auto t = Tweens::create(Function::of([&] { ++done; }));
    t->addEventListener(Tweens::TWEENS_COMPLETE, Function::of([&] { ++notices; }));
    EXPECT_TRUE(std::isnan(t->percent_complete()));
    t->reset();
    t->play();
    EXPECT_EQ(done, 0);
    frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(notices, 1);
    frames(10);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t->playing());
}

TEST_F(TweensTest, ItemMovesForwardThenBackward) {
    auto o = make<DisplayObject>();
    o->setName("o");
    auto t = Tweens::create();
    t->add(o.get(), Bag::of({{"x", 100}, {"time", 1}, {"transition", "linear"}}));
    t->play();
    frames(31);
    EXPECT_NEAR(o->x(), 50, 3);
    frames(40);
    EXPECT_EQ(o->x(), 100);
    EXPECT_FALSE(t->playing());
    t->reverse();
    frames(1);
    EXPECT_TRUE(platform::Tweener::isTweening(o.get()));
    frames(70);
    EXPECT_EQ(o->x(), 0);
}

TEST_F(TweensTest, AddNowSharesTheCueAndAddQueuesAfter) {
    auto a = make<DisplayObject>(), b = make<DisplayObject>(), c = make<DisplayObject>();
    a->setName("a");
    b->setName("b");
    c->setName("c");
    auto t = Tweens::create();
    t->add(a.get(), Bag::of({{"x", 10}, {"time", 0.5}}));
    t->addNow(b.get(), Bag::of({{"x", 10}, {"time", 0.5}}));
    t->add(c.get(), Bag::of({{"x", 10}, {"time", 0.5}}));
    EXPECT_EQ(t->now(), 0.5);
    EXPECT_EQ(t->end(), 1.0);
    t->play();
    frames(1);
    EXPECT_TRUE(platform::Tweener::isTweening(a.get()));
    EXPECT_TRUE(platform::Tweener::isTweening(b.get()));
    EXPECT_FALSE(platform::Tweener::isTweening(c.get()));
    frames(31);
    EXPECT_TRUE(platform::Tweener::isTweening(c.get()));
}

TEST_F(TweensTest, EventAfterTheLastItemRunsBeforeTheCompletionNotice) {
    auto o = make<DisplayObject>();
    std::vector<std::string> order;
    auto t = Tweens::create(Function::of([&] { order.push_back("complete"); }));
    t->add(o.get(), Bag::of({{"x", 5}, {"time", 0.2}}));
    t->addEvent(Function::of([&] { order.push_back("event"); }));
    t->addEventListener(Tweens::TWEENS_COMPLETE, Function::of([&] { order.push_back("notice"); }));
    t->play();
    frames(30);
    EXPECT_EQ(order, (std::vector<std::string>{"event", "notice", "complete"}));
}

// Completion follows the clock, which runs ahead of the engine; an item whose
// end is the timeline's end still reaches its values, once, either way.
TEST_F(TweensTest, ItemsEndingAtTheEndReachTheirValuesInBothDirections) {
    auto o = make<DisplayObject>();
    o->setName("o");
    int xDone = 0, yDone = 0;
    auto t = Tweens::create();
    t->set_end_values_on_complete = false;
    t->addAt(o.get(), 0, Bag::of({{"x", 100}, {"time", 0.125}, {"transition", "linear"}}),
             Function::of([&] { ++xDone; }));
    t->addAt(o.get(), 0.25, Bag::of({{"y", 100}, {"time", 0.125}, {"transition", "linear"}}),
             Function::of([&] { ++yDone; }));
    std::vector<std::vector<double>> atEnd;
    t->addEventListener(Tweens::TWEENS_COMPLETE, Function::of([&] {
                            atEnd.push_back({o->x(), o->y(), double(xDone), double(yDone)});
                        }));
    t->play();
    frames(30);
    t->reverse();
    frames(30);
    ASSERT_EQ(atEnd.size(), 2u);
    EXPECT_EQ(atEnd[0], (std::vector<double>{100, 100, 1, 1}));  // y's tween was still running
    EXPECT_EQ(atEnd[1], (std::vector<double>{0, 0, 2, 2}));      // x's tween was, backward
    EXPECT_EQ(platform::Tweener::getTweenCount(o.get()), 0);
}

// Only what still runs at the end is finished: a member another item took,
// or one set after its tween ended, keeps the value it has.
TEST_F(TweensTest, CompletionLeavesWhatNoLongerRunsAlone) {
    struct Case {
        const char* name;
        std::function<void(Tweens&, DisplayObject&)> build;
        double x;
    };
    const Case cases[] = {
        {"taken by a later item",
         [](Tweens& t, DisplayObject& o) {
             t.addAt(&o, 0, Bag::of({{"x", 50}, {"time", 1}}));
             t.addAt(&o, 0.3, Bag::of({{"x", 80}, {"time", 0.1}}));
         },
         80},
        {"set after its tween ended",
         [](Tweens& t, DisplayObject& o) {
             t.addAt(&o, 0, Bag::of({{"x", 100}, {"time", 0.2}}));
             t.addEventAt(Function::of([&o] { o.setX(7); }), 0.5);
             t.addAt(&o, 0.5, Bag::of({{"y", 10}, {"time", 0.5}}));
         },
         7},
    };
    for (const auto& c : cases) {
        auto o = make<DisplayObject>();
        o->setName(c.name);
        auto t = Tweens::create();
        t->set_end_values_on_complete = false;
        c.build(*t, *o);
        bool done = false;
        t->addEventListener(Tweens::TWEENS_COMPLETE, Function::of([&] { done = true; }));
        t->play();
        frames(90);
        EXPECT_TRUE(done) << c.name;
        EXPECT_EQ(o->x(), c.x) << c.name;
    }
}

// Cues that fall due together start on successive ticks; when the clock
// reaches the end first, the last of them never starts, while the one that
// did start is finished.
TEST_F(TweensTest, OverdueCuesAtTheEndNeverStart) {
    auto a = make<DisplayObject>(), b = make<DisplayObject>();
    a->setName("a");
    b->setName("b");
    bool eventRan = false;
    auto t = Tweens::create();
    t->set_end_values_on_complete = false;
    t->addAt(a.get(), 0, Bag::of({{"x", 10}, {"time", 0.002}}));
    t->addAt(b.get(), 0.001, Bag::of({{"x", 10}, {"time", 0.001}}));
    t->addEventAt(Function::of([&] { eventRan = true; }), 0.002);
    int done = 0;
    t->addEventListener(Tweens::TWEENS_COMPLETE, Function::of([&] { ++done; }));
    t->play();
    frames(1);  // one tick, and the clock is past the end
    EXPECT_EQ(done, 1);
    EXPECT_EQ(a->x(), 10);
    EXPECT_EQ(b->x(), 0);
    EXPECT_FALSE(eventRan);
}

TEST_F(TweensTest, SpeedHalvesTheDuration) {
    auto o = make<DisplayObject>();
    int done = 0;
    auto t = Tweens::create(Function::of([&] { ++done; }));
    t->speed = 2;
    t->add(o.get(), Bag::of({{"x", 5}, {"time", 1}}));
    t->play();
    frames(29);
    EXPECT_EQ(done, 0);
    frames(3);
    EXPECT_EQ(done, 1);
}

TEST_F(TweensTest, ResetRestoresFirstValuesIncludingZero) {
    auto o = make<DisplayObject>();
    o->setName("o");
    auto t = Tweens::create();
    t->add(o.get(), Bag::of({{"x", 50}, {"time", 0.1}}));
    t->add(o.get(), Bag::of({{"x", 80}, {"time", 0.1}}));
    t->play();
    frames(30);
    EXPECT_EQ(o->x(), 80);
    t->reset();
    EXPECT_EQ(o->x(), 0);
    t->toEnd();
    EXPECT_EQ(o->x(), 80);
}

TEST_F(TweensTest, IdleHoldLastsUntilDoNext) {
    auto b = make<DisplayObject>();
    b->setName("b");
    auto t = Tweens::create();
    t->addEventIdle();
    t->add(b.get(), Bag::of({{"x", 10}, {"time", 0.1}}));
    t->play();
    frames(30);
    EXPECT_FALSE(platform::Tweener::isTweening(b.get()));
    EXPECT_EQ(b->x(), 0);
    t->doNext();
    frames(1);
    EXPECT_TRUE(platform::Tweener::isTweening(b.get()));
}

TEST_F(TweensTest, PauseHoldsTheClockUntilUnPause) {
    int done = 0;
    auto o = make<DisplayObject>();
    auto t = Tweens::create(Function::of([&] { ++done; }));
    t->add(o.get(), Bag::of({{"x", 10}, {"time", 0.5}}));
    t->play();
    frames(5);
    t->pause();
    frames(60);
    EXPECT_EQ(done, 0);
    t->unPause();
    frames(20);  // 5 of 30 frames had passed before the pause
    EXPECT_EQ(done, 0);
    frames(8);
    EXPECT_EQ(done, 1);
}

TEST_F(TweensTest, PausedTimelineStaysSilentThroughPlay) {
    int done = 0;
    auto t = Tweens::create(Function::of([&] { ++done; }));
    t->add(make<DisplayObject>().get(), Bag::of({{"x", 10}, {"time", 0.1}}));
    t->play();
    frames(1);
    t->pause();
    t->play();
    frames(60);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(t->playing());
    EXPECT_FALSE(t->is_playing());
}

TEST_F(TweensTest, UnPauseWithoutPauseLeavesTheClock) {
    auto t = Tweens::create();
    t->add(make<DisplayObject>().get(), Bag::of({{"x", 1}, {"time", 1}}));
    t->play();
    frames(6);
    double before = t->time();
    t->unPause();
    EXPECT_EQ(t->time(), before);
}

TEST_F(TweensTest, RelativeMovesByTheAmount) {
    auto o = make<DisplayObject>();
    o->setName("rel");
    o->setX(30);
    auto t = Tweens::create();
    t->add(o.get(), Bag::of({{"x", 20}, {"relative", true}, {"time", 0.1}}));
    t->play();
    frames(30);
    EXPECT_EQ(o->x(), 50);
}

TEST_F(TweensTest, ReverseItemIsAFromTween) {
    auto o = make<DisplayObject>();
    o->setName("from");
    o->setAlpha(1);
    auto t = Tweens::create();
    t->add(o.get(), Bag::of({{"alpha", 0}, {"reverse", true}, {"time", 0.2}}));
    EXPECT_EQ(o->alpha(), 0);  // set to the given value at once
    t->play();
    frames(30);
    EXPECT_EQ(o->alpha(), 1);
}

TEST_F(TweensTest, DestroyStopsTheTimerAndTheTargetsTweens) {
    int done = 0;
    auto o = make<DisplayObject>();
    auto t = Tweens::create(Function::of([&] { ++done; }));
    t->add(o.get(), Bag::of({{"x", 10}, {"time", 0.5}}));
    t->play();
    frames(2);
    t->destroy();
    EXPECT_FALSE(platform::Tweener::isTweening(o.get()));
    frames(60);
    EXPECT_EQ(done, 0);
    t->destroy();
}

TEST_F(TweensTest, RepeatPlaysAgainAfterEachCompletion) {
    int done = 0;
    auto t = Tweens::create(Function::of([&] { ++done; }));
    t->setRepeat(true);
    t->add(make<DisplayObject>().get(), Bag::of({{"x", 1}, {"time", 0.1}}));
    t->play();
    frames(40);
    EXPECT_GE(done, 2);
    t->destroy();
}

}  // namespace
