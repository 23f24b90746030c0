/*
 * Carries a physics record through its life: taken from a pool or made, set up by init(), stepped
 * by cycle(), then handed back by pool() or taken apart by destroy(). cycle() advances the four
 * axes, corrects the result against the ground line and side walls held in Physics, and sends
 * events on the way. The limits it corrects to are shifted by the edges of the owner's hit
 * rectangle; the owner is held weakly, and without one those edges count as 0. init() must come
 * before cycle(), freeze(), noFriction() and moving(), which use the axes without a null check.
 */
#include "game/physics/PhysicsBase.h"

#include "game/entity/Entity.h"
#include "game/entity/components/DisplayTexture.h"
#include "game/physics/Physics.h"
#include "helpers/Listen.h"
#include "helpers/Misc.h"
#include "helpers/Numbers.h"
#include "helpers/Objects.h"
#include "helpers/Pool.h"
#include "helpers/Trig.h"
#include "platform/core/Convert.h"

#include <cmath>

namespace game::physics {

using platform::Bag;
using platform::Ref;
using platform::Value;

PLATFORM_DEFINE_CLASS(PhysicsBase, "com.trevalon.game.physics")

void PhysicsBase::bindMembers(platform::ClassBuilder<PhysicsBase>& b) {
    b.field<&PhysicsBase::x_axis>("x_axis");
    b.field<&PhysicsBase::y_axis>("y_axis");
    b.field<&PhysicsBase::z_axis>("z_axis");
    b.field<&PhysicsBase::r_axis>("r_axis");
    b.field<&PhysicsBase::clip>("clip");
    b.field<&PhysicsBase::scale_multiplier>("scale_multiplier");
    b.field<&PhysicsBase::stick_to_bounds>("stick_to_bounds");
    b.field<&PhysicsBase::dispatch_floor>("dispatch_floor");
    b.field<&PhysicsBase::dispatch_wall>("dispatch_wall");
    b.field<&PhysicsBase::dispatch_tick>("dispatch_tick");
    b.field<&PhysicsBase::auto_rotate>("auto_rotate");
    b.property<&PhysicsBase::id>("id");
    b.property<&PhysicsBase::x, &PhysicsBase::setX>("x");
    b.property<&PhysicsBase::y, &PhysicsBase::setY>("y");
    b.property<&PhysicsBase::z, &PhysicsBase::setZ>("z");
    b.property<&PhysicsBase::rotation, &PhysicsBase::setRotation>("rotation");
    b.property<&PhysicsBase::dx, &PhysicsBase::setDx>("dx");
    b.property<&PhysicsBase::dy, &PhysicsBase::setDy>("dy");
    b.property<&PhysicsBase::dz, &PhysicsBase::setDz>("dz");
    b.property<&PhysicsBase::dr, &PhysicsBase::setDr>("dr");
    b.property<&PhysicsBase::gravity, &PhysicsBase::setGravity>("gravity");
    b.property<&PhysicsBase::moving>("moving");
    b.property<&PhysicsBase::hitter>("hitter");
    b.property<&PhysicsBase::hitter_bottom>("hitter_bottom");
    b.property<&PhysicsBase::hitter_left>("hitter_left");
    b.property<&PhysicsBase::hitter_right>("hitter_right");
    b.property<&PhysicsBase::ground_y_for_hitter>("ground_y_for_hitter");
    b.property<&PhysicsBase::left_x_for_hitter>("left_x_for_hitter");
    b.property<&PhysicsBase::right_x_for_hitter>("right_x_for_hitter");
    b.property<&PhysicsBase::on_or_below_ground>("on_or_below_ground");
    b.method<&PhysicsBase::freeze>("freeze");
    b.method<&PhysicsBase::noFriction>("noFriction");
    b.method<&PhysicsBase::updateSamples>("updateSamples");
    b.method<&PhysicsBase::clearSamples>("clearSamples");
    b.method<&PhysicsBase::pool>("pool");
    b.method<&PhysicsBase::destroy>("destroy");
}

Ref<Bag>& PhysicsBase::DEFAULT_X_PROPS() {
    static Ref<Bag> props = Bag::of({{"use_friction", true}, {"use_grip", true}, {"scale_factor", 1}});
    return props;
}

// The gravity entry reads Physics::GRAVITY once, at the first call, so a later change to the
// setting reaches this bag only through init().
Ref<Bag>& PhysicsBase::DEFAULT_Y_PROPS() {
    static Ref<Bag> props = Bag::of({{"use_friction", false},
                                     {"use_gravity", false},
                                     {"use_grip", false},
                                     {"gravity", Physics::GRAVITY},
                                     {"max_pps", 1300},
                                     {"scale_factor", 1}});
    return props;
}

Ref<Bag>& PhysicsBase::DEFAULT_Z_PROPS() {
    static Ref<Bag> props = Bag::of({});
    return props;
}

Ref<Bag>& PhysicsBase::DEFAULT_R_PROPS() {
    static Ref<Bag> props = Bag::of({{"use_friction", false}});
    return props;
}

const std::string& PhysicsBase::CLASS_NAME() { return staticQualifiedName(); }

Ref<PhysicsBase> PhysicsBase::take() {
    if (Ref<PhysicsBase> pooled = helpers::Pool::getCustom(CLASS_NAME()).ref<PhysicsBase>()) return pooled;
    return MultiEvent::create<PhysicsBase>();
}

void PhysicsBase::setVariables() { create_event = false; }

// An axis the record already has wins over the pool, which is how a pooled record gets its own
// four back at the next init().
Ref<MovementAxis> PhysicsBase::takeAxis(const Ref<MovementAxis>& own) {
    if (own) return own;
    if (Ref<MovementAxis> pooled = helpers::Pool::getCustom(MovementAxis::CLASS_NAME).ref<MovementAxis>())
        return pooled;
    return platform::make<MovementAxis>();
}

namespace {
// A start value from the bag: set and not 0, else 0.
double bagStart(const Bag* bag, const char* key) {
    if (!bag) return 0;
    double v = platform::toNumber(bag->get(key));
    // A value that converts to NaN becomes 0, so the bag cannot put NaN into an axis; the test for
    // 0 also turns -0 into plain 0.
    return std::isnan(v) || v == 0 ? 0 : v;
}
}  // namespace

void PhysicsBase::init(entity::Entity* thisClip, double thisX, double thisY, bool thisRegister,
                       const Ref<Bag>& thisProps) {
    clip = platform::Weak<entity::Entity>(thisClip);
    // Applied before the axes are set up, so that a scale_multiplier changed by the bag is the one
    // passed on to the x and y axes below.
    helpers::Objects::addPropsInline(this, thisProps.get(), false, true, false);

    // NaN stands for "not given", so an explicit 0 still beats the bag: with x = 40 in the bag,
    // thisX = 0 starts at 0 and thisX = NaN starts at 40.
    const double startX = std::isnan(thisX) ? bagStart(thisProps.get(), "x") : thisX;
    const double startY = std::isnan(thisY) ? bagStart(thisProps.get(), "y") : thisY;
    const double startZ = bagStart(thisProps.get(), "z");
    const double startR = bagStart(thisProps.get(), "rotation");

    x_axis = takeAxis(x_axis);
    y_axis = takeAxis(y_axis);
    z_axis = takeAxis(z_axis);
    r_axis = takeAxis(r_axis);

    DEFAULT_X_PROPS()->set("scale_factor", scale_multiplier);
    x_axis->init(DEFAULT_X_PROPS());
    const bool gravityAsked = thisProps && helpers::Misc::isTrue(thisProps->get("use_gravity"));
    // Written even when false, because the bag is shared and may still hold true from the last
    // record that asked for gravity.
    DEFAULT_Y_PROPS()->set("use_gravity", gravityAsked);
    DEFAULT_Y_PROPS()->set("gravity", Physics::GRAVITY);
    DEFAULT_Y_PROPS()->set("scale_factor", scale_multiplier);
    y_axis->init(DEFAULT_Y_PROPS());
    z_axis->init(DEFAULT_Z_PROPS());
    r_axis->init(DEFAULT_R_PROPS());

    // Set after the axes' own init(), so the start position stands whatever that call leaves in
    // value.
    x_axis->value = startX;
    y_axis->value = startY;
    z_axis->value = startZ;
    r_axis->value = startR;

    if (thisRegister) {
        id_ = Physics::registerObject(this);
        registered_ = true;
    }
    updateSameEvent();
}

// Stops travel but not spin: the rotation axis keeps its speed. noFriction() leaves that axis out
// as well.
void PhysicsBase::freeze() {
    x_axis->pps = 0;
    y_axis->pps = 0;
    z_axis->pps = 0;
}

void PhysicsBase::noFriction() {
    x_axis->use_friction = false;
    y_axis->use_friction = false;
    z_axis->use_friction = false;
}

// The order matters: axes first, then ground, walls and rotation, then samples and the tick. Each
// later stage reads what the earlier ones left in the axes.
void PhysicsBase::cycle(double thisSeconds, bool /*thisUseGravity*/) {
    // Listeners run inside send() and may drop the last outside reference; this one keeps the
    // record alive until the step ends.
    Ref<PhysicsBase> keep(this);
    x_axis->cycle(thisSeconds);
    y_axis->cycle(thisSeconds);
    z_axis->cycle(thisSeconds);
    r_axis->cycle(thisSeconds);

    if (y_axis->use_gravity && y_axis->gravity != 0) {
        const double m = helpers::Numbers::roundTo(y_axis->momentum(), 2);
        // Landing has two forms: the hit rectangle has reached the ground line, or the y axis has
        // the full gravity speed yet its momentum rounds to 0 at two decimals, meaning that
        // something holds the entity up.
        if (on_or_below_ground() || (m == 0 && y_axis->pps == y_axis->gravity)) {
            // Sent before the correction below, while y and its speed are still those the axis
            // step produced. A speed exactly equal to gravity sends nothing.
            if (y_axis->pps != y_axis->gravity && dispatch_floor) send(FLOOR);
            if (stick_to_bounds) {
                const double ground = ground_y_for_hitter();
                // The comparison is needed because the second form of landing can occur above the
                // line, where y must stay. It is also false for a NaN ground, so no NaN is written
                // into y.
                if (y_axis->value > ground) y_axis->value = ground;
                y_axis->pps = 0;
            }
        }
    }

    if (Physics::BOUND_STYLE == "sides" || Physics::BOUND_STYLE == "all") {
        const platform::Rectangle& bounds = *Physics::BOUNDS();
        bool wall = false;
        // Contact is judged by the position itself, while the correction uses the limit for the
        // hit rectangle. With the left bound at 0 and a hit rectangle starting at -20, the limit
        // is 20: x = -5 is a contact and moves to 20.
        if (x_axis->value < bounds.left()) {
            wall = true;
            const double limit = left_x_for_hitter();
            // The limit can lie outside the bound: with a hit rectangle starting at 10 it is -10,
            // so x = -5 counts as a contact but is not moved.
            if (stick_to_bounds && x_axis->value < limit) x_axis->value = limit;
        } else if (x_axis->value > bounds.right()) {
            wall = true;
            const double limit = right_x_for_hitter();
            if (stick_to_bounds && x_axis->value > limit) x_axis->value = limit;
        }
        if (wall && dispatch_wall) send(WALL);
    }

    if (auto_rotate) {
        const double angle = helpers::Trig::toa(NaN, y_axis->momentum(), x_axis->momentum());
        // An angle of 0 gives a rotation of 90. A NaN angle leaves the rotation as it was.
        if (!std::isnan(angle)) r_axis->value = angle + 90;
    }

    // Taken after the corrections, so the samples follow the position the step ends with and not
    // one beyond the ground or a wall.
    updateSamples();
    if (dispatch_tick) send(TICK);
}

void PhysicsBase::updateSamples() {
    x_axis->updateSamples();
    y_axis->updateSamples();
    z_axis->updateSamples();
    r_axis->updateSamples();
}

// The rotation axis keeps its samples. The null checks allow a call before the first init().
void PhysicsBase::clearSamples() {
    for (MovementAxis* a : {x_axis.get(), y_axis.get(), z_axis.get()})
        if (a && a->samples) a->samples->clear();
}

// Rotation alone does not count as moving.
bool PhysicsBase::moving() const {
    return x_axis->momentum() != 0 || y_axis->momentum() != 0 || z_axis->momentum() != 0;
}

Ref<platform::DisplayObject> PhysicsBase::hitter() const {
    entity::Entity* owner = clip.get();
    return owner ? owner->hitter() : nullptr;
}

// Null when there is no owner, no display texture or no offset rectangle; the three edge getters
// turn that into 0. The pointer is borrowed from the texture, so use it at once.
const platform::Rectangle* PhysicsBase::ownerOffsetBounds() const {
    entity::Entity* owner = clip.get();
    if (!owner || !owner->display_texture) return nullptr;
    return owner->display_texture->hitter_offset_bounds.get();
}

double PhysicsBase::hitter_bottom() const {
    const platform::Rectangle* r = ownerOffsetBounds();
    return r ? r->bottom() : 0;
}

double PhysicsBase::hitter_left() const {
    const platform::Rectangle* r = ownerOffsetBounds();
    return r ? r->left() : 0;
}

double PhysicsBase::hitter_right() const {
    const platform::Rectangle* r = ownerOffsetBounds();
    return r ? r->right() : 0;
}

// The edges are offsets from the position, so subtracting one gives the position at which that
// edge touches the limit. With the ground at 600 and a bottom edge of 20, the entity rests at y =
// 580; with the right bound at 800 and a right edge of 20, it stops at x = 780.
double PhysicsBase::ground_y_for_hitter() const { return Physics::ground_y() - hitter_bottom(); }
double PhysicsBase::left_x_for_hitter() const { return Physics::BOUNDS()->left() - hitter_left(); }
double PhysicsBase::right_x_for_hitter() const { return Physics::BOUNDS()->right() - hitter_right(); }

// y grows downwards, hence >=; an entity resting exactly on the line counts as on the ground.
bool PhysicsBase::on_or_below_ground() const {
    return !std::isnan(Physics::ground_y()) && y() >= ground_y_for_hitter();
}

void PhysicsBase::leaveRegistry() {
    // Only its own entry: an id of 0 may belong to another record.
    if (registered_) Physics::unregister(id_);
    // Cleared so that a destroy() after pool() does not unregister a second time.
    registered_ = false;
}

void PhysicsBase::pool() {
    clip = nullptr;
    for (MovementAxis* a : {x_axis.get(), y_axis.get(), z_axis.get(), r_axis.get()})
        if (a) a->pool();
    // Must come before id_ is overwritten, since the registry entry is found by that id.
    leaveRegistry();
    id_ = -1;
    scale_multiplier = 1;
    stick_to_bounds = true;
    dispatch_tick = false;
    dispatch_wall = false;
    dispatch_floor = false;
    // Listeners go before the record is offered to the pool, where the next take() may hand it to
    // a new owner.
    helpers::Listen::destroy(Value(this));
    helpers::Pool::poolCustom(Value(this), CLASS_NAME());
}

void PhysicsBase::destroy() {
    // Keeps the record alive through the base teardown, even if giving up its registry entry, axes
    // and owner releases other references.
    Ref<PhysicsBase> keep(this);
    leaveRegistry();
    // Pointers to the members themselves, so that each can be set to null once its axis is in the
    // pool. A repeated call finds null and skips it.
    for (Ref<MovementAxis>* a : {&x_axis, &y_axis, &z_axis, &r_axis}) {
        if (!*a) continue;
        (*a)->destroy();
        helpers::Pool::poolCustom(Value(*a), MovementAxis::CLASS_NAME);
        *a = nullptr;
    }
    // Cleared before the base teardown, which would otherwise tear the owner down.
    clip = nullptr;
    MultiEvent::destroy();
}

}  // namespace game::physics
