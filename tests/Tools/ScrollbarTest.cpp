// The scrollbar driver on a four-part clip placed on a stage: layout, ratios,
// held arrows on the timer, drags of the bar, the wheel, and teardown while
// a part is held.
#include "Tools/Scrollbar.h"

#include "platform/core/Log.h"
#include "platform/display/Graphics.h"

#include "platform/display/Sprite.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace Tools {
namespace {

using platform::Function;
using platform::make;
using platform::Ref;
using platform::Sprite;
using platform::Value;

Ref<Sprite> box(const char* name, double w, double h) {
    auto s = make<Sprite>();
    s->setName(name);
    if (h > 0) {
        s->graphics()->beginFill(0x808080);
        s->graphics()->drawRect(0, 0, w, h);
    }
    return s;
}

// A bar clip as the builders make it (all four parts at the origin), on the
// stage at (100, 100), sized to 200 pixels before the driver takes it.
struct ScrollbarTest : ::testing::Test {
    Ref<platform::Stage> stage = make<platform::Stage>();
    Ref<Sprite> clip = make<Sprite>();
    std::vector<double> reported;

    Ref<Scrollbar> build(double arrow = 16, double length = 200, platform::DisplayObject* wheel = nullptr) {
        clip->addChild(box("myTrack", 16, 100));
        clip->addChild(box("myDragBar", 16, 25));
        clip->addChild(box("myArrowUp", 16, arrow));
        clip->addChild(box("myArrowDown", 16, arrow));
        clip->setX(100);
        clip->setY(100);
        stage->addChild(clip);
        clip->setHeight(length);
        return make<Scrollbar>(clip, Function::of([this](double r) { reported.push_back(r); }), wheel);
    }
    static void frames(int n) { platform::FrameLoop::instance().runFrames(n); }
};

TEST_F(ScrollbarTest, LaysThePartsOutAlongTheLengthAndPlacesTheDragBar) {
    auto bar = build();
    EXPECT_EQ(clip->scaleY(), 1);
    EXPECT_DOUBLE_EQ(bar->track()->height(), 200);
    EXPECT_DOUBLE_EQ(bar->arrowDown()->y(), 184);
    EXPECT_EQ(bar->rangeStart(), 16);
    EXPECT_DOUBLE_EQ(bar->rangeTotal(), 168);
    EXPECT_NEAR(bar->dragBar()->height(), 50.4, 1e-9);
    EXPECT_NEAR(bar->range(), 117.6, 1e-9);
    EXPECT_TRUE(reported.empty());  // construction calls nobody

    bar->setScrollRatio(0.5);
    EXPECT_NEAR(bar->dragBar()->y(), 74.8, 1e-9);
    EXPECT_EQ(reported, std::vector<double>{0.5});

    // A new length keeps the fraction and the ratio, unscaled.
    clip->setScaleY(3);
    bar->setHeight(300);
    EXPECT_EQ(clip->scaleY(), 1);
    EXPECT_NEAR(bar->dragBar()->height(), 268 * 0.3, 1e-9);
    EXPECT_NEAR(bar->dragBar()->y(), 16 + 268 * 0.7 * 0.5, 1e-9);
    EXPECT_EQ(bar->currentRatio(), 0.5);
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(ScrollbarTest, LimitsTheRatioInPlaceAndInTheCallback) {
    auto bar = build();
    struct Case {
        double asked, given, top;
    };
    for (Case c : {Case{1.5, 1, 16 + 117.6}, Case{-0.2, 0, 16}, Case{0.25, 0.25, 16 + 29.4}}) {
        bar->setScrollRatio(c.asked);
        EXPECT_EQ(reported.back(), c.given) << c.asked;
        EXPECT_NEAR(bar->dragBar()->y(), c.top, 1e-9) << c.asked;
    }
    // Without move the bar stays; without send nobody hears.
    bar->setScrollRatio(0.5, false, false);
    EXPECT_NEAR(bar->dragBar()->y(), 16 + 29.4, 1e-9);
    EXPECT_EQ(reported.size(), 3u);
    bar->scroll(0.1);
    EXPECT_DOUBLE_EQ(reported.back(), 0.6);
}

TEST_F(ScrollbarTest, AWholeFractionHidesTheBarAndPinsTheRatio) {
    auto bar = build();
    bar->setScrollRatio(0.4);
    bar->setDisplayRange(1);
    EXPECT_FALSE(bar->dragBar()->visible());
    EXPECT_FALSE(clip->visible());
    EXPECT_EQ(bar->currentRatio(), 0);
    bar->setScrollRatio(0.7);
    EXPECT_EQ(reported.back(), 0);

    // Active again, the drag bar shows whatever the fraction; its travel is 0.
    bar->setActive(true);
    EXPECT_TRUE(bar->dragBar()->visible());
    EXPECT_NEAR(bar->range(), 0, 1e-12);
    bar->setActive(false);
    EXPECT_FALSE(bar->dragBar()->visible());
    EXPECT_EQ(bar->arrowUp()->alpha(), 0.3);
    EXPECT_FALSE(bar->arrowDown()->mouseEnabled());
}

TEST_F(ScrollbarTest, WithoutArrowsTheDragBarTravelsTheWholeLength) {
    auto bar = build(0);
    EXPECT_EQ(bar->rangeStart(), 0);
    EXPECT_DOUBLE_EQ(bar->rangeTotal(), 200);
    bar->setScrollRatio(1);
    EXPECT_NEAR(bar->dragBar()->y() + bar->dragBar()->height(), 200, 1e-9);
}

TEST_F(ScrollbarTest, AHeldArrowStepsAtThePressAfter500MsAndThenEvery100Ms) {
    auto bar = build();
    stage->pointerDown(108, 100 + 190);  // on the down arrow
    EXPECT_EQ(reported, std::vector<double>{0.1});
    EXPECT_FALSE(stage->mouseChildren());
    std::vector<uint64_t> stepFrames;
    for (int f = 1; f <= 57; ++f) {  // 0.95 s
        const size_t before = reported.size();
        frames(1);
        if (reported.size() > before) stepFrames.push_back(static_cast<uint64_t>(f));
    }
    EXPECT_EQ(stepFrames, (std::vector<uint64_t>{30, 36, 42, 48, 54}));
    EXPECT_DOUBLE_EQ(bar->currentRatio(), 0.6);

    // Held on, the ratio stops at 1 and each step reports 1 again.
    frames(60);
    EXPECT_EQ(bar->currentRatio(), 1);
    EXPECT_EQ(reported.back(), 1);
    EXPECT_EQ(reported[reported.size() - 2], 1);

    stage->pointerUp(300, 300);
    EXPECT_FALSE(bar->stepping());
    EXPECT_TRUE(stage->mouseChildren());
    const size_t after = reported.size();
    frames(60);
    EXPECT_EQ(reported.size(), after);

    // The up arrow steps the other way.
    stage->pointerDown(108, 105);
    stage->pointerUp(108, 105);
    EXPECT_DOUBLE_EQ(reported.back(), 0.9);
}

TEST_F(ScrollbarTest, DraggingTheBarReportsOnPointerMovesAndEndsWithDragComplete) {
    auto bar = build();
    int completes = 0;
    bar->addEventListener(Scrollbar::DRAG_COMPLETE, Function::of([&] { ++completes; }));
    platform::LogCapture log;
    stage->pointerDown(108, 100 + 20);  // on the drag bar at its top
    EXPECT_TRUE(log.contains("DRAG DOWN"));
    EXPECT_TRUE(bar->dragging());
    stage->pointerMove(130, 100 + 20 + 58.8);
    EXPECT_NEAR(reported.back(), 0.5, 1e-9);
    EXPECT_EQ(bar->dragBar()->x(), 0);  // held on its line
    stage->pointerMove(130, 900);
    EXPECT_EQ(reported.back(), 1);
    stage->pointerUp(130, 900);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(bar->dragging());
    EXPECT_TRUE(stage->mouseChildren());
    stage->pointerMove(130, 120);
    EXPECT_EQ(reported.back(), 1);

    // A release without a move also completes a drag.
    stage->pointerDown(108, 100 + 16 + 117.6 + 5);
    stage->pointerUp(108, 100 + 16 + 117.6 + 5);
    EXPECT_EQ(completes, 2);
}

TEST_F(ScrollbarTest, TheWheelStepsTheRatioOverTheBarOrItsTargetAndTravelsNoFurther) {
    auto pad = box("pad", 100, 100);
    pad->setX(300);
    stage->addChild(pad);
    auto bar = build(16, 200, pad.get());
    int stageWheels = 0;
    stage->addEventListener("mouseWheel", Function::of([&] { ++stageWheels; }));

    stage->pointerMove(350, 50);  // over the wheel target
    stage->pointerWheel(-3);
    EXPECT_DOUBLE_EQ(bar->currentRatio(), 0.1);
    stage->pointerMove(108, 150);  // over the bar itself
    stage->pointerWheel(-1);
    stage->pointerWheel(2);
    stage->pointerWheel(-1);
    EXPECT_DOUBLE_EQ(bar->currentRatio(), 0.2);
    EXPECT_EQ(stageWheels, 0);

    bar->setActive(false);
    stage->pointerWheel(-1);
    EXPECT_EQ(bar->currentRatio(), 0);
    EXPECT_EQ(reported.size(), 4u);
    EXPECT_EQ(stageWheels, 0);

    // Away from both, the wheel is the stage's.
    bar->setActive(true);
    stage->pointerMove(20, 700);
    stage->pointerWheel(-1);
    EXPECT_EQ(stageWheels, 1);
    EXPECT_EQ(reported.size(), 4u);
}

TEST_F(ScrollbarTest, DestroyWhileAPartIsHeldEndsThePress) {
    platform::LogCapture quiet;
    for (double pressY : {100.0 + 20, 100.0 + 190}) {  // the drag bar, then an arrow
        stage->removeChildren();
        clip = make<Sprite>();
        auto pad = box("pad", 100, 100);
        pad->setX(300);
        stage->addChild(pad);
        auto bar = build(16, 200, pad.get());
        stage->pointerDown(108, pressY);
        ASSERT_FALSE(stage->mouseChildren());
        reported.clear();
        bar->destroy();
        EXPECT_TRUE(stage->mouseChildren()) << pressY;
        EXPECT_EQ(clip->parent(), nullptr);
        EXPECT_EQ(stage->dragged(), nullptr);
        frames(60);
        stage->pointerMove(130, 300);
        stage->pointerUp(130, 300);
        stage->pointerMove(350, 50);
        stage->pointerWheel(-1);
        EXPECT_TRUE(reported.empty()) << pressY;
        EXPECT_FALSE(pad->hasEventListener("mouseWheel"));
        EXPECT_FALSE(pad->hasEventListener("rollOver"));
    }
}

}  // namespace
}  // namespace Tools
