/*
 * Checks timed calls, tweens, fades, scaling and tints by stepping the frame loop by hand, so no
 * real time passes. Sixty frames make one second, and most checks look shortly before and shortly
 * after the expected end. Tweens live in one process-wide Tweener, which is why the fixture clears
 * it after each test and the tint tests, which have no fixture, do so themselves.
 */
#include "helpers/Animate.h"

#include "helpers/Colours.h"
#include "helpers/Listen.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/tween/Tweener.h"

#include <gtest/gtest.h>

using helpers::Animate;
using platform::Bag;
using platform::DisplayObject;
using platform::Function;
using platform::make;
using platform::Ref;
using platform::Tweener;
using platform::Value;

namespace {

struct AnimateTest : ::testing::Test {
    void TearDown() override { Tweener::removeAllTweens(); }
    void frames(int n) { platform::FrameLoop::instance().runFrames(n); }
};

TEST_F(AnimateTest, WaitOfZeroCallsBeforeReturningAndDefaultWaitsOneSecond) {
    int calls = 0;
    Animate::wait(Function::of([&] { ++calls; }), 0);
    EXPECT_EQ(calls, 1);

    std::vector<int> args;
    // The callback can take an argument and notes 0 if it came undefined, so the list shows both
    // how often it ran and that it was given nothing.
    Animate::wait(Function::of([&](Value a) { args.push_back(a.isUndefined() ? 0 : 1); }));
    // One second is 60 frames. The check at 59 catches an early call, and the two further frames
    // leave one spare for rounding.
    frames(59);
    EXPECT_TRUE(args.empty());
    frames(2);
    EXPECT_EQ(args, (std::vector<int>{0}));  // once, without arguments
    frames(60);
    EXPECT_EQ(args.size(), 1u);
}

TEST_F(AnimateTest, KillWaitMeansNeverAndNullIsSafe) {
    int calls = 0;
    auto handle = Animate::wait(Function::of([&] { ++calls; }), 0.5);
    Animate::killWait(nullptr);
    Animate::killWait(handle.get());
    frames(60);
    EXPECT_EQ(calls, 0);
}

// A fade shows its target at the start. It hides it at the end when the final alpha is 0 and no
// completion was passed; with a completion, as for u, the object stays visible and the callback
// may decide. A fade to 0.5 leaves v visible.
TEST_F(AnimateTest, FadeVisibilityRules) {
    auto t = make<DisplayObject>();
    t->setVisible(false);
    Animate::fade(t.get());
    EXPECT_TRUE(t->visible());
    frames(60);
    EXPECT_DOUBLE_EQ(t->alpha(), 0);
    EXPECT_FALSE(t->visible());

    auto u = make<DisplayObject>();
    int calls = 0;
    Animate::fade(u.get(), 0, Function::of([&] { ++calls; }));
    frames(60);
    EXPECT_TRUE(u->visible());
    EXPECT_EQ(calls, 1);

    auto v = make<DisplayObject>();
    Animate::fade(v.get(), 0.5);
    frames(60);
    EXPECT_TRUE(v->visible());
    EXPECT_DOUBLE_EQ(v->alpha(), 0.5);
}

TEST_F(AnimateTest, TweenPassesTheTargetToAnArgumentCompletionOnly) {
    auto t = make<DisplayObject>();
    std::vector<DisplayObject*> got;
    auto f = Function::of([&](Value a) { got.push_back(a.as<DisplayObject>()); });
    // The same function completes three tweens but receives the target just here, where it is
    // passed as an argument with the last flag left at its default. As onComplete in the props, or
    // with the flag false, it gets nothing and a null is noted.
    Animate::tween(t.get(), Bag::of({{"x", 10}}), 0.1, "linear", f);
    Animate::tween(t.get(), Bag::of({{"y", 10}, {"onComplete", Value(f)}}), 0.1);
    Animate::tween(t.get(), Bag::of({{"alpha", 0.5}}), 0.1, "linear", f, false);
    frames(10);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(std::count(got.begin(), got.end(), t.get()), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), nullptr), 2);
}

TEST_F(AnimateTest, PropsWinOverArguments) {
    auto t = make<DisplayObject>();
    Animate::tween(t.get(), Bag::of({{"x", 100}, {"transition", "linear"}}), 1, "easeInOutCubic");
    frames(15);  // a quarter of the way, linearly
    // At 15 of 60 frames a linear tween has covered 25 of 100. The cubic easing from the argument
    // would stand at 4 * 0.25^3, about 6, so the two cannot be confused.
    EXPECT_NEAR(t->x(), 25, 0.5);
}

TEST_F(AnimateTest, ScaleAndScaleAround) {
    auto t = make<DisplayObject>();
    // A duration of 0 applies the scale at once, with no frame run. NaN for the vertical scale
    // means the same as the horizontal one.
    Animate::scale(t.get(), 2, Animate::NaN, nullptr, 0);
    EXPECT_EQ(t->scaleX(), 2);
    EXPECT_EQ(t->scaleY(), 2);
    Animate::scale(t.get(), 2, 3, nullptr, 0);
    EXPECT_EQ(t->scaleY(), 3);

    auto s = make<DisplayObject>();
    s->setX(100);
    // The point 50 is in the parent's coordinates, and the distance to it grows by new scale over
    // old: 50 + (100 - 50) * 2 / 1 = 150. From scale 2 down to 1 it is 50 + 50 / 2 = 75.
    EXPECT_EQ(Animate::getScaleAroundPos(s.get(), 2, Animate::NaN, 50)->x, 150);
    s->setScaleX(2);
    EXPECT_EQ(Animate::getScaleAroundPos(s.get(), 1, Animate::NaN, 50)->x, 75);
}

TEST_F(AnimateTest, KillTweensWithoutTargetWritesTheAlert) {
    auto t = make<DisplayObject>();
    Animate::move(t.get(), 10, 10);
    // Capture starts after the move, so that the three alert lines are the only ones expected.
    platform::LogCapture cap;
    Animate::killTweens();
    ASSERT_EQ(cap.lines().size(), 3u);
    EXPECT_EQ(cap.lines()[0], std::string(28, '*'));
    EXPECT_EQ(cap.lines()[1],
              "*  RED ALERT - kill tweens called with a null argument - deleting tweens from entire application");
    EXPECT_EQ(cap.lines()[2], std::string(28, '*'));
    EXPECT_FALSE(Tweener::isTweening(t.get()));
}

TEST_F(AnimateTest, KillAllTweensFlags) {
    auto box = make<platform::DisplayContainer>();
    auto child = make<DisplayObject>();
    box->addChild(child);
    Animate::move(box.get(), 5, 5);
    Animate::move(child.get(), 5, 5);
    // With the first flag false the call leaves both tweens running. With the last flag false,
    // further down, the container's own tween dies and the child's goes on.
    Animate::killAllTweens(box.get(), false);
    EXPECT_TRUE(Tweener::isTweening(box.get()));
    EXPECT_TRUE(Tweener::isTweening(child.get()));
    Animate::killAllTweens(box.get(), true, true, false);
    EXPECT_FALSE(Tweener::isTweening(box.get()));
    EXPECT_TRUE(Tweener::isTweening(child.get()));
    Animate::move(box.get(), 9, 9);
    Animate::killAllTweens(box.get());
    EXPECT_FALSE(Tweener::isTweening(child.get()));
}

TEST_F(AnimateTest, TweenFramesCountsFramesFromTheCurrentOne) {
    auto clip = make<platform::Clip>();
    clip->setTotalFrames(20);
    clip->gotoAndStop(Value(4));
    int done = 0;
    Animate::tweenFrames(clip.get(), 10, Function::of([&] { ++done; }));
    // From frame 4 to frame 10 is 6 steps, so the tween is unfinished after 5 frames and done
    // after 7. Counted from frame 1 it would take 9.
    frames(5);
    EXPECT_EQ(done, 0);
    frames(2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(clip->currentFrame(), 10);
}

TEST_F(AnimateTest, TeardownKillsTheTweensOfTheObjectAndItsChildren) {
    // Listen::destroy reaches the tweens through this hook, so it must be installed before the
    // teardown.
    Animate::installTeardownHook();
    auto box = make<platform::DisplayContainer>();
    auto child = make<DisplayObject>();
    box->addChild(child);
    Animate::move(child.get(), 5, 5);
    helpers::Listen::destroy(Value(box));
    EXPECT_FALSE(Tweener::isTweening(child.get()));
}

}  // namespace

namespace {

TEST(AnimateTint, Tint2TintsAfterEveryChangeAndEndsAtTheAmount) {
    auto t = make<DisplayObject>();
    int done = 0;
    Animate::tint2(t.get(), 0xFF0000, 0, 1, Function::of([&] { ++done; }), 0.3);
    // The tween lasts 0.3 seconds, or 18 frames. Frame 9 is the middle, where red lies strictly
    // between its ends, and 12 more frames pass the end.
    platform::FrameLoop::instance().runFrames(9);
    EXPECT_EQ(done, 0);
    auto mid = t->colorTransform();
    EXPECT_GT(mid->redOffset, 0);
    EXPECT_LT(mid->redOffset, 255);
    platform::FrameLoop::instance().runFrames(12);
    EXPECT_EQ(done, 1);
    auto end = t->colorTransform();
    EXPECT_EQ(end->redOffset, 255);
    EXPECT_EQ(end->redMultiplier, 0);
    Tweener::removeAllTweens();
}

}  // namespace

namespace {

TEST(AnimateTint, ATintTweenEndsAtTheColourHelpersFullTint) {
    auto t = make<DisplayObject>();
    Animate::tint(t.get(), 0x336699, nullptr, 0.2);
    platform::FrameLoop::instance().runFrames(15);
    auto end = t->colorTransform();
    auto expected = helpers::Colours::tintTransform(0x336699, 1);
    EXPECT_DOUBLE_EQ(end->redOffset, expected->redOffset);
    EXPECT_DOUBLE_EQ(end->greenOffset, expected->greenOffset);
    EXPECT_DOUBLE_EQ(end->blueOffset, expected->blueOffset);
    EXPECT_DOUBLE_EQ(end->redMultiplier, 0);
    Animate::tint(t.get(), Animate::NaN, nullptr, 0);  // not a number: back to neutral
    EXPECT_TRUE(t->colorTransform()->isIdentity());
    Tweener::removeAllTweens();
}

}  // namespace
