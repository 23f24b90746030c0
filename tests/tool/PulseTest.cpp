/*
 * Runs pulses on a virtual frame clock and checks what they do to a display object over time. A
 * pulse's timeline rests, tweens the target to the given values, rests there and tweens it back,
 * and the tests compare that cycle with sampled values and with the times at which passes
 * complete. Listeners must be attached to the timeline before the pulse is torn down, because
 * tweens() is null afterwards. Further tests cover counted and delayed passes, pausing, teardown,
 * events, settings and presets.
 */
#include "tool/Pulse.h"

#include "platform/core/Log.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"
#include "platform/loop/FrameLoop.h"
#include "platform/tween/Tweener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace platform;
using tool::Pulse;

namespace {

// Time is counted from the start of the frame loop, not of the pulse. An absolute target such as
// runUntil(0.25) equals the pulse's age only when the pulse was built at time zero.
double nowS() { return FrameLoop::instance().millisecondsSinceStart() / 1000; }

// Runs frames until the virtual clock reaches `seconds`.
void runUntil(double seconds) {
    while (nowS() < seconds - 1e-9) FrameLoop::instance().runFrame();
}

// Times (s) at which the pulse's timeline completed a pass.
struct Passes {
    std::vector<double> at;
    void watch(Pulse& p) {
        // The listener captures this, so a Passes has to stay alive and at the same address for as
        // long as the timeline can fire.
        p.tweens()->addEventListener(Tools::Tweens::TWEENS_COMPLETE, Function::of([this] { at.push_back(nowS()); }));
    }
};

Ref<DisplayObject> target(double alpha = 1) {
    auto t = make<DisplayObject>();
    t->setAlpha(alpha);
    return t;
}

constexpr double kFrame = 1.0 / 60;
// A pass ends at the first timer tick at or after its length, and the timer
// is looked at once a frame: a pass may run late by up to a frame.
constexpr double kLate = kFrame + 0.011;

TEST(Pulse, DefaultPulseFadesOutAndBackEvery045Seconds) {
    auto t = target(1);
    auto p = Pulse::create(t.get());
    Passes passes;
    passes.watch(*p);
    EXPECT_EQ(p->transition, "linear");
    EXPECT_DOUBLE_EQ(p->repititions, -1);

    runUntil(0.09);
    EXPECT_DOUBLE_EQ(t->alpha(), 1);  // resting 0.1 s first
    runUntil(0.25);
    EXPECT_NEAR(t->alpha(), 0, 1e-9);  // faded in 0.125 s
    runUntil(0.31);
    EXPECT_NEAR(t->alpha(), 0, 1e-9);  // resting 0.1 s at the values
    runUntil(5);
    // Even if each pass ran late by the full kLate, it would take about 0.478 s, and 5 / 0.478
    // still gives ten whole passes.
    ASSERT_GE(passes.at.size(), 10u);
    EXPECT_NEAR(passes.at[0], 0.45, kLate);
    for (size_t i = 1; i < passes.at.size(); ++i) {
        double period = passes.at[i] - passes.at[i - 1];
        // Lateness is not made up by a shorter pass later on, so the lower bound has only a
        // rounding margin while the upper one allows kLate.
        EXPECT_GE(period, 0.45 - 1e-9) << i;
        EXPECT_LE(period, 0.45 + kLate) << i;
    }
    EXPECT_FALSE(p->destroyed());  // endless
}

// A stepped clock at a chosen frame rate.
class SteppedClock : public Clock {
public:
    explicit SteppedClock(double fps) : frameMs_(1000 / fps) {}
    // The time is computed from the frame count instead of being summed, so rounding errors do not
    // pile up over a long run.
    double nowMs() override { return static_cast<double>(frames_) * frameMs_; }
    // The requested step is ignored: time moves by exactly one frame of the chosen rate per call.
    void advanceFrame(double) override { ++frames_; }

private:
    double frameMs_;
    uint64_t frames_ = 0;
};

// Every pass of every preset ends with the target back where the pass began,
// however the frames fall against the timeline's ticks.
TEST(Pulse, EveryPassOfEveryPresetEndsAtItsStartValues) {
    struct Member {
        const char* name;
        double start;  // before the pulse is built
        double rest;   // where each pass begins and ends
        double given;  // where each pass heads
    };
    struct Case {
        const char* name;
        std::function<Ref<Pulse>(DisplayObject*)> make;
        std::vector<Member> members;
        double passLength;
    };
    // The pass length is the sum of both transitions and both rests, for example 0.25 + 0.25 + 1 +
    // 0.25 = 1.75 for buttonPulse. Start and rest differ where the preset moves the target as it
    // is built: wobble takes rotation 10 to 8, buttonPulse takes alpha 0.6 to 0.
    const Case cases[] = {
        {"default", [](DisplayObject* o) { return Pulse::create(o); }, {{"alpha", 1, 1, 0}}, 0.45},
        {"scale",
         [](DisplayObject* o) { return Pulse::scale(o); },
         {{"scaleX", 0.5, 0.5, 1.15}, {"scaleY", 0.5, 0.5, 1.15}},
         5},
        {"bob", [](DisplayObject* o) { return Pulse::bob(o, 2); }, {{"y", 50, 50, 44}}, 0.45},
        {"wobble", [](DisplayObject* o) { return Pulse::wobble(o); }, {{"rotation", 10, 8, 12}}, 0.3},
        {"fadeReverse", [](DisplayObject* o) { return Pulse::fadeReverse(o); }, {{"alpha", 0.25, 0.25, 1}}, 0.45},
        {"buttonPulse", [](DisplayObject* o) { return Pulse::buttonPulse(o); }, {{"alpha", 0.6, 0, 1}}, 1.75},
    };
    for (double fps : {60.0, 30.0}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(static_cast<int>(fps)) + " fps");
            // Each case needs a clock that starts at zero, since the first pass is measured from 0
            // and the time limit in the loop is absolute.
            FrameLoop::instance().reset();
            FrameLoop::instance().setClock(std::make_unique<SteppedClock>(fps));
            auto t = target();
            // The start values must be in place before the preset is built, because it derives its
            // resting values from them.
            for (auto& m : c.members) setMember(*t, m.name, m.start);
            auto p = c.make(t.get());
            auto values = [&] {
                std::vector<double> v;
                for (auto& m : c.members) v.push_back(toNumber(getMember(*t, m.name)));
                return v;
            };
            std::vector<double> rest;
            for (auto& m : c.members) rest.push_back(m.rest);
            Passes passes;
            passes.watch(*p);
            std::vector<std::vector<double>> atEnd;
            // This samples the members at the moment of completion, while the loop below samples
            // them after the whole frame. Both are needed: the next pass could already have moved
            // the target by the end of that frame.
            p->tweens()->addEventListener(Tools::Tweens::TWEENS_COMPLETE,
                                          Function::of([&] { atEnd.push_back(values()); }));
            // Holds, for each member, the largest distance from its resting value seen in the
            // current pass.
            std::vector<double> farthest(c.members.size(), 0);
            std::vector<std::vector<double>> farthestPerPass;
            while (passes.at.size() < 3) {
                // The count is taken before the frame runs, so that a pass ending within the frame
                // is noticed afterwards.
                size_t before = passes.at.size();
                FrameLoop::instance().runFrame();
                // Stops the loop if passes fail to complete. Three passes plus their lateness fit
                // into four pass lengths: wobble at 30 fps needs at most about 1.03 s of its 1.2
                // s.
                ASSERT_LT(nowS(), 4 * c.passLength);
                auto v = values();
                for (size_t i = 0; i < v.size(); ++i)
                    farthest[i] = std::max(farthest[i], std::abs(v[i] - c.members[i].rest));
                // Still there once the frame is drawn.
                if (passes.at.size() > before) {
                    // The comparison is exact, without a tolerance, so even a tiny remainder left
                    // by the tween fails here.
                    EXPECT_EQ(v, rest) << "after pass " << passes.at.size();
                    farthestPerPass.push_back(farthest);
                    farthest.assign(farthest.size(), 0);
                }
            }
            ASSERT_EQ(atEnd.size(), 3u);
            ASSERT_EQ(farthestPerPass.size(), 3u);
            for (size_t k = 0; k < 3; ++k) EXPECT_EQ(atEnd[k], rest) << "pass " << k + 1;
            // Each pass did travel a good way towards its values...
            for (size_t k = 0; k < 3; ++k)
                for (size_t i = 0; i < c.members.size(); ++i)
                    EXPECT_GT(farthestPerPass[k][i], 0.5 * std::abs(c.members[i].given - c.members[i].rest))
                        << c.members[i].name << " in pass " << k + 1;
            // ...and kept its length: a pass ends at the first tick of the
            // first frame at or after its length.
            double late = 1 / fps + 0.011;
            // At 30 fps the allowance is 0.033 + 0.011 = 0.044 s, so a wobble pass of 0.3 s has to
            // end within about 0.344 s.
            for (size_t k = 0; k < 3; ++k) {
                double length = passes.at[k] - (k ? passes.at[k - 1] : 0);
                EXPECT_GE(length, c.passLength - 1e-9) << "pass " << k + 1;
                EXPECT_LE(length, c.passLength + late) << "pass " << k + 1;
            }
            // The listeners refer to locals of this iteration, so the endless pulse has to end
            // before they go out of scope.
            p->destroy();
        }
    }
}

// With both rests and the return set to 0, a pass is a single 0.5 s slide from 0 to 200 followed
// by a jump back to 0.
TEST(Pulse, ThePatternPulseSlidesLinearlyAndNeverDrifts) {
    auto t = target();
    t->setX(0);
    auto p =
        Pulse::create(t.get(), Bag::of({{"x", 200}}),
                      Bag::of({{"on_transition", 0.5}, {"off_transition", 0}, {"on_length", 0}, {"off_length", 0}}));
    Passes passes;
    passes.watch(*p);
    std::vector<double> xs{t->x()};
    std::vector<double> atPass;
    p->tweens()->addEventListener(Tools::Tweens::TWEENS_COMPLETE, Function::of([&] { atPass.push_back(t->x()); }));
    while (passes.at.size() < 10) {
        FrameLoop::instance().runFrame();
        xs.push_back(t->x());
        ASSERT_LT(nowS(), 10);
    }
    // Back at the start at the end of every pass.
    ASSERT_EQ(atPass.size(), 10u);
    // Ten passes in a row have to end at the same x; a start value re-read from a moving target
    // would show up here as a growing offset.
    for (double x : atPass) EXPECT_DOUBLE_EQ(x, 0);
    // Within a pass x moves 200 units in 0.5 s: the same step each frame.
    double step = 200 / 0.5 * kFrame;
    double highest = 0;
    for (size_t i = 1; i < xs.size(); ++i) {
        EXPECT_GE(xs[i], 0);
        EXPECT_LE(xs[i], 200 + 1e-9);
        highest = std::max(highest, xs[i]);
        // Only rises from a nonzero x are compared. The jump back is no rise, and the first step
        // out of 0 need not span a whole frame.
        if (xs[i] > xs[i - 1] && xs[i - 1] > 0) {
            EXPECT_NEAR(xs[i] - xs[i - 1], step, 1e-6) << i;
        }
    }
    // The last frame drawn before the jump back may fall short of 200, so a peak above about 186.7
    // is enough.
    EXPECT_GT(highest, 200 - 2 * step);
    EXPECT_NEAR(passes.at[0], 0.5, kLate);
    // Each pass may add its own lateness, so the allowance grows with the nine passes measured.
    EXPECT_NEAR(passes.at[9] - passes.at[0], 9 * 0.5, 9 * kLate);
}

TEST(Pulse, CountedPassesWithAPauseAfterEverySecondPass) {
    auto t = target(1);
    std::vector<std::string> order;
    // Declared before the callback, which captures it by reference and asks it for its state once
    // the pulse has been assigned.
    Ref<Pulse> p;
    auto complete = Function::of([&] { order.push_back(p->destroyed() ? "complete after teardown" : "complete"); });
    p = Pulse::create(t.get(), nullptr, Bag::of({{"repititions", 3}, {"repitition_delay", 1}}), complete);
    p->addEventListener(Pulse::EVENT_COMPLETE, Function::of([&] { order.push_back("event_complete"); }));
    int generic = 0;
    p->addEventListener(tool::MultiEvent::EVENT, Function::of([&] { ++generic; }));
    Passes passes;
    passes.watch(*p);
    // Three passes and one pause take about 2.35 s, so a wrongly started fourth pass would also be
    // recorded by 4 s.
    runUntil(4);
    ASSERT_EQ(passes.at.size(), 3u);
    EXPECT_NEAR(passes.at[0], 0.45, kLate);
    // No pause follows the first pass, although a delay is set.
    EXPECT_NEAR(passes.at[1] - passes.at[0], 0.45, kLate);
    // Pass 3 starts after a 1 s pause.
    EXPECT_NEAR(passes.at[2] - passes.at[1], 1 + 0.45, 2 * kLate);
    // The completion order is fixed: the event goes out first, then the pulse is torn down, then
    // the callback runs. A callback therefore finds the pulse already destroyed.
    EXPECT_EQ(order, (std::vector<std::string>{"event_complete", "complete after teardown"}));
    EXPECT_EQ(generic, 0);  // "event_complete" is not on the generic channel
    EXPECT_TRUE(p->destroyed());
    EXPECT_DOUBLE_EQ(t->alpha(), 1);
    EXPECT_EQ(Tweener::getTweenCount(t.get()), 0);
}

TEST(Pulse, OnePassThenTheTargetIsBackAndThePulseGone) {
    auto t = target(1);
    bool destroyedBeforeComplete = false;
    Ref<Pulse> p;
    p = Pulse::create(t.get(), Bag::of({{"alpha", 0.2}}), Bag::of({{"repititions", 1}}),
                      Function::of([&] { destroyedBeforeComplete = p->destroyed(); }));
    // At 0.3 s the target rests at the given value, which it reaches at 0.225 s and leaves at
    // 0.325 s.
    runUntil(0.3);
    EXPECT_NEAR(t->alpha(), 0.2, 1e-9);
    runUntil(1);
    EXPECT_TRUE(destroyedBeforeComplete);
    EXPECT_DOUBLE_EQ(t->alpha(), 1);
    EXPECT_EQ(p->tweens(), nullptr);
}

// With auto_destroy off, the callback still runs once after the last pass, but the pulse survives
// with its pass counter back at 0.
TEST(Pulse, WithoutAutoDestroyACountedPulseStaysIdle) {
    auto t = target(1);
    int completes = 0;
    auto p = Pulse::create(t.get(), nullptr, Bag::of({{"repititions", 2}, {"auto_destroy", false}}),
                           Function::of([&] { ++completes; }));
    Passes passes;
    passes.watch(*p);
    runUntil(3);
    EXPECT_EQ(passes.at.size(), 2u);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(p->destroyed());
    EXPECT_EQ(p->_current_count, 0);
}

TEST(Pulse, SettingsFromTheBag) {
    // The capture has to exist before the pulse is built, or a "play" logged during creation would
    // go unseen.
    LogCapture cap;
    auto t = target(1);
    auto p = Pulse::create(t.get(), nullptr,
                           Bag::of({{"transition_speed_multiplier", 2},
                                    {"on_transition", 0.5},
                                    {"nope", 1},
                                    {"auto_start", "no"},
                                    {"transition", nullptr}}));
    // The multiplier scales given and default transitions alike: 0.5 * 2 = 1 and 0.125 * 2 = 0.25.
    // The unknown key adds no member, and a null transition leaves the default in place.
    EXPECT_DOUBLE_EQ(p->on_transition, 1);
    EXPECT_DOUBLE_EQ(p->off_transition, 0.25);
    EXPECT_FALSE(p->auto_start);
    EXPECT_EQ(p->transition, "linear");
    EXPECT_FALSE(hasMember(*p, "nope"));
    runUntil(0.5);
    EXPECT_DOUBLE_EQ(t->alpha(), 1);  // not started
    EXPECT_FALSE(cap.contains("play"));
    p->start();
    EXPECT_TRUE(cap.contains("play"));
    double started = nowS();
    // The first rest is still 0.1 s, untouched by the multiplier, so this lands just past the
    // middle of the 1 s tween.
    runUntil(started + 0.1 + 0.5 + 0.02);
    // Half way through a tween of 1 s.
    EXPECT_NEAR(t->alpha(), 0.5, 0.05);
    EXPECT_NEAR(p->percent_complete_normalised(), 0.5, 0.05);
    runUntil(started + 1.15);
    EXPECT_NEAR(t->alpha(), 0, 1e-9);
    // The pass still has its return to make, yet the result is 1: it measures progress towards the
    // values, not through the whole pass.
    EXPECT_DOUBLE_EQ(p->percent_complete_normalised(), 1);
}

TEST(Pulse, PauseHoldsEverythingAndDestroyPutsTheTargetBack) {
    auto t = target(1);
    auto p = Pulse::create(t.get());
    // This is 0.05 s into the 0.125 s fade, so alpha is strictly between its two ends.
    runUntil(0.15);
    double mid = t->alpha();
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 1);
    p->pause();
    EXPECT_TRUE(p->is_paused());
    runUntil(1);
    EXPECT_DOUBLE_EQ(t->alpha(), mid);
    p->unPause();
    EXPECT_FALSE(p->is_paused());
    runUntil(1.1);
    EXPECT_LT(t->alpha(), mid);

    p->destroy();
    // Destroying in the middle of a fade writes the start value back at once, without a further
    // frame.
    EXPECT_DOUBLE_EQ(t->alpha(), 1);
    EXPECT_EQ(Tweener::getTweenCount(t.get()), 0);
    EXPECT_EQ(p->clip(), nullptr);
    // Calls on a destroyed pulse do nothing.
    p->pause();
    p->unPause();
    EXPECT_FALSE(p->is_paused());
    p->destroy();
    runUntil(2);
    EXPECT_DOUBLE_EQ(t->alpha(), 1);
}

TEST(Pulse, DestroyCancelsAPendingDelayedPass) {
    auto t = target(1);
    auto p = Pulse::create(t.get(), nullptr, Bag::of({{"repitition_delay", 1}}));
    Passes passes;
    passes.watch(*p);
    // Passes end near 0.45 and 0.9 s, and the 1 s delay then runs until about 1.9 s.
    runUntil(1.2);  // two passes done, the third waits
    ASSERT_EQ(passes.at.size(), 2u);
    ASSERT_TRUE(p->wait_object);
    // This reference keeps the object that carries the delay tween alive past destroy(), so the
    // tweener can still be asked about it.
    Ref<Object> handle = p->wait_object;
    EXPECT_TRUE(Tweener::isTweening(handle.get()));
    p->destroy();
    EXPECT_FALSE(Tweener::isTweening(handle.get()));
    runUntil(4);
    EXPECT_DOUBLE_EQ(t->alpha(), 1);
    EXPECT_EQ(Tweener::getTweenCount(t.get()), 0);
}

TEST(Pulse, UpdatesTravelOnBothChannelsWhenAsked) {
    auto t = target(1);
    auto p = Pulse::create(t.get(), nullptr, Bag::of({{"send_update", true}}));
    int named = 0, generic = 0;
    p->addEventListener(Pulse::EVENT_UPDATE, Function::of([&] { ++named; }));
    // The generic channel carries other events too, so event() is checked and only updates are
    // counted.
    p->addEventListener(tool::MultiEvent::EVENT, Function::of([&] { generic += p->event() == Pulse::EVENT_UPDATE; }));
    runUntil(0.2);
    EXPECT_GT(named, 5);
    EXPECT_EQ(generic, named);
}

TEST(Pulse, DestroyOnRemoveAndAutoKillItems) {
    auto stage = make<Stage>();
    auto t = target(1);
    stage->addChild(t);
    auto p = Pulse::fadeReverse(t.get());
    EXPECT_TRUE(p->destroy_on_remove);
    runUntil(0.2);
    // Removal from the stage destroys the pulse within this call, since no frame runs before the
    // checks, and its listener on the target goes with it.
    stage->removeChild(t.get());
    EXPECT_TRUE(p->destroyed());
    EXPECT_FALSE(t->hasEventListener("removedFromStage"));

    auto owned = target(1);
    stage->addChild(owned);
    // The setting is passed on to the timeline as destroy_items, which makes teardown take the
    // target off its parent.
    auto killer = Pulse::create(owned.get(), nullptr, Bag::of({{"auto_kill_items", true}}));
    EXPECT_TRUE(killer->tweens()->destroy_items);
    killer->destroy();
    EXPECT_EQ(owned->parent(), nullptr);  // torn down with the pulse
}

TEST(Pulse, Presets) {
    struct Case {
        const char* name;
        std::function<Ref<Pulse>(DisplayObject*)> make;
        double on, off, onLength, offLength;
        const char* transition;
    };
    const Case cases[] = {
        {"rotateFade", [](DisplayObject* o) { return Pulse::rotateFade(o); }, 5, 5, 0, 0, "easeInOutBack"},
        {"scale", [](DisplayObject* o) { return Pulse::scale(o); }, 2.5, 2.5, 0, 0, "linear"},
        {"bob", [](DisplayObject* o) { return Pulse::bob(o); }, 0.125, 0.125, 0.1, 0.1, "linear"},
        {"wobble", [](DisplayObject* o) { return Pulse::wobble(o); }, 0.15, 0.15, 0, 0, "easeInOutSine"},
        {"buttonPulse", [](DisplayObject* o) { return Pulse::buttonPulse(o); }, 0.25, 0.25, 1, 0.25, "linear"},
    };
    for (const auto& c : cases) {
        auto t = target(1);
        Ref<Pulse> p = c.make(t.get());
        EXPECT_DOUBLE_EQ(p->on_transition, c.on) << c.name;
        EXPECT_DOUBLE_EQ(p->off_transition, c.off) << c.name;
        EXPECT_DOUBLE_EQ(p->on_length, c.onLength) << c.name;
        EXPECT_DOUBLE_EQ(p->off_length, c.offLength) << c.name;
        EXPECT_EQ(p->transition, c.transition) << c.name;
        // Among these presets, buttonPulse is the one that outlives its target's removal from the
        // stage.
        EXPECT_EQ(p->destroy_on_remove, std::string(c.name) != "buttonPulse") << c.name;
        p->destroy();
    }

    // Moves made at once by the presets, and what the passes aim for.
    auto w = target(1);
    w->setRotation(10);
    // The swing is 4 either side of the rotation found, so 10 gives a low of 6, written
    // immediately, and a high of 14.
    auto wobble = Pulse::wobble(w.get(), 2, 2, nullptr, 0.5, false);
    EXPECT_DOUBLE_EQ(w->rotation(), 6);
    EXPECT_DOUBLE_EQ(wobble->repititions, 2);
    EXPECT_DOUBLE_EQ(wobble->repitition_delay, 0.5);
    EXPECT_TRUE(wobble->reset_values_on_complete);
    // Up to the raised rotation and back to the lowered one, which is written at the end of a pass.
    double highest = w->rotation();
    Passes wobbles;
    wobbles.watch(*wobble);
    while (wobbles.at.empty()) {
        FrameLoop::instance().runFrame();
        highest = std::max(highest, w->rotation());
    }
    // With no rest the return starts at the tick the raise is due to end,
    // which began a tick late itself: the raise stops just short of 14.
    EXPECT_GT(highest, 12.5);
    EXPECT_LE(highest, 14 + 1e-9);
    EXPECT_DOUBLE_EQ(w->rotation(), 6);

    auto b = target(0.8);
    auto glow = Pulse::buttonPulse(b.get());
    EXPECT_DOUBLE_EQ(b->alpha(), 0);

    auto y = target();
    y->setY(50);
    auto bob = Pulse::bob(y.get(), 2);
    // The target arrives 0.225 s after the start; the extra 0.03 s covers kLate and stays within
    // the 0.1 s rest there.
    runUntil(nowS() + 0.1 + 0.125 + 0.03);
    EXPECT_NEAR(y->y(), 44, 1e-9);

    auto r = make<DisplayObject>();
    r->setRotation(30);
    auto wr = Pulse::wobbleRandom(r.get(), 1, 2);
    EXPECT_TRUE(wr->random_delay);
    EXPECT_DOUBLE_EQ(wr->repitition_delay, 2);
    EXPECT_DOUBLE_EQ(wr->repititions, -1);
}

}  // namespace
