/*
 * Drives a character's stance from two sides: requests made by callers, and checks that
 * defaultCycle() runs against the entity's physics axes. Both lead to requestStanceState(), which
 * stores the new stance, state and cycle and sends the events; requestJump() and requestNone()
 * also write the state directly, which sends nothing by itself. A plain jump goes from jumpout
 * through a fall to land, and from there to idle or a walk. When the entity or its physics is
 * gone, the readings are 0 or false and the writes do nothing.
 */
#include "game/behaviour/BehaviourBase.h"

#include "game/physics/MovementAxis.h"
#include "helpers/Listen.h"
#include "helpers/Misc.h"
#include "helpers/Objects.h"
#include "platform/core/Log.h"

#include <cmath>

namespace game::behaviour {

using platform::Ref;

PLATFORM_DEFINE_CLASS(BehaviourBase, "com.trevalon.game.behaviour")

void BehaviourBase::bindMembers(platform::ClassBuilder<BehaviourBase>& b) {
    // Members bound with a getter alone can only be read by name; dx, dy and the two accelerate
    // properties also take writes.
    b.property<&BehaviourBase::entity>("entity");
    b.property<&BehaviourBase::stance>("stance");
    b.property<&BehaviourBase::stance_state>("stance_state");
    b.property<&BehaviourBase::current_cycle>("current_cycle");
    b.field<&BehaviourBase::behaviour_request>("behaviour_request");
    b.field<&BehaviourBase::dir>("dir");
    b.field<&BehaviourBase::jump_max>("jump_max");
    b.field<&BehaviourBase::single_cycle_character>("single_cycle_character");
    b.field<&BehaviourBase::use_fall_anim>("use_fall_anim");
    b.field<&BehaviourBase::active>("active");
    b.field<&BehaviourBase::cycle_control>("cycle_control");
    b.field<&BehaviourBase::emit_land>("emit_land");
    b.field<&BehaviourBase::emit_idle>("emit_idle");
    b.field<&BehaviourBase::emit_jump>("emit_jump");
    b.field<&BehaviourBase::emit_state_change>("emit_state_change");
    b.field<&BehaviourBase::emit_cycle_change>("emit_cycle_change");
    b.field<&BehaviourBase::state_change>("state_change");
    b.field<&BehaviourBase::cycle_change>("cycle_change");
    b.method<&BehaviourBase::cycle>("cycle");
    b.method<&BehaviourBase::requestBehaviour>("requestBehaviour");
    b.method<&BehaviourBase::requestJump>("requestJump");
    b.method<&BehaviourBase::requestCrouch>("requestCrouch");
    b.method<&BehaviourBase::requestNone>("requestNone");
    b.method<&BehaviourBase::defaultCycle>("defaultCycle");
    b.method<&BehaviourBase::requestStanceState>("requestStanceState");
    b.method<&BehaviourBase::destroy>("destroy");
    b.property<&BehaviourBase::dx, &BehaviourBase::setDx>("dx");
    b.property<&BehaviourBase::dy, &BehaviourBase::setDy>("dy");
    b.property<&BehaviourBase::max_dx>("max_dx");
    b.property<&BehaviourBase::max_dy>("max_dy");
    b.property<&BehaviourBase::min_dx>("min_dx");
    b.property<&BehaviourBase::momentum_x>("momentum_x");
    b.property<&BehaviourBase::momentum_y>("momentum_y");
    b.property<&BehaviourBase::last_x>("last_x");
    b.property<&BehaviourBase::last_y>("last_y");
    b.property<&BehaviourBase::accelerate_x, &BehaviourBase::setAccelerate_x>("accelerate_x");
    b.property<&BehaviourBase::accelerate_y, &BehaviourBase::setAccelerate_y>("accelerate_y");
    b.property<&BehaviourBase::in_air>("in_air");
    b.property<&BehaviourBase::on_ground>("on_ground");
    b.property<&BehaviourBase::falling>("falling");
    b.property<&BehaviourBase::landing>("landing");
    b.property<&BehaviourBase::moving_down>("moving_down");
    b.property<&BehaviourBase::jumps_left>("jumps_left");
    b.property<&BehaviourBase::is_x_moving>("is_x_moving");
    b.property<&BehaviourBase::idle>("idle");
    b.property<&BehaviourBase::hit_land>("hit_land");
}

Ref<tool::MultiEvent> BehaviourBase::make(entity::Entity* thisEntity, const Ref<platform::Bag>& thisProps) {
    return tool::MultiEvent::create<BehaviourBase>(nullptr, nullptr, Ref<entity::Entity>(thisEntity), thisProps);
}

BehaviourBase::BehaviourBase(Ref<entity::Entity> thisEntity, Ref<platform::Bag> thisProps)
    : entity_(thisEntity), props_(std::move(thisProps)) {}

// The bag's values are laid over the field defaults before init() runs, because init() already
// reads cycle_control.
void BehaviourBase::afterBase() {
    Super::afterBase();
    helpers::Objects::addPropsToObject(this, props_.get());
    init();
}

void BehaviourBase::init() {
    // The behaviour turns the display on direction requests, not the entity by its motion.
    if (Ref<entity::Entity> e = entity()) e->flip_x = false;
    // With cycle_control set the behaviour ticks itself through this clip; otherwise its owner has
    // to call cycle().
    if (cycle_control) cycle_clip_ = helpers::Misc::cycle(platform::Function::bind(this, &BehaviourBase::doCycle));
}

// Gives the x axis for true and the y axis for false. The result may be null, so each caller tests
// it before use.
physics::MovementAxis* BehaviourBase::axis(bool thisX) const {
    entity::Entity* e = entity_.get();
    if (!e || !e->physics) return nullptr;
    return (thisX ? e->physics->x_axis : e->physics->y_axis).get();
}

double BehaviourBase::dx() const { return axis(true) ? axis(true)->pps : 0; }
void BehaviourBase::setDx(double v) {
    if (auto* a = axis(true)) a->pps = v;
}
double BehaviourBase::dy() const { return axis(false) ? axis(false)->pps : 0; }
void BehaviourBase::setDy(double v) {
    if (auto* a = axis(false)) a->pps = v;
}
double BehaviourBase::max_dx() const { return axis(true) ? axis(true)->max_pps : 0; }
double BehaviourBase::max_dy() const { return axis(false) ? axis(false)->max_pps : 0; }
double BehaviourBase::momentum_x() const { return axis(true) ? axis(true)->momentum() : 0; }
double BehaviourBase::momentum_y() const { return axis(false) ? axis(false)->momentum() : 0; }
double BehaviourBase::last_x() const { return axis(true) ? axis(true)->last() : 0; }
double BehaviourBase::last_y() const { return axis(false) ? axis(false)->last() : 0; }
bool BehaviourBase::accelerate_x() const { return axis(true) && axis(true)->accelerate; }
void BehaviourBase::setAccelerate_x(bool v) {
    if (auto* a = axis(true)) a->accelerate = v;
}
bool BehaviourBase::accelerate_y() const { return axis(false) && axis(false)->accelerate; }
void BehaviourBase::setAccelerate_y(bool v) {
    if (auto* a = axis(false)) a->accelerate = v;
}
// The comparison is strict: a speed of exactly 0.5 either way still counts as standing still.
bool BehaviourBase::is_x_moving() const { return std::fabs(dx()) > min_dx(); }

void BehaviourBase::doCycle(platform::Notice*) { defaultCycle(); }

bool BehaviourBase::cycle(double thisSeconds) {
    Ref<entity::Entity> e = entity();
    entity::Entity::Display* display = e ? e->displayComponent() : nullptr;
    // checkIdle() leaves the land state alone so that its animation can play out; this ends it at
    // the last frame. The "none" request carries direction 0, so it switches acceleration off and
    // leads to standing idle.
    if (display && display->end_frame_reached() && stance_ == STANCE_STAND && stance_state_ == STATE_LAND)
        requestBehaviour("none");
    // The checks clear cycle_change first, so the result does not cover a change made by the
    // request above.
    return defaultCycle(thisSeconds);
}

// Direction and acceleration are set before the behaviour is chosen, because requestCrouch() and
// requestNone() read them. So "none" with direction 1 makes an idle character walk right, while
// "none" with 0 stops the acceleration. An unknown behaviour name changes the direction and
// acceleration but asks for no stance.
void BehaviourBase::requestBehaviour(const std::string& thisBehaviour, int32_t thisDirection, bool) {
    behaviour_request = thisBehaviour;
    if (thisDirection != 0) {
        dir = thisDirection;
        setAccelerate_x(true);
        if (auto* a = axis(true)) a->adir = thisDirection;
        if (Ref<entity::Entity> e = entity(); e && e->display_texture) e->display_texture->reverse = thisDirection < 0;
    } else {
        setAccelerate_x(false);
    }
    if (thisBehaviour == "jump")
        requestJump();
    else if (thisBehaviour == "crouch")
        requestCrouch();
    else if (thisBehaviour == "none")
        requestNone();
}

// A further jump in the air needs a jump left and the earlier request released: the jumpout and
// fallout states block it until requestNone() turns them into jump and fall.
void BehaviourBase::requestJump(bool, bool thisStateChange) {
    if (jumps_left() && stance_state_ != STATE_JUMPOUT && stance_state_ != STATE_FALLOUT) {
        ++jump_count_;
        // Negative is upward. With a max_dy() of 500 the jump starts at -450, and checkFall()
        // waits until the speed is back at 0 or above.
        setDy(-0.9 * max_dy());
        if (thisStateChange) requestStanceState(STANCE_JUMP, STATE_JUMPOUT, STANCE_JUMP);
        // Sent after the speed and stance are set, so a listener already sees the character in the
        // air.
        if (emit_jump) send(EVENT_JUMP);
    } else if (!jumps_left() && !in_air() && std::fabs(dx()) > 0) {
        // Set beforehand, so the request reports no cycle change and no "idleOut".
        stance_state_ = STATE_MOVE;
        // Reached on the ground with no jumps left, as with a jump_max of 0: a moving character
        // walks instead.
        current_cycle_ = CYCLE_WALK;
        if (thisStateChange) requestStanceState(STANCE_STAND, STATE_MOVE, CYCLE_WALK);
    } else {
        platform::logLine("BehaviourBase - Jump weirdness");
    }
}

// May be repeated while crouch is held: it acts only when the stance or the move state no longer
// fits the motion, and does nothing in the air.
void BehaviourBase::requestCrouch() {
    if (!on_ground()) return;
    if (stance_ != STANCE_CROUCH) {
        if (idle())
            requestStanceState(STANCE_CROUCH, STATE_ENTER, STANCE_CROUCH);
        else
            requestStanceState(STANCE_CROUCH, STATE_MOVE, CYCLE_SNEAK);
    } else if (idle() && stance_state_ == STATE_MOVE) {
        requestStanceState(STANCE_CROUCH, STATE_IDLE, STANCE_CROUCH);
    } else if (!idle() && stance_state_ != STATE_MOVE) {
        requestStanceState(STANCE_CROUCH, STATE_MOVE, CYCLE_SNEAK);
    }
}

// Releases whatever was requested before. On the ground it also gives the jumps back; in the air
// the count stays, so a release does not earn another jump.
void BehaviourBase::requestNone() {
    if (stance_ == STANCE_CROUCH) {
        // checkIdle() can repeat this request on each pass, and without the return each one would
        // announce the exit again.
        if (stance_state_ == STATE_EXIT) return;
        // Leftover speed counts here as well as acceleration, while the standing branch below
        // looks at acceleration alone and so goes idle while still coasting.
        if (accelerate_x() || dx() != 0)
            requestStanceState(STANCE_STAND, STATE_MOVE, CYCLE_WALK);
        else
            requestStanceState(STANCE_CROUCH, STATE_EXIT, STANCE_CROUCH);
        jump_count_ = 0;
    } else if (stance_ == STANCE_STAND) {
        if (stance_state_ != STATE_MOVE && accelerate_x())
            requestStanceState(STANCE_STAND, STATE_MOVE, CYCLE_WALK);
        else if (stance_state_ != STATE_IDLE && !accelerate_x())
            requestStanceState(STANCE_STAND, STATE_IDLE, STANCE_STAND);
        jump_count_ = 0;
    } else if (stance_ == STANCE_JUMP) {
        // Written directly, so the release sends no event and the running cycle goes on.
        if (stance_state_ == STATE_FALLOUT)
            stance_state_ = STATE_FALL;
        else if (stance_state_ == STATE_JUMPOUT)
            stance_state_ = STATE_JUMP;
    }
}

// Runs one pass of checks and tells whether the last stance request in it changed the cycle.
// Falling is tested before landing because hit_land() needs a falling state. An entity without
// physics reads 0 throughout, so its jump falls and lands within a single pass.
bool BehaviourBase::defaultCycle(double) {
    cycle_change = false;
    if (entity_.get()) {
        checkFall();
        checkLand();
        checkIdle();
        checkSlide();
        // Clears a speed that is still set although the axis reports no momentum and nothing
        // accelerates.
        if (!accelerate_x() && momentum_x() == 0 && dx() != 0) setDx(0);
    }
    return cycle_change;
}

void BehaviourBase::checkIdle() {
    if (stance_state_ != STATE_IDLE && idle()) {
        // Removes the remainder of up to 0.5 that idle() tolerates; in the air this is all that
        // happens.
        setDx(0);
        if (on_ground() && !landing()) requestNone();
    }
}

void BehaviourBase::checkLand() {
    if (hit_land()) doLand();
}

// The land event goes last, so a listener that asks for a jump finds the count already back at 0.
void BehaviourBase::doLand() {
    requestStanceState(STANCE_STAND, STATE_LAND, CYCLE_LAND);
    jump_count_ = 0;
    setAccelerate_y(false);
    if (emit_land) send(EVENT_LAND);
}

// A fall starts in two ways: a grounded character gains downward momentum above 5, or a jump stops
// rising. Walking off an edge leaves the jump count at 0, so a character with a jump_max of 1 can
// still jump once while falling.
void BehaviourBase::checkFall() {
    const bool walkedOff = momentum_y() > 5 && on_ground();
    const bool jumpPeaked = in_air() && moving_down() && !falling();
    if (walkedOff || jumpPeaked) activateFall();
}

void BehaviourBase::activateFall() {
    const std::string cycleName = use_fall_anim ? "fall" : "jump";
    // A jump still held when it peaks becomes fallout rather than fall, which keeps requestJump()
    // blocked until the release.
    const std::string state = stance_state_ == STATE_JUMPOUT ? STATE_FALLOUT : STATE_FALL;
    requestStanceState(STANCE_JUMP, state, cycleName);
}

void BehaviourBase::checkSlide() {
    auto* x = axis(true);
    // The product is negative when the character moves against its acceleration direction: a dx of
    // 400 with an adir of -1 gives -400 and slides, a dx of 250 does not. The stance stays, so a
    // crouching character slides crouched.
    if (on_ground() && x && dx() * x->adir < -300 && stance_state_ != STATE_SLIDE)
        requestStanceState(stance_, STATE_SLIDE, STATE_SLIDE);
}

void BehaviourBase::requestStanceState(const std::string& thisStance, const std::string& thisState,
                                       const std::string& thisCycle, bool thisRestartIfSame) {
    // Listeners run inside this method and may drop the last reference to the behaviour, so it
    // holds one itself until the end.
    Ref<BehaviourBase> keep(this);
    state_change = true;
    cycle_change = false;
    if (emit_idle) {
        // The idle events go out before the fields change, so their listeners still read the old
        // stance and state; the later events show the new ones.
        if (stance_state_ == STATE_IDLE && thisState != STATE_IDLE) send(EVENT_IDLE_OUT);
        if (stance_state_ != STATE_IDLE && thisState == STATE_IDLE) send(EVENT_IDLE_IN);
    }
    // Copied because the field is overwritten before the comparison below. With use_fall_anim off,
    // a fall after a jump asks for "jump" again, which equals this copy and reports no cycle
    // change.
    const std::string previous = current_cycle_;
    stance_ = thisStance;
    stance_state_ = thisState;
    current_cycle_ = thisCycle;
    if (emit_state_change) send(EVENT_STATE_CHANGE);
    if ((thisRestartIfSame || thisCycle != previous) && !single_cycle_character) {
        cycle_change = true;
        if (emit_cycle_change) send(EVENT_CYCLE_CHANGE);
    }
}

// Clearing the entity first makes axis() return null, so a late call reads 0 and moves nothing.
void BehaviourBase::destroy() {
    Ref<BehaviourBase> keep(this);
    props_ = nullptr;
    entity_.reset();
    // The clip's callback is bound to this object, so the clip is ended before the base is torn
    // down.
    if (cycle_clip_) helpers::Listen::destroy(platform::Value(cycle_clip_));
    cycle_clip_ = nullptr;
    MultiEvent::destroy();
}

}  // namespace game::behaviour
