/*
 * Checks an entity from its set-up out of a property bag, through placing, animation, physics
 * steps and sub-entities, to pooling and reuse. The fixture's entity() takes an entity from the
 * pool and gives it a display over a test atlas. Several tests turn on one split: some setters
 * write only the physics axis, and the hit rectangle or the display catches up at a later placing
 * or cycleInline(). The object pool and the physics registry are shared by the whole process, so
 * the fixture resets both before a test starts.
 */
#include "game/entity/Entity.h"

#include "game/entity/TestAtlas.h"
#include "game/physics/Physics.h"
#include "helpers/Numbers.h"
#include "helpers/Pool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using game::entity::Entity;
using game::entity::components::DisplayTexture;
using game::physics::Physics;
using platform::Bag;
using platform::Function;
using platform::Ref;
using platform::Value;
using testsupport::makeAtlas;

namespace {

// As a coordinate, NaN means "leave this one as it is": place(NaN, 20) changes y and keeps x.
constexpr double NaN = Entity::NaN;

class EntityTest : public ::testing::Test {
protected:
    // An object pooled by an earlier test could otherwise come out of take(), and the pooling test
    // expects to get back exactly the objects it released.
    void SetUp() override {
        helpers::Pool::clear();
        Physics::destroy();
    }
    void TearDown() override { Physics::destroy(); }

    // An entity showing a cycle "default" of `frames` frames, whose hit
    // rectangle spans (-10, -20) to (10, 20) about its position.
    static Ref<Entity> entity(const Ref<Bag>& props = nullptr, int frames = 1,
                              std::vector<testsupport::CycleSpec> more = {}) {
        // Sequence entries are frame numbers counted from 1, while current_frame_index counts
        // positions in the sequence from 0.
        std::vector<int32_t> sequence;
        for (int i = 1; i <= frames; ++i) sequence.push_back(i);
        // The box is given as left, top, width and height, so -10 + 20 puts the right edge at 10
        // and -20 + 40 puts the bottom at 20.
        std::vector<testsupport::CycleSpec> cycles = {{"default", sequence, 0, testsupport::Box{-10, -20, 20, 40}}};
        cycles.insert(cycles.end(), more.begin(), more.end());
        Ref<Entity> e = Entity::take();
        // The atlas has at least 8 frames even for a one-frame default cycle, so that extra cycles
        // may name frames such as 3, 4 or 5.
        e->init("untyped", "thing", DisplayTexture::create(makeAtlas(std::max(frames, 8), cycles)), props);
        return e;
    }
};

TEST_F(EntityTest, IdsComeFromTheProcessWideCounterAndNameTheEntity) {
    // The counter holds the next id to give out and must be read before the first create(): at 7,
    // the two entities get 7 and 8.
    const int32_t next = helpers::Numbers::pDynamicId;
    Ref<Entity> a = Entity::create();
    Ref<Entity> b = Entity::create();
    EXPECT_EQ(a->id, next);
    EXPECT_EQ(b->id, next + 1);
    EXPECT_EQ(a->name(), std::to_string(a->id));
    EXPECT_EQ(platform::getMember(*b, "name").asString(), std::to_string(b->id));
    EXPECT_EQ(helpers::Numbers::getDynamicId(), next + 2) << "the same counter as the rest of the system";
}

TEST_F(EntityTest, TheBagSetsSimpleMembersOnly) {
    // The entries cover different rules: plain numbers are taken, null leaves the member at its
    // default, a nested bag and an unknown key are dropped, and the text "no" turns a Boolean off.
    auto e = entity(Bag::of({{"x", 10},
                             {"alpha", 0.5},
                             {"behaviour_props", Bag::of({{"speed", 3}})},
                             {"foo", 1},
                             {"y", nullptr},
                             {"atlas_name", "other"},
                             {"show", "no"},
                             {"name", "hero"}}));
    EXPECT_EQ(e->x(), 10);
    EXPECT_EQ(e->alpha, 0.5);
    EXPECT_EQ(e->y(), 0);
    EXPECT_FALSE(e->behaviour_props) << "a bag is never taken from the bag";
    EXPECT_FALSE(platform::hasMember(*e, "foo"));
    EXPECT_EQ(e->atlas_name(), "thing") << "the atlas keeps its name";
    EXPECT_FALSE(e->show) << "a Boolean takes the truth rule";
    EXPECT_EQ(e->id_string, "hero");
    EXPECT_EQ(e->display_texture->x, 0) << "x set through the bag is not placed yet";
}

TEST_F(EntityTest, PhysicsPropsGivenAsTextGiveAnEmptyBag) {
    // Text where a bag is expected leaves an empty bag rather than null, and its content is not
    // parsed, so the multiplier stays at 1.
    auto e = entity(Bag::of({{"physics_props", "scale_multiplier:3"}}));
    ASSERT_TRUE(e->physics_props);
    EXPECT_TRUE(e->physics_props->empty());
    EXPECT_EQ(e->physics->scale_multiplier, 1);

    // A real bag does reach the physics object, and the multiplier is passed on to the scale
    // factor of the x axis.
    auto scaled = entity(Bag::of({{"physics_props", Bag::of({{"scale_multiplier", 3}})}}));
    EXPECT_EQ(scaled->physics->scale_multiplier, 3);
    EXPECT_EQ(scaled->physics->x_axis->scale_factor, 3);
    EXPECT_EQ(scaled->physics->clip.get(), scaled.get());
    EXPECT_TRUE(Physics::objects().count(scaled->physics->id())) << "registered";
}

TEST_F(EntityTest, PositionAccessorsStoreTheAxesAndPlacingMovesTheHitRectangle) {
    auto e = entity();
    e->place(100, 50);
    EXPECT_EQ(e->left(), 90);
    // setX() writes the axis alone. The left edge stays at 100 - 10 = 90 until updatePosition()
    // brings it to 50 - 10 = 40.
    e->setX(50);
    EXPECT_EQ(e->physics->x_axis->value, 50) << "the renderer reads the axis";
    EXPECT_EQ(e->left(), 90) << "the hit rectangle waits for a placing";
    e->updatePosition();
    EXPECT_EQ(e->left(), 40);

    // x keeps its 50, and the top edge becomes 20 - 20 = 0.
    e->place(NaN, 20);
    EXPECT_EQ(e->x(), 50);
    EXPECT_EQ(e->y(), 20);
    EXPECT_EQ(e->top(), 0);

    e->move(5);
    EXPECT_EQ(e->x(), 55);
    EXPECT_EQ(e->y(), 20);
    EXPECT_FALSE(e->display_texture->reverse);
    e->move(-5);
    EXPECT_TRUE(e->display_texture->reverse) << "flip_x mirrors on a move to the left";
    e->move(NaN, 3);
    EXPECT_TRUE(e->display_texture->reverse) << "no horizontal offset: the mirror stays";

    // The position is worked back from the edge: the bottom lies 20 below y, so 300 gives y = 280.
    // No separate placing is needed here.
    e->setBottom(300);
    EXPECT_EQ(e->y(), 280);
    EXPECT_EQ(e->bottom(), 300);
    // The offset is a positive distance from the position to the left edge, although the box
    // itself starts at -10.
    EXPECT_EQ(e->hitter_offset_left(), 10);
    EXPECT_EQ(e->hitter_bottom(), 300);
}

TEST_F(EntityTest, RotationReachesTheDisplayAndRStaysInThePhysics) {
    auto e = entity();
    // setRotation() writes the axis and the display at once, while setR() changes the axis only
    // and leaves the display at 30 until the next cycle.
    e->setRotation(30);
    EXPECT_EQ(e->r(), 30);
    EXPECT_EQ(e->display_texture->rotation, 30);
    e->setR(60);
    EXPECT_EQ(e->rotation(), 60);
    EXPECT_EQ(e->display_texture->rotation, 30);
    e->cycleInline(0, true, false, true);
    EXPECT_EQ(e->display_texture->rotation, 60) << "each frame writes the axis back";
}

TEST_F(EntityTest, ScaleSettersRebuildTheHitRectangleOrNot) {
    auto e = entity();
    e->place(100, 100);
    // The width becomes 20 * 2 = 40 about the position, so the left edge moves to 100 - 20 = 80.
    e->setScaleX(2);
    EXPECT_EQ(e->width(), 40);
    EXPECT_EQ(e->left(), 80);
    e->setScale_y(3);
    EXPECT_EQ(e->scaleY(), 3);
    EXPECT_EQ(e->height(), 40) << "scale_y sets the value only";
    // scale() rebuilds the rectangle from both factors, which also replaces the 3 left behind by
    // setScale_y().
    e->scale(1, 1);
    EXPECT_EQ(e->height(), 40);
    EXPECT_EQ(e->width(), 20);
}

TEST_F(EntityTest, PlayDecidesWhetherTheEntityAnimates) {
    auto e = entity(nullptr, 4, {{"still", {5}, 0}});
    EXPECT_TRUE(e->animating);
    e->play("still");
    EXPECT_FALSE(e->animating) << "a one-frame cycle";
    // A second argument of false holds the entity still even though this cycle has four frames.
    e->play("default", false);
    EXPECT_FALSE(e->animating);
    e->play("default");
    EXPECT_TRUE(e->animating);
    // The frame advances from index 0 to 1 although the time passed is 0: animation goes by calls,
    // not by seconds.
    e->cycleInline(0, true, false, true);
    EXPECT_EQ(e->display_texture->current_frame_index, 1);

    auto single = entity();
    EXPECT_FALSE(single->animating);
}

TEST_F(EntityTest, PhysicsStepsOnlyWithTimeAndWhenAsked) {
    Physics::BOUND_STYLE = Physics::BOUNDS_FLOOR_ONLY;
    auto e = entity(Bag::of({{"x", 100}}));
    // Without friction the speed stays at -60, so the distances below come out exact.
    e->physics->noFriction();
    e->setDx(-60);
    e->cycleInline(0.5, true, false, true);
    EXPECT_EQ(e->x(), 100) << "use_physics is off";
    e->use_physics = true;
    e->cycleInline(0, true, false, true);
    EXPECT_EQ(e->x(), 100) << "no time, no step";
    // Two steps of half a second at -60 cover 60 in total, from 100 to 40. The earlier calls must
    // not have moved the entity for this to hold.
    e->cycleInline(0.5, true, false, true);
    e->cycleInline(0.5, true, false, true);
    EXPECT_EQ(e->x(), 40);
    EXPECT_TRUE(e->display_texture->reverse) << "moving left";
    EXPECT_EQ(e->display_texture->x, 40) << "a moving entity brings its display along";
}

TEST_F(EntityTest, LoopHandling) {
    auto e = entity(Bag::of({{"destroy_on_loop", true}, {"loop_listen", true}}), 2, {{"walk", {3, 4}, 0}});
    int heard = 0;
    e->listenFor(Entity::LOOP_COMPLETE, Function::of([&heard] { ++heard; }));
    // With two frames, the first call shows the second frame and the second call wraps round. Only
    // that wrap counts as a loop, so the mark and the listener wait for it.
    e->animate();
    EXPECT_FALSE(e->mark_for_destroy);
    e->animate();
    EXPECT_TRUE(e->mark_for_destroy);
    EXPECT_EQ(heard, 1);

    auto walker = entity(nullptr, 2, {{"walk", {3, 4}, 0}});
    // Asking for a follow-up cycle turns on the display's loop dispatch, and the switch at the
    // loop turns it off again and resets the request to "none".
    walker->playAfterLoop("walk");
    EXPECT_TRUE(walker->display_texture->dispatch_loop);
    walker->animate();
    walker->animate();
    EXPECT_EQ(walker->display_texture->animation(), "walk");
    EXPECT_EQ(walker->display_texture->current_frame_index, 0);
    EXPECT_EQ(walker->cycle_after_loop, "none");
    EXPECT_FALSE(walker->display_texture->dispatch_loop);
    // These two calls take "walk" through a loop of its own.
    walker->animate();
    walker->animate();
    EXPECT_EQ(walker->display_texture->animation(), "walk") << "played once, not again at the next loop";
}

TEST_F(EntityTest, SubEntitiesFollowTurnedAndScaled) {
    auto parent = entity();
    parent->place(100, 0);
    parent->setRotation(90);
    parent->alpha = 0.4;
    auto child = entity(Bag::of({{"x", 10}, {"name", "arm"}}));
    // The child's own speed is cleared when it joins, since its position now comes from the
    // parent.
    child->setDx(5);
    parent->addSubEntity(child);
    // The child's x of 10 is read as an offset from the parent: (10, 0) turned by 90 degrees is
    // (0, 10), which added to (100, 0) gives (100, 10).
    EXPECT_NEAR(child->x(), 100, 1e-9);
    EXPECT_NEAR(child->y(), 10, 1e-9);
    EXPECT_EQ(child->dx(), 0);
    EXPECT_EQ(child->alpha, 0.4);
    EXPECT_EQ(child->rotation(), 90);

    auto other = entity(Bag::of({{"name", "leg"}}));
    parent->addSubEntity(other);
    EXPECT_EQ(parent->sub_entities->length(), 2) << "children named after themselves";

    // The offset kept is still (10, 0), not the position last computed, so with no turn the child
    // lands at 110, 0.
    parent->setRotation(0);
    parent->setZ(0.3);
    parent->force_position_update = true;
    parent->cycleInline(0, true, false, true);
    EXPECT_NEAR(child->x(), 110, 1e-9);
    EXPECT_NEAR(child->y(), 0, 1e-9);
    EXPECT_EQ(child->z(), 0.3);
    EXPECT_EQ(child->display_texture->x, child->x()) << "placed";

    parent->removeSubEntity("arm");
    EXPECT_EQ(parent->sub_entities->length(), 1);
}

TEST_F(EntityTest, ResetPhysicsKeepsTheTurnWhenAsked) {
    auto e = entity();
    e->setDx(1);
    e->setDy(2);
    e->setDz(3);
    e->setDr(4);
    e->setRotation(45);
    // Passing false clears the four speeds but spares the rotation, which the call without
    // arguments clears too.
    e->resetPhysics(false);
    EXPECT_EQ(e->dx() + e->dy() + e->dz() + e->dr(), 0);
    EXPECT_EQ(e->rotation(), 45);
    e->resetPhysics();
    EXPECT_EQ(e->rotation(), 0);
}

TEST_F(EntityTest, PoolingRestoresDefaultsAndReleasesTheComponents) {
    auto e = entity(Bag::of({{"alpha", 0.2}, {"monitor_proximity", true}, {"fixed", true}, {"x", 30}}), 2);
    e->cycle_after_loop = "walk";
    e->use_physics = true;
    e->show = false;
    e->mark_for_destroy = true;
    // These references keep the components reachable after the entity lets go of them, so that
    // their release and later reuse can be checked.
    Ref<DisplayTexture> display = e->display_texture;
    auto physics = e->physics;
    const int32_t physicsId = physics->id();
    const int32_t oldId = e->id;

    e->pool();
    EXPECT_FALSE(e->display);
    EXPECT_FALSE(e->physics);
    EXPECT_FALSE(Physics::objects().count(physicsId));
    EXPECT_FALSE(display->atlas) << "the display went back to its pool";

    Ref<Entity> again = Entity::take();
    // The pool was emptied in SetUp(), so the entity released above is the one to come back. The
    // checks after this would mean nothing on another object.
    ASSERT_EQ(again, e);
    EXPECT_NE(again->id, oldId) << "a reused entity gets a new id";
    EXPECT_EQ(again->name(), std::to_string(again->id));
    EXPECT_EQ(again->alpha, 1);
    EXPECT_TRUE(again->show);
    EXPECT_TRUE(again->alive);
    EXPECT_TRUE(again->flip_x);
    EXPECT_TRUE(again->collide);
    EXPECT_TRUE(again->follow_group);
    EXPECT_TRUE(again->loop);
    EXPECT_FALSE(again->fixed);
    EXPECT_FALSE(again->use_physics);
    EXPECT_FALSE(again->mark_for_destroy);
    EXPECT_FALSE(again->monitor_proximity);
    EXPECT_EQ(again->cycle_after_loop, "none");
    EXPECT_TRUE(again->props_use_simple_types_only);

    Ref<DisplayTexture> reused = DisplayTexture::take();
    EXPECT_EQ(reused, display);
    // The display lost its atlas when it was pooled and needs a new one before an entity can show
    // it.
    reused->init(makeAtlas(2, {{"default", {1, 2}, 0}}));
    again->init("untyped", "thing", reused, Bag::of({{"y", 7}}));
    EXPECT_EQ(again->physics, physics) << "the physics record came from its pool";
    // The x of 30 from the earlier use must not survive in the reused physics record.
    EXPECT_EQ(again->x(), 0);
    EXPECT_EQ(again->y(), 7);
    EXPECT_TRUE(again->animating);
    EXPECT_TRUE(Physics::objects().count(again->physics->id()));
}

}  // namespace
