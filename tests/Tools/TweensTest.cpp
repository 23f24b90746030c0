/*
 * Builds timelines of tweens and events, plays them through the real frame loop and checks where
 * the targets end up and which notices arrive. Items are added at cue times in seconds; play
 * starts a timer, whose ticks start the due cues and hand the movement to the shared Tweener, and
 * completion is decided by the clock. Frame counts assume 60 frames a second, usually with a few
 * to spare. The later tests read and write the timeline's members by name and check that playback
 * follows what was written.
 */
#include "Tools/Tweens.h"

#include "platform/core/ClassInfo.h"
#include "platform/core/Log.h"
#include "platform/display/DisplayObject.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/Timer.h"
#include "platform/tween/Tweener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using platform::Array;
using platform::Bag;
using platform::DisplayObject;
using platform::Function;
using platform::make;
using platform::Ref;
using platform::Value;
using Tools::Tweens;

namespace {

struct TweensTest : ::testing::Test {
    // The Tweener is shared by all timelines, so tweens left over from one test would go on
    // running in the next.
    void TearDown() override { platform::Tweener::removeAllTweens(); }
    void frames(int n) { platform::FrameLoop::instance().runFrames(n); }
    double ms() { return platform::FrameLoop::instance().millisecondsSinceStart(); }
};

TEST_F(TweensTest, EmptyTimelineCompletesAtItsFirstTick) {
    int done = 0, notices = 0;
    auto t = Tweens::create(Function::of([&] { ++done; }));
    t->addEventListener(Tweens::TWEENS_COMPLETE, Function::of([&] { ++notices; }));
    // An empty timeline has a total time of 0, and its progress is 0 divided by 0.
    EXPECT_TRUE(std::isnan(t->percent_complete()));
    t->reset();
    t->play();
    // play() itself never completes a timeline, not even an empty one; completion waits for a
    // tick, so listeners can still be added after play.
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
    // Half of the one-second move, plus a frame for the tick that starts the item. The tolerance
    // of 3 is a little under two frames of movement.
    frames(31);
    EXPECT_NEAR(o->x(), 50, 3);
    frames(40);
    EXPECT_EQ(o->x(), 100);
    EXPECT_FALSE(t->playing());
    // No play() is needed: reversing the finished timeline sets it going backward from its end.
    t->reverse();
    frames(1);
    EXPECT_TRUE(platform::Tweener::isTweening(o.get()));
    frames(70);
    EXPECT_EQ(o->x(), 0);
}

TEST_F(TweensTest, AddNowSharesTheCueAndAddQueuesAfter) {
    auto a = make<DisplayObject>(), b = make<DisplayObject>(), c = make<DisplayObject>();
    // Target records are kept under the target's name, so targets on one timeline need different
    // names to keep their values apart.
    a->setName("a");
    b->setName("b");
    c->setName("c");
    auto t = Tweens::create();
    t->add(a.get(), Bag::of({{"x", 10}, {"time", 0.5}}));
    // b starts with a at 0, while add() places c at the end so far, 0.5. now() reports the latest
    // cue's start and end() the latest finish, 0.5 + 0.5.
    t->addNow(b.get(), Bag::of({{"x", 10}, {"time", 0.5}}));
    t->add(c.get(), Bag::of({{"x", 10}, {"time", 0.5}}));
    EXPECT_EQ(t->now(), 0.5);
    EXPECT_EQ(t->end(), 1.0);
    t->play();
    frames(1);
    EXPECT_TRUE(platform::Tweener::isTweening(a.get()));
    EXPECT_TRUE(platform::Tweener::isTweening(b.get()));
    EXPECT_FALSE(platform::Tweener::isTweening(c.get()));
    // 32 frames are about 0.53 s, just past c's cue.
    frames(31);
    EXPECT_TRUE(platform::Tweener::isTweening(c.get()));
}

TEST_F(TweensTest, EventAfterTheLastItemRunsBeforeTheCompletionNotice) {
    auto o = make<DisplayObject>();
    std::vector<std::string> order;
    auto t = Tweens::create(Function::of([&] { order.push_back("complete"); }));
    t->add(o.get(), Bag::of({{"x", 5}, {"time", 0.2}}));
    // The event is cued at 0.2, exactly the timeline's end. It must still run, and before both
    // forms of completion; listeners are told before the function given to create().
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
    // With this off, completion does not set the end values by itself, so reaching them has to
    // come from finishing the tweens that still run.
    t->set_end_values_on_complete = false;
    t->addAt(o.get(), 0, Bag::of({{"x", 100}, {"time", 0.125}, {"transition", "linear"}}),
             Function::of([&] { ++xDone; }));
    t->addAt(o.get(), 0.25, Bag::of({{"y", 100}, {"time", 0.125}, {"transition", "linear"}}),
             Function::of([&] { ++yDone; }));
    std::vector<std::vector<double>> atEnd;
    t->addEventListener(Tweens::TWEENS_COMPLETE, Function::of([&] {
                            // Values are copied inside the listener, because the test is about the
                            // state at the moment of the notice and not some frames later.
                            atEnd.push_back({o->x(), o->y(), double(xDone), double(yDone)});
                        }));
    t->play();
    frames(30);
    t->reverse();
    frames(30);
    ASSERT_EQ(atEnd.size(), 2u);
    EXPECT_EQ(atEnd[0], (std::vector<double>{100, 100, 1, 1}));  // y's tween was still running
    // An item's own callback runs in each direction, so both counters stand at 2 after the way
    // back.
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
             // The second item takes x over at 0.3 and is done at 0.4, but the first would have
             // lasted until 1. Finishing the first at completion would wrongly put x at 50.
             t.addAt(&o, 0, Bag::of({{"x", 50}, {"time", 1}}));
             t.addAt(&o, 0.3, Bag::of({{"x", 80}, {"time", 0.1}}));
         },
         80},
        {"set after its tween ended",
         [](Tweens& t, DisplayObject& o) {
             t.addAt(&o, 0, Bag::of({{"x", 100}, {"time", 0.2}}));
             // x's tween ended at 0.2, so the 7 written at 0.5 must survive. The y item only keeps
             // the timeline running until 1.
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
    // All cues lie within 2 ms, far less than a frame of about 17 ms. The one tick starts a; b and
    // the event are due as well but would need further ticks, and the clock is already past the
    // end.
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
    // At double speed one second takes 30 frames: 29 are too few, 32 enough.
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
    // The value put back is the one before the first item, 0, and not the second item's start of
    // 50. A recorded 0 must count as a value and not as missing.
    EXPECT_EQ(o->x(), 0);
    t->toEnd();
    EXPECT_EQ(o->x(), 80);
}

TEST_F(TweensTest, IdleHoldLastsUntilDoNext) {
    auto b = make<DisplayObject>();
    b->setName("b");
    auto t = Tweens::create();
    // The hold stands before b in the queue. The 30 frames below are far more than b's 0.1 s, so
    // only the hold can explain that b has not moved.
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
    // 5 + 20 frames stay below the 30 needed, and the next 8 pass them. Had the clock counted the
    // 60 paused frames, the timeline would have completed at once.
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
    // Calling play() does not lift a pause; only unPause() does. playing() stays true meanwhile,
    // while is_playing() also takes the pause into account.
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
    // Unpausing normally shifts the clock by the time spent paused. With no pause to measure, it
    // must shift nothing.
    t->unPause();
    EXPECT_EQ(t->time(), before);
}

TEST_F(TweensTest, RelativeMovesByTheAmount) {
    auto o = make<DisplayObject>();
    o->setName("rel");
    o->setX(30);
    auto t = Tweens::create();
    // A relative 20 is added to the x of 30, so the item ends at 50.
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
    // The given value becomes the start and the target's current alpha of 1 the end. The target
    // jumps to the start when the item is added, not when it plays.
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
    // destroy() also removes the tweens of its targets from the shared Tweener; stopping the timer
    // alone would let them run on.
    EXPECT_FALSE(platform::Tweener::isTweening(o.get()));
    frames(60);
    EXPECT_EQ(done, 0);
    // A repeated destroy() must be tolerated.
    t->destroy();
}

TEST_F(TweensTest, RepeatPlaysAgainAfterEachCompletion) {
    int done = 0;
    auto t = Tweens::create(Function::of([&] { ++done; }));
    t->setRepeat(true);
    t->add(make<DisplayObject>().get(), Bag::of({{"x", 1}, {"time", 0.1}}));
    t->play();
    // 40 frames are about 0.67 s, room for several rounds of 0.1 s; two are enough to show the
    // repeat.
    frames(40);
    EXPECT_GE(done, 2);
    // A repeating timeline does not finish by itself and has to be destroyed here.
    t->destroy();
}

// The members as reflection reaches them, read from a timeline of two items on
// one target.
TEST_F(TweensTest, MembersReadTheTimelinesRecords) {
    auto a = make<DisplayObject>();
    a->setName("a");
    // Set before the items are added, because the first value is recorded at that time.
    a->setX(5);
    auto t = Tweens::create();
    t->addAt(a.get(), 0, Bag::of({{"x", 20}, {"time", 1}}));
    t->addAt(a.get(), 0.5, Bag::of({{"x", 40}, {"alpha", 0.5}, {"time", 1}}));
    // Reads go by member name through reflection, as outside users of the members would make them,
    // and not through the C++ accessors.
    auto get = [&](const char* name) { return platform::getMember(*t, name); };
    auto numbers = [](const Value& v) {
        std::vector<double> out;
        for (auto& n : v.as<Array>()->items) out.push_back(platform::toNumber(n));
        return out;
    };
    EXPECT_EQ(numbers(get("times_start")), (std::vector<double>{0, 0.5}));
    EXPECT_EQ(numbers(get("times_end")), (std::vector<double>{1, 1.5}));
    EXPECT_EQ(platform::toNumber(get("current_now")), 0.5);
    EXPECT_EQ(platform::toNumber(get("current_end")), 1.5);

    Bag* cues = get("cue_start").as<Bag>();
    ASSERT_TRUE(cues);
    // The cue maps use the time as text for their keys, and each key holds the list of items
    // sharing that time.
    EXPECT_EQ(cues->keys(), (std::vector<std::string>{"0", "0.5"}));
    Array* later = cues->get("0.5").as<Array>();
    ASSERT_TRUE(later);
    ASSERT_EQ(later->size(), 1u);
    Bag* item = later->at(0).as<Bag>();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->get("clip").asObject(), a.get());
    EXPECT_EQ(platform::toNumber(item->get("start")), 0.5);
    EXPECT_EQ(platform::toNumber(item->get("end")), 1.5);
    EXPECT_EQ(platform::toNumber(item->get("x_start")), 5);  // the first value recorded, not 20
    EXPECT_EQ(platform::toNumber(item->get("x_end")), 40);
    EXPECT_EQ(platform::toNumber(item->get("alpha_start")), 1);
    EXPECT_EQ(platform::toNumber(item->get("alpha_end")), 0.5);
    EXPECT_TRUE(item->get("tween_props").as<Bag>());
    // One entry for each animated property, here x and alpha; time is not among them.
    EXPECT_EQ(item->get("clip_props").as<Array>()->size(), 2u);
    EXPECT_TRUE(get("cue_end").as<Bag>()->has("1.5"));

    Bag* objects = get("objects").as<Bag>();
    ASSERT_TRUE(objects);
    Bag* rec = objects->get("a").as<Bag>();
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->get("clip").asObject(), a.get());
    EXPECT_EQ(platform::toNumber(rec->get("x")), 5);
    EXPECT_EQ(platform::toNumber(rec->get("x_end")), 40);  // the latest end value
    EXPECT_EQ(platform::toNumber(rec->get("alpha")), 1);

    EXPECT_EQ(platform::toInt32(get("id")), t->id());
    EXPECT_TRUE(get("timer").isNull());  // made on the first play
    // "cue" is the very map the current direction plays from, not a copy: cue_start going forward
    // and, after reverse() below, cue_end.
    EXPECT_EQ(get("cue").asObject(), get("cue_start").asObject());
    t->play();
    EXPECT_EQ(platform::toNumber(get("start")), ms());
    EXPECT_EQ(platform::toInt32(get("dir")), 1);
    EXPECT_TRUE(get("timer").as<platform::Timer>());
    t->reverse();
    EXPECT_EQ(platform::toInt32(get("dir")), -1);
    // Backward play begins with the last of the two cue times, index 1.
    EXPECT_EQ(platform::toInt32(get("index")), 1);
    EXPECT_EQ(get("cue").asObject(), get("cue_end").asObject());
    // "cue" follows from the direction, so it refuses to be set; cue_start itself can be written.
    EXPECT_EQ(platform::setMember(*t, "cue", Value(make<Bag>())), platform::SetResult::ReadOnly);
    t->destroy();
}

// Three targets cued at 0, 0.1 and 0.2 s, each moving x to 10; completion
// leaves unstarted targets where they are.
struct TweensCued : TweensTest {
    Ref<DisplayObject> a = make<DisplayObject>(), b = make<DisplayObject>(), c = make<DisplayObject>();
    Ref<Tweens> t = Tweens::create();
    void SetUp() override {
        a->setName("a");
        b->setName("b");
        c->setName("c");
        // Needed so that a target whose cue never ran keeps x at 0. The values from xs() then show
        // exactly which cues were played.
        t->set_end_values_on_complete = false;
        t->addAt(a.get(), 0, Bag::of({{"x", 10}, {"time", 0.05}}));
        t->addAt(b.get(), 0.1, Bag::of({{"x", 10}, {"time", 0.05}}));
        t->addAt(c.get(), 0.2, Bag::of({{"x", 10}, {"time", 0.05}}));
    }
    void TearDown() override {
        // The timeline is destroyed before the base fixture clears the Tweener, so no timer
        // remains that could start further tweens.
        t->destroy();
        TweensTest::TearDown();
    }
    std::vector<double> xs() const { return {a->x(), b->x(), c->x()}; }
};

// The baseline for the tests below: without a written member, 30 frames cover all three cues, the
// last ending at 0.25.
TEST_F(TweensCued, AllThreeStartWhenNothingIsWritten) {
    t->play();
    frames(30);
    EXPECT_EQ(xs(), (std::vector<double>{10, 10, 10}));
}

TEST_F(TweensCued, AWrittenIndexIsTheNextCue) {
    t->play();
    // Written after play() but before the first tick, so playback goes straight to the third cue
    // and a and b never start.
    ASSERT_EQ(platform::setMember(*t, "index", 2), platform::SetResult::Ok);
    frames(30);
    EXPECT_EQ(xs(), (std::vector<double>{0, 0, 10}));
}

TEST_F(TweensCued, WrittenTimesAreTheCuesPlayed) {
    // The times decide which cues are looked up. a and c remain in the cue map, but no listed time
    // leads to them.
    platform::setMember(*t, "times_start", Value(Array::of({0.1})));
    t->play();
    frames(30);
    EXPECT_EQ(xs(), (std::vector<double>{0, 10, 0}));
}

TEST_F(TweensCued, AWrittenCueMapIsTheOnePlayed) {
    Value cOnly = platform::getMember(*t, "cue_start").as<Bag>()->get("0.2");
    // c's list of items is moved to the key "0". The time list still holds 0, 0.1 and 0.2, and
    // items are found by time, not by the start they were added with.
    platform::setMember(*t, "cue_start", Value(Bag::of({{"0", cOnly}})));
    t->play();
    frames(30);
    // c starts at time 0 in a's place; the other two times find no cue.
    EXPECT_EQ(xs(), (std::vector<double>{0, 0, 10}));
}

TEST_F(TweensCued, AWrittenEndCompletesEarly) {
    int done = 0;
    t->addEventListener(Tweens::TWEENS_COMPLETE, Function::of([&] { ++done; }));
    // The end is written in seconds and total_time() gives milliseconds, so 0.1 becomes 100. Three
    // frames are 50 ms and eight about 133 ms, still before c's cue at 200 ms.
    platform::setMember(*t, "current_end", 0.1);
    EXPECT_EQ(t->total_time(), 100);
    t->play();
    frames(3);
    EXPECT_EQ(done, 0);
    frames(5);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(c->x(), 0);
}

TEST_F(TweensCued, AWrittenNowPlacesTheNextAddNow) {
    platform::setMember(*t, "current_now", 3);
    t->addNow(a.get(), Bag::of({{"y", 1}}));
    // Index 3 is the new entry behind the three cues from SetUp. The item names no time and gets
    // one second, so the end moves to 3 + 1 = 4.
    EXPECT_EQ(platform::toNumber(t->times_start()->at(3)), 3);
    EXPECT_EQ(t->end(), 4);
}

TEST_F(TweensCued, AWrittenZeroMarkMovesTheClock) {
    t->play();
    // Elapsed time is the loop's clock minus this mark, so setting the mark 700 ms back makes 700
    // ms seem to have passed.
    platform::setMember(*t, "start", ms() - 700);
    EXPECT_EQ(t->time(), 700);
    platform::setMember(*t, "id", 4321);
    EXPECT_EQ(t->id(), 4321);
}

// First values are read back from the target records: what is written there
// is what reset puts back, and a timeline given no records puts back nothing.
TEST_F(TweensCued, WrittenRecordsAreWhatResetRestores) {
    t->play();
    frames(30);
    // Writes into the live record, not a copy, so the next reset finds 42 there.
    platform::getMember(*t, "objects").as<Bag>()->get("a").as<Bag>()->set("x", 42);
    t->reset();
    EXPECT_EQ(xs(), (std::vector<double>{42, 0, 0}));
    platform::setMember(*t, "objects", Value(make<Bag>()));
    a->setX(7);
    t->reset();
    // With the records gone, toEnd() has no end value for a either, and x stays at 7 instead of
    // going to 10.
    t->toEnd();
    EXPECT_EQ(a->x(), 7);
}

// One item moving x from 0 to 100 over a second: turned round halfway by
// writing its direction and index, it goes back and completes where it began.
TEST_F(TweensTest, AWrittenDirectionTurnsThePlayRound) {
    auto o = make<DisplayObject>();
    o->setName("o");
    int done = 0;
    auto t = Tweens::create(Function::of([&] { ++done; }));
    t->add(o.get(), Bag::of({{"x", 100}, {"time", 1}, {"transition", "linear"}}));
    t->play();
    frames(30);
    const double half = o->x();
    EXPECT_NEAR(half, 50, 4);
    // Direction and index have to be changed together: backward play looks up end times, and index
    // 0 is the only one here. The way back from the half takes about 30 frames, so 15 are too few
    // to complete and 35 enough.
    platform::setMember(*t, "dir", -1);
    platform::setMember(*t, "index", 0);
    frames(15);
    EXPECT_LT(o->x(), half);
    EXPECT_EQ(done, 0);
    frames(20);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(o->x(), 0);
    t->destroy();
}

// A timer written in drives the timeline; the one it replaces stops.
TEST_F(TweensTest, AWrittenTimerDrivesTheTimeline) {
    int done = 0;
    auto t = Tweens::create(Function::of([&] { ++done; }));
    // A period of 10 ms is shorter than a frame, so one frame brings at least one tick, and one
    // tick completes the empty timeline.
    auto first = make<platform::Timer>(10);
    platform::setMember(*t, "timer", Value(first));
    t->play();
    // play() creates a timer only when there is none; the one written in is kept and started.
    EXPECT_EQ(platform::getMember(*t, "timer").asObject(), first.get());
    EXPECT_TRUE(first->running());
    frames(1);
    EXPECT_EQ(done, 1);

    auto second = make<platform::Timer>(10);
    t->setTimer(second);
    EXPECT_FALSE(first->running());
    // No longer the timeline's: a tick of a completed timeline would send its
    // completion again, and none arrives.
    first->start();
    frames(3);
    EXPECT_EQ(done, 1);
    t->play();  // starts the timer it now has
    EXPECT_TRUE(second->running());
    frames(1);
    EXPECT_EQ(done, 2);
    // This timer was started by hand after the timeline let it go, so destroying the timeline
    // would not stop it.
    first->stop();
    t->destroy();
}

}  // namespace
