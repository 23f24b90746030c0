/*
 * Steps a single movement axis by hand and compares its speed, position and samples with worked
 * numbers. A step first changes the speed pps through acceleration, friction or gravity, then
 * moves value by the new speed times the elapsed seconds, and last records a sample if the axis is
 * set to do so. Friction also decides the grip, which scales acceleration, and the samples give
 * the momentum. The later tests cover what init resets and who holds the sample list when an axis
 * is pooled or destroyed.
 */
#include "game/physics/MovementAxis.h"

#include "helpers/Pool.h"

#include <gtest/gtest.h>

using game::physics::MovementAxis;
using platform::Bag;
using platform::make;
using platform::Ref;

namespace {

constexpr double FRAME = 1.0 / 60;

// The sign of adir gives the direction, so both rows expect the same distance with opposite signs.
struct AccelerateCase {
    int32_t adir;
    double pps;
    double value;
};

class AxisAccelerate : public ::testing::TestWithParam<AccelerateCase> {};

TEST_P(AxisAccelerate, FromRestOneFrameCoversAThirdOfAPixel) {
    auto axis = make<MovementAxis>();
    axis->accelerate = true;
    axis->adir = GetParam().adir;
    // A step gains the gap to the top speed times the elapsed time: (1200 - 0) / 60 = 20 pixels a
    // second. The position then moves by that new speed, 20 / 60 = 1/3 of a pixel.
    axis->cycle(FRAME);
    EXPECT_NEAR(axis->pps, GetParam().pps, 1e-12);
    EXPECT_NEAR(axis->value, GetParam().value, 1e-12);
    // The share of the top speed is kept without a sign, so it is the same in both directions.
    EXPECT_NEAR(axis->pps_ratio_reached, 20.0 / 1200, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Directions, AxisAccelerate,
                         ::testing::Values(AccelerateCase{1, 20, 1.0 / 3}, AccelerateCase{-1, -20, -1.0 / 3}));

// A step of friction takes pps x time / (0.2 x d) off the speed. With simple friction d is 1, so
// 600 loses 600 / 60 / 0.2 = 50; otherwise d grows from 0.1 to 1 with the share of the top speed
// reached, and a lower share brakes harder.
struct FrictionCase {
    const char* name;
    bool simple;
    double pps;
    double ratioReached;
    double expectPps;
    double expectRatio;
};

class AxisFriction : public ::testing::TestWithParam<FrictionCase> {};

TEST_P(AxisFriction, OneFrameOfGlide) {
    const FrictionCase& c = GetParam();
    auto axis = make<MovementAxis>();
    axis->simple_friction = c.simple;
    axis->pps = c.pps;
    // The share held here is a starting point that the step can raise: in the last case it starts
    // at 0 and becomes 30 / 1200 = 0.025 before it is used for braking.
    axis->pps_ratio_reached = c.ratioReached;
    axis->cycle(FRAME);
    EXPECT_NEAR(axis->pps, c.expectPps, 1e-9);
    EXPECT_NEAR(axis->pps_ratio_reached, c.expectRatio, 1e-12);
    // The distance follows the speed left after braking, so an axis that is stopped in this step
    // doesn't move at all.
    EXPECT_NEAR(axis->value, c.expectPps * FRAME, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, AxisFriction,
                         ::testing::Values(
                             // d = 0.1 + 0.9 x 0.5 = 0.55: 600 - 600 x (1/60) / (0.2 x 0.55).
                             FrictionCase{"reached_half", false, 600, 0.5, 600 - 600 * (FRAME / (0.2 * 0.55)), 0.5},
                             FrictionCase{"simple", true, 600, 0.5, 550, 0.5},
                             // 1.05 becomes 0.9625, at or under 1: a stop, and the reached share is forgotten.
                             FrictionCase{"stops_under_one", true, 1.05, 0.5, 0, 0},
                             // A slow axis reached little of its top speed, so its divisor is
                             // near a tenth and it glides a short way: 0.1 + 0.9 x (30 / 1200).
                             FrictionCase{"small_share", false, 30, 0, 30 - 30 * (FRAME / (0.2 * (0.1 + 0.9 * 0.025))),
                                          0.025}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MovementAxis, AcceleratingAxisIsNotBrakedAndTopSpeedIsNotForcedBack) {
    auto axis = make<MovementAxis>();
    axis->accelerate = true;
    axis->pps = 100;
    axis->cycle(FRAME);
    EXPECT_NEAR(axis->pps, 100 + 1100 * FRAME, 1e-9) << "no friction while accelerating";

    axis->pps = 1500;
    axis->cycle(FRAME);
    EXPECT_EQ(axis->pps, 1500) << "past the top speed: neither pushed on nor pulled back";

    // The limit is now 1200 x 2 = 2400, so the same 1500 lies below it and is pushed on again.
    axis->scale_factor = 2;
    axis->pps = 1500;
    axis->cycle(FRAME);
    EXPECT_GT(axis->pps, 1500) << "the top speed is scaled";
}

TEST(MovementAxis, GravityIsAddedBeyondTheTopSpeed) {
    auto axis = make<MovementAxis>();
    axis->use_gravity = true;
    axis->use_friction = false;
    axis->gravity = 2400;
    axis->pps = 5000;
    // Half a second adds 2400 x 0.5 = 1200 to the speed, and the new 6200 then moves the axis by
    // 3100. The limit of 1200 plays no part in this.
    axis->cycle(0.5);
    EXPECT_EQ(axis->pps, 6200);
    EXPECT_EQ(axis->value, 3100);
}

TEST(MovementAxis, GripFollowsTheFriction) {
    // Grip climbs in a straight line from 0.3 at no friction to 1 at 0.1, stays there up to 0.5,
    // falls back to 0.3 at 0.7 and keeps that value beyond. For 0.05 that is 0.3 + 0.7 x 0.5 =
    // 0.65.
    const std::pair<double, double> table[] = {{0, 0.3}, {0.05, 0.65}, {0.1, 1},   {0.3, 1},
                                               {0.5, 1}, {0.6, 0.65},  {0.7, 0.3}, {2, 0.3}};
    auto axis = make<MovementAxis>();
    for (auto [friction, grip] : table) {
        axis->friction = friction;
        EXPECT_NEAR(axis->grip_ratio(), grip, 1e-12) << "friction " << friction;
    }
    axis->use_grip = false;
    axis->friction = 0;
    EXPECT_EQ(axis->grip_ratio(), 1);
    // Slippery ground accelerates at 0.3 of the rate.
    axis->use_grip = true;
    axis->accelerate = true;
    axis->cycle(FRAME);
    EXPECT_NEAR(axis->pps, 20 * 0.3, 1e-12);
}

TEST(MovementAxis, SamplesKeepTheLastThreeAndGiveMomentum) {
    auto axis = make<MovementAxis>(7.0);
    EXPECT_EQ(axis->last(), 7) << "no samples: last is the value";
    EXPECT_EQ(axis->previous(), 7);
    EXPECT_EQ(axis->momentum(), 0);

    axis->value = 1;
    axis->updateSamples();
    EXPECT_EQ(axis->momentum(), 0) << "one sample gives no momentum";
    // With the 1 recorded above this makes four samples, so the oldest is dropped and 2, 3 and 4.5
    // remain. Momentum is the last less the one before: 4.5 - 3 = 1.5.
    for (double v : {2.0, 3.0, 4.5}) {
        axis->value = v;
        axis->updateSamples();
    }
    ASSERT_EQ(axis->samples->size(), 3u);
    EXPECT_EQ(axis->samples->at(0).asNumber(), 2);
    EXPECT_EQ(axis->samples->at(2).asNumber(), 4.5);
    EXPECT_EQ(axis->last(), 4.5);
    EXPECT_EQ(axis->previous(), 3);
    EXPECT_EQ(axis->momentum(), 1.5);

    axis->value = 9;
    // Writing 9 over both samples keeps a jump in position from being read as motion. Changing
    // just the last one, as below, leaves the 9 before it and gives 10 - 9 = 1.
    axis->changeLastTwoSamplesToCurrent();
    EXPECT_EQ(axis->momentum(), 0);
    axis->value = 10;
    axis->changeLastSampleToCurrent();
    EXPECT_EQ(axis->momentum(), 1);
}

TEST(MovementAxis, AutoSamplesRecordAtTheEndOfEachStep) {
    auto axis = make<MovementAxis>();
    axis->auto_update_samples = true;
    axis->pps = 60;
    axis->use_friction = false;
    axis->cycle(FRAME);
    // Two steps are needed because one sample gives no momentum. At 60 pixels a second the samples
    // are 1 and 2.
    axis->cycle(FRAME);
    EXPECT_NEAR(axis->momentum(), 1, 1e-12);
}

TEST(MovementAxis, InitResetsOnlyTheListedMembersAndScalesGravity) {
    auto axis = make<MovementAxis>(5.0, Bag::of({{"max_pps", 300}, {"min_pps", 0.5}, {"accelerate", "yes"}}));
    EXPECT_EQ(axis->value, 5) << "the constructor's value follows init";
    EXPECT_EQ(axis->max_pps, 300);
    EXPECT_TRUE(axis->accelerate) << "a Boolean member takes the truth rule";
    axis->pps = 99;
    axis->simple_friction = true;
    axis->use_gravity = true;

    // Members with a default go back to it unless the bag holds a usable value: gravity becomes 10
    // x 3 = 30, while the wrong kind for friction and the null for acceleration leave 0.2 and 1.
    // Members without a default keep what they had, so a reused axis carries them into its next
    // use.
    axis->init(Bag::of({{"gravity", 10}, {"scale_factor", 3}, {"friction", Bag::of({})}, {"acceleration", nullptr}}));
    EXPECT_EQ(axis->max_pps, 1200);
    EXPECT_EQ(axis->pps, 0);
    EXPECT_EQ(axis->value, 0);
    EXPECT_EQ(axis->gravity, 30) << "gravity times the scale factor";
    EXPECT_EQ(axis->friction, 0.2) << "a bag value of another kind is ignored";
    EXPECT_EQ(axis->acceleration, 1) << "a null never overwrites";
    EXPECT_EQ(axis->min_pps, 0.5) << "not among the defaults: kept";
    EXPECT_TRUE(axis->accelerate);
    EXPECT_TRUE(axis->simple_friction);
    EXPECT_TRUE(axis->use_gravity);
}

TEST(MovementAxis, PoolKeepsTheSampleListAndDestroyGivesItBack) {
    helpers::Pool::clear();
    auto axis = make<MovementAxis>();
    // Holding the list separately lets the test tell the same list emptied from a new empty one.
    Ref<platform::Array> list = axis->samples;
    axis->updateSamples();
    axis->pool();
    EXPECT_EQ(axis->samples, list);
    EXPECT_TRUE(list->empty());
    const size_t free = helpers::Pool::freeArrays();
    axis->destroy();
    EXPECT_FALSE(axis->samples);
    EXPECT_EQ(helpers::Pool::freeArrays(), free + 1);
    axis->init();
    EXPECT_TRUE(axis->samples) << "init takes a list again";
}

}  // namespace
