/*
 * Runs physics records through single steps and through the shared frame driver. A record owns
 * four axes, for x, y, z and rotation; its step moves them, holds the result against the ground
 * and walls, and sends the events it was asked for. The static Physics class holds the bounds, the
 * ground and the registered records, and steps those records once started. Because that state
 * outlives a test, the fixture resets it before each one and destroys it afterwards.
 */
#include "game/physics/Physics.h"
#include "game/physics/PhysicsBase.h"

#include "game/entity/Entity.h"
#include "game/entity/TestAtlas.h"
#include "helpers/Pool.h"
#include "platform/loop/FrameLoop.h"
#include "support/ResetMembers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using game::entity::Entity;
using game::entity::components::DisplayTexture;
using game::physics::MovementAxis;
using game::physics::Physics;
using game::physics::PhysicsBase;
using platform::Bag;
using platform::Function;
using platform::Ref;

namespace {

constexpr double FRAME = 1.0 / 60;
// As a start position NaN means not given, and as the ground it means there is none.
constexpr double NaN = PhysicsBase::NaN;

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        helpers::Pool::clear();
        // The reset comes before the bounds and the ground are set, because it would drop a ground
        // set earlier. The area is 1000 wide and 500 high with y growing downwards, so the ground
        // lies on its bottom edge.
        Physics::reset();
        Physics::BOUNDS() = platform::Rectangle::of(0, 0, 1000, 500);
        Physics::setGroundY(500);
    }
    void TearDown() override { Physics::destroy(); }

    // Makes a record without an owner. It comes from the pool through take, so a record pooled
    // earlier in the same test is handed out again.
    static Ref<PhysicsBase> record(const Ref<Bag>& props = nullptr, double x = NaN, double y = NaN) {
        Ref<PhysicsBase> r = PhysicsBase::take();
        r->init(nullptr, x, y, true, props);
        return r;
    }

    // An entity whose hit rectangle spans (-10, -20) to (10, 20) about its position.
    static Ref<Entity> entityWithHitter(const Ref<Bag>& props) {
        auto atlas = testsupport::makeAtlas(1, {{"default", {1}, 0, testsupport::Box{-10, -20, 20, 40}}});
        Ref<Entity> e = Entity::create();
        e->init("untyped", "thing", DisplayTexture::create(atlas), props);
        return e;
    }

    // Names sent on the record's generic channel.
    static void listenTo(const Ref<PhysicsBase>& r, std::vector<std::string>& into) {
        // The listener belongs to the record, so it captures a bare pointer; a Ref would make the
        // record keep itself alive. The list is captured by reference and has to outlive the last
        // step that sends an event.
        r->listen(Function::of([&into, raw = r.get()] { into.push_back(raw->event()); }));
    }
};

TEST_F(PhysicsTest, StartValuesComeFromTheArgumentsThenTheBag) {
    // The argument 10 beats the bag's x of 99, while y is passed as NaN and so falls through to
    // the bag's 30.
    auto r = record(Bag::of({{"y", 30}, {"x", 99}, {"z", 4}, {"rotation", 45}}), 10, NaN);
    EXPECT_EQ(r->x(), 10);
    EXPECT_EQ(r->y(), 30);
    EXPECT_EQ(r->z(), 4);
    EXPECT_EQ(r->rotation(), 45);

    auto plain = record(Bag::of({}));
    for (double v : {plain->x(), plain->y(), plain->z(), plain->rotation()}) EXPECT_EQ(v, 0);
}

TEST_F(PhysicsTest, AxesTakeTheirRoleSettings) {
    // The dx and gravity entries are there to be ignored: the speed stays 0, and gravity comes
    // from the shared 2400 times the scale of 2, not from the 7.
    auto r = record(Bag::of({{"scale_multiplier", 2}, {"dx", 50}, {"gravity", 7}}));
    EXPECT_EQ(r->x_axis->max_pps * r->x_axis->scale_factor, 2400);
    EXPECT_EQ(r->x_axis->friction, 0.2);
    EXPECT_TRUE(r->x_axis->use_grip);
    EXPECT_EQ(r->y_axis->max_pps, 1300);
    EXPECT_FALSE(r->y_axis->use_friction);
    EXPECT_FALSE(r->y_axis->use_grip);
    EXPECT_FALSE(r->y_axis->use_gravity) << "gravity only when the bag asks for it";
    EXPECT_EQ(r->y_axis->gravity, 4800) << "2400 times the scale";
    EXPECT_FALSE(r->r_axis->use_friction);
    EXPECT_EQ(r->dx(), 0) << "speeds take nothing from the bag";

    auto falling = record(Bag::of({{"use_gravity", "true"}}));
    EXPECT_TRUE(falling->y_axis->use_gravity);
    EXPECT_EQ(falling->gravity(), 2400);
}

TEST_F(PhysicsTest, MovingIgnoresRotationAndFreezeKeepsTheTurn) {
    auto r = record();
    r->noFriction();
    r->setDr(90);
    // The record turns during these two steps, yet moving() stays false until a speed along x is
    // set.
    r->cycle(FRAME);
    r->cycle(FRAME);
    EXPECT_FALSE(r->moving());
    r->setDx(60);
    r->cycle(FRAME);
    EXPECT_TRUE(r->moving());
    r->freeze();
    EXPECT_EQ(r->dx(), 0);
    EXPECT_EQ(r->dr(), 90);
}

// Speeds along x and y, and the rotation they lead to. Angles run clockwise from straight up and
// aren't folded into one turn: right is 450, which is 90 plus a full turn, and up is 360 instead
// of 0. Without motion the earlier rotation of 7 stays.
struct RotateCase {
    double dx, dy, rotation;
};

class AutoRotate : public PhysicsTest, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(AutoRotate, TurnsTowardsTheDirectionOfMotion) {
    Physics::BOUND_STYLE = Physics::BOUNDS_FLOOR_ONLY;
    auto r = record(nullptr, 500, 100);
    r->auto_rotate = true;
    r->noFriction();
    r->setRotation(7);
    r->setDx(GetParam().dx);
    r->setDy(GetParam().dy);
    r->updateSamples();
    // Momentum needs two samples: the first step records the second.
    r->cycle(FRAME);
    EXPECT_EQ(r->rotation(), 7);
    r->cycle(FRAME);
    EXPECT_DOUBLE_EQ(r->rotation(), GetParam().rotation);
}

INSTANTIATE_TEST_SUITE_P(Directions, AutoRotate,
                         ::testing::Values(RotateCase{60, 60, 135}, RotateCase{60, 0, 450}, RotateCase{0, 60, 180},
                                           RotateCase{-60, 0, 270}, RotateCase{0, -60, 360}, RotateCase{0, 0, 7}));

TEST_F(PhysicsTest, ALandingRecordStandsItsHitRectangleOnTheGround) {
    Ref<Entity> e = entityWithHitter(Bag::of({{"physics_props", Bag::of({{"use_gravity", true}})}}));
    Ref<PhysicsBase> r = e->physics;
    r->dispatch_floor = true;
    std::vector<std::string> events;
    listenTo(r, events);
    // The hit rectangle reaches 20 below the position, so the position has to stop at 500 - 20 =
    // 480 for the rectangle to stand on the ground.
    EXPECT_EQ(r->ground_y_for_hitter(), 480);

    // Gravity adds 2400 / 60 = 40 to the speed, and 640 / 60 carries the record from 470 to about
    // 480.67. That is past the line, so it is put back on 480 and its fall speed cleared.
    r->setY(470);
    r->setDy(600);
    r->cycle(FRAME);
    EXPECT_EQ(r->y(), 480);
    EXPECT_EQ(r->dy(), 0);
    // Resting: each step adds a little gravity speed and sinks below the line.
    r->cycle(FRAME);
    EXPECT_EQ(r->y(), 480);
    EXPECT_EQ(events, (std::vector<std::string>{"floor", "floor"}));

    Physics::setGroundY(NaN);
    r->cycle(FRAME);
    EXPECT_GT(r->y(), 480) << "no ground: it falls";
}

TEST_F(PhysicsTest, WallsPutTheHitRectangleOnTheBounds) {
    Ref<Entity> e = entityWithHitter(nullptr);
    Ref<PhysicsBase> r = e->physics;
    r->dispatch_wall = true;
    std::vector<std::string> events;
    listenTo(r, events);

    // The test for a wall looks at the position, but the correction uses the rectangle: from -5
    // the record goes to 10, where its left edge is on 0, and from 1003 to 990, where its right
    // edge is on 1000.
    r->setX(-5);
    r->cycle(FRAME);
    EXPECT_EQ(r->x(), 10);
    r->setX(1003);
    r->cycle(FRAME);
    EXPECT_EQ(r->x(), 990);
    r->setX(995);
    r->cycle(FRAME);
    EXPECT_EQ(r->x(), 995) << "inside the bounds: no wall, though the rectangle reaches past";
    EXPECT_EQ(events, (std::vector<std::string>{"wall", "wall"}));

    // Without sticking the record is left outside the bounds. This crossing and the floor-only one
    // further down add a single event between them, which gives the count of 3.
    r->stick_to_bounds = false;
    r->setX(-5);
    r->cycle(FRAME);
    EXPECT_EQ(r->x(), -5);

    Physics::BOUND_STYLE = Physics::BOUNDS_FLOOR_ONLY;
    r->stick_to_bounds = true;
    r->setX(-50);
    r->cycle(FRAME);
    EXPECT_EQ(r->x(), -50);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(PhysicsTest, AnOwnerWithoutATexturedDisplayHasItsPositionAsHitPoint) {
    auto r = record(Bag::of({{"use_gravity", true}}));
    // With no hit rectangle the line is the ground itself. The step below would reach 499 + 640 /
    // 60, about 509.67, and is brought back to 500.
    EXPECT_EQ(r->ground_y_for_hitter(), 500);
    r->setY(499);
    r->setDy(600);
    r->cycle(FRAME);
    EXPECT_EQ(r->y(), 500);
}

TEST_F(PhysicsTest, TickIsSentAfterEveryStepWhenAsked) {
    auto r = record();
    r->dispatch_tick = true;
    std::vector<std::string> events;
    listenTo(r, events);
    r->cycle(FRAME);
    r->cycle(FRAME);
    EXPECT_EQ(events, (std::vector<std::string>{"tick", "tick"}));
}

TEST_F(PhysicsTest, PoolingKeepsTheAxesAndTheNextInitRegistersAnew) {
    auto r = record(Bag::of({{"scale_multiplier", 3}, {"dispatch_wall", true}}));
    const int32_t firstId = r->id();
    ASSERT_TRUE(Physics::objects().count(firstId));
    Ref<MovementAxis> x = r->x_axis;
    // A value away from the default marks the axis, so the check after the reuse shows that init
    // doesn't touch this member.
    r->x_axis->min_pps = 0.4;
    r->updateSamples();
    int heard = 0;
    r->listen(Function::of([&heard] { ++heard; }));

    // Pooling takes the record out of the registry and clears its id, settings and samples, but
    // leaves it its axes. It needs a new init before it can be stepped by the driver again.
    r->pool();
    EXPECT_EQ(r->id(), -1);
    EXPECT_FALSE(Physics::objects().count(firstId));
    EXPECT_EQ(r->scale_multiplier, 1);
    EXPECT_FALSE(r->dispatch_wall);
    EXPECT_TRUE(r->x_axis->samples->empty());

    Ref<PhysicsBase> again = PhysicsBase::take();
    ASSERT_EQ(again, r);
    again->init(nullptr, NaN, NaN, true, nullptr);
    EXPECT_EQ(again->x_axis, x) << "the same axes";
    EXPECT_EQ(again->x_axis->min_pps, 0.4) << "an axis member outside the defaults survives";
    EXPECT_NE(again->id(), firstId);
    // Ticks are switched on so that a listener left from the earlier use would be called by the
    // next step.
    again->dispatch_tick = true;
    again->cycle(FRAME);
    EXPECT_EQ(heard, 0) << "listeners of the earlier use are gone";
}

TEST_F(PhysicsTest, DestroyGivesTheAxesToTheirPool) {
    auto r = record();
    Ref<MovementAxis> y = r->y_axis;
    // Unlike pool, destroy parts the record from its axes and doesn't offer the record for reuse.
    // The test still holds the old record, so the next one can't merely have landed at the same
    // address.
    r->destroy();
    EXPECT_FALSE(r->x_axis);
    auto next = record();
    EXPECT_NE(next, r);
    // The check accepts the axis in any of the four places, since the order in which the pool
    // hands axes out isn't part of the rule.
    EXPECT_TRUE(next->x_axis == y || next->y_axis == y || next->z_axis == y || next->r_axis == y)
        << "a new record reuses the pooled axes";
}

TEST_F(PhysicsTest, TheDriverStepsRegisteredRecordsWithTheFrameTime) {
    Physics::BOUND_STYLE = Physics::BOUNDS_FLOOR_ONLY;
    int ticks = 0;
    // This listener comes too early and is lost, as listeners are taken on once the driver has
    // started. Had it counted, three frames would give 6 ticks instead of 3.
    Physics::listen(Function::of([&ticks] { ++ticks; }));
    auto moving = record(nullptr, 0, 100);
    auto left = record(nullptr, 0, 100);
    moving->noFriction();
    left->noFriction();
    moving->setDx(60);
    left->setDx(60);
    Physics::unregister(left->id());

    Physics::start();
    Physics::dispatch_tick = true;
    Physics::listen(Function::of([&ticks] { ++ticks; }));
    platform::FrameLoop::instance().runFrames(3);
    EXPECT_NEAR(Physics::seconds_this_interval(), FRAME, 1e-9);
    // Three frames at 60 pixels a second make 3 pixels; friction was turned off so that the sum is
    // exact.
    EXPECT_NEAR(moving->x(), 3, 1e-9);
    EXPECT_EQ(left->x(), 0) << "an unregistered record is skipped";
    EXPECT_EQ(ticks, 3) << "a listener given before the start was not registered";

    Physics::destroy();
    platform::FrameLoop::instance().runFrames(2);
    EXPECT_NEAR(moving->x(), 3, 1e-9);
}

TEST_F(PhysicsTest, AResetBringsEveryValueBackToItsDefaultAndKeepsTheBounds) {
    Ref<platform::Rectangle> bounds = Physics::BOUNDS();
    // This is the first record since the fixture's reset, so its id is the one that numbering
    // starts from; the last part of the test compares against it.
    auto registered = record();
    Physics::GRAVITY = 100;
    Physics::BOUND_STYLE = Physics::BOUNDS_FLOOR_ONLY;
    Physics::dispatch_tick = true;
    Physics::setGroundY(123);
    Physics::start();
    int ticks = 0;
    Physics::listen(Function::of([&ticks] { ++ticks; }));
    platform::FrameLoop::instance().runFrames(2);
    ASSERT_EQ(ticks, 2);

    const std::vector<testsupport::ResetMember> members = {
        RESET_MEMBER(Physics, GRAVITY),
        RESET_MEMBER(Physics, BOUND_STYLE),
        RESET_MEMBER(Physics, control_objects),
        RESET_MEMBER(Physics, dispatch_tick),
    };
    // A member still at its default would pass the check after the reset without proving anything,
    // so each one must have changed first. Any member added to the list has to be changed above as
    // well.
    for (const testsupport::ResetMember& m : members) ASSERT_FALSE(m.atDefault()) << m.name << " was not changed";
    ASSERT_NE(Physics::seconds_this_interval(), 0);
    ASSERT_NE(Physics::last_tick(), 0);
    ASSERT_FALSE(Physics::objects().empty());
    ASSERT_TRUE(Physics::dispatch());
    ASSERT_EQ(Physics::ground_y(), 123);

    Physics::reset();
    for (const testsupport::ResetMember& m : members) EXPECT_TRUE(m.atDefault()) << m.name;
    EXPECT_EQ(Physics::seconds_this_interval(), 0);
    EXPECT_EQ(Physics::last_tick(), 0);
    EXPECT_TRUE(Physics::objects().empty());
    EXPECT_FALSE(Physics::dispatch());
    // The 123 set by hand is gone and the ground is again the bottom edge of the bounds, 0 + 500,
    // which the reset leaves in place.
    EXPECT_EQ(Physics::ground_y(), 500) << "the ground is the bounds' again";
    EXPECT_EQ(Physics::BOUNDS(), bounds);
    // Numbering restarts, so ids are unique just between two resets: a record kept across one, as
    // here, can share its id with a new record.
    EXPECT_EQ(record()->id(), registered->id()) << "ids count from the start again";
    platform::FrameLoop::instance().runFrames(2);
    EXPECT_EQ(ticks, 2) << "the driver and its listener are gone";
}

}  // namespace
