/*
 * Builds a group of named entities and moves them together from recorded positions. addEntity puts
 * a child in entities and, by default, a record in frame 0 of the timeline; a record finds its
 * child by matching its id to the child's name. When update is let through, it hands frame 0 to
 * applyRecord, which sets every child's alpha to 0, places the ones the frame names and then adds
 * corrections from entity_offsets. init follows create or take. destroy drops the collections, and
 * makeCollections builds them again on the next init or addEntity.
 */
#include "game/entity/EntityGroup.h"
#include "game/entity/components/DisplayNative.h"
#include "helpers/Create.h"

#include "helpers/Misc.h"
#include "helpers/Numbers.h"
#include "helpers/Pool.h"
#include "helpers/Trig.h"
#include "helpers/X.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"

#include <algorithm>
#include <chrono>

namespace game::entity {

using platform::Bag;
using platform::Ref;
using platform::Value;
using platform::XML;

PLATFORM_DEFINE_CLASS(EntityGroup, "com.trevalon.game.entity")

void EntityGroup::bindMembers(platform::ClassBuilder<EntityGroup>& b) {
    b.field<&EntityGroup::parent_name>("parent_name");
    b.field<&EntityGroup::follow_parent>("follow_parent");
    b.field<&EntityGroup::control_entities>("control_entities");
    b.field<&EntityGroup::reorder_depths>("reorder_depths");
    b.field<&EntityGroup::entities>("entities");
    b.field<&EntityGroup::entity_offsets>("entity_offsets");
    b.property<&EntityGroup::xml>("xml");
    b.method<&EntityGroup::destroyTimeline>("destroyTimeline");
}

const std::string& EntityGroup::CLASS_NAME() { return staticQualifiedName(); }

EntityGroup::EntityGroup() { makeCollections(); }

Ref<EntityGroup> EntityGroup::create() { return MultiEvent::create<EntityGroup>(); }

Ref<EntityGroup> EntityGroup::take() {
    Ref<EntityGroup> g = helpers::Pool::getCustom(CLASS_NAME()).ref<EntityGroup>();
    if (!g) return create();
    // A pooled group still carries the id and creation time of its last use, so both are renewed.
    // This has to happen before init, which falls back on id_string when it is given no name.
    g->id = helpers::Numbers::getDynamicId();
    g->id_string = std::to_string(g->id);
    g->creation = platform::FrameLoop::instance().millisecondsSinceStart();
    return g;
}

// Teardown drops the collections; a group taken out of the pool makes them again.
void EntityGroup::makeCollections() {
    if (!entities) entities = tool::NamedArrayFast::create(&Entity::staticClass());
    if (!entity_offsets) entity_offsets = tool::NamedArrayFast::create(&TimelineRecord::staticClass());
    // Frame 0 has to exist before a child is added, because addEntity writes to timeline.front()
    // without testing for an empty timeline.
    if (timeline.empty()) timeline.push_back(TimelineFrame::create());
}

void EntityGroup::init(const std::string& thisName, const std::string& thisChar,
                       const Ref<platform::Notifier>& thisDisplay, const BagRef& thisProps) {
    makeCollections();
    BagRef bag = thisProps ? thisProps : helpers::Pool::object();
    std::string groupName = thisName;
    // The name is settled in order: the argument, then the bag's "name", then id_string.
    if (groupName.empty() && !bag->get("name").isNullish()) groupName = platform::toText(bag->get("name"));
    if (groupName.empty()) groupName = id_string;
    bag->set("name", Value(groupName));
    name_ = groupName;
    // Each listed child is recorded where it stands at this moment. List values that are not
    // entities are skipped.
    if (platform::Array* list = bag->get("entities_list").asList())
        for (const Value& v : list->items)
            if (Ref<Entity> child = v.ref<Entity>()) addEntity(child);
    // A group given no display still has one: a native display over an all but invisible square.
    Ref<platform::Notifier> display = thisDisplay;
    if (!display)
        display = platform::make<components::DisplayNative>(helpers::Create::square(0xFF0000, 10, 10, 0.01), nullptr);
    Entity::init("group", thisChar, display, bag);
}

void EntityGroup::addParent(const Ref<Entity>& thisChild, const Ref<TimelineRecord>& thisRecord) {
    addEntity(thisChild, thisRecord, true);
}

// A given record is stored under its own id, so it places this child only if that id equals the
// child's name. A child with no record in the applied frame is left at alpha 0 by applyRecord.
void EntityGroup::addEntity(const Ref<Entity>& thisChild, const Ref<TimelineRecord>& thisRecord, bool thisAsParent,
                            bool thisRecordTimeline) {
    if (!thisChild) return;
    makeCollections();
    const std::string childName = thisChild->name();
    if (thisAsParent) parent_name = childName;
    entities->add(childName, Value(thisChild));
    // A record made from the child takes its present x and y as offsets from the parent: a child
    // at x 40 is later placed at 140 if the parent stands at 100 with scale 1, no rotation and no
    // mirroring.
    if (thisRecordTimeline)
        timeline.front()->addRecord(thisRecord ? thisRecord : TimelineRecord::fromEntity(*thisChild));
}

// Shifts the records before the parent's scale is applied, so a shift of 5 moves a child by 10
// under a parent scale of 2.
void EntityGroup::translateOffsets(double thisDx, double thisDy) {
    for (const Ref<TimelineFrame>& f : timeline) translateEntities(*f, thisDx, thisDy);
}

void EntityGroup::translateEntities(TimelineFrame& thisFrame, double thisDx, double thisDy) {
    for (int32_t i = 0; i < thisFrame.length(); ++i) {
        TimelineRecord* r = thisFrame.getAt(i);
        r->x += thisDx;
        r->y += thisDy;
    }
}

void EntityGroup::update(bool thisForce) {
    if (!control_entities || timeline.empty()) return;
    if (animating || thisForce) applyRecord(timeline.front().get(), parent());
}

void EntityGroup::applyRecord(const TimelineFrame* thisFrame, Entity* thisParent, bool) {
    if (!thisFrame || !entities) return;
    Entity& p = thisParent ? *thisParent : *this;
    const bool mirror = display_texture && display_texture->reverse;
    dead_.clear();
    for (int32_t c = 0; c < entities->length(); ++c) {
        Entity* child = entities->getItemFastAs<Entity>(c);
        if (!child) continue;
        // The old alive flag must be read before it is cleared below. dead_ then holds the
        // children that were not alive before this call, and only those restart their "default"
        // animation when a record brings them back; the others keep playing without a jump.
        if (!child->alive) dead_.push_back(child);
        child->alpha = 0;
        child->alive = false;
    }
    const double px = p.x(), py = p.y(), pr = p.rotation(), psx = p.scaleX(), psy = p.scaleY();
    for (int32_t i = 0; i < thisFrame->length(); ++i) {
        const TimelineRecord* rec = thisFrame->getAt(i);
        if (!rec) continue;
        Entity* child = childForRecord(static_cast<size_t>(i), rec->id);
        if (!child || child == &p || !child->follow_group) continue;
        child->alive = true;
        if (std::find(dead_.begin(), dead_.end(), child) != dead_.end()) child->play("default");
        // With the parent at x 100 and scale 2, a record x of 10 gives lx 20 and places the child
        // at 120. When mirrored, lx becomes -20 and the child lands at 80.
        double lx = rec->x * psx;
        const double ly = rec->y * psy;
        double r = rec->rotation;
        if (child->display_texture) child->display_texture->reverse = mirror;
        if (mirror) {
            child->flip_x = false;
            r = 360 - r;
            lx = -lx;
        }
        double cx = px + lx, cy = py + ly;
        // The scaled offset is turned about the parent's position, so the scale has to be applied
        // first. At 0 or 360 degrees the turn would change nothing and is skipped. The point goes
        // back to the pool once both coordinates are copied out.
        if (pr != 0 && pr != 360) {
            Ref<platform::Point> turned = helpers::Trig::rotatePoint(pr, px, py, cx, cy);
            cx = turned->x;
            cy = turned->y;
            helpers::Pool::setPoint(turned);
        }
        // A negative parent scale also reverses the angle. Together with mirroring the two cancel:
        // a rotation of 30 becomes 330 above and 30 again here, just as lx is negated twice.
        if (psx < 0) r = 360 - r;
        child->setX(cx);
        child->setY(cy);
        child->setRotation(pr + r);
        child->alpha = rec->alpha * p.alpha;
        child->scale(rec->scale_x * psx, rec->scale_y * psy);
        if (entity_offsets && entity_offsets->length() > 0) {
            // The correction comes after scaling and turning, so an offset x of 5 shifts the child
            // by 5 whatever the parent's scale or rotation. Position and rotation add, alpha and
            // scale multiply, which means a record at its defaults changes nothing.
            if (const TimelineRecord* o = entity_offsets->get(rec->id).as<TimelineRecord>()) {
                child->setX(child->x() + o->x);
                child->setY(child->y() + o->y);
                child->setRotation(child->rotation() + o->rotation);
                child->alpha *= o->alpha;
                child->scale(child->scaleX() * o->scale_x, child->scaleY() * o->scale_y);
            }
        }
    }
    dead_.clear();
}

Entity* EntityGroup::childForRecord(size_t thisRecord, const std::string& thisId) {
    // Until a record's child has been searched for, the child at the record's own position is tried.
    while (child_hints_.size() <= thisRecord) child_hints_.push_back(static_cast<int32_t>(child_hints_.size()));
    const int32_t hint = child_hints_[thisRecord];
    if (const tool::NamedArrayItem* item = entities->getAt(hint); item && item->name == thisId)
        return entities->getItemFastAs<Entity>(hint);
    // If entities holds b, a and the frame lists a, b, record 0 first tries position 0, finds b,
    // searches and stores 1. The next frame with the same order hits at once. An unknown id
    // returns null and leaves the hint as it was.
    const int32_t found = entities->getIndex(thisId);
    if (found < 0) return nullptr;
    child_hints_[thisRecord] = found;
    return entities->getItemFastAs<Entity>(found);
}

std::vector<Ref<Entity>> EntityGroup::group_members() const {
    std::vector<Ref<Entity>> out;
    if (entities)
        for (const auto& item : entities->_items)
            if (Ref<Entity> e = item->item.ref<Entity>()) out.push_back(e);
    return out;
}

// The timeline keeps its records. They simply find no child until entities of those names are
// added again.
void EntityGroup::clearGroupMembers() {
    if (entities) entities->clear();
}

std::vector<std::string> EntityGroup::currentRecordIds() const {
    std::vector<std::string> out;
    // applied_frame is virtual, so a subclass that applies another frame gets matching ids here
    // without overriding this method.
    if (const TimelineFrame* f = applied_frame())
        for (int32_t i = 0; i < f->length(); ++i) out.push_back(f->getAt(i)->id);
    return out;
}

Entity* EntityGroup::parent() const {
    if (parent_name.empty() || !entities) return nullptr;
    return entities->get(parent_name).as<Entity>();
}

// Looks in frame 0 of the timeline, not in entity_offsets.
TimelineRecord* EntityGroup::getEntityOffset(const std::string& thisName) const {
    TimelineFrame* f = offsets();
    return f ? f->getRecord(thisName) : nullptr;
}

Ref<platform::Rectangle> EntityGroup::getFinalRect(const std::string& thisName, bool) const {
    Ref<platform::Rectangle> out = helpers::Pool::rectangle();
    const TimelineRecord* rec = getEntityOffset(thisName);
    const Entity* child = get(thisName);
    if (!rec || !child) return out;
    // With a record x of 50, a left hitter offset of 8 and a child offset of 3, the result is 45.
    // Width and height are the child's present ones, not taken from the record.
    out->x = rec->x - child->hitter_offset_left();
    out->y = rec->y - child->hitter_offset_top();
    out->width = child->width();
    out->height = child->height();
    if (child->offset) {
        out->x += child->offset->x;
        out->y += child->offset->y;
    }
    return out;
}

Entity* EntityGroup::get(const std::string& thisName) const {
    return entities ? entities->get(thisName).as<Entity>() : nullptr;
}

void EntityGroup::place(double thisX, double thisY, double thisZ, bool thisUpdateDisplay, bool thisOffsetRotation) {
    Entity::place(thisX, thisY, thisZ, thisUpdateDisplay, thisOffsetRotation);
    // The group has to be moved first, because update places the children relative to its new
    // position. The loop below runs for every child even when update applied nothing.
    update(false);
    if (!entities) return;
    for (const auto& item : entities->_items)
        if (Entity* child = item->item.as<Entity>()) child->place();
}

Ref<XML> EntityGroup::xml() const {
    Ref<Bag> members = helpers::Misc::propertyValueObject(Value(this));
    // These three are taken out of the generic listing because they are written by hand below;
    // leaving them in could list them twice.
    for (const char* replaced : {"entities", "entity_offsets", "timeline"}) members->remove(replaced);
    Ref<XML> out = helpers::X::objectToXML(members.get(), "EntityGroup");
    Ref<XML> list = XML::element("entities");
    if (entities)
        for (const auto& item : entities->_items) {
            // An item that holds no entity still yields an empty element, so the element count
            // matches the item count.
            Ref<XML> e = XML::element("Entity");
            if (const Entity* child = item->item.as<Entity>()) {
                e->append(XML::text(child->name()));
                e->setAttribute("atlas", child->atlas_name());
            }
            list->append(e);
        }
    out->append(list);
    Ref<XML> offsetsXml = entity_offsets ? entity_offsets->xml() : XML::element("entity_offsets");
    offsetsXml->setName("entity_offsets");
    out->append(offsetsXml);
    Ref<XML> frames = XML::element("timeline");
    for (size_t i = 0; i < timeline.size(); ++i) {
        const auto started = std::chrono::steady_clock::now();
        frames->append(timeline[i]->xml());
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        // The duration is cut to whole milliseconds, so 50.9 counts as 50 and is not logged, while
        // 51 is.
        if (ms > 50) platform::logLine("long time! - " + std::to_string(ms) + ", frame: " + std::to_string(i));
    }
    out->append(frames);
    return out;
}

void EntityGroup::destroyTimeline() {
    // The index is unsigned, so it is tested before it is lowered: three frames give 2, 1, 0, and
    // an empty timeline gives no pass.
    for (size_t i = timeline.size(); i-- > 0;)
        if (timeline[i]) timeline[i]->destroy();
    timeline.clear();
}

void EntityGroup::destroy() {
    // Holds a reference for the length of this call, so that the object outlives its last steps if
    // the teardown releases the other references.
    Ref<EntityGroup> keep(this);
    destroyTimeline();
    // The children belong to the scene, which removes them; the group only lets go.
    if (entities) entities->clear();
    entities = nullptr;
    if (entity_offsets) entity_offsets->destroy(true, true);
    entity_offsets = nullptr;
    dead_.clear();
    child_hints_.clear();
    Entity::destroy();
}

void EntityGroup::pool(const std::string& thisPoolName) {
    parent_name.clear();
    reorder_depths = false;
    // An empty pool name selects the key that take reads. A group filed under another name is not
    // found by take.
    Entity::pool(thisPoolName.empty() ? CLASS_NAME() : thisPoolName);
    follow_parent = true;
    control_entities = true;
}

}  // namespace game::entity
