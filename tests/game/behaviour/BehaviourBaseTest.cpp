// The character behaviour: its transition table, driven through an entity's
// physics axes and display.
#include "game/behaviour/BehaviourBase.h"

#include "game/RegisterClasses.h"
#include "game/entity/TestAtlas.h"
#include "game/physics/MovementAxis.h"
#include "game/physics/Physics.h"
#include "helpers/Pool.h"
#include "platform/core/Function.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using game::behaviour::BehaviourBase;
using game::entity::Entity;
using game::entity::components::DisplayTexture;
using platform::Bag;
using platform::Ref;

namespace {

// The fixture drives a real behaviour through its surroundings: a test writes speeds, acceleration
// and samples on the entity's axes, calls a request or a check, then reads the outcome from
// where() and from the event names gathered in notices. A test must call make() before it uses b,
// xa() or ya(), except where it builds the entity itself.
class BehaviourBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pool and the physics are static state that outlives a test, so both are reset before
        // anything is built.
        helpers::Pool::clear();
        game::physics::Physics::destroy();
        game::registerClasses();
    }
    void TearDown() override {
        // b is null here when a test never called make() or has already destroyed its behaviour.
        // Otherwise the behaviour goes first, while the physics still stands.
        if (b) b->destroy();
        game::physics::Physics::destroy();
    }
    // An entity whose "default" cycle has `frames` frames, and a behaviour over it.
    void make(const Ref<Bag>& props = nullptr, int frames = 3) {
        std::vector<int32_t> seq;
        // Frame numbers count from 1, so frames = 3 gives the sequence {1, 2, 3}.
        for (int i = 1; i <= frames; ++i) seq.push_back(i);
        e = Entity::take();
        e->init("untyped", "hero", DisplayTexture::create(testsupport::makeAtlas(8, {{"default", seq}})));
        // The downcast is unchecked and relies on make() returning a BehaviourBase. The returned
        // temporary lives to the end of the statement, so the object is still held while the new
        // Ref is formed.
        b = Ref<BehaviourBase>(static_cast<BehaviourBase*>(BehaviourBase::make(e.get(), props).get()));
        // The listener is added after construction, so notices sent while the behaviour is being
        // built are not recorded. It reads the event name from whatever b points to at that
        // moment.
        b->listen(platform::Function::of([this] { notices.push_back(b->event()); }));
    }
    game::physics::MovementAxis& xa() { return *e->physics->x_axis; }
    game::physics::MovementAxis& ya() { return *e->physics->y_axis; }
    // The y axis's last two samples differ by m.
    void momentumY(double m) {
        // Dropping the old samples leaves just the two taken here. With m = 6 they are 100 and
        // 106, and the axis value stays at 106 afterwards.
        ya().samples = nullptr;
        ya().value = 100;
        ya().updateSamples();
        ya().value = 100 + m;
        ya().updateSamples();
    }
    // Joins the three parts with slashes, as in "jump/fall/fall", so one comparison covers stance,
    // state and cycle.
    std::string where() const { return b->stance() + "/" + b->stance_state() + "/" + b->current_cycle(); }

    Ref<Entity> e;
    Ref<BehaviourBase> b;
    std::vector<std::string> notices;
};

struct Row {
    const char* name;
    const char* stance;  // the state the machine is put in first
    const char* state;
    const char* trigger;  // "jump", "crouch", "none" or "check"
    // Horizontal speed. The acceleration direction is fixed at 1 for every row, so a negative
    // value means moving against the request: -301 slides and -300 does not.
    double dx = 0;
    bool accelerate = false;
    // Difference between the last two y samples, kept apart from the speed dy. On the ground 6
    // counts as walking off a ledge and 5 does not; in a fall, 0 counts as landed.
    double momentumY = 0;
    double dy = 0;
    // Zero leaves no jump at all, which makes the request fail even on the ground.
    int jumpMax = 1;
    const char* expected = "";  // stance/state/cycle afterwards
    // Whether a cycle_change notice is expected. It is checked apart from the cycle's name: "no
    // jump left, walking" ends on the walk cycle and still expects no notice.
    bool cycleChange = true;
};

}  // namespace

TEST_F(BehaviourBaseTest, TheTransitionTable) {
    const Row rows[] = {
        {"jump from standing", "stand", "idle", "jump", 0, false, 0, 0, 1, "jump/jumpout/jump"},
        {"jump while crouching", "crouch", "move", "jump", 0, false, 0, 0, 1, "jump/jumpout/jump"},
        {"no jump left, walking", "stand", "idle", "jump", 40, false, 0, 0, 0, "stand/move/walk", false},
        {"crouch standing still", "stand", "move", "crouch", 0, false, 0, 0, 1, "crouch/enter/crouch"},
        {"crouch while moving", "stand", "idle", "crouch", 40, false, 0, 0, 1, "crouch/move/sneak"},
        {"crouch stops moving", "crouch", "move", "crouch", 0, false, 0, 0, 1, "crouch/idle/crouch"},
        {"crouch starts moving", "crouch", "enter", "crouch", 40, false, 0, 0, 1, "crouch/move/sneak"},
        {"crouch while crouch-moving", "crouch", "move", "crouch", 40, false, 0, 0, 1, "crouch/move/x", false},
        {"crouch in the air", "jump", "fall", "crouch", 0, false, 0, 0, 1, "jump/fall/x", false},
        {"none, crouching, moving", "crouch", "idle", "none", 40, false, 0, 0, 1, "stand/move/walk"},
        {"none, crouching, still", "crouch", "idle", "none", 0, false, 0, 0, 1, "crouch/exit/crouch"},
        {"none, crouch exit", "crouch", "exit", "none", 0, false, 0, 0, 1, "crouch/exit/x", false},
        {"none, standing, accelerating", "stand", "idle", "none", 0, true, 0, 0, 1, "stand/move/walk"},
        {"none, standing, stopping", "stand", "move", "none", 0, false, 0, 0, 1, "stand/idle/stand"},
        {"none, already idle", "stand", "idle", "none", 0, false, 0, 0, 1, "stand/idle/x", false},
        {"none releases a fall", "jump", "fallout", "none", 0, false, 0, 0, 1, "jump/fall/x", false},
        {"none releases a jump", "jump", "jumpout", "none", 0, false, 0, 0, 1, "jump/jump/x", false},
        {"walked off a ledge", "stand", "move", "check", 0, true, 6, 0, 1, "jump/fall/fall"},
        {"not quite off a ledge", "stand", "move", "check", 0, true, 5, 0, 1, "stand/move/x", false},
        {"held jump peaks", "jump", "jumpout", "check", 0, false, 3, 0, 1, "jump/fallout/fall"},
        {"held jump rising", "jump", "jumpout", "check", 0, false, 3, -10, 1, "jump/jumpout/x", false},
        {"released jump peaks", "jump", "jump", "check", 0, false, 3, 5, 1, "jump/fall/fall"},
        {"a fall lands", "jump", "fall", "check", 0, false, 0, 5, 1, "stand/land/land"},
        {"a held fall lands", "jump", "fallout", "check", 0, false, 0, 5, 1, "stand/land/land"},
        {"idle on the ground", "stand", "move", "check", 0, false, 0, 0, 1, "stand/idle/stand"},
        {"landing stays landing", "stand", "land", "check", 0, false, 0, 0, 1, "stand/land/x", false},
        {"moving against the request", "stand", "move", "check", -301, true, 0, 0, 1, "stand/slide/slide"},
        {"not fast enough to slide", "stand", "move", "check", -300, true, 0, 0, 1, "stand/move/x", false},
        {"crouch slide", "crouch", "move", "check", -400, true, 0, 0, 1, "crouch/slide/slide"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row gets a new entity and behaviour, so no jump count or sample carries over from
        // the row before.
        make();
        b->jump_max = r.jumpMax;
        // "x" is a cycle name that no transition picks. An expected text ending in "/x" therefore
        // shows that the trigger left the cycle alone.
        b->requestStanceState(r.stance, r.state, "x");
        xa().pps = r.dx;
        xa().accelerate = r.accelerate;
        xa().adir = 1;
        momentumY(r.momentumY);
        ya().pps = r.dy;
        // Putting the machine in its starting state can send notices too; only those caused by the
        // trigger may count.
        notices.clear();
        // The requests themselves, so that the acceleration stays as the row sets it.
        const std::string trigger = r.trigger;
        if (trigger == "check")
            b->defaultCycle();
        else if (trigger == "jump")
            b->requestJump();
        else if (trigger == "crouch")
            b->requestCrouch();
        else
            b->requestNone();
        EXPECT_EQ(where(), r.expected);
        const bool changed = std::find(notices.begin(), notices.end(), "cycle_change") != notices.end();
        EXPECT_EQ(changed, r.cycleChange);
        b->destroy();
        b = nullptr;
    }
}

TEST_F(BehaviourBaseTest, ASecondAirJumpNeedsTheFirstReleased) {
    make(Bag::of({{"jump_max", 2}}));
    // The limit lies above the 900 expected from a jump. Upward speed is negative, hence -900
    // below.
    ya().max_pps = 1000;
    b->requestBehaviour("jump");
    EXPECT_EQ(where(), "jump/jumpout/jump");
    EXPECT_EQ(ya().pps, -900);
    EXPECT_EQ(b->jump_count(), 1);
    EXPECT_THAT(notices, ::testing::Contains("jump"));
    {
        // This capture ends with its block, so the message looked for at the end of the test
        // cannot be the one from this refusal.
        platform::LogCapture log;
        b->requestBehaviour("jump");  // still held: refused
        EXPECT_TRUE(log.contains("BehaviourBase - Jump weirdness"));
        EXPECT_EQ(b->jump_count(), 1);
    }
    // Releasing turns jumpout into jump, the state from which a further air jump is accepted.
    b->requestBehaviour("none");  // released
    EXPECT_EQ(where(), "jump/jump/jump");
    ya().pps = 0;
    b->requestBehaviour("jump");
    EXPECT_EQ(b->jump_count(), 2);
    EXPECT_EQ(where(), "jump/jumpout/jump");
    b->requestBehaviour("none");
    platform::LogCapture log;
    // The jump was released this time, so the refusal comes from the count: 2 of 2 are used.
    b->requestBehaviour("jump");  // none left, in the air
    EXPECT_TRUE(log.contains("BehaviourBase - Jump weirdness"));
    EXPECT_EQ(b->jump_count(), 2);
}

TEST_F(BehaviourBaseTest, ALandingWaitsForTheEndFrameThenStandsIdle) {
    make(Bag::of({{"emit_land", true}}), 3);
    b->requestStanceState("jump", "fall", "fall");
    // Equal samples mean the fall has stopped, which is what turns it into a landing on the next
    // cycle().
    momentumY(0);
    // Switched on so that the last check can show that the end of the landing switches it off.
    xa().accelerate = true;
    b->cycle();
    EXPECT_EQ(where(), "stand/land/land");
    EXPECT_THAT(notices, ::testing::Contains("land"));
    EXPECT_FALSE(ya().accelerate);
    // Not at the end frame yet: the landing holds.
    e->display_texture->current_frame_index = 0;
    b->cycle();
    EXPECT_EQ(where(), "stand/land/land");
    // The last index is the length less one, here 2 for three frames.
    e->display_texture->current_frame_index = e->display_texture->sequence_length() - 1;
    ASSERT_TRUE(e->display_texture->end_frame_reached());
    notices.clear();
    b->cycle();
    EXPECT_THAT(notices, ::testing::Contains("cycle_change"));
    EXPECT_EQ(where(), "stand/idle/stand");
    EXPECT_FALSE(xa().accelerate);
}

TEST_F(BehaviourBaseTest, ASingleCycleCharacterChangesStateButNeverItsCycle) {
    make(Bag::of({{"single_cycle_character", true}, {"emit_state_change", true}}));
    b->requestBehaviour("jump");
    EXPECT_EQ(where(), "jump/jumpout/jump");
    EXPECT_THAT(notices, ::testing::Not(::testing::Contains("cycle_change")));
    EXPECT_THAT(notices, ::testing::Contains("state_change"));
    ya().pps = 10;
    // Positive speed ends the rise, while differing samples keep the character in the air, so
    // jumpout becomes fallout and not land.
    momentumY(3);  // still moving: no landing yet
    EXPECT_FALSE(b->cycle());
    EXPECT_EQ(b->stance_state(), "fallout");
    EXPECT_TRUE(b->state_change);
}

TEST_F(BehaviourBaseTest, DirectionRequestsTurnTheDisplayAndIdleNoticesFollowTheState) {
    make(Bag::of({{"emit_idle", true}}));
    // A direction sets dir and the axis direction, starts the acceleration and mirrors the display
    // texture, while the entity's own flip_x stays false.
    b->requestBehaviour("none", -1);
    EXPECT_EQ(b->dir, -1);
    EXPECT_EQ(xa().adir, -1);
    EXPECT_TRUE(xa().accelerate);
    EXPECT_TRUE(e->display_texture->reverse);
    EXPECT_FALSE(e->flip_x);
    EXPECT_EQ(where(), "stand/move/walk");
    EXPECT_THAT(notices, ::testing::Contains("idleOut"));
    notices.clear();
    // Without a direction the acceleration is switched off, which lets the same request end in
    // idle instead of move.
    b->requestBehaviour("none");
    EXPECT_FALSE(xa().accelerate);
    EXPECT_EQ(where(), "stand/idle/stand");
    EXPECT_THAT(notices, ::testing::Contains("idleIn"));
    b->requestBehaviour("dance", 1);  // an unknown name only sets the direction
    EXPECT_EQ(b->behaviour_request, "dance");
    EXPECT_FALSE(e->display_texture->reverse);
    EXPECT_EQ(where(), "stand/idle/stand");
}

TEST_F(BehaviourBaseTest, AnEntityAskingForABehaviourGetsOneThatItSteps) {
    e = Entity::take();
    // The flag and the properties must be in place before init(), because the behaviour is
    // expected to exist once init() returns.
    e->create_behaviour = true;
    e->behaviour_props = Bag::of({{"jump_max", 3}});
    e->init("untyped", "hero", DisplayTexture::create(testsupport::makeAtlas(8, {{"default", {1, 2}}})));
    auto* made = dynamic_cast<BehaviourBase*>(e->behaviour.get());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->jump_max, 3);
    EXPECT_TRUE(made->single_cycle_character);  // the atlas has one cycle
    EXPECT_EQ(made->entity().get(), e.get());
}

TEST_F(BehaviourBaseTest, CycleControlRunsTheChecksEveryFrameUntilDestroyed) {
    make(Bag::of({{"cycle_control", true}}));
    b->requestStanceState("jump", "jumpout", "jump");
    ya().pps = 5;
    // cycle() is not called in this test, so the change to fallout can only come from the frame
    // loop.
    momentumY(3);
    platform::FrameLoop::instance().runFrame();
    EXPECT_EQ(b->stance_state(), "fallout");
    b->destroy();
    EXPECT_FALSE(b->entity());
    b = nullptr;
    // Running frames after destroy() shows that the loop no longer steps a behaviour that has let
    // go of its entity.
    platform::FrameLoop::instance().runFrames(2);  // nothing left to run
}
