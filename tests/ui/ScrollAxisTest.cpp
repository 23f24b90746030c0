// One scroll axis: banding past the ends, forced and speed moves, drag
// bookkeeping and the inertia's exact sequence.
#include "ui/ScrollAxis.h"

#include "platform/core/ClassInfo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ui {
namespace {

using platform::Bag;
using platform::make;
using platform::Ref;

TEST(ScrollAxisTest, BandsOverDragAlongAQuarterSineUpToTheAllowance) {
    struct Case {
        double raw, shown;
    };
    const Case cases[] = {{0.1, 0.0157}, {0.5, 0.0773}, {1.25, 0.1768}, {2.5, 0.25}, {7, 0.25}};
    auto axis = make<ScrollAxis>();
    for (const Case& c : cases) {
        axis->setScroll(-c.raw);
        EXPECT_NEAR(axis->scroll_value, -c.shown, 5e-5) << c.raw;
        EXPECT_EQ(axis->requested_scroll(), -c.raw);
        EXPECT_TRUE(axis->over_drag());
        axis->setScroll(1 + c.raw);
        EXPECT_NEAR(axis->scroll_value, 1 + c.shown, 5e-5) << c.raw;
        EXPECT_EQ(axis->requested_scroll(), 1 + c.raw);
        EXPECT_EQ(axis->contained_value(), 1);
    }
    // Ten times the allowance or more shows exactly the allowance.
    axis->setScroll(-2.5);
    EXPECT_EQ(axis->scroll_value, -0.25);
    // Inside the range the value shows unchanged; an allowance of 0 stops at the end.
    axis->setScroll(0.42);
    EXPECT_EQ(axis->scroll_value, 0.42);
    axis->setScroll(-0.3, 0);
    EXPECT_EQ(axis->scroll_value, 0);
    EXPECT_EQ(axis->last_scroll(), 0.42);
}

TEST(ScrollAxisTest, TheBagSetsTheAllowanceAndAForcedValueSkipsTheBand) {
    auto axis = make<ScrollAxis>(Bag::of({{"over_drag_allowance", "0.5"}, {"pan_speed", 0.1}, {"nothing", 3}}));
    EXPECT_EQ(axis->over_drag_allowance, 0.5);
    axis->setScroll(-5);
    EXPECT_EQ(axis->scroll_value, -0.5);

    axis->setScroll(1.3, ScrollAxis::NaN, true, false);
    EXPECT_EQ(axis->scroll_value, 1.3);
    EXPECT_TRUE(axis->over_drag());
    axis->setScroll(-0.4, ScrollAxis::NaN, true);
    EXPECT_EQ(axis->scroll_value, 0);
    EXPECT_EQ(axis->requested_scroll(), -0.4);

    axis->applyScrollSpeed();  // the pan speed
    EXPECT_DOUBLE_EQ(axis->scroll_value, 0.1);
}

TEST(ScrollAxisTest, ASpeedStopsAtTheEndsWhileTheRequestKeepsTheSum) {
    auto axis = make<ScrollAxis>();
    axis->setScroll(0.9);
    axis->applyScrollSpeed(0.3);
    EXPECT_EQ(axis->scroll_value, 1);
    EXPECT_DOUBLE_EQ(axis->requested_scroll(), 1.2);
    axis->applyScrollSpeed(-0.3);
    EXPECT_DOUBLE_EQ(axis->scroll_value, 0.7);
}

TEST(ScrollAxisTest, ADragCountsItsWholePathAndPassesTheThresholdOnce) {
    auto axis = make<ScrollAxis>();
    axis->setScroll(0.5);
    axis->initDragValues();
    // A threshold of 0 is passed on the first step, and only that step says so.
    EXPECT_TRUE(axis->updateDrag(0.1));
    EXPECT_FALSE(axis->updateDrag(0.3));
    EXPECT_DOUBLE_EQ(axis->requested_scroll(), 0.2);
    EXPECT_FALSE(axis->updateDrag(0));
    EXPECT_DOUBLE_EQ(axis->cumulative_scroll_mileage(), 0.6);
    EXPECT_EQ(axis->requested_scroll(), 0.5);
    EXPECT_EQ(axis->scroll_value, 0.5);  // a drag step never moves the shown position

    // Without following, the request stays at the start; the offset counts
    // as movement but not as position.
    axis->updateDragOrigin();
    axis->updateDrag(-1, false, 1);
    EXPECT_EQ(axis->requested_scroll(), 0.5);
    EXPECT_EQ(axis->cumulative_scroll_mileage(), 0);
    axis->updateDrag(-1.2, true, 1);
    EXPECT_DOUBLE_EQ(axis->requested_scroll(), 1.7);
    EXPECT_NEAR(axis->cumulative_scroll_mileage(), 0.2, 1e-15);

    // A re-base keeps the flag; a new drag clears it.
    EXPECT_TRUE(axis->scroll_threshold_passed());
    axis->updateDragOrigin(0.25);
    EXPECT_TRUE(axis->scroll_threshold_passed());
    EXPECT_EQ(axis->scroll_start(), 0.25);
    axis->scroll_threshold = 0.5;
    axis->initDragValues();
    EXPECT_FALSE(axis->scroll_threshold_passed());
    EXPECT_FALSE(axis->updateDrag(0.3));
    EXPECT_TRUE(axis->updateDrag(0.5));
}

TEST(ScrollAxisTest, KeepsOnlyTheLastTenMovementsForTheInertia) {
    auto axis = make<ScrollAxis>();
    axis->initDragValues();
    double position = 0;
    for (int i = 1; i <= 15; ++i) axis->updateDrag(position += i * 0.001);
    ASSERT_EQ(axis->scrollRecords().size(), 10u);
    EXPECT_DOUBLE_EQ(axis->scrollRecords().front(), 0.006);
    axis->setEase();
    EXPECT_DOUBLE_EQ(axis->scroll_ease(), 0.0105);  // the mean of 0.006 .. 0.015

    // A huge fling is capped at 100 and keeps its sign.
    axis->initDragValues();
    axis->updateDrag(-5000);
    axis->setEase();
    EXPECT_EQ(axis->scroll_ease(), -100);

    // A release with no movement recorded has no inertia.
    axis->initDragValues();
    axis->setEase();
    EXPECT_EQ(axis->scroll_ease(), 0);
    axis->updateEase();
    EXPECT_EQ(axis->scroll_ease(), 0);
}

TEST(ScrollAxisTest, InertiaDecaysByItsFactorsAndStopsAtItsLimits) {
    auto axis = make<ScrollAxis>();
    axis->setScroll(0.5);
    axis->setScrollEase(-0.01);
    axis->updateEase();
    EXPECT_EQ(axis->scroll_ease(), -0.01 * 0.95);
    EXPECT_EQ(axis->scroll_value, 0.5 - (-0.01 * 0.95));
    EXPECT_NEAR(axis->scroll_value, 0.5095, 1e-12);

    // The same sequence, step by step, to the stop limit: 0.05 takes 90 frames.
    axis->setScroll(1);
    axis->setScrollEase(0.05);
    double ease = 0.05, position = 1;
    int frames = 0;
    while (axis->scroll_ease() != 0) {
        axis->updateEase();
        ++frames;
        ease *= 0.95;
        position -= ease;
        EXPECT_EQ(axis->scroll_value, position);
    }
    EXPECT_EQ(frames, 90);

    // In over-drag the inertia halves each frame and stops below 0.002.
    axis->setScroll(-0.2);
    axis->setScrollEase(0.01);
    axis->updateEase();
    EXPECT_EQ(axis->scroll_ease(), 0.005);
    axis->updateEase();
    EXPECT_EQ(axis->scroll_ease(), 0.0025);
    axis->updateEase();
    EXPECT_EQ(axis->scroll_ease(), 0);
    EXPECT_DOUBLE_EQ(axis->requested_scroll(), -0.2 - 0.005 - 0.0025 - 0.00125);
}

TEST(ScrollAxisTest, ReflectsThePositionsTheTweenMoves) {
    auto axis = make<ScrollAxis>();
    EXPECT_EQ(platform::setMember(*axis, "requested_scroll", 0.7), platform::SetResult::Ok);
    EXPECT_EQ(platform::setMember(*axis, "scroll_value", 0.7), platform::SetResult::Ok);
    EXPECT_EQ(axis->requested_scroll(), 0.7);
    EXPECT_EQ(platform::getMember(*axis, "contained_value").asNumber(), 0.7);
}

}  // namespace
}  // namespace ui
