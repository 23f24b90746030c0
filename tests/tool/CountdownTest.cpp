/*
 * Runs short countdowns frame by frame and compares the text shown, the notices sent and the flash
 * with the run's clock. A typical test builds a countdown, attaches a Heard where notices matter,
 * calls start() and moves the clock with runUntil or runFrames; the countdown does its work inside
 * those frames. Times are plain milliseconds from zero because the test entry resets the main loop
 * around every test. Sixty frames make 1000 ms.
 */
#include "tool/Countdown.h"

#include "Tools/Strobe.h"

#include "platform/core/Function.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace platform;
using tool::Countdown;

namespace {

// The loop's clock advances by frames rather than real time, so 1100 ms is reached after 66 frames
// however fast the machine is.
double nowMs() { return FrameLoop::instance().millisecondsSinceStart(); }
void runFrames(int n) { FrameLoop::instance().runFrames(n); }
// Frames until the run's clock has reached `ms`.
void runUntil(double ms) {
    while (nowMs() < ms - 1e-6) FrameLoop::instance().runFrame();
}

// The notices a countdown sent, by name, with the time each came.
struct Heard {
    std::vector<std::string> names;
    std::vector<double> at;
    void watch(Countdown& c) {
        // The listener keeps this object's address, so a Heard must stay in place for as long as
        // its countdown can still send.
        c.listen(Function::of([this](Notice* n) {
            // The notice's name is read from the sender at the moment it arrives; a target that is
            // not a Countdown is recorded as "?".
            auto* sender = dynamic_cast<Countdown*>(n->target());
            names.push_back(sender ? sender->event() : "?");
            at.push_back(nowMs());
        }));
    }
    int count(const std::string& name) const { return static_cast<int>(std::count(names.begin(), names.end(), name)); }
};

std::string text(const Countdown& c) { return c.field() ? c.field()->text() : "<no field>"; }

TEST(Countdown, BuiltBoxShowsWholeSecondsLeftAndBlanksUnderOneSecond) {
    auto c = Countdown::create(3);
    Heard heard;
    heard.watch(*c);
    ASSERT_NE(c->field(), nullptr);
    EXPECT_EQ(c->field()->name(), "txt_text");
    auto* box = dynamic_cast<DisplayContainer*>(c->clip->getChildAt(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getChildByName("txt_text"), c->field());
    EXPECT_NE(box->getChildByName("mc_box"), nullptr);
    c->start();
    EXPECT_EQ(text(*c), "3");  // until the first frame after start
    struct Step {
        double ms;
        const char* shown;
    };
    // The number is the time left rounded down: at 1000 ms exactly 2000 ms are left and "2" still
    // stands, and one frame later, with about 1983 ms left, it is "1". Asking for 999 stops at the
    // frame at 1000, the first one not before it.
    for (Step s : {Step{17, "2"}, Step{999, "2"}, Step{1001, "1"}, Step{2000, "1"}}) {
        runUntil(s.ms);
        EXPECT_EQ(text(*c), s.shown) << s.ms;
    }
    EXPECT_EQ(heard.count("complete"), 0);
    // The previous step stopped at 2000 ms with exactly one second left, which does not yet count
    // as finished; this frame leaves about 983 ms and ends the run.
    runFrames(1);  // now under one second is left
    EXPECT_EQ(text(*c), "");
    ASSERT_EQ(heard.names, std::vector<std::string>{"complete"});
    EXPECT_GT(heard.at[0], 2000);  // the first frame with less than one second left
    EXPECT_LE(heard.at[0], 2000 + FrameLoop::instance().frameMs() + 1e-6);
    EXPECT_TRUE(c->completed);
    EXPECT_FALSE(c->running());
    runUntil(4000);
    c->cycle();  // no longer running: no second notice
    EXPECT_EQ(heard.count("complete"), 1);
}

TEST(Countdown, ShowZeroShowsTheLastSecondAndRunsTheFullLength) {
    auto c = Countdown::create(3, nullptr, false, Bag::of({{"show_zero", true}, {"display_prefix", "#"}}));
    Heard heard;
    heard.watch(*c);
    c->start();
    for (double ms : {17.0, 1001.0, 2001.0}) {
        // The expected number is 2 less the whole seconds passed, so 2001 ms gives "#0", where a
        // run without show_zero would already have finished.
        runUntil(ms);
        EXPECT_EQ(text(*c), "#" + std::to_string(2 - static_cast<int>(ms / 1000))) << ms;
    }
    runUntil(2980);
    EXPECT_EQ(heard.count("complete"), 0);
    runUntil(3000);
    EXPECT_EQ(heard.names, std::vector<std::string>{"complete"});
    EXPECT_DOUBLE_EQ(heard.at[0], 3000);
    EXPECT_EQ(text(*c), "#0");
}

TEST(Countdown, TextFormsTable) {
    struct Row {
        const char* props;
        double seconds;
        const char* expected;
    };
    // Each name stands for a set of options; an unknown one such as "plain" gives an empty bag,
    // hence the defaults.
    auto bagFor = [](const std::string& which) {
        if (which == "prefixes")
            return Bag::of({{"field_prefix", "T-"}, {"field_suffix", " s"}, {"display_prefix", "#"}});
        if (which == "clock") return Bag::of({{"show_as_time", true}, {"display_prefix", "#"}});
        if (which == "minutes") return Bag::of({{"show_as_time", true}, {"time_resolution", "resolution_minutes"}});
        return Bag::of({});
    };
    // showTime writes the seconds it is given without rounding, so 2.5 stays "2.5". The display
    // prefix goes inside the field prefix, and the clock form leaves it out, as the "clock" row
    // shows.
    for (Row r : {Row{"plain", 7, "7"}, Row{"plain", 2.5, "2.5"}, Row{"prefixes", 7, "T-#7 s"},
                  Row{"clock", 75, "00:01:15"}, Row{"minutes", 75, "01:15"}}) {
        auto c = Countdown::create(100, nullptr, false, bagFor(r.props));
        EXPECT_EQ(c->showTime(r.seconds), r.expected) << r.props;
        EXPECT_EQ(text(*c), r.expected) << r.props;
    }
    // The clock text on the first frame of a 76-second run.
    auto c = Countdown::create(76, nullptr, false, bagFor("clock"));
    // After one frame about 75.98 s are left, which round down to 75, hence one minute and fifteen
    // seconds.
    c->start();
    runFrames(1);
    EXPECT_EQ(text(*c), "00:01:15");
}

TEST(Countdown, AGivenFieldIsLeftAloneUntilTheFirstFrame) {
    auto field = make<TextField>();
    field->setText("ready");
    auto c = Countdown::create(3, field);
    EXPECT_EQ(c->field(), field.get());
    EXPECT_EQ(c->clip->numChildren(), 0);
    c->start();
    EXPECT_EQ(field->text(), "ready");
    runFrames(1);
    EXPECT_EQ(field->text(), "2");
}

// Lengths are given to create() in seconds, but time_left() is in milliseconds. The pause from
// 2000 to 7000 ms costs nothing: 8000 ms are left at both ends, and 7000 one second after the
// restart.
TEST(Countdown, PauseKeepsTheRemainingTimeAndTheFirstMark) {
    auto c = Countdown::create(10);
    c->start();
    runUntil(2000);
    c->pause();
    const double left = c->time_left();
    EXPECT_DOUBLE_EQ(left, 8000);
    runUntil(3000);
    c->pause();  // a second pause keeps the first mark
    runUntil(7000);
    EXPECT_TRUE(c->paused());
    EXPECT_DOUBLE_EQ(c->time_left(), left);
    EXPECT_EQ(text(*c), "8");  // frames while paused change nothing
    c->restart();
    EXPECT_FALSE(c->paused());
    EXPECT_DOUBLE_EQ(c->time_left(), left);
    runUntil(8000);
    EXPECT_DOUBLE_EQ(c->time_left(), 7000);
    c->toggle_pause();
    EXPECT_TRUE(c->paused());
    runUntil(9000);
    c->toggle_pause();
    EXPECT_DOUBLE_EQ(c->time_left(), 7000);
    // 3000 of the 10000 ms have been used, not counting the paused time.
    EXPECT_DOUBLE_EQ(c->percent_passed(), 0.3);
    EXPECT_DOUBLE_EQ(c->percent(), 0.7);
    EXPECT_EQ(c->seconds_left_whole(), 7);
}

TEST(Countdown, UpdateEveryFrameAndFieldChangeOnlyWhenTheTextChanges) {
    auto c =
        Countdown::create(3, nullptr, false, Bag::of({{"dispatch_update", true}, {"send_field_change_events", true}}));
    Heard heard;
    heard.watch(*c);
    c->start();
    runUntil(1100);
    // 66 frames: every one an update; the text changed at the first and just after 1 s.
    EXPECT_EQ(heard.count("update"), 66);
    EXPECT_EQ(heard.count("field_Change"), 2);
    runUntil(1500);
    EXPECT_EQ(heard.count("field_Change"), 2);
    runUntil(2100);
    EXPECT_EQ(heard.count("complete"), 1);
    // The blanking at about 2017 ms counts as a text change and is sent before "complete", which
    // the next check finds last.
    EXPECT_EQ(heard.count("field_Change"), 3);  // blanked
    EXPECT_EQ(heard.names.back(), "complete");  // no update on the finishing frame
}

TEST(Countdown, WithoutAFieldItStillFinishesAndSendsItsNotices) {
    auto c = Countdown::create(2, nullptr, false, Bag::of({{"create_clip", false}, {"do_strobe", true}}));
    Heard heard;
    heard.watch(*c);
    EXPECT_EQ(c->field(), nullptr);
    EXPECT_EQ(c->clip->numChildren(), 0);
    c->start();
    // A two-second run is over as soon as less than one second is left, at about 1017 ms, so 1100
    // ms is enough.
    runUntil(1100);
    EXPECT_EQ(heard.count("complete"), 1);
    EXPECT_EQ(c->strobe(), nullptr);
}

TEST(Countdown, FlashesItsFieldAtFourFifthsOfItsTimeOnceOnly) {
    auto c = Countdown::create(10, nullptr, false, Bag::of({{"do_strobe", true}}));
    c->start();
    runUntil(7980);
    EXPECT_EQ(c->strobe(), nullptr);
    runUntil(8000);
    auto* strobe = dynamic_cast<Tools::Strobe*>(c->strobe());
    ASSERT_NE(strobe, nullptr);
    EXPECT_EQ(strobe->clip.get(), c->field());
    EXPECT_DOUBLE_EQ(strobe->fade_on, 0.05);
    EXPECT_DOUBLE_EQ(strobe->length_on, 0.25);
    EXPECT_EQ(strobe->strobe_quota, 0);
    EXPECT_LT(c->field()->alpha(), 1);  // the flash starts from dark
    runUntil(8100);
    EXPECT_DOUBLE_EQ(c->field()->alpha(), 1);
    // Kept only to compare identity later: a second flash would put another object in its place.
    platform::Object* first = c->strobe();
    runUntil(10000);
    // A second run passes step 24 again, but the mark is kept: no new flash.
    c->start();
    runUntil(19000);
    EXPECT_EQ(c->strobe(), first);
}

// The flash is the strobe's, set at start-up; without it the field stays lit
// and the run ends as before.
TEST(Countdown, WithoutAStrobeMakerTheFieldDoesNotFlash) {
    // The maker is shared by all countdowns, so the old one has to be put back or later tests in
    // this program would run without a flash.
    auto previous = std::exchange(Countdown::strobe_maker, nullptr);
    auto c = Countdown::create(10, nullptr, false, Bag::of({{"do_strobe", true}}));
    Heard heard;
    heard.watch(*c);
    c->start();
    runUntil(8050);
    // Four fifths of the run, 8000 ms, have passed by now, so the maker can return without
    // affecting this countdown's missed flash.
    Countdown::strobe_maker = previous;
    EXPECT_EQ(c->strobe(), nullptr);
    EXPECT_DOUBLE_EQ(c->field()->alpha(), 1);
    runUntil(10000);
    EXPECT_EQ(heard.count("complete"), 1);
}

// A three-second run ends at about 2017 ms, before four fifths of its length, 2400 ms, is reached.
TEST(Countdown, AShortRunEndsBeforeTheFlashStep) {
    auto c = Countdown::create(3, nullptr, false, Bag::of({{"do_strobe", true}}));
    Heard heard;
    heard.watch(*c);
    c->start();
    runUntil(3500);
    EXPECT_EQ(heard.count("complete"), 1);
    EXPECT_EQ(c->strobe(), nullptr);
}

// Going from 2 to 10 the field shows 2 up to 9 and is blanked on arrival, so 10 never appears. The
// run lasts its full 2000 ms instead of stopping a second early.
TEST(Countdown, ATargetMovesTheShownNumberTowardsIt) {
    auto c = Countdown::create(2, nullptr, false, Bag::of({{"target", 10}}));
    Heard heard;
    heard.watch(*c);
    c->start();
    std::vector<std::string> shown;
    // Recording only changes keeps one entry per number; the finishing frame is recorded too,
    // since running() is tested before the frame and not after it.
    while (c->running()) {
        runFrames(1);
        if (shown.empty() || shown.back() != text(*c)) shown.push_back(text(*c));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "3", "4", "5", "6", "7", "8", "9", ""}));
    EXPECT_DOUBLE_EQ(heard.at.at(0), 2000);
}

TEST(Countdown, SelfControlRegistersTheCheckThatWaitsForStart) {
    auto c = Countdown::create(3, nullptr, true);
    // With the third argument true the check is on the loop from the start, yet thirty frames pass
    // without the run beginning.
    runFrames(30);
    EXPECT_EQ(text(*c), "3");
    EXPECT_FALSE(c->running());
    c->start();
    c->start();  // registering again runs the check once a frame still
    auto changes = 0;
    c->listenFor(Countdown::UPDATE, Function::of([&] { ++changes; }));
    c->setDispatchUpdate(true);
    runFrames(10);
    // Two registrations of the check would have given 20 updates here.
    EXPECT_EQ(changes, 10);
}

TEST(Countdown, DestroyStopsTheCheckAndTearsDownItsStrobeAndClip) {
    auto c = Countdown::create(10, nullptr, false, Bag::of({{"do_strobe", true}}));
    // These references keep the clip and field alive past destroy(), which clears the countdown's
    // own pointers to them.
    Ref<Clip> clip = c->clip;
    Ref<TextField> field(c->field());
    Heard heard;
    heard.watch(*c);
    c->start();
    runUntil(8100);
    Ref<Tools::Strobe> strobe(dynamic_cast<Tools::Strobe*>(c->strobe()));
    ASSERT_TRUE(strobe);
    c->destroy();
    EXPECT_TRUE(strobe->destroyed());
    EXPECT_EQ(c->clip, nullptr);
    EXPECT_EQ(c->field(), nullptr);
    EXPECT_EQ(clip->numChildren(), 0);
    EXPECT_EQ(field->parent(), nullptr);
    // Past about 9017 ms, when the run would have finished had its check still been on the loop.
    runUntil(12000);
    EXPECT_EQ(heard.count("complete"), 0);
}

TEST(Countdown, BagSetsAccessorsThroughReflection) {
    auto c = Countdown::create(5, nullptr, false, Bag::of({{"display_prefix", ">"}, {"dispatch_update", true}}));
    EXPECT_EQ(c->display_prefix(), ">");
    EXPECT_TRUE(c->dispatch_update());
    EXPECT_DOUBLE_EQ(toNumber(getMember(*c, "length")), 5000);
    // Reflection reaches the same accessor, which works in milliseconds: 2000 means two seconds,
    // while the 5 passed to create() became 5000.
    EXPECT_EQ(setMember(*c, "length", 2000), SetResult::Ok);
    EXPECT_DOUBLE_EQ(c->length(), 2000);
}

}  // namespace
