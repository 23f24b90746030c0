/*
 * Drives a strobe on a display object through the real frame loop and checks when it turns on and
 * off, when it completes and what alpha it leaves behind. Constructing the strobe starts the first
 * flash at once, so a Watch is attached afterwards and then runs the frames itself, noting state
 * changes and completions against the loop's clock. The expected times are absolute, so that clock
 * has to stand at zero when the strobe is made.
 */
#include "Tools/Strobe.h"

#include "platform/core/Function.h"
#include "platform/display/DisplayObject.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using Tools::Strobe;

namespace {

double nowS() { return FrameLoop::instance().millisecondsSinceStart() / 1000; }
constexpr double kFrame = 1.0 / 60;

// The times the strobe's state changed, and when "complete" came.
struct Watch {
    std::vector<std::pair<std::string, double>> changes;
    std::vector<double> completes;
    // The listener keeps a bare pointer to this Watch, which must therefore stay where it is for
    // as long as the strobe can send.
    void attach(Strobe& s) {
        s.addEventListener(Strobe::COMPLETE, Function::of([this] { completes.push_back(nowS()); }));
    }
    void frames(Strobe& s, double untilS) {
        // Starting from the current state means the first "on" is not recorded as a change. State
        // is sampled after each frame, and no longer once the strobe is destroyed.
        std::string last = s.destroyed() ? "" : s.state;
        while (nowS() < untilS - 1e-9) {
            FrameLoop::instance().runFrame();
            if (!s.destroyed() && s.state != last) changes.emplace_back(s.state, nowS());
            if (!s.destroyed()) last = s.state;
        }
    }
};

Ref<DisplayObject> object(double alpha = 0.6) {
    auto o = make<DisplayObject>();
    o->setAlpha(alpha);
    return o;
}

TEST(Strobe, AQuotaOfTwoFlashesTwiceThenCompletesAndDestroysItself) {
    auto o = object();
    o->setVisible(false);
    auto s = make<Strobe>(o.get(), Bag::of({{"strobe_quota", 2}}));
    Watch w;
    w.attach(*s);
    EXPECT_TRUE(s->on());
    EXPECT_EQ(s->strobeCount(), 1);
    EXPECT_TRUE(o->visible());  // made visible as the fade begins
    EXPECT_DOUBLE_EQ(s->storedAlpha(), 0.6);
    w.frames(*s, 0.05);
    EXPECT_GT(o->alpha(), 0.2);
    EXPECT_LT(o->alpha(), 0.8);  // half way through the 0.1 s fade in
    w.frames(*s, 3);
    // Fade in 0.1, hold 0.5, fade out 0.1, hold 0.25; each step may start up to a frame late.
    ASSERT_EQ(w.changes.size(), 3u);
    // Sums of the steps: 0.1 + 0.5 = 0.6, then 0.1 + 0.25 more is 0.95, then 0.1 + 0.5 more is
    // 1.55. The last fade out ends at 1.65, when completion is due. Delays add up, so the
    // allowance grows from 2 to 6 frames.
    const double expected[] = {0.6, 0.95, 1.55};
    const char* states[] = {"off", "on", "off"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(w.changes[i].first, states[i]) << i;
        EXPECT_GE(w.changes[i].second, expected[i] - 1e-9) << i;
        EXPECT_LE(w.changes[i].second, expected[i] + (2 * i + 2) * kFrame) << i;
    }
    ASSERT_EQ(w.completes.size(), 1u);
    EXPECT_GE(w.completes[0], 1.65 - 1e-9);
    EXPECT_LE(w.completes[0], 1.65 + 8 * kFrame);
    EXPECT_TRUE(s->destroyed());
    EXPECT_DOUBLE_EQ(o->alpha(), 0);  // left dark: no return_alpha
    EXPECT_EQ(s->strobeCount(), 2);
}

TEST(Strobe, EndlessByDefaultWithAFlashEvery095Seconds) {
    auto o = object(1);
    auto s = make<Strobe>(o.get());
    Watch w;
    w.attach(*s);
    w.frames(*s, 10);
    EXPECT_TRUE(w.completes.empty());
    EXPECT_FALSE(s->destroyed());
    // Each flash begins up to a few frames late; ten seconds hold at least nine whole flashes.
    EXPECT_GE(s->strobeCount(), 10);
    // With no delay a flash begins every 0.95 s: the eleventh at 9.5 s, the twelfth only at 10.45
    // s.
    EXPECT_LE(s->strobeCount(), 11);
}

TEST(Strobe, WithoutAutoDestroyItStaysIdleAtAlphaZero) {
    auto o = object(1);
    auto s = make<Strobe>(o.get(), Bag::of({{"strobe_quota", 1}, {"auto_destroy", false}}));
    Watch w;
    w.attach(*s);
    w.frames(*s, 3);
    ASSERT_EQ(w.completes.size(), 1u);
    EXPECT_FALSE(s->destroyed());
    EXPECT_EQ(s->strobeCount(), 1);
    EXPECT_DOUBLE_EQ(o->alpha(), 0);
    EXPECT_EQ(s->state, "off");
}

TEST(Strobe, DestroyCancelsThePendingHoldAndCanGiveTheAlphaBack) {
    auto o = object(0.6);
    auto s = make<Strobe>(o.get(), Bag::of({{"return_alpha", true}}));
    Watch w;
    w.attach(*s);
    // 0.3 s lies between the end of the fade in at 0.1 and the end of the hold at 0.6, so a wait
    // is pending when destroy comes.
    w.frames(*s, 0.3);  // holding on
    EXPECT_DOUBLE_EQ(o->alpha(), 1);
    s->destroy();
    EXPECT_DOUBLE_EQ(o->alpha(), 0.6);
    EXPECT_EQ(s->clip, nullptr);
    EXPECT_EQ(s->wait, nullptr);
    w.frames(*s, 2);
    EXPECT_DOUBLE_EQ(o->alpha(), 0.6);  // no later fade
    EXPECT_TRUE(w.completes.empty());
}

TEST(Strobe, DestroyMidFadeStopsTheFade) {
    auto o = object(1);
    auto s = make<Strobe>(o.get(), Bag::of({{"fade_on", 1.0}}));
    // Half of the one-second fade. Without return_alpha, destroy leaves the alpha at the value
    // reached.
    FrameLoop::instance().runFrames(30);
    double mid = o->alpha();
    EXPECT_GT(mid, 0.2);
    s->destroy();
    FrameLoop::instance().runFrames(60);
    EXPECT_DOUBLE_EQ(o->alpha(), mid);
}

}  // namespace
