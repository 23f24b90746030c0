// The one program-wide drag, driven by pointer input injected into a stage.
#include "helpers/Drag.h"

#include "platform/display/Graphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace helpers {
namespace {

using platform::Function;
using platform::make;
using platform::Notice;
using platform::Rectangle;
using platform::Ref;
using platform::Sprite;

// A track at (100, 100) holding two handles, and a pad elsewhere on the
// stage that counts the presses it receives.
struct DragTest : ::testing::Test {
    Ref<platform::Stage> stage = make<platform::Stage>();
    Ref<Sprite> track = make<Sprite>(), a = make<Sprite>(), b = make<Sprite>(), pad = make<Sprite>();
    int padPresses = 0;
    std::vector<std::string> calls;

    void SetUp() override {
        // The offset keeps stage and track coordinates apart: a stage point of (165, 250) is (65,
        // 150) to the handles.
        track->setX(100);
        track->setY(100);
        stage->addChild(track);
        track->addChild(a);
        track->addChild(b);
        b->setX(50);
        pad->graphics()->beginFill(0);
        pad->graphics()->drawRect(400, 400, 50, 50);
        stage->addChild(pad);
        pad->addEventListener("mouseDown", Function::of([this] { ++padPresses; }));
    }
    void TearDown() override {
        // Both calls are needed. The helper's drag is static and would carry over into the next
        // test, and a clip the helper has forgotten still follows the pointer until its own
        // stopDrag().
        Drag::stopDrag();
        a->stopDrag();
    }
    Drag::Fn recorder(const std::string& name) {
        // The event type is added only when the argument is a Notice, so the log also shows what a
        // callback was given: "move mouseMove" carries the event, a bare "released" does not.
        return Function::of([this, name](const platform::Value& v) {
            auto* n = v.as<Notice>();
            calls.push_back(name + (n ? " " + n->type : ""));
        });
    }
};

TEST_F(DragTest, FollowsThePointerAlongABoundedLineUntilReleased) {
    stage->pointerMove(105, 103);  // 5, 3 from the handle's origin
    Drag::doDrag(a.get(), false, Rectangle::of(0, 0, 200, 0), recorder("move"), recorder("released"));
    EXPECT_TRUE(Drag::active);
    EXPECT_EQ(Drag::last_clip, a);
    EXPECT_FALSE(stage->mouseChildren());

    // The grab offset of (5, 3) is kept: 165 less the track's 100 less 5 gives 60. The bounds have
    // no height, which pins y to 0.
    stage->pointerMove(165, 250);
    EXPECT_DOUBLE_EQ(a->x(), 60);
    EXPECT_DOUBLE_EQ(a->y(), 0);
    // Unbounded this would be 900 - 100 - 5 = 795, so x stops at the right bound of 200.
    stage->pointerMove(900, 50);
    EXPECT_DOUBLE_EQ(a->x(), 200);
    EXPECT_DOUBLE_EQ(a->y(), 0);

    // Nothing under the stage takes pointer input while the drag runs; the stage does.
    int stagePresses = 0;
    auto onStage = Function::of([&] { ++stagePresses; });
    stage->addEventListener("mouseDown", onStage);
    // This point lies inside the pad's square, which spans 400 to 450 both ways, so only the drag
    // keeps the press from the pad.
    stage->pointerDown(420, 420);
    // The listener refers to a local counter, while the stage belongs to the fixture and is
    // pressed again below.
    stage->removeEventListener("mouseDown", onStage.get());
    EXPECT_EQ(padPresses, 0);
    EXPECT_EQ(stagePresses, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"move mouseMove", "move mouseMove"}));

    stage->pointerUp(10, 10);
    EXPECT_EQ(calls.back(), "released");
    EXPECT_FALSE(Drag::active);
    EXPECT_EQ(Drag::last_clip, nullptr);
    EXPECT_TRUE(stage->mouseChildren());
    EXPECT_FALSE(stage->hasEventListener("mouseUp"));
    EXPECT_FALSE(stage->hasEventListener("mouseMove"));

    // Ended: the handle stays, callbacks are silent, presses reach the pad again.
    size_t seen = calls.size();
    stage->pointerMove(150, 100);
    stage->pointerUp(150, 100);
    EXPECT_DOUBLE_EQ(a->x(), 200);
    EXPECT_EQ(calls.size(), seen);
    stage->pointerDown(420, 420);
    EXPECT_EQ(padPresses, 1);
}

TEST_F(DragTest, SnappingPutsTheOriginOnThePointer) {
    stage->pointerMove(105, 103);
    Drag::doDrag(a.get(), true);
    // Snapping moves the clip at once, before any pointer movement: 105 - 100 = 5 and 103 - 100 =
    // 3.
    EXPECT_DOUBLE_EQ(a->x(), 5);
    EXPECT_DOUBLE_EQ(a->y(), 3);
    stage->pointerMove(130, 140);
    EXPECT_DOUBLE_EQ(a->x(), 30);
    EXPECT_DOUBLE_EQ(a->y(), 40);
}

TEST_F(DragTest, ANewDragReplacesTheRunningOne) {
    Drag::doDrag(a.get(), true, nullptr, recorder("move a"), recorder("released a"));
    // Starting the second drag drops the first one's callbacks without calling them; the log at
    // the end holds entries from b alone.
    Drag::doDrag(b.get(), true, nullptr, recorder("move b"), recorder("released b"));
    EXPECT_EQ(Drag::last_clip, b);
    EXPECT_TRUE(Drag::active);
    double ax = a->x();
    stage->pointerMove(170, 180);
    // The handle began at x 50, but snapping discards that offset: 170 - 100 = 70.
    EXPECT_DOUBLE_EQ(b->x(), 70);
    EXPECT_DOUBLE_EQ(b->y(), 80);
    EXPECT_DOUBLE_EQ(a->x(), ax);
    stage->pointerUp(170, 180);
    EXPECT_EQ(calls, (std::vector<std::string>{"move b mouseMove", "released b"}));
    EXPECT_FALSE(Drag::active);
    EXPECT_FALSE(stage->hasEventListener("mouseUp"));
}

TEST_F(DragTest, AForgottenClipKeepsFollowingAfterTheRelease) {
    Drag::doDrag(a.get(), true, nullptr, nullptr, recorder("released"));
    // Only the remembered clip is dropped. The release still ends the helper's drag, frees the
    // stage and calls back, but has no clip left to stop, so the handle goes on following until
    // its own stopDrag().
    Drag::forget_last();
    EXPECT_EQ(Drag::last_clip, nullptr);
    EXPECT_TRUE(Drag::active);
    stage->pointerUp(120, 120);
    EXPECT_EQ(calls, (std::vector<std::string>{"released"}));
    EXPECT_FALSE(Drag::active);
    EXPECT_TRUE(stage->mouseChildren());
    stage->pointerMove(140, 150);
    EXPECT_DOUBLE_EQ(a->x(), 40);
    EXPECT_DOUBLE_EQ(a->y(), 50);
    a->stopDrag();
    stage->pointerMove(160, 160);
    EXPECT_DOUBLE_EQ(a->x(), 40);
}

TEST_F(DragTest, SetDragRestartsTheRememberedClipWithoutBounds) {
    stage->pointerMove(100, 100);
    Drag::doDrag(a.get(), false, Rectangle::of(0, 0, 100, 0), nullptr, recorder("released"));
    a->stopDrag();  // the display layer's drag only: the helper's drag still runs
    stage->pointerMove(130, 130);
    EXPECT_DOUBLE_EQ(a->x(), 0);
    Drag::setDrag();
    // The drag restarted with the pointer at (130, 130) and the handle at (0, 0), so an offset of
    // 30 is kept on both axes: 50 - 30 = 20 and 70 - 30 = 40. A y of 40 shows that the earlier
    // flat bounds no longer apply.
    stage->pointerMove(150, 170);
    EXPECT_DOUBLE_EQ(a->x(), 20);
    EXPECT_DOUBLE_EQ(a->y(), 40);
    stage->pointerUp(150, 170);
    EXPECT_EQ(calls, (std::vector<std::string>{"released"}));
    EXPECT_FALSE(stage->hasEventListener("mouseUp"));
    stage->pointerMove(10, 10);
    EXPECT_DOUBLE_EQ(a->x(), 20);
}

TEST_F(DragTest, EndingCopesWithAClipOffTheTreeAndWithNoDrag) {
    Drag::doDrag(a.get(), false, nullptr, recorder("move"), nullptr);
    // With the handle off the tree, freeing the stage and removing its listeners cannot depend on
    // the clip's place in it.
    track->removeChild(a.get());
    Drag::stopDrag();
    EXPECT_FALSE(Drag::active);
    EXPECT_TRUE(stage->mouseChildren());
    EXPECT_FALSE(stage->hasEventListener("mouseUp"));
    EXPECT_FALSE(stage->hasEventListener("mouseMove"));

    Drag::stopDrag();  // nothing running
    EXPECT_FALSE(Drag::active);
    EXPECT_EQ(Drag::last_clip, nullptr);
    EXPECT_TRUE(calls.empty());
}

TEST_F(DragTest, AGivenStageIsTheOneListenedOn) {
    auto other = make<platform::Stage>();
    Drag::doDrag(a.get(), false, nullptr, recorder("move"), recorder("released"), other.get());
    // The clip's own stage stays untouched: the stage passed in is the one that is locked, and its
    // release ends the drag.
    EXPECT_TRUE(stage->mouseChildren());
    EXPECT_FALSE(other->mouseChildren());
    other->pointerUp(0, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"released"}));
    EXPECT_TRUE(other->mouseChildren());
}

}  // namespace
}  // namespace helpers
