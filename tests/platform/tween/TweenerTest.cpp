#include "platform/tween/Tweener.h"

#include "platform/core/Core.h"
#include "platform/display/BlurFilter.h"
#include "platform/display/Clip.h"
#include "platform/display/GlowFilter.h"
#include "platform/geom/ColorTransform.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

FrameLoop& loop() { return FrameLoop::instance(); }

double num(const Ref<Bag>& b, const char* key) { return toNumber(b->get(key)); }

// Records each call of a callback with its arguments as text.
struct Calls {
    std::vector<std::string> log;
    Ref<Function> fn(const std::string& name) {
        return Function::of([this, name](Args args) -> Value {
            std::string line = name;
            for (auto& a : args) line += " " + toText(a);
            log.push_back(line);
            return Value();
        });
    }
    int count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
};

// A channel whose sound transform is handed out as a copy, as a real channel does.
class FakeSoundTransform : public Object {
    PLATFORM_CLASS(FakeSoundTransform, Object)
public:
    double volume = 1;
};
class FakeChannel : public Object {
    PLATFORM_CLASS(FakeChannel, Object)
public:
    Ref<FakeSoundTransform> soundTransform() const {
        auto copy = make<FakeSoundTransform>();
        copy->volume = volume;
        return copy;
    }
    void setSoundTransform(const Ref<FakeSoundTransform>& st) { volume = st ? st->volume : 1; }
    double volume = 1;
};
class Tinted : public Object {
    PLATFORM_CLASS(Tinted, Object)
public:
    Ref<ColorTransform> colorTransform() const { return ct->clone(); }
    void setColorTransform(const Ref<ColorTransform>& c) { ct = c->clone(); }
    Ref<ColorTransform> ct = make<ColorTransform>();
};

// An object that tweens itself while it is being built, before anything owns it.
class SelfTweening : public Object {
    PLATFORM_CLASS(SelfTweening, Object)
public:
    SelfTweening() {
        Tweener::addTween(this, Bag::of({{"x", 5}, {"time", 0}}).get());
        Tweener::addTween(this, Bag::of({{"y", 10}, {"time", 0.1}, {"transition", "linear"}}).get());
    }
    double x = 0, y = 0;
};

PLATFORM_DEFINE_CLASS(SelfTweening, "test")

void SelfTweening::bindMembers(platform::ClassBuilder<SelfTweening>& b) {
    b.field<&SelfTweening::x>("x");
    b.field<&SelfTweening::y>("y");
}

PLATFORM_DEFINE_CLASS(FakeSoundTransform, "test")

void FakeSoundTransform::bindMembers(platform::ClassBuilder<FakeSoundTransform>& b) {
    b.field<&FakeSoundTransform::volume>("volume");
}

PLATFORM_DEFINE_CLASS(FakeChannel, "test")

void FakeChannel::bindMembers(platform::ClassBuilder<FakeChannel>& b) {
    b.property<&FakeChannel::soundTransform, &FakeChannel::setSoundTransform>("soundTransform");
}

PLATFORM_DEFINE_CLASS(Tinted, "test")

void Tinted::bindMembers(platform::ClassBuilder<Tinted>& b) {
    b.property<&Tinted::colorTransform, &Tinted::setColorTransform>("colorTransform");
}

TEST(Tweener, LinearTweenFollowsTheFrameClock) {
    auto target = Bag::of({{"x", 0}});
    Calls calls;
    Tweener::addTween(target,
                      Bag::of({{"x", 60}, {"time", 1}, {"transition", "linear"}, {"onComplete", calls.fn("done")}}));
    loop().runFrame();
    EXPECT_NEAR(num(target, "x"), 1, 1e-9);
    loop().runFrames(29);
    EXPECT_NEAR(num(target, "x"), 30, 1e-9);
    loop().runFrames(29);
    EXPECT_NEAR(num(target, "x"), 59, 1e-9);
    EXPECT_TRUE(calls.log.empty());
    EXPECT_TRUE(Tweener::isTweening(target.get()));
    loop().runFrame();  // frame 60: exactly one second
    EXPECT_EQ(num(target, "x"), 60);
    EXPECT_EQ(calls.log, std::vector<std::string>{"done"});
    EXPECT_FALSE(Tweener::isTweening(target.get()));
    loop().runFrames(5);
    EXPECT_EQ(calls.log.size(), 1u);
}

TEST(Tweener, EasedTweenOnADisplayObject) {
    auto clip = make<DisplayObject>();
    Tweener::addTween(clip, Bag::of({{"x", 100}, {"time", 1}, {"transition", "easeInOutCubic"}}));
    loop().runFrames(15);  // a quarter of the time: 4 t^3 = 0.0625
    EXPECT_NEAR(clip->x(), 6.25, 1e-9);
    loop().runFrames(15);
    EXPECT_NEAR(clip->x(), 50, 1e-9);
    loop().runFrames(15);
    EXPECT_NEAR(clip->x(), 93.75, 1e-9);
    loop().runFrames(15);
    EXPECT_EQ(clip->x(), 100);
}

TEST(Tweener, DelayAndFrameCounting) {
    auto target = Bag::of({{"x", 0}});
    Calls calls;
    Tweener::addTween(target, Bag::of({{"x", 6},
                                       {"time", 6},
                                       {"delay", 2},
                                       {"useFrames", true},
                                       {"transition", "linear"},
                                       {"onStart", calls.fn("start")}}));
    loop().runFrames(2);  // the delay: the start is at frame 2, nothing moves yet
    EXPECT_EQ(calls.log, std::vector<std::string>{"start"});
    EXPECT_EQ(num(target, "x"), 0);
    loop().runFrame();
    EXPECT_NEAR(num(target, "x"), 1, 1e-9);
    loop().runFrames(5);
    EXPECT_EQ(num(target, "x"), 6);
    EXPECT_FALSE(Tweener::isTweening(target.get()));
}

TEST(Tweener, StartValueIsReadWhenTheDelayEnds) {
    auto target = Bag::of({{"x", 0}});
    Tweener::addTween(target, Bag::of({{"x", 20}, {"time", 0.5}, {"delay", 0.5}, {"transition", "linear"}}));
    loop().runFrames(10);
    target->set("x", 10);  // changed during the delay
    loop().runFrames(20);  // delay over at frame 30: the tween starts from 10
    EXPECT_NEAR(num(target, "x"), 10, 1e-9);
    loop().runFrames(15);
    EXPECT_NEAR(num(target, "x"), 15, 1e-9);
}

struct EaseCase {
    const char* name;
    double t;
    double expected;
};

TEST(Tweener, NamedCurves) {
    const EaseCase cases[] = {
        {"linear", 0.5, 0.5},
        {"easeInBack", 0.5, -0.0876975},
        {"easeOutBack", 0.5, 1.0876975},
        {"easeInOutBack", 0.25, -0.0996818},
        {"easeInOutBack", 0.5, 0.5},
        {"easeInSine", 0.5, 0.2928932},
        {"easeOutSine", 0.5, 0.7071068},
        {"easeInOutSine", 0.25, 0.1464466},
        {"easeOutCubic", 0.5, 0.875},
        {"easeInOutCubic", 0.25, 0.0625},
        {"easeInOutCubic", 0.75, 0.9375},
        {"easeInQuad", 0.5, 0.25},
        {"easeOutBounce", 0.5, 0.765625},
        {"EaseInOutSine", 0.25, 0.1464466},  // letter case does not matter
        {"EASEOUTCUBIC", 0.5, 0.875},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Tweener::ease(c.name, 0), 0, 1e-12);
        EXPECT_NEAR(Tweener::ease(c.name, 1), 1, 1e-12);
        EXPECT_NEAR(Tweener::ease(c.name, c.t), c.expected, 1e-6);
    }
}

TEST(Tweener, UnknownCurveEasesLinearlyWithOneLogLine) {
    LogCapture cap;
    auto target = Bag::of({{"x", 0}});
    Tweener::addTween(target, Bag::of({{"x", 10}, {"time", 1}, {"transition", "wobbly"}}));
    Tweener::addTween(Bag::of({{"y", 0}}), Bag::of({{"y", 1}, {"time", 1}, {"transition", "wobbly"}}));
    loop().runFrames(30);
    EXPECT_NEAR(num(target, "x"), 5, 1e-9);
    EXPECT_EQ(cap.count("Tweener - unknown transition wobbly, easing linearly"), 1u);
}

TEST(Tweener, ReturnTweenAndDelayedTweenOfOneMemberBothRun) {
    auto button = Bag::of({{"scale", 1.1}});
    Calls calls;
    Tweener::addTween(
        button, Bag::of({{"scale", 1}, {"time", 0.3}, {"transition", "linear"}, {"onComplete", calls.fn("back")}}));
    Tweener::addTween(
        button,
        Bag::of(
            {{"scale", 5}, {"time", 0.3}, {"delay", 0.3}, {"transition", "linear"}, {"onComplete", calls.fn("zoom")}}));
    loop().runFrames(9);
    EXPECT_NEAR(num(button, "scale"), 1.05, 1e-9);
    loop().runFrames(9);  // 0.3 s: the return tween ends, the delayed one starts from 1
    EXPECT_EQ(calls.log, std::vector<std::string>{"back"});
    EXPECT_EQ(num(button, "scale"), 1);
    loop().runFrames(9);
    EXPECT_NEAR(num(button, "scale"), 3, 1e-9);
    loop().runFrames(9);
    EXPECT_EQ(num(button, "scale"), 5);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"back", "zoom"}));
}

TEST(Tweener, ATweenLeftWithoutMembersEndsWithoutCompletion) {
    auto cover = Bag::of({{"alpha", 0}, {"y", 0}});
    Calls calls;
    Tweener::addTween(cover, Bag::of({{"alpha", 1}, {"time", 1}, {"onComplete", calls.fn("fadeIn")}}));
    Tweener::addTween(
        cover,
        Bag::of({{"alpha", 1}, {"y", 10}, {"time", 1}, {"transition", "linear"}, {"onComplete", calls.fn("both")}}));
    loop().runFrames(6);
    // A later tween of alpha alone takes it from the second, which keeps y.
    Tweener::addTween(cover, Bag::of({{"alpha", 0}, {"time", 0.2}, {"onComplete", calls.fn("fadeOut")}}));
    EXPECT_EQ(Tweener::getTweenCount(cover.get()), 2);
    loop().runFrames(60);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"fadeOut", "both"}));
    EXPECT_EQ(num(cover, "alpha"), 0);
    EXPECT_EQ(num(cover, "y"), 10);
}

TEST(Tweener, TweensOfOtherTargetsAreLeftAlone) {
    auto a = Bag::of({{"x", 0}});
    auto b = Bag::of({{"x", 0}});
    Calls calls;
    Tweener::addTween(a, Bag::of({{"x", 1}, {"time", 0.1}, {"onComplete", calls.fn("a")}}));
    Tweener::addTween(b, Bag::of({{"x", 1}, {"time", 0.1}, {"onComplete", calls.fn("b")}}));
    loop().runFrames(6);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"a", "b"}));
}

TEST(Tweener, ZeroTimeTweenCompletesInsideTheCall) {
    auto target = Bag::of({{"x", 3}});
    Calls calls;
    Tweener::addTween(target, Bag::of({{"x", 9},
                                       {"time", 0},
                                       {"onStart", calls.fn("start")},
                                       {"onStartParams", Array::of({1, "a"})},
                                       {"onUpdate", calls.fn("update")},
                                       {"onUpdateParams", Value::null()},
                                       {"onComplete", calls.fn("complete")},
                                       {"onCompleteParams", Array::of({target})}}));
    EXPECT_EQ(num(target, "x"), 9);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"start 1 a", "update", "complete [object Object]"}));
    EXPECT_FALSE(Tweener::isTweening(target.get()));
    // With a delay it waits for its time like any other.
    Tweener::addTween(target, Bag::of({{"x", 1}, {"time", 0}, {"delay", 0.05}}));
    EXPECT_EQ(num(target, "x"), 9);
    loop().runFrames(3);
    EXPECT_EQ(num(target, "x"), 1);
}

TEST(Tweener, ZeroTimeTweenTakesTheMemberFromARunningOne) {
    auto target = Bag::of({{"x", 0}});
    Calls calls;
    Tweener::addTween(target, Bag::of({{"x", 100}, {"time", 1}, {"onComplete", calls.fn("slow")}}));
    loop().runFrames(3);
    Tweener::addTween(target, Bag::of({{"x", -1}, {"time", 0}}));
    loop().runFrames(70);
    EXPECT_EQ(num(target, "x"), -1);
    EXPECT_TRUE(calls.log.empty());
}

TEST(Tweener, RemovalStopsWhereItIsWithoutCallbacks) {
    auto target = Bag::of({{"x", 0}, {"y", 0}});
    auto other = Bag::of({{"x", 0}});
    Calls calls;
    Tweener::addTween(
        target,
        Bag::of({{"x", 60}, {"y", 60}, {"time", 1}, {"transition", "linear"}, {"onComplete", calls.fn("done")}}));
    Tweener::addTween(other, Bag::of({{"x", 60}, {"time", 1}, {"onComplete", calls.fn("other")}}));
    loop().runFrames(10);
    EXPECT_TRUE(Tweener::removeTweens(target.get(), {"y"}));
    loop().runFrames(10);
    EXPECT_NEAR(num(target, "x"), 20, 1e-9);
    EXPECT_NEAR(num(target, "y"), 10, 1e-9);
    EXPECT_TRUE(Tweener::removeTweens(target.get()));
    EXPECT_FALSE(Tweener::removeTweens(target.get()));
    EXPECT_FALSE(Tweener::isTweening(target.get()));
    loop().runFrames(60);
    EXPECT_NEAR(num(target, "x"), 20, 1e-9);
    EXPECT_EQ(calls.log, std::vector<std::string>{"other"});

    Tweener::addTween(target, Bag::of({{"x", 0}, {"time", 1}, {"onComplete", calls.fn("again")}}));
    Tweener::addTween(other, Bag::of({{"x", 0}, {"time", 1}, {"onComplete", calls.fn("again")}}));
    EXPECT_EQ(Tweener::getTweenCount(), 2);
    EXPECT_TRUE(Tweener::removeAllTweens());
    EXPECT_EQ(Tweener::getTweenCount(), 0);
    loop().runFrames(70);
    EXPECT_EQ(calls.count("again"), 0);
}

TEST(Tweener, PauseAndResume) {
    auto target = Bag::of({{"x", 0}});
    Calls calls;
    Tweener::addTween(target,
                      Bag::of({{"x", 60}, {"time", 1}, {"transition", "linear"}, {"onComplete", calls.fn("done")}}));
    loop().runFrames(20);
    EXPECT_TRUE(Tweener::pauseTweens(target.get()));
    EXPECT_FALSE(Tweener::pauseTweens(target.get()));  // nothing left to pause
    EXPECT_TRUE(Tweener::isTweening(target.get()));
    loop().runFrames(30);
    EXPECT_NEAR(num(target, "x"), 20, 1e-9);
    EXPECT_TRUE(Tweener::resumeTweens(target.get()));
    EXPECT_FALSE(Tweener::resumeTweens(target.get()));
    loop().runFrames(20);
    EXPECT_NEAR(num(target, "x"), 40, 1e-9);
    loop().runFrames(19);
    EXPECT_TRUE(calls.log.empty());
    loop().runFrame();
    EXPECT_EQ(calls.log, std::vector<std::string>{"done"});
    EXPECT_FALSE(Tweener::pauseTweens(Bag::of({}).get()));
}

TEST(Tweener, FreedTargetIsDroppedWithoutCallbacks) {
    Calls calls;
    {
        auto target = Bag::of({{"x", 0}});
        Tweener::addTween(
            target,
            Bag::of({{"x", 1}, {"time", 0.5}, {"onUpdate", calls.fn("update")}, {"onComplete", calls.fn("done")}}));
        loop().runFrame();
        EXPECT_EQ(Tweener::getTweenCount(), 1);
    }
    loop().runFrames(40);
    EXPECT_EQ(Tweener::getTweenCount(), 0);
    EXPECT_EQ(calls.log, std::vector<std::string>{"update"});
}

// The usual frame of a bag's keys writes where it last found them without
// looking at the bag while no bag anywhere was rewritten or freed. A freed
// target must stop that: a bag of the same shape made next usually takes its
// memory, and a write there changes the new bag (the address checker shows
// the write into freed memory where it does not).
TEST(Tweener, AFreedBagIsNotWrittenAfterItsEnd) {
    const auto linear = [] { return Bag::of({{"x", 60}, {"y", 120}, {"time", 1}, {"transition", "linear"}}); };
    auto bystander = Bag::of({{"x", 0}, {"y", 0}});
    Tweener::addTween(bystander, linear());
    {
        auto target = Bag::of({{"x", 0}, {"y", 0}});
        Tweener::addTween(target, linear());
        loop().runFrames(2);
        ASSERT_NEAR(num(target, "x"), 2, 1e-9);
    }
    auto next = Bag::of({{"x", -1}, {"y", -1}});
    loop().runFrames(2);
    EXPECT_EQ(num(next, "x"), -1);
    EXPECT_EQ(num(next, "y"), -1);
    EXPECT_EQ(Tweener::getTweenCount(), 1);
    // The other bag's tween keeps its places through the end of this one.
    EXPECT_NEAR(num(bystander, "x"), 4, 1e-9);
    EXPECT_NEAR(num(bystander, "y"), 8, 1e-9);
    Tweener::removeAllTweens();
}

// Writes to other bags do not stop a tween from noticing its own bag being
// rewritten in the same frame.
TEST(Tweener, ARewriteAmongWritesToOtherBagsIsNoticed) {
    auto target = Bag::of({{"x", 0}, {"y", 0}});
    auto other = Bag::of({{"a", 0}});
    Tweener::addTween(target, Bag::of({{"x", 60}, {"y", 120}, {"time", 1}, {"transition", "linear"}}));
    loop().runFrames(2);
    other->set("a", 1);
    loop().runFrame();
    EXPECT_NEAR(num(target, "x"), 3, 1e-9);
    other->set("b", 2);
    target->remove("x");
    other->remove("b");
    loop().runFrame();
    EXPECT_NEAR(num(target, "x"), 4, 1e-9);
    EXPECT_NEAR(num(target, "y"), 8, 1e-9);
    EXPECT_EQ(target->size(), 2u);
    EXPECT_EQ(num(other, "a"), 1);
    EXPECT_EQ(other->size(), 1u);
    Tweener::removeAllTweens();
}

TEST(Tweener, CallbacksMayAddAndRemoveTweens) {
    auto a = Bag::of({{"x", 0}});
    auto b = Bag::of({{"x", 0}});
    auto c = Bag::of({{"x", 0}});
    Calls calls;
    // a's completion chains a new tween of a; b's first update removes c's tween.
    auto chain = Function::of([&] {
        Tweener::addTween(a, Bag::of({{"x", 0}, {"time", 0.1}, {"onComplete", calls.fn("chained")}}));
    });
    auto removeC = Function::of([&] { Tweener::removeTweens(c.get()); });
    Tweener::addTween(a, Bag::of({{"x", 1}, {"time", 0.1}, {"onComplete", chain}}));
    Tweener::addTween(b, Bag::of({{"x", 1}, {"time", 0.1}, {"onUpdate", removeC}}));
    Tweener::addTween(c, Bag::of({{"x", 1}, {"time", 0.1}, {"onComplete", calls.fn("c")}}));
    loop().runFrames(6);
    EXPECT_EQ(num(a, "x"), 1);
    EXPECT_TRUE(Tweener::isTweening(a.get()));
    loop().runFrames(7);
    EXPECT_EQ(calls.log, std::vector<std::string>{"chained"});
    EXPECT_EQ(num(a, "x"), 0);
    EXPECT_EQ(num(c, "x"), 0);

    // A callback that removes every tween, its own included, stops the rest of the pass.
    auto d = Bag::of({{"x", 0}});
    Tweener::addTween(d, Bag::of({{"x", 1},
                                  {"time", 1},
                                  {"onUpdate", Function::of([] { Tweener::removeAllTweens(); })},
                                  {"onComplete", calls.fn("d")}}));
    Tweener::addTween(a, Bag::of({{"x", 5}, {"time", 1}}));
    loop().runFrame();
    EXPECT_EQ(Tweener::getTweenCount(), 0);
    EXPECT_EQ(num(a, "x"), 0);
}

// A tween added by a callback in the middle of a pass is reached by that same
// pass, after a run of tweens that needed no full step.
TEST(Tweener, ATweenAddedDuringAPassStartsInThatPass) {
    std::vector<Ref<Bag>> plain;
    for (int i = 0; i < 3; ++i) {
        plain.push_back(Bag::of({{"x", 0}}));
        Tweener::addTween(plain.back(), Bag::of({{"x", 1}, {"time", 1}, {"transition", "linear"}}));
    }
    loop().runFrame();  // each of these now takes the in-place frame
    auto late = Bag::of({{"x", 0}});
    Calls calls;
    bool added = false;
    auto adder = Bag::of({{"x", 0}});
    Tweener::addTween(adder, Bag::of({{"x", 1}, {"time", 1}, {"onUpdate", Function::of([&] {
                                                                  if (added) return;
                                                                  added = true;
                                                                  Tweener::addTween(
                                                                      late,
                                                                      Bag::of({{"x", 1},
                                                                               {"time", 1},
                                                                               {"transition", "linear"},
                                                                               {"onStart", calls.fn("late starts")}}));
                                                              })}}));
    loop().runFrame();
    EXPECT_TRUE(added);
    EXPECT_EQ(calls.log, std::vector<std::string>{"late starts"});
    Tweener::removeAllTweens();
}

TEST(Tweener, SpecialProperties) {
    auto clip = make<Clip>();
    clip->setTotalFrames(20);
    Tweener::addTween(clip, Bag::of({{"_frame", 10}, {"time", 9}, {"useFrames", true}, {"transition", "linear"}}));
    loop().runFrames(4);
    EXPECT_EQ(clip->currentFrame(), 5);
    loop().runFrames(5);
    EXPECT_EQ(clip->currentFrame(), 10);
    EXPECT_FALSE(clip->playing());

    auto channel = make<FakeChannel>();
    Tweener::addTween(channel, Bag::of({{"_sound_volume", 0}, {"time", 1}, {"transition", "linear"}}));
    loop().runFrames(15);
    EXPECT_NEAR(channel->volume, 0.75, 1e-9);
    Tweener::addTween(channel, Bag::of({{"_sound_volume", 0.2}, {"time", 0}}));
    EXPECT_NEAR(channel->volume, 0.2, 1e-9);

    auto tinted = make<Tinted>();
    tinted->ct->alphaMultiplier = 0.5;
    Tweener::addTween(tinted, Bag::of({{"_color", 0xFF8000}, {"time", 1}, {"transition", "linear"}}));
    loop().runFrames(30);
    EXPECT_NEAR(tinted->ct->redMultiplier, 0.5, 1e-9);
    EXPECT_NEAR(tinted->ct->redOffset, 127.5, 1e-9);
    EXPECT_NEAR(tinted->ct->greenOffset, 64, 1e-9);
    EXPECT_NEAR(tinted->ct->blueOffset, 0, 1e-9);
    loop().runFrames(30);
    EXPECT_EQ(tinted->ct->color(), 0xFF8000u);
    EXPECT_EQ(tinted->ct->alphaMultiplier, 0.5);  // alpha is not part of a tint
    // A null colour takes the tint off.
    Tweener::addTween(tinted, Bag::of({{"_color", Value::null()}, {"time", 0}}));
    EXPECT_TRUE(tinted->ct->redMultiplier == 1 && tinted->ct->redOffset == 0 && tinted->ct->greenOffset == 0);
}

TEST(Tweener, LaterLayersInstallTheirOwnProperties) {
    auto target = Bag::of({{"blur", 0}});
    Tweener::registerSpecialProperty(
        "_Test_blur", [](Object& o, const Value& p) { return toNumber(getMember(o, p.asString())); },
        [](Object& o, double v, const Value& p) { setMember(o, p.asString(), Value(v * 2)); }, Value("blur"));
    EXPECT_TRUE(Tweener::isSpecialProperty("_Test_blur"));
    Tweener::addTween(target, Bag::of({{"_Test_blur", 4}, {"time", 0}}));
    EXPECT_EQ(num(target, "blur"), 8);
    EXPECT_FALSE(target->has("_Test_blur"));
}

TEST(Tweener, MissingMembersAndTargetsAreReported) {
    LogCapture cap;
    auto clip = make<DisplayObject>();
    Calls calls;
    EXPECT_TRUE(
        Tweener::addTween(clip, Bag::of({{"wobble", 3}, {"x", 5}, {"time", 0}, {"onComplete", calls.fn("done")}})));
    EXPECT_TRUE(cap.contains("Tweener - DisplayObject has no property wobble"));
    EXPECT_EQ(clip->x(), 5);
    EXPECT_EQ(calls.log, std::vector<std::string>{"done"});
    EXPECT_FALSE(Tweener::addTween(nullptr, Bag::of({{"x", 1}}).get()));
    EXPECT_TRUE(cap.contains("Tweener - addTween needs a target and settings"));
}

TEST(Tweener, AnObjectMayTweenItselfWhileBeingBuilt) {
    auto o = make<SelfTweening>();
    EXPECT_EQ(o->refCount(), 1u);
    EXPECT_EQ(o->x, 5);
    loop().runFrames(6);
    EXPECT_EQ(o->y, 10);
    EXPECT_EQ(o->refCount(), 1u);
}

TEST(Tweener, AMemberlessTweenStillRunsItsTime) {
    auto handle = Bag::of({});
    Calls calls;
    Tweener::addTween(handle, Bag::of({{"time", 0.5}, {"onComplete", calls.fn("done")}}));
    loop().runFrames(29);
    EXPECT_TRUE(calls.log.empty());
    loop().runFrame();
    EXPECT_EQ(calls.log, std::vector<std::string>{"done"});
}

TEST(Tweener, AFreshMainLoopDropsEveryTween) {
    auto target = Bag::of({{"x", 0}});
    Tweener::addTween(target, Bag::of({{"x", 1}, {"time", 1}}));
    loop().reset();
    EXPECT_EQ(Tweener::getTweenCount(), 0);
    Tweener::addTween(target, Bag::of({{"x", 2}, {"time", 0.1}, {"transition", "linear"}}));
    loop().runFrames(6);
    EXPECT_EQ(num(target, "x"), 2);
}

}  // namespace

namespace {

TEST(Tweener, TintAndBlurOfADisplayObject) {
    auto shape = make<DisplayObject>();
    Tweener::addTween(shape, Bag::of({{"_color", 0x00FF00}, {"time", 1}, {"transition", "linear"}}));
    loop().runFrames(15);
    EXPECT_NEAR(shape->colorTransform()->greenOffset, 63.75, 1e-9);
    EXPECT_NEAR(shape->colorTransform()->redMultiplier, 0.75, 1e-9);
    loop().runFrames(45);
    EXPECT_EQ(shape->colorTransform()->color(), 0x00FF00u);

    shape->setFilters(Array::of({Value(make<GlowFilter>())}));
    Tweener::addTween(shape, Bag::of({{"_Blur_blurX", 8}, {"_Blur_blurY", 4}, {"time", 1}, {"transition", "linear"}}));
    loop().runFrames(30);
    auto list = shape->filters();
    ASSERT_EQ(list->size(), 2u);  // the glow stays, a blur joins it
    auto* blur = list->at(1).as<BlurFilter>();
    ASSERT_TRUE(blur);
    EXPECT_NEAR(blur->blurX, 4, 1e-9);
    EXPECT_NEAR(blur->blurY, 2, 1e-9);
    Tweener::addTween(shape, Bag::of({{"_Blur_blurX", 0}, {"time", 0}}));
    EXPECT_EQ(shape->filters()->size(), 2u);  // the same blur, not another
    EXPECT_EQ(shape->filters()->at(1).as<BlurFilter>()->blurX, 0);
}

}  // namespace

// A bag's keys are found again by name after the bag changes under a running
// tween: keys taken out and put back in another order, a key holding text.
TEST(Tweener, ABagChangedWhileTweeningIsStillSetByName) {
    auto target = Bag::of({{"x", 0}, {"y", 0}, {"z", 7}});
    Tweener::addTween(target, Bag::of({{"x", 60}, {"y", 120}, {"time", 1}, {"transition", "linear"}}));
    loop().runFrames(2);
    EXPECT_NEAR(num(target, "x"), 2, 1e-9);
    target->remove("x");
    target->remove("z");
    target->set("z", 8);
    target->set("x", "text");
    loop().runFrame();
    EXPECT_NEAR(num(target, "x"), 3, 1e-9);
    EXPECT_NEAR(num(target, "y"), 6, 1e-9);
    EXPECT_EQ(num(target, "z"), 8);
    target->remove("y");
    loop().runFrame();
    EXPECT_NEAR(num(target, "y"), 8, 1e-9);  // set again as a new key, as setting by name does
    EXPECT_NEAR(num(target, "x"), 4, 1e-9);
    EXPECT_EQ(target->size(), 3u);
}

// The usual frame writes a key where it last found it, so a key of the same
// length put in that place, or the entries moved by a growing bag, must send
// the tween back to finding its key by name.
TEST(Tweener, AKeyInTheOldPlaceIsCheckedByItsWholeName) {
    struct Case {
        const char* key;
        const char* lookalike;  // the same length, one byte apart
    };
    const Case cases[] = {
        {"x", "y"},
        {"ab", "ac"},
        {"abc", "axc"},
        {"abcd", "abce"},
        {"alpha", "alpho"},
        {"abcdefgh", "abcXefgh"},
        {"abcdefgh", "abcdXfgh"},
        {"rotations", "rotationz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto target = Bag::of({{c.key, 0}, {"other", 0}});
        Tweener::addTween(target, Bag::of({{c.key, 60}, {"time", 1}, {"transition", "linear"}}));
        loop().runFrames(2);
        EXPECT_NEAR(num(target, c.key), 2, 1e-9);
        // The look-alike takes the key's place and the key comes back after
        // it, in the room the entries had.
        target->remove(c.key);
        target->remove("other");
        target->set(c.lookalike, 100.5);
        target->set(c.key, 0);
        loop().runFrame();
        EXPECT_EQ(num(target, c.lookalike), 100.5);
        EXPECT_NEAR(num(target, c.key), 3, 1e-9);
        // More keys than the entries had room for: they move (a write to
        // where they were shows under the address checker), the key stays second.
        for (int i = 0; i < 40; ++i) target->set("k" + std::to_string(i), i);
        loop().runFrames(2);
        EXPECT_NEAR(num(target, c.key), 5, 1e-9);
        EXPECT_EQ(num(target, c.lookalike), 100.5);
        Tweener::removeAllTweens();
    }
}

// The usual frame writes each key where it last found it for as long as the
// bag tells of no write since; each way of rewriting the entries must send the
// tween back to finding its keys by name. A missed one writes into another
// key, into entries already gone, or over a text without freeing it (the
// address checker shows the last two). Each case writes through one way only.
TEST(Tweener, EveryWayOfRewritingABagsEntriesIsNoticed) {
    struct Case {
        const char* name;
        std::function<void(Bag&)> rewrite;
        bool zStays;
    };
    const Case cases[] = {
        // The whole list replaced, as copying helpers do.
        {"assign in another order",
         [](Bag& b) {
             b.assign({{"z", 7}, {"y", 0}, {"x", 0}});
         },
         true},
        // y and z move up into the room x left.
        {"remove", [](Bag& b) { b.remove("x"); }, true},
        {"clear", [](Bag& b) { b.clear(); }, false},
        // Values rewritten one by one, as the vector helpers do.
        {"setAt with text",
         [](Bag& b) {
             b.setAt(0, "a text long enough to live on the heap, not in place");
             b.setAt(1, "another text long enough to live on the heap too");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = Bag::of({{"x", 0}, {"y", 0}, {"z", 7}});
        Tweener::addTween(target, Bag::of({{"x", 60}, {"y", 120}, {"time", 1}, {"transition", "linear"}}));
        loop().runFrames(2);
        ASSERT_NEAR(num(target, "x"), 2, 1e-9);
        c.rewrite(*target);
        loop().runFrames(2);
        EXPECT_NEAR(num(target, "x"), 4, 1e-9);
        EXPECT_NEAR(num(target, "y"), 8, 1e-9);
        EXPECT_EQ(target->has("z"), c.zStays);
        if (c.zStays) {
            EXPECT_EQ(num(target, "z"), 7);
        }
        EXPECT_EQ(target->size(), c.zStays ? 3u : 2u);
        Tweener::removeAllTweens();
    }
}
