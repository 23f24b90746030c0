/*
 * Runs a scene object by routing its state to components: physics holds position, rotation and
 * speed, while the display holds scale, animation and hit rectangle. After create() or take(),
 * init must run before coordinates can be stored, since the setters drop values while there is no
 * physics. Each frame step goes from behaviour to physics, then to display placement and
 * sub-entities, and last to animation. Loop and mouse notices from the display come back through
 * handlers here, which resend them or change the clip. pool() ends the cycle by tearing the object
 * down, restoring its defaults and filing it.
 */
#include "game/entity/Entity.h"

#include "helpers/Listen.h"
#include "helpers/Numbers.h"
#include "helpers/Objects.h"
#include "helpers/Pool.h"
#include "helpers/Trig.h"
#include "platform/core/Convert.h"
#include "platform/loop/FrameLoop.h"

#include <cmath>
#include <string>

namespace game::entity {

using components::DisplayTexture;
using platform::Bag;
using platform::Notice;
using platform::Rectangle;
using platform::Ref;
using platform::Value;

PLATFORM_DEFINE_CLASS(Entity, "com.trevalon.game.entity")

void Entity::bindMembers(platform::ClassBuilder<Entity>& b) {
    b.field<&Entity::type>("type");
    // The word char is reserved in C++, so the member has another name; bags must still use
    // "char".
    b.field<&Entity::character>("char");
    b.field<&Entity::cycle_after_loop>("cycle_after_loop");
    b.field<&Entity::alpha>("alpha");
    b.field<&Entity::flip_x>("flip_x");
    b.field<&Entity::fixed>("fixed");
    b.field<&Entity::use_physics>("use_physics");
    b.field<&Entity::use_gravity>("use_gravity");
    b.field<&Entity::animating>("animating");
    b.field<&Entity::alive>("alive");
    b.field<&Entity::collide>("collide");
    b.field<&Entity::show>("show");
    b.field<&Entity::mark_for_destroy>("mark_for_destroy");
    b.field<&Entity::add_mouse_events>("add_mouse_events");
    b.field<&Entity::follow_group>("follow_group");
    b.field<&Entity::force_position_update>("force_position_update");
    b.field<&Entity::destroy_on_loop>("destroy_on_loop");
    b.field<&Entity::loop>("loop");
    b.field<&Entity::create_behaviour>("create_behaviour");
    b.field<&Entity::create_physics_events>("create_physics_events");
    b.field<&Entity::monitor_proximity>("monitor_proximity");
    b.field<&Entity::physics_props>("physics_props");
    b.field<&Entity::behaviour_props>("behaviour_props");
    b.field<&Entity::physics>("physics");
    b.field<&Entity::behaviour>("behaviour");
    b.field<&Entity::display>("display");
    b.field<&Entity::display_texture>("display_texture");
    b.field<&Entity::offset>("offset");
    b.field<&Entity::sub_entities>("sub_entities");
    b.field<&Entity::id_string>("id_string");
    b.field<&Entity::id>("id");
    b.field<&Entity::creation>("creation");
    // This binds the raw flag. Writing "loop_listen" instead goes through setLoopListen, which
    // also rewires the display's listeners.
    b.field<&Entity::loop_listen_>("_loop_listen");
    b.property<&Entity::x, &Entity::setX>("x");
    b.property<&Entity::y, &Entity::setY>("y");
    b.property<&Entity::z, &Entity::setZ>("z");
    b.property<&Entity::r, &Entity::setR>("r");
    b.property<&Entity::rotation, &Entity::setRotation>("rotation");
    b.property<&Entity::dx, &Entity::setDx>("dx");
    b.property<&Entity::dy, &Entity::setDy>("dy");
    b.property<&Entity::dz, &Entity::setDz>("dz");
    b.property<&Entity::dr, &Entity::setDr>("dr");
    b.property<&Entity::scaleX, &Entity::setScaleX>("scaleX");
    b.property<&Entity::scaleY, &Entity::setScaleY>("scaleY");
    // Unlike scaleX, this pair writes the display's scale field directly and does not place the
    // display again.
    b.property<&Entity::scale_x, &Entity::setScale_x>("scale_x");
    b.property<&Entity::scale_y, &Entity::setScale_y>("scale_y");
    b.property<&Entity::top, &Entity::setTop>("top");
    b.property<&Entity::bottom, &Entity::setBottom>("bottom");
    b.property<&Entity::left, &Entity::setLeft>("left");
    b.property<&Entity::right, &Entity::setRight>("right");
    b.property<&Entity::width>("width");
    b.property<&Entity::height>("height");
    b.property<&Entity::hitter_rect>("hitter_rect");
    b.property<&Entity::hitter_centre>("hitter_centre");
    b.property<&Entity::hitter_top>("hitter_top");
    b.property<&Entity::hitter_bottom>("hitter_bottom");
    b.property<&Entity::hitter_left>("hitter_left");
    b.property<&Entity::hitter_right>("hitter_right");
    b.property<&Entity::hitter_offset>("hitter_offset");
    b.property<&Entity::hitter_offset_top>("hitter_offset_top");
    b.property<&Entity::hitter_offset_bottom>("hitter_offset_bottom");
    b.property<&Entity::hitter_offset_left>("hitter_offset_left");
    b.property<&Entity::hitter_offset_right>("hitter_offset_right");
    b.property<&Entity::tile, &Entity::setTile>("tile");
    // Writing this name changes nothing, as its setter is empty; reading it gives the character of
    // the display's atlas.
    b.property<&Entity::atlas_name, &Entity::setAtlasName>("atlas_name");
    b.property<&Entity::loop_listen, &Entity::setLoopListen>("loop_listen");
    b.property<&Entity::clip>("clip");
    b.property<&Entity::graphic>("graphic");
    b.property<&Entity::hitter>("hitter");
    b.property<&Entity::name, &Entity::setName>("name");
    b.property<&Entity::class_name>("class_name");
    b.method<&Entity::initPhysics>("initPhysics");
    b.method<&Entity::createBehaviour>("createBehaviour");
    b.method<&Entity::resetPhysics>("resetPhysics");
    b.method<&Entity::updateSubEntityPositions>("updateSubEntityPositions");
    b.method<&Entity::cycle>("cycle");
    b.method<&Entity::animate>("animate");
    b.method<&Entity::play>("play");
    b.method<&Entity::playAfterLoop>("playAfterLoop");
    b.method<&Entity::playRandom>("playRandom");
    b.method<&Entity::updateLoopListen>("updateLoopListen");
    b.method<&Entity::updateMouseEvents>("updateMouseEvents");
    b.method<&Entity::pool>("pool");
    b.method<&Entity::destroy>("destroy");
}

std::function<Ref<tool::MultiEvent>(Entity*, const Entity::BagRef&)> Entity::behaviour_maker;

const std::string& Entity::CLASS_NAME() { return staticQualifiedName(); }

Entity::Entity()
    : id_string(),
      id(helpers::Numbers::getDynamicId()),
      creation(platform::FrameLoop::instance().millisecondsSinceStart()) {
    // id_string is declared before id and so is initialised first; its text can only be made here,
    // once id has its value.
    id_string = std::to_string(id);
}

Ref<Entity> Entity::create() { return MultiEvent::create<Entity>(); }

Ref<Entity> Entity::take(const std::string& thisPoolName) {
    // The name must match the one given to pool(), or the entity filed there will not be found and
    // a new one is made.
    Ref<Entity> e = helpers::Pool::getCustom(thisPoolName.empty() ? CLASS_NAME() : thisPoolName).ref<Entity>();
    if (!e) return create();
    // A reused entity is a new one to the scene: it never keeps its old id.
    e->id = helpers::Numbers::getDynamicId();
    e->id_string = std::to_string(e->id);
    e->creation = platform::FrameLoop::instance().millisecondsSinceStart();
    return e;
}

// Every bag applied to an entity, the base's own included, sets simple members only.
void Entity::beforeBase() {
    props_use_simple_types_only = true;
    MultiEvent::beforeBase();
}

void Entity::setVariables() { create_event = false; }

// The textured display wins when there is one. Otherwise the cast gives null both for no display
// and for one that does not implement the interface, so callers must test the result.
Entity::Display* Entity::displayComponent() const {
    if (display_texture) return display_texture.get();
    return dynamic_cast<Display*>(display.get());
}

void Entity::init(const std::string& thisType, const std::string& thisChar, const Ref<platform::Notifier>& thisDisplay,
                  const BagRef& thisProps) {
    type = thisType;
    character = thisChar;
    display = thisDisplay;
    // Kept beside display as a typed reference. For another kind of display it is null, and the
    // features that need an atlas, a sequence or a hit rectangle are then skipped.
    display_texture = platform::cast<DisplayTexture>(thisDisplay);
    if (!hitter_centre_) hitter_centre_ = helpers::Pool::point();
    props_use_simple_types_only = true;
    // The nested bag is fetched by hand because applying thisProps sets simple members only and
    // would pass over it.
    if (thisProps && thisProps->has("physics_props")) {
        const Value given = thisProps->get("physics_props");
        // Anything but a bag (a text, say) gives the physics an empty bag.
        if (Bag* b = given.asBag())
            physics_props = Ref<Bag>(b);
        else if (!given.isNullish())
            physics_props = helpers::Pool::object();
    }
    // Physics must exist before the bag is applied, or an x or y in it would reach a setter with
    // nowhere to store the value.
    initPhysics();
    helpers::Objects::addPropsInline(this, thisProps.get(), false, true, false);
    // This follows the bag because it reads flags the bag may have set, such as loop_listen and
    // add_mouse_events.
    initDisplay();
    if (alive && create_behaviour) createBehaviour();
    // Replaces any animating value from the bag. A sequence of one frame has nothing to advance,
    // so it gives false, as does having no textured display.
    animating = display_texture && display_texture->sequence_length() > 1;
}

void Entity::initPhysics() {
    physics = physics::PhysicsBase::take();
    // The two NaN values stand for coordinates that are not given.
    physics->init(this, NaN, NaN, true, physics_props);
}

void Entity::createBehaviour() {
    if (!behaviour_maker) return;
    // The flag is true when there is no choice of clip: no textured display, no atlas, no cycles,
    // or at most one cycle. Two cycles make it false.
    BagRef props = Bag::of(
        {{"single_cycle_character", !display_texture || !display_texture->atlas || !display_texture->atlas->cycles ||
                                        display_texture->atlas->cycles->length() <= 1}});
    helpers::Objects::addPropsToObject(props.get(), behaviour_props.get());
    behaviour = behaviour_maker(this, props);
    if (behaviour) behaviour->listen(platform::Function::bind(this, &Entity::behaviourEvent));
}

void Entity::behaviourEvent(Notice*) {
    if (!behaviour) return;
    // Other events from the behaviour are ignored. The clip name is read from the behaviour by
    // member name, as its concrete type is not known here.
    if (behaviour->event() == "cycle_change") play(platform::toText(platform::getMember(*behaviour, "current_cycle")));
}

// Stops all movement but leaves the position alone. The angle is cleared only on request, and
// setRotation then carries the zero to the display too.
void Entity::resetPhysics(bool thisZeroRotation) {
    setDx(0);
    setDy(0);
    setDz(0);
    setDr(0);
    if (thisZeroRotation) {
        setR(0);
        setRotation(0);
    }
}

// --- Sub-entities ---

void Entity::placeSubEntity(Entity& child) {
    // The offset is scaled before it is turned, so the child keeps its place on a resized parent.
    // With offset (10, 5), scale 2 and no rotation, a parent at (100, 50) puts the child at (120,
    // 60).
    Ref<platform::Point> turned =
        helpers::Trig::rotatePoint(rotation(), 0, 0, child.offset->x * scaleX(), child.offset->y * scaleY());
    child.setX(x() + turned->x);
    child.setY(y() + turned->y);
    // The point is handed back to the pool here, so it must not be read or kept after this line.
    helpers::Pool::setPoint(turned);
}

void Entity::addSubEntity(const Ref<Entity>& thisChild, const std::string& thisName) {
    if (!thisChild) return;
    if (!sub_entities) sub_entities = tool::NamedArrayFast::create(&Entity::staticClass());
    sub_entities->add(thisName.empty() ? thisChild->name() : thisName, Value(thisChild));
    if (!thisChild->offset) thisChild->offset = helpers::Pool::point();
    // The child's position at this moment is taken as its offset from the parent. It must be read
    // before placeSubEntity, which overwrites x and y with scene coordinates. The child therefore
    // needs its physics already, or the offset is (0, 0).
    thisChild->offset->x = thisChild->x();
    thisChild->offset->y = thisChild->y();
    thisChild->resetPhysics(false);
    // Only the child's stored coordinates change here; its display is placed by a later
    // updateSubEntityPositions or place call.
    placeSubEntity(*thisChild);
    thisChild->alpha = alpha;
    thisChild->setRotation(rotation());
}

void Entity::removeSubEntity(const std::string& thisName) {
    if (sub_entities) sub_entities->remove(thisName);
}

// Makes each child copy the parent's alpha, rotation and depth and recomputes its position from
// its offset. Entity::place does not visit a child's own sub-entities, so this reaches one level
// down.
void Entity::updateSubEntityPositions() {
    if (!sub_entities) return;
    for (int32_t i = 0; i < sub_entities->length(); ++i) {
        Entity* child = sub_entities->getItemFast(i).as<Entity>();
        if (!child) continue;
        child->alpha = alpha;
        child->setRotation(rotation());
        // A child whose offset was never set, or was cleared by pooling, sits at the parent's own
        // position.
        if (!child->offset) child->offset = helpers::Pool::point();
        placeSubEntity(*child);
        child->setZ(z());
        // Called without coordinates, place pushes the stored ones to the child's display, so it
        // has to come after x, y and z are set.
        child->place();
    }
}

// --- The frame step ---

void Entity::cycle(double thisSeconds, bool thisUpdatePosition, bool thisOffsetRotation, bool thisAnimate) {
    cycleInline(thisSeconds, thisUpdatePosition, thisOffsetRotation, thisAnimate);
}

// The order matters: the behaviour may change speed or clip, physics then moves the entity, the
// display is placed at the new position, and the animation advances last on the clip just chosen.
void Entity::cycleInline(double thisSeconds, bool thisUpdatePosition, bool thisOffsetRotation, bool thisAnimate) {
    // Behaviours are reached by name: their package builds on this one.
    if (alive && behaviour && platform::toBoolean(platform::getMember(*behaviour, "active"))) {
        const Value seconds(thisSeconds);
        // A true result from the behaviour's cycle means its current clip must be started.
        if (platform::toBoolean(platform::callMember(*behaviour, "cycle", platform::Args(&seconds, 1))))
            play(platform::toText(platform::getMember(*behaviour, "current_cycle")));
    }
    // A step of zero seconds skips physics, but the rest of the frame step still runs.
    if (use_physics && thisSeconds != 0 && physics) physics->cycle(thisSeconds, use_gravity);
    // Carries the angle physics has just computed over to the display.
    if (display_texture && physics) setRotation(physics->rotation());
    // An entity at rest is not placed again unless force_position_update is set. Its sub-entities
    // are skipped with it, since they are updated inside this branch.
    if (thisUpdatePosition && (force_position_update || (use_physics && physics && physics->moving()))) {
        // While the x axis accelerates, the behaviour's direction decides the mirroring; otherwise
        // the sign of dx does. With dx at 0 the last facing is kept, so an entity that stops does
        // not turn round.
        if (flip_x && display_texture) {
            if (behaviour && physics->x_axis->accelerate)
                display_texture->reverse = platform::toNumber(platform::getMember(*behaviour, "dir")) < 0;
            else if (dx() != 0)
                display_texture->reverse = dx() < 0;
        }
        updatePositionInline(x(), y(), z(), thisOffsetRotation);
        updateSubEntityPositions();
    }
    // state_change lets the display update even when the current clip has a single frame and
    // animating is false.
    if (animating || (behaviour && platform::toBoolean(platform::getMember(*behaviour, "state_change"))))
        if (Display* d = displayComponent()) d->animate(thisAnimate);
}

// --- Placing and moving ---

void Entity::move(double thisX, double thisY, double thisZ, bool thisUpdateDisplay, bool thisOffsetRotation) {
    moveInline(thisX, thisY, thisZ, thisUpdateDisplay, thisOffsetRotation);
}

// Adds to the position, where place sets it. A NaN axis is left alone, because adding NaN would
// spoil the stored coordinate.
void Entity::moveInline(double thisX, double thisY, double thisZ, bool thisUpdateDisplay, bool thisOffsetRotation) {
    if (!std::isnan(thisX)) setX(x() + thisX);
    if (!std::isnan(thisY)) setY(y() + thisY);
    if (!std::isnan(thisZ)) setZ(z() + thisZ);
    // A step of -3 mirrors the display and a step of 3 unmirrors it; 0 or NaN keeps the present
    // facing.
    if (flip_x && display_texture && !std::isnan(thisX) && thisX != 0) display_texture->reverse = thisX < 0;
    if (thisUpdateDisplay) updatePosition(NaN, NaN, NaN, thisOffsetRotation);
}

void Entity::place(double thisX, double thisY, double thisZ, bool thisUpdateDisplay, bool thisOffsetRotation) {
    if (!std::isnan(thisX)) setX(thisX);
    if (!std::isnan(thisY)) setY(thisY);
    if (!std::isnan(thisZ)) setZ(thisZ);
    // With no coordinates given this simply pushes the stored position to the display again, which
    // the scale setters rely on.
    if (thisUpdateDisplay && displayComponent()) updatePositionInline(x(), y(), z(), thisOffsetRotation);
}

// Coordinates given here go to the display only and are not stored in physics, so x() and y() keep
// their old values. Use place or move to change the position itself.
void Entity::updatePosition(double thisX, double thisY, double thisZ, bool thisOffsetRotation) {
    updatePositionInline(std::isnan(thisX) ? x() : thisX, std::isnan(thisY) ? y() : thisY,
                         std::isnan(thisZ) ? z() : thisZ, thisOffsetRotation);
}

void Entity::updatePositionInline(double thisX, double thisY, double thisZ, bool thisOffsetRotation) {
    if (Display* d = displayComponent()) d->place(thisX, thisY, thisZ, thisOffsetRotation);
}

// --- Animation ---

void Entity::animate(bool thisAnimate) {
    if (Display* d = displayComponent()) d->animate(thisAnimate);
}

void Entity::play(const std::string& thisName, bool thisAnimate) {
    Display* d = displayComponent();
    if (!d) return;
    d->play(thisName);
    // The length is read after the display has switched clips, so it describes the new one. A
    // display of another kind has no length to test and follows thisAnimate alone.
    animating = thisAnimate && (!display_texture || display_texture->sequence_length() > 1);
}

void Entity::playAfterLoop(const std::string& thisName, bool) {
    // The name waits here until the running clip completes a loop. Passing "none" withdraws a
    // waiting request, as that text is the marker for no request.
    cycle_after_loop = thisName;
    updateLoopListen();
}

void Entity::playRandom(bool thisAnimate) {
    if (!display_texture || !display_texture->atlas || !display_texture->atlas->cycles) return;
    // An atlas with no cycles leaves the current clip playing, and no random item is asked for.
    if (display_texture->atlas->cycles->length() == 0) return;
    if (auto* c = display_texture->atlas->cycles->getRandomItemInline().as<game::display::AnimationCycle>())
        play(c->name, thisAnimate);
}

void Entity::initDisplay() {
    if (loop_listen_) updateLoopListen();
    updateMouseEvents();
}

// Brings the display's loop listeners in line with the three settings that need them. Call it
// after changing any of these; without a textured display it does nothing.
void Entity::updateLoopListen() {
    if (!display_texture) return;
    DisplayTexture* d = display_texture.get();
    // One reason is enough for the display to report loops. With just a clip waiting in
    // cycle_after_loop, this is true and only the cycleAfterLoop handler is wired below.
    d->dispatch_loop = loop_listen_ || destroy_on_loop || cycle_after_loop != NONE;
    // Settings that are off have their handler removed, so a handler left from an earlier call
    // does not keep firing.
    const auto wire = [d](bool on, const Ref<platform::Function>& handler) {
        if (on)
            helpers::Listen::listen(d, DisplayTexture::LOOP_COMPLETE, handler);
        else
            helpers::Listen::removeListener(d, DisplayTexture::LOOP_COMPLETE, handler);
    };
    wire(loop_listen_, platform::Function::bind(this, &Entity::dispatchLoop));
    wire(destroy_on_loop, platform::Function::bind(this, &Entity::destroyOnLoop));
    wire(cycle_after_loop != NONE, platform::Function::bind(this, &Entity::cycleAfterLoop));
}

void Entity::dispatchLoop(Notice*) { send(LOOP_COMPLETE); }

void Entity::destroyOnLoop(Notice*) {
    // The listener comes off at the first loop, as the mark needs setting only once.
    if (display_texture)
        helpers::Listen::removeListener(display_texture.get(), DisplayTexture::LOOP_COMPLETE,
                                        platform::Function::bind(this, &Entity::destroyOnLoop));
    // Only a mark is set; nothing is torn down while the display is still delivering its notice.
    mark_for_destroy = true;
}

void Entity::cycleAfterLoop(Notice*) {
    // The name must be played before it is reset. Resetting it makes the request work once, and
    // the update that follows removes this handler.
    play(cycle_after_loop);
    cycle_after_loop = NONE;
    updateLoopListen();
}

void Entity::setLoopListen(bool v) {
    // The flag is stored even without a display; initDisplay applies it when setDisplay later
    // supplies one.
    loop_listen_ = v;
    updateLoopListen();
}

void Entity::updateMouseEvents() {
    // A false flag returns at once, so it does not undo mouse handling that was set up earlier.
    if (!add_mouse_events || !display_texture) return;
    display_texture->add_mouse_events = true;
    display_texture->updateHitter();
    display_texture->listen(platform::Function::bind(this, &Entity::doDisplayEvent));
}

void Entity::doDisplayEvent(Notice*) {
    // The display's event is sent on under the same name, so listeners can subscribe to the entity
    // and need not know its display.
    if (display_texture) send(display_texture->event());
}

// Destroys the old display and wires up the new one; null leaves the entity without any. The new
// display is not placed here, so a place or updatePosition call must follow for it to take the
// entity's position.
void Entity::setDisplay(const Ref<platform::Notifier>& thisDisplay) {
    if (display) helpers::Listen::destroy(Value(display));
    display = nullptr;
    display_texture = nullptr;
    if (!thisDisplay) return;
    display = thisDisplay;
    display_texture = platform::cast<DisplayTexture>(thisDisplay);
    initDisplay();
}

// --- Scale, edges and hit rectangle ---

void Entity::setRotation(double v) {
    setR(v);
    if (display_texture) display_texture->rotation = v;
}

void Entity::setScaleX(double v) {
    // The display takes both factors together, so the other axis is passed back with its present
    // value.
    if (Display* d = displayComponent()) d->setScale(v, scaleY());
    place();
}

void Entity::setScaleY(double v) {
    if (Display* d = displayComponent()) d->setScale(scaleX(), v);
    place();
}

void Entity::scale(double thisScaleX, double thisScaleY) {
    if (Display* d = displayComponent()) d->setScale(thisScaleX, thisScaleY);
    place();
}

Ref<Rectangle> Entity::hitter_rect() const { return display_texture ? display_texture->hitter_rect : nullptr; }

Ref<Rectangle> Entity::hitter_offset() const {
    return display_texture ? display_texture->hitter_offset_bounds : nullptr;
}

// The member pointer selects which edge to read. Offsets are relative to the entity's position,
// and a missing rectangle counts as 0, which makes the edge coincide with the position.
double Entity::offsetEdge(double (Rectangle::*edge)() const) const {
    const Rectangle* r = display_texture ? display_texture->hitter_offset_bounds.get() : nullptr;
    return r ? (r->*edge)() : 0;
}

namespace {
double edgeOf(const Rectangle* r, double (Rectangle::*edge)() const) { return r ? (r->*edge)() : 0; }
}  // namespace

// These four read the display's hit rectangle, while hitter_top and its companions compute an edge
// from the position and offset.
double Entity::top() const { return edgeOf(hitter_rect().get(), &Rectangle::top); }
double Entity::bottom() const { return edgeOf(hitter_rect().get(), &Rectangle::bottom); }
double Entity::left() const { return edgeOf(hitter_rect().get(), &Rectangle::left); }
double Entity::right() const { return edgeOf(hitter_rect().get(), &Rectangle::right); }
double Entity::width() const {
    // The raw pointer stays usable after the temporary Ref is gone because the display keeps its
    // own reference to the rectangle.
    const Rectangle* r = hitter_rect().get();
    return r ? r->width : 0;
}

double Entity::height() const {
    const Rectangle* r = hitter_rect().get();
    return r ? r->height : 0;
}

void Entity::setTop(double v) {
    // Solves edge = position + offset for the position. With a top offset of -20, setting the top
    // to 100 gives y = 120.
    setY(v - offsetEdge(&Rectangle::top));
    updatePosition();
}

void Entity::setBottom(double v) {
    // With a bottom offset of 30, setting the bottom to 100 gives y = 70.
    setY(v - offsetEdge(&Rectangle::bottom));
    updatePosition();
}

void Entity::setLeft(double v) {
    // Moves the whole entity and leaves its width as it is.
    setX(v - offsetEdge(&Rectangle::left));
    updatePosition();
}

void Entity::setRight(double v) {
    setX(v - offsetEdge(&Rectangle::right));
    updatePosition();
}

Ref<platform::Point> Entity::hitter_centre() const {
    const Rectangle* r = hitter_rect().get();
    // One point is reused for every call, so a caller that keeps it sees it change later. An x of
    // 10 and a width of 40 give a centre x of 30. Without a rectangle the last values remain, and
    // before init or after destroy the result is null.
    if (hitter_centre_ && r) {
        hitter_centre_->x = r->x + r->width / 2;
        hitter_centre_->y = r->y + r->height / 2;
    }
    return hitter_centre_;
}

std::string Entity::atlas_name() const {
    return display_texture && display_texture->atlas ? display_texture->atlas->character : std::string();
}

Ref<platform::DisplayObject> Entity::graphic() const {
    Display* d = displayComponent();
    return d ? d->display() : nullptr;
}

Ref<platform::DisplayObject> Entity::hitter() const {
    Display* d = displayComponent();
    return d ? d->hitter() : nullptr;
}

// --- Teardown and pooling ---

void Entity::destroy() {
    // Holds a reference for the length of the call, so releasing listeners and components cannot
    // free this object halfway through.
    Ref<Entity> keep(this);
    helpers::Pool::setPoint(hitter_centre_);
    hitter_centre_ = nullptr;
    if (display) {
        // Listeners go before the component is pooled; otherwise its next user could trigger
        // handlers bound to this entity.
        helpers::Listen::killAllListeners(Value(display));
        if (Display* d = displayComponent()) d->pool();
    }
    if (physics) {
        helpers::Listen::killAllListeners(Value(physics));
        physics->pool();
    }
    // The behaviour is destroyed rather than pooled, unlike the display and physics.
    if (behaviour) helpers::Listen::callDestroy(Value(behaviour));
    physics_props = nullptr;
    behaviour_props = nullptr;
    // The references are dropped only now because displayComponent above still needed them.
    display = nullptr;
    display_texture = nullptr;
    physics = nullptr;
    behaviour = nullptr;
    if (sub_entities) sub_entities->destroy();
    sub_entities = nullptr;
    // The base comes last because it clears public fields that the steps above still read.
    MultiEvent::destroy();
}

// The base teardown cleared every public field; a pooled entity gets the
// defaults of a new one back, not only the flags the scene relies on.
void Entity::restoreDefaults() {
    // These values repeat the initialisers in the class declaration. A field added there needs a
    // line here too, or a reused entity will start with a different value from a new one.
    type = "untyped";
    character.clear();
    cycle_after_loop = NONE;
    alpha = 1;
    flip_x = true;
    fixed = false;
    use_physics = false;
    use_gravity = false;
    animating = true;
    alive = true;
    collide = true;
    show = true;
    mark_for_destroy = false;
    add_mouse_events = false;
    follow_group = true;
    force_position_update = false;
    destroy_on_loop = false;
    loop = true;
    create_behaviour = false;
    create_physics_events = false;
    monitor_proximity = false;
    loop_listen_ = false;
    physics_props = nullptr;
    behaviour_props = nullptr;
    offset = nullptr;
    // These flags belong to the base class. Constructors and setup hooks do not run again on
    // reuse, so they are set here as well.
    props_use_simple_types_only = true;
    create_event = false;
    send_individual_events = true;
    fast_destroy = false;
    auto_destroy_public_members = true;
}

void Entity::pool(const std::string& thisPoolName) {
    destroy();
    // Defaults must be restored after destroy, which clears them, and before filing, so that
    // take() hands out an entity ready for init.
    restoreDefaults();
    // A derived class passes its own name, as AnimatedGroup does, so that its objects are not
    // handed out as plain entities.
    helpers::Pool::poolCustom(Value(this), thisPoolName.empty() ? CLASS_NAME() : thisPoolName);
}

}  // namespace game::entity
