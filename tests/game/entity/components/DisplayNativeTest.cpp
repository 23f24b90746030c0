// The native display component: a clip stepped by elapsed time, its hit
// object found by name.
#include "game/entity/components/DisplayNative.h"

#include "platform/core/ClassInfo.h"
#include "platform/core/Convert.h"
#include "platform/core/Function.h"
#include "platform/display/Shape.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"

#include <gtest/gtest.h>

#include <cmath>

using game::entity::components::DisplayNative;
using platform::Bag;
using platform::Clip;
using platform::FrameLoop;
using platform::Ref;
using platform::Value;

namespace {

class DisplayNativeTest : public ::testing::Test {
protected:
    // The frame loop is one shared instance, so its clock has to start afresh for each test: the
    // first one compares last_time with absolute readings of 100 and 140.
    void SetUp() override { FrameLoop::instance().reset(); }
    // Moves the clock without running any frame, so a clip changes only through calls on the
    // display. The cast is unchecked and needs the loop to be on a virtual clock.
    static void advanceMs(double ms) {
        static_cast<platform::VirtualClock&>(FrameLoop::instance().clock()).advance(ms);
    }
    static Ref<Clip> clipOf(int frames) {
        auto clip = platform::make<Clip>();
        clip->setTotalFrames(frames);
        clip->addLabel("walk", 4);
        // The clip is playing when handed over, so finding it stopped afterwards shows that the
        // display stopped it.
        clip->play();
        return clip;
    }
    static Ref<DisplayNative> stepped(const Ref<Clip>& clip, bool dispatchLoop = false) {
        auto bag = platform::make<Bag>();
        bag->set("time_step", Value("true"));  // Booleans go through isTrue
        bag->set("dispatch_loop", Value(dispatchLoop));
        // A property the display does not have must be skipped without disturbing the others.
        bag->set("no_such_member", Value(1));
        bag->set("fps", Value());  // null values are passed over
        return platform::make<DisplayNative>(clip, bag);
    }
};

}  // namespace

TEST_F(DisplayNativeTest, ATimeSteppedClipAdvancesByWholeFramesOfElapsedTime) {
    auto clip = clipOf(30);
    auto d = stepped(clip);
    EXPECT_TRUE(d->time_step);
    EXPECT_EQ(d->fps, 30);
    EXPECT_FALSE(clip->playing());  // only animate moves it

    advanceMs(100);  // 3 frames at 30 a second
    d->animate();
    // The index counts from 0 and the clip's frames from 1, so index 3 shows frame 4.
    EXPECT_EQ(d->current_frame_index, 3);
    EXPECT_EQ(clip->currentFrame(), 4);
    EXPECT_EQ(d->last_time, 100);

    advanceMs(20);  // less than a frame: unchanged, and the clock is kept
    d->animate();
    EXPECT_EQ(d->current_frame_index, 3);
    // At 30 a second, 20 ms is 0.6 of a frame. Were last_time moved to 120 here, each short step
    // would lose its time and the clip would never advance.
    EXPECT_EQ(d->last_time, 100);
    advanceMs(20);  // 40 ms since the last advance: one frame
    d->animate();
    EXPECT_EQ(d->current_frame_index, 4);
    // 40 ms is 1.2 frames; last_time goes to the present reading, so the odd 0.2 is dropped, not
    // carried over.
    EXPECT_EQ(d->last_time, 140);

    d->animate(false);  // not asked to animate: no step
    advanceMs(1000);
    // With time stepping off, animate leaves the index alone even though a second has gone by.
    d->time_step = false;
    d->animate();
    EXPECT_EQ(d->current_frame_index, 4);
}

TEST_F(DisplayNativeTest, AStepPastTheLastFrameWrapsAndSendsLoopComplete) {
    struct Case {
        bool dispatchLoop;
        int expectedNotices;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases) {
        auto clip = clipOf(10);
        auto d = stepped(clip, c.dispatchLoop);
        int notices = 0;
        d->addEventListener(DisplayNative::LOOP_COMPLETE, platform::Function::of([&] { ++notices; }));
        d->current_frame_index = 8;
        // SetUp runs once for both cases, so the second begins with the clock already at 1170 ms.
        // Counting from now keeps that time out of the step.
        d->last_time = FrameLoop::instance().millisecondsSinceStart();
        advanceMs(170);  // 5 frames and a tenth
        d->animate();
        // 8 + 5 = 13, which wraps over 10 frames to 3.
        EXPECT_EQ(d->current_frame_index, 3);
        EXPECT_EQ(clip->currentFrame(), 4);
        EXPECT_EQ(notices, c.expectedNotices);
        // A step of more than a whole clip wraps within it too.
        advanceMs(1000);
        // 30 frames on from 3 pass the end three times and land on 3 again, yet send a single
        // notice.
        d->animate();
        EXPECT_EQ(d->current_frame_index, 3);
        EXPECT_EQ(notices, 2 * c.expectedNotices);
    }
}

TEST_F(DisplayNativeTest, WithoutTimeSteppingEachReadAdvancesOneFrame) {
    auto d = platform::make<DisplayNative>(clipOf(3));
    d->current_frame_index = 2;
    EXPECT_EQ(d->next_index(), 0);  // wraps
    d->current_frame_index = 0;
    EXPECT_EQ(platform::toNumber(platform::callMember(*d, "next_index")), 1);
}

TEST_F(DisplayNativeTest, TheHitterIsTheNamedChildOrTheObjectItself) {
    // Built without a clip, the display makes an empty one of its own.
    auto d = platform::make<DisplayNative>();
    ASSERT_TRUE(d->display());
    EXPECT_TRUE(dynamic_cast<Clip*>(d->display().get()));
    EXPECT_EQ(d->hitter(), d->display());  // an empty clip answers itself

    // The second row holds both names: myHitter is chosen although mc_hitter was added first.
    struct Case {
        std::vector<std::string> children;
        std::string expected;  // "" for the clip itself
    } cases[] = {
        {{"a", "mc_hitter"}, "mc_hitter"},
        {{"mc_hitter", "myHitter"}, "myHitter"},
        {{"other"}, ""},
    };
    for (const auto& c : cases) {
        auto clip = clipOf(2);
        for (const auto& name : c.children) {
            auto child = platform::make<platform::Shape>();
            child->setName(name);
            clip->addChild(child);
        }
        auto native = platform::make<DisplayNative>(clip);
        Ref<platform::DisplayObject> hit = native->hitter();
        if (c.expected.empty()) {
            EXPECT_EQ(hit.get(), clip.get());
        } else {
            EXPECT_EQ(hit->name(), c.expected);
        }
    }
}

TEST_F(DisplayNativeTest, PlaceScaleAndPlayAffectOnlyWhatIsGiven) {
    auto clip = clipOf(10);
    auto d = platform::make<DisplayNative>(clip);
    clip->setX(5);
    // NaN means "leave this coordinate", so x keeps the 5 set directly on the clip.
    d->place(NAN, 7);
    EXPECT_EQ(clip->x(), 5);
    EXPECT_EQ(clip->y(), 7);
    d->place(1, 2, 3);
    EXPECT_FALSE(clip->hasDynamic("z"));  // depth only with use_z
    d->use_z = true;
    d->place(NAN, NAN, 3);
    EXPECT_EQ(platform::toNumber(clip->getDynamic("z")), 3);

    clip->setScaleY(0.5);
    // One argument scales x alone; scale_y then reads back the 0.5 that was set on the clip
    // itself.
    d->setScale(2);
    EXPECT_EQ(clip->scaleX(), 2);
    EXPECT_EQ(clip->scaleY(), 0.5);
    EXPECT_EQ(d->scale_y(), 0.5);

    // Stopped first, so the playing check below proves that play starts the clip as well as moving
    // it to the label's frame.
    clip->stop();
    d->play("walk");
    EXPECT_EQ(d->animation(), "walk");
    EXPECT_EQ(clip->currentFrame(), 4);
    EXPECT_TRUE(clip->playing());
    d->play("no_such_label");
    EXPECT_EQ(clip->currentFrame(), 4);

    EXPECT_FALSE(d->end_frame_reached());
    EXPECT_EQ(d->offset()->x, 0);
    EXPECT_EQ(d->offset_scale()->y, 0);
    // The list holds the clip's frame numbers, 1 to 10; an object that is not a clip has none.
    auto frames = d->frames();
    ASSERT_EQ(frames->items.size(), 10u);
    EXPECT_EQ(platform::toNumber(frames->items.front()), 1);
    EXPECT_EQ(platform::toNumber(frames->items.back()), 10);
    EXPECT_TRUE(platform::make<DisplayNative>(platform::make<platform::Shape>())->frames()->items.empty());
}
