/*
 * Turns a clip into a group of entities with a recorded timeline, and later builds further groups
 * from the structure stored for it. The capture path records the children of each frame, captures
 * the distinct ones as entities and stores the group's XML under its atlas name, both as XML and
 * as a converted bag. The rebuild paths look up one of the two, read members and timeline from it
 * and meet in assembleGroupFromComponents. That step finds the members by name, so they must be in
 * the scene before it. Both readers put the group's name in front of the stored ids, which keeps
 * the members of groups built from one structure apart.
 */
#include "game/scene/GroupBuilder.h"

#include "game/display/GPU.h"
#include "game/entity/AnimatedGroup.h"
#include "game/entity/TimelineRecord.h"
#include "game/scene/ElementText.h"
#include "game/scene/EntityManager.h"
#include "helpers/Listen.h"
#include "helpers/Misc.h"
#include "helpers/Numbers.h"
#include "helpers/Objects.h"
#include "helpers/Pool.h"
#include "helpers/X.h"
#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/Shape.h"

#include <algorithm>

namespace game::scene {

using entity::TimelineFrame;
using entity::TimelineRecord;
using platform::Bag;
using platform::Ref;
using platform::Value;
using platform::XML;

namespace {

// Anything that converts to NaN counts as 0, so one unreadable field cannot spread NaN through
// positions and scales.
double number(const Value& v) {
    const double n = platform::toNumber(v);
    return std::isnan(n) ? 0 : n;
}

// A record whose numbers are read from text, as a structure stores them.
void readNumbers(TimelineRecord& r, const std::function<Value(const char*)>& field) {
    // The callback hides the source: element text for XML, bag values for an object. Scale and
    // alpha have no default of 1 here; an unreadable one becomes 0, so a structure has to carry
    // them.
    r.x = number(field("x"));
    r.y = number(field("y"));
    r.z = number(field("z"));
    r.scale_x = number(field("scale_x"));
    r.scale_y = number(field("scale_y"));
    r.alpha = number(field("alpha"));
    r.rotation = number(field("rotation"));
    r.depth = platform::toInt32(number(field("depth")));
}

}  // namespace

// A null scene is accepted: the two stores still work, while capturing or building a group returns
// null.
GroupBuilder::GroupBuilder(EntityManager* thisScene)
    : scene_(thisScene),
      structures_(tool::NamedArrayFast::create()),
      structure_objects_(tool::NamedArrayFast::create()) {}

void GroupBuilder::addGroupStructure(const std::string& thisName, const Ref<XML>& thisStructure) {
    structures_->add(thisName, Value(thisStructure));
}

// Children with another element name are passed over. This fills the XML store alone; building
// from an object also needs addGroupStructureAsObject for the same name.
void GroupBuilder::addGroupStructures(const XML& thisGroupFile) {
    for (const Ref<XML>& child : thisGroupFile.children())
        if (child && child->localName() == "EntityGroup") addGroupStructure(child->attribute("name"), child);
}

// The bag is converted at the time of the call, so the XML has to be complete by then. Null adds
// nothing.
void GroupBuilder::addGroupStructureAsObject(const std::string& thisName, const Ref<XML>& thisStructure) {
    if (!thisStructure) return;
    structure_objects_->add(thisName, Value(helpers::X::xmlToObject(thisStructure.get())));
}

// Hands out the stored reference, not a copy: a caller that writes into it changes what later
// builds from this name will read.
Ref<XML> GroupBuilder::getGroupStructureFromAtlas(const std::string& thisName) const {
    return structures_->get(thisName).ref<XML>();
}

Ref<Bag> GroupBuilder::getGroupStructureObjectFromAtlas(const std::string& thisName) const {
    return structure_objects_->get(thisName).ref<Bag>();
}

void GroupBuilder::clear() {
    structures_->clear();
    structure_objects_->clear();
}

// Steps the clip through its frames, making one TimelineFrame for each, so timeline[f] belongs to
// clip frame f + 1. The clip is left standing on its last frame and callers that need another must
// move it themselves. Null props turn all three options off.
GroupBuilder::Timeline GroupBuilder::recordTimelineAll(platform::Clip& thisClip, const Bag* thisProps,
                                                       double thisSceneScaleX, double thisSceneScaleY,
                                                       const Namer& thisNamer) {
    auto flag = [&](const char* key) { return thisProps && helpers::Misc::isTrue(thisProps->get(key)); };
    const bool scalePositions = flag("scale_positions");
    const bool preScaleChildren = flag("pre_scale_children");
    const bool reorder = flag("reorder_depths");
    // Child coordinates are in the clip's own space. With scale_positions they are recorded as
    // they appear once the clip's scale is applied: x 30 in a clip scaled by 2, with a scene scale
    // of 0.5, is recorded as 30 * 2 * 0.5 = 30.
    const double sx = scalePositions ? thisClip.scaleX() : 1;
    const double sy = scalePositions ? thisClip.scaleY() : 1;
    Timeline timeline;
    for (int f = 1; f <= thisClip.totalFrames(); ++f) {
        thisClip.gotoAndStop(Value(f));
        Ref<TimelineFrame> frame = TimelineFrame::create();
        const int count = thisClip.numChildren();
        for (int j = 0; j < count; ++j) {
            platform::DisplayObject* child = thisClip.getChildAt(j);
            if (!child) continue;
            // A bare shape is logged for notice but still recorded like any other child.
            if (dynamic_cast<platform::Shape*>(child))
                platform::logLine("recordTimelineAll - plain shape: " + child->name());
            // Spreads the children over 0 up to just below 1 in child order: four children get 0,
            // 0.25, 0.5 and 0.75. Without depth they all share 0.5. The count cannot be 0 inside
            // this loop.
            const double z = display::GPU::use_depth ? static_cast<double>(j) / count : 0.5;
            const std::string id = thisNamer ? thisNamer(*child) : child->name();
            // The last value, j, is the child's index on this frame; initAnimatedGroupFromInstance
            // later passes it to getChildAt, so it is valid only while the clip stands on the same
            // frame. With pre_scale_children the recorded scale is 1, as the scale is then
            // expected in the captured texture.
            frame->addRecord(
                TimelineRecord::make(id, child->x() * sx * thisSceneScaleX, child->y() * sy * thisSceneScaleY, z,
                                     preScaleChildren ? 1 : child->scaleX(), preScaleChildren ? 1 : child->scaleY(),
                                     child->alpha(), child->rotation(), j));
        }
        // The sort is stable, so records of equal depth keep the order in which they were added.
        if (reorder)
            std::stable_sort(
                frame->entities->_items.begin(), frame->entities->_items.end(), [](const auto& a, const auto& b) {
                    return a->item.template as<TimelineRecord>()->depth < b->item.template as<TimelineRecord>()->depth;
                });
        // The sort moves the items directly, so the keys have to be refreshed before a record is
        // looked up by id again.
        if (reorder) frame->entities->updateKeys();
        timeline.push_back(frame);
    }
    return timeline;
}

// Builds the key under which repeated elements sit in a converted structure: the first has the
// bare name and later ones a number, so index 0 gives "TimelineFrame" and index 2 gives
// "TimelineFrame_2".
std::string GroupBuilder::numberedKey(const std::string& thisBase, int32_t thisIndex) {
    return thisIndex == 0 ? thisBase : thisBase + "_" + std::to_string(thisIndex);
}

// Only the member's name gets the group's prefix; the atlas stays as stored. "arm" in a group
// called "hero" becomes "hero_arm", so several groups can draw on one atlas while their entities
// have different names. Without an entities node the list is empty.
std::vector<GroupBuilder::Member> GroupBuilder::membersFromXML(const XML& thisStructure,
                                                               const std::string& thisGroupName) {
    std::vector<Member> members;
    Ref<XML> list = thisStructure.child("entities");
    if (!list) return members;
    for (const auto& e : list->elements("Entity"))
        members.push_back({thisGroupName + "_" + elementText(e.get()), e->attribute("atlas")});
    return members;
}

GroupBuilder::Timeline GroupBuilder::timelineFromXML(const XML& thisStructure, const std::string& thisGroupName) {
    Timeline timeline;
    Ref<XML> frames = thisStructure.child("timeline");
    if (!frames) return timeline;
    for (const auto& f : frames->elements("TimelineFrame")) {
        Ref<TimelineFrame> frame = TimelineFrame::create();
        // A frame without an entities node is still added below, empty, so later frames keep their
        // index.
        if (Ref<XML> list = f->child("entities"))
            for (const auto& r : list->elements("TimelineRecord")) {
                // The prefix must be the same as in membersFromXML, or the record would not match
                // its entity's name.
                Ref<TimelineRecord> rec =
                    TimelineRecord::normal(thisGroupName + "_" + elementText(r->child("id").get()));
                readNumbers(*rec, [&](const char* key) { return Value(elementText(r->child(key).get())); });
                frame->addRecord(rec);
            }
        timeline.push_back(frame);
    }
    return timeline;
}

std::vector<GroupBuilder::Member> GroupBuilder::membersFromObject(const Bag& thisStructure,
                                                                  const std::string& thisGroupName) {
    std::vector<Member> members;
    const Bag* list = thisStructure.get("entities").asBag();
    if (!list) return members;
    // Keys are ignored here, and entries that are not bags are skipped. The element's own text is
    // found under "text", next to its atlas attribute.
    for (const auto& [key, value] : list->entries) {
        const Bag* e = value.asBag();
        if (!e) continue;
        members.push_back({thisGroupName + "_" + platform::toText(e->get("text")), platform::toText(e->get("atlas"))});
    }
    return members;
}

// Fetches frames and records by numbered key instead of walking the entries, so the order comes
// from the numbers and not from the bag. The members must be read first, as record ids are checked
// against them.
GroupBuilder::Timeline GroupBuilder::timelineFromObject(const Bag& thisStructure, const std::string& thisGroupName,
                                                        const std::vector<Member>& thisMembers) {
    Timeline timeline;
    const Bag* frames = thisStructure.get("timeline").asBag();
    if (!frames) return timeline;
    // Every entry is taken to be a frame: three entries mean the keys "TimelineFrame",
    // "TimelineFrame_1" and "TimelineFrame_2". A key that is not there still yields an empty
    // frame, which keeps the frame count equal to the entry count.
    const int32_t frameCount = static_cast<int32_t>(frames->size());
    for (int32_t f = 0; f < frameCount; ++f) {
        const Bag* frameObject = frames->get(numberedKey("TimelineFrame", f)).asBag();
        Ref<TimelineFrame> frame = TimelineFrame::create();
        const Bag* records = frameObject ? frameObject->get("entities").asBag() : nullptr;
        const int32_t recordCount = records ? static_cast<int32_t>(records->size()) : 0;
        for (int32_t r = 0; r < recordCount; ++r) {
            const Bag* object = records->get(numberedKey("TimelineRecord", r)).asBag();
            // A missing record is left out, unlike a missing frame, because records are found by
            // id and not by their place in time.
            if (!object) continue;
            const std::string mapped = thisGroupName + "_" + platform::toText(object->get("id"));
            // A record whose id has no member keeps its numbers and its place in the frame, but
            // does not get the mapped name.
            const bool known =
                std::any_of(thisMembers.begin(), thisMembers.end(), [&](const Member& m) { return m.name == mapped; });
            Ref<TimelineRecord> rec = TimelineRecord::normal(known ? mapped : std::string());
            readNumbers(*rec, [&](const char* key) { return object->get(key); });
            frame->addRecord(rec);
        }
        timeline.push_back(frame);
    }
    return timeline;
}

namespace {

using Collected = std::vector<std::pair<std::string, Ref<platform::DisplayObject>>>;

// A linear search by id; initAnimatedGroupFromInstance uses it to let the first appearance of a
// child win.
bool collected(const Collected& list, const std::string& id) {
    return std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.first == id; });
}

// The text after the last underscore, or the whole name if there is none: "hero_arm_mask" and
// "mask" both give "mask".
std::string lastPart(const std::string& name) {
    const size_t at = name.rfind('_');
    return at == std::string::npos ? name : name.substr(at + 1);
}

// The caller's keys that hold a value, over the bag's own.
void copyGiven(Bag& into, const Bag* from) {
    // A null or undefined value in the caller's bag is skipped, so it cannot wipe out a default
    // already set.
    if (!from) return;
    for (const auto& [key, value] : from->entries)
        if (!value.isNullish()) into.set(key, value);
}

}  // namespace

// Works in a fixed order: scale the clip, record its timeline, choose the children, capture them
// one by one, then store the structure. Captured children are taken out of the clip and others are
// hidden or rescaled on the way, so a second capture needs a fresh clip. Returns null without a
// clip or a scene.
GroupBuilder::EntityRef GroupBuilder::initAnimatedGroupFromInstance(
    platform::Clip* thisClip, const std::string& thisName, const BagRef& thisProps, const std::string& thisInstanceName,
    const BagRef& thisChildProps, bool thisAnimated, const std::vector<std::string>& thisExclusions,
    const std::vector<std::string>& thisInclusions, bool thisBakeBackground) {
    if (!thisClip || !scene_) return nullptr;
    EntityManager& scene = *scene_;
    platform::logLine("NEW GROUP: " + thisName + " " + std::string(28, '-'));
    BagRef props = thisProps ? thisProps : helpers::Pool::object();
    // A missing or zero scale leaves the clip's own in place. This has to come before the
    // recording, which multiplies child positions by the clip's scale.
    const double givenScaleX = platform::toNumber(props->get("scaleX"));
    const double givenScaleY = platform::toNumber(props->get("scaleY"));
    if (!std::isnan(givenScaleX) && givenScaleX != 0) thisClip->setScaleX(givenScaleX);
    if (!std::isnan(givenScaleY) && givenScaleY != 0) thisClip->setScaleY(givenScaleY);

    const std::string atlasName = scene.getOfficialAtlasName(thisClip, thisName);
    // Registers the clip under its name first, so that the group's atlas name is known to the
    // texture manager when the display texture is requested.
    if (scene.textures()) scene.textures()->addVirtualClip(thisClip, thisName);
    auto display = scene.getNewDisplayTexture(atlasName, Bag::of({{"entity_name", thisName}}));
    const std::string instanceName = thisInstanceName.empty() ? atlasName : thisInstanceName;

    GroupRef group;
    if (thisAnimated)
        group = entity::AnimatedGroup::take();
    else
        group = entity::EntityGroup::take();
    // Defaults go in first and the caller's props over them. A `name` among the props counts
    // during init only, as setName puts instanceName back at the end.
    BagRef groupBag = Bag::of({{"use_physics", scene.use_physics_default}, {"name", instanceName}});
    copyGiven(*groupBag, props.get());
    group->init(atlasName, "", display, groupBag);

    // A `pre_scale` in the props decides even when it is false; the scene's setting is used only
    // if the key is absent.
    const bool preScale = props->has("pre_scale") ? helpers::Misc::isTrue(props->get("pre_scale")) : scene.pre_scale;
    // By default a still group has its children's scale in their textures, while an animated one
    // keeps it in the timeline, where it can differ from frame to frame.
    const bool preScaleChildren =
        props->has("pre_scale_children") ? helpers::Misc::isTrue(props->get("pre_scale_children")) : !thisAnimated;
    // The clip's scale goes into the captured children, so the group itself returns to 1;
    // otherwise the scale would count twice.
    if (preScale) {
        group->setScale_x(1);
        group->setScale_y(1);
        if (group->display_texture) group->display_texture->updateHitter(true);
    }
    group->show = false;

    thisClip->gotoAndStop(Value(1));
    // Whatever timeline the group holds after init is released before the recorded one takes its
    // place.
    group->destroyTimeline();
    auto recordProps = Bag::of({{"scale_positions", true}, {"pre_scale_children", preScaleChildren}});
    // The namer gives records the scene's atlas names instead of plain instance names. The same
    // ids name the child entities further down, which is what ties a record to its entity.
    group->timeline =
        recordTimelineAll(*thisClip, recordProps.get(), scene.scale_x, scene.scale_y,
                          [&](platform::DisplayObject& c) { return scene.getOfficialAtlasName(&c, c.name()); });

    // The children to capture, each fetched by the depth recorded on the frame the clip stands on.
    Collected list;
    const auto& timeline = group->timeline;
    // With inclusions, each wanted id is taken from the first frame that has it, and the capture
    // follows the order of the inclusion list. Ids found on no frame are dropped silently.
    // Exclusions and mask handling belong to the other branch and do not apply here.
    if (!thisInclusions.empty()) {
        for (const std::string& wanted : thisInclusions)
            for (size_t f = 0; f < timeline.size(); ++f) {
                // The clip must stand on this frame before getChildAt, as the recorded depth is an
                // index into this frame's children.
                thisClip->gotoAndStop(Value(static_cast<int>(f) + 1));
                const entity::TimelineRecord* rec = timeline[f]->getRecord(wanted);
                if (!rec || collected(list, wanted)) continue;
                list.emplace_back(wanted, Ref<platform::DisplayObject>(thisClip->getChildAt(rec->depth)));
                break;
            }
    } else {
        // Collects each id at its first appearance, so a child that is on stage for ten frames is
        // captured once, in the state of the first of them.
        for (size_t f = 0; f < timeline.size(); ++f) {
            thisClip->gotoAndStop(Value(static_cast<int>(f) + 1));
            for (int32_t r = 0; r < timeline[f]->length(); ++r) {
                const entity::TimelineRecord* rec = timeline[f]->getAt(r);
                if (collected(list, rec->id)) continue;
                list.emplace_back(rec->id, Ref<platform::DisplayObject>(thisClip->getChildAt(rec->depth)));
            }
        }
        thisClip->gotoAndStop(Value(1));
        for (const std::string& excluded : thisExclusions)
            list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& e) { return e.first == excluded; }),
                       list.end());
        // Runs backwards so that erasing an entry does not shift those still to be visited. A mask
        // applies to the entry just before it in the list: with "body", "arm", "arm_mask", the
        // third masks "arm" and then leaves the list, getting no entity of its own. A mask at the
        // very front is dropped without masking anything.
        for (size_t i = list.size(); i-- > 0;) {
            if (lastPart(list[i].first) != "mask") continue;
            platform::DisplayObject* mask = list[i].second.get();
            if (i > 0 && list[i - 1].second) list[i - 1].second->setMask(list[i].second);
            // The mask object lives on through setMask but must not be drawn itself.
            if (mask) {
                mask->setAlpha(0);
                mask->setVisible(false);
            }
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // getChildAt may have found nothing at a recorded depth; the loops below use the entries
    // without a null check.
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& e) { return !e.second; }), list.end());
    if (thisBakeBackground) {
        // The clip itself goes first, so that the other children can be detached from it in one go
        // before its own drawing is captured.
        list.emplace(list.begin(), "parent", Ref<platform::DisplayObject>(thisClip));
        platform::logLine("TexturedElements - baker");
    }

    // All entries start hidden and the loop shows one at a time, which keeps siblings still
    // waiting out of a capture.
    for (auto& entry : list) entry.second->setVisible(false);
    for (size_t i = 0; i < list.size(); ++i) {
        // Holds its own reference, as the child is removed from its parent below and may be
        // swapped for a copy; the list keeps the original.
        Ref<platform::DisplayObject> child = list[i].second;
        const bool isBack = child.get() == thisClip;
        std::string entityName = list[i].first;
        // The baked background gets an atlas of its own: the group's atlas
        // name already holds the frameless virtual atlas of the clip.
        std::string atlasOverride;
        child->setVisible(true);
        if (isBack) {
            entityName = atlasName + "_back_layer";
            atlasOverride = entityName;
            platform::logLine("TExturedElements - IS BACK");
            // Hidden children still count in the clip's bounds: they leave it
            // now (each leaves it after its capture anyway), so that the back
            // layer's frame is the clip's own drawing.
            for (size_t j = i + 1; j < list.size(); ++j)
                if (list[j].second->parent() == thisClip) thisClip->removeChild(list[j].second.get());
        } else {
            // An animated group has the child's own scale in its timeline, so here the clip's
            // scale replaces it. In the other case the two are multiplied: a child at 0.5 in a
            // clip at 2 is captured at 1.
            if (preScale && thisAnimated) {
                child->setScaleX(thisClip->scaleX());
                child->setScaleY(thisClip->scaleY());
            } else {
                child->setScaleX(child->scaleX() * thisClip->scaleX());
                child->setScaleY(child->scaleY() * thisClip->scaleY());
            }
            // Moves the child to where the clip's scale puts it, the way recordTimelineAll scaled
            // the recorded positions: x 30 at scale 2 becomes 60. An animated group takes its
            // positions from the timeline instead.
            if (!thisAnimated) {
                child->setX(child->x() * thisClip->scaleX());
                child->setY(child->y() * thisClip->scaleY());
            }
        }
        platform::logLine("Clip: " + std::to_string(i) + " " + entityName);
        const std::string instance = child->name();
        // Children with these instance names get no entity, although their records remain in the
        // timeline.
        if (instance == "mc_hitter" || instance == "mc_frame") continue;
        auto* asClip = dynamic_cast<platform::Clip*>(child.get());
        // A nested clip is captured from its first frame, whichever frame of the parent it was
        // found on.
        if (asClip) asClip->gotoAndStop(Value(1));
        // The child is captured fully opaque and its own alpha goes to the entity afterwards; with
        // alpha left on the child, it would be applied twice.
        const double alpha = child->alpha();
        child->setAlpha(1);
        // The group's pre_scale is passed down as a default, which the caller's child props can
        // override.
        BagRef childBag = Bag::of({{"pre_scale", preScale}});
        copyGiven(*childBag, thisChildProps.get());
        // A library symbol with frames is captured from a fresh copy of its class.
        if (!isBack && asClip && asClip->totalFrames() > 1 && &child->classInfo() != &platform::Clip::staticClass()) {
            // Filters set on this instance are not part of its class, so they are read here and
            // carried over to the copy.
            std::vector<Ref<platform::BitmapFilter>> filters = child->filterList();
            Ref<platform::DisplayObject> copy = helpers::Misc::duplicateClip(child.get());
            if (copy) {
                // The original has to leave its parent now: once `child` points to the copy, the
                // removal at the end of the loop no longer reaches it.
                if (platform::DisplayContainer* parent = child->parent()) parent->removeChild(child.get());
                copy->setFilterList(std::move(filters));
                child = copy;
            }
        }
        EntityRef e =
            scene.initEntityFromInstance(child.get(), false, -1, false, false, childBag, atlasOverride, entityName);
        // A failed capture skips the child but not the group; the group then has timeline records
        // without a member.
        if (!e) continue;
        e->alpha = alpha;
        group->addEntity(e, nullptr, false, !thisAnimated);
        // Once captured, the child leaves its parent so that it no longer counts in the bounds of
        // what is captured next.
        if (platform::DisplayContainer* parent = child->parent()) parent->removeChild(child.get());
    }

    // Taken after the last child was added, so that the structure lists the members, and named
    // before it is stored, because the bag is converted at once. The structure is filed under the
    // atlas name, while the scene knows the group by its instance name; rebuilding needs the
    // former.
    Ref<XML> structure = group->xml();
    structure->setAttribute("name", atlasName);
    addGroupStructure(atlasName, structure);
    addGroupStructureAsObject(atlasName, structure);
    group->setName(instanceName);
    scene.addGroup(instanceName, group);
    return group;
}

// Passes straight through, so thisAnimated still decides which type of group is made.
GroupBuilder::EntityRef GroupBuilder::initGroupFromInstance(
    platform::Clip* thisClip, const std::string& thisName, const BagRef& thisProps, const std::string& thisInstanceName,
    const BagRef& thisChildProps, bool thisAnimated, const std::vector<std::string>& thisExclusions,
    const std::vector<std::string>& thisInclusions, bool thisBakeBackground) {
    return initAnimatedGroupFromInstance(thisClip, thisName, thisProps, thisInstanceName, thisChildProps, thisAnimated,
                                         thisExclusions, thisInclusions, thisBakeBackground);
}

GroupBuilder::EntityRef GroupBuilder::initAnimatedGroupFromClass(const std::string& thisClassName,
                                                                 const std::string& thisName, const BagRef& thisProps,
                                                                 const std::string& thisInstanceName,
                                                                 const BagRef& thisChildProps, bool thisAnimated,
                                                                 const std::vector<std::string>& thisExclusions,
                                                                 const std::vector<std::string>& thisInclusions,
                                                                 bool thisBakeBackground) {
    // The instance is made just for this capture. A name that yields no clip returns null.
    Ref<platform::Clip> instance = platform::cast<platform::Clip>(helpers::Misc::instanceFromName(thisClassName));
    if (!instance) return nullptr;
    EntityRef group =
        initAnimatedGroupFromInstance(instance.get(), thisName, thisProps, thisInstanceName, thisChildProps,
                                      thisAnimated, thisExclusions, thisInclusions, thisBakeBackground);
    // The instance is stopped and destroyed only after the capture has read its frames. This
    // happens even if the capture returned null, since nobody else holds the instance to clean it
    // up.
    instance->stop();
    helpers::Listen::callDestroy(Value(instance));
    return group;
}

// The class name serves as the key into the XML store, which capture fills by atlas name; an
// unknown one returns null.
GroupBuilder::GroupRef GroupBuilder::createGroupByStructureFromClass(const std::string& thisClassName,
                                                                     const std::string& thisName,
                                                                     double thisScaleMultiplier,
                                                                     const BagRef& thisProps) {
    Ref<XML> structure = getGroupStructureFromAtlas(thisClassName);
    if (!structure) return nullptr;
    // The fresh id is written into the stored XML itself, from where createGroupFromXML reads it
    // into the new group's props. A build thus changes the stored structure, and the id found
    // there is that of the latest build.
    const int32_t id = helpers::Numbers::getDynamicId();
    helpers::X::createAndAddNode(structure.get(), "id", Value(id), true);
    helpers::X::createAndAddNode(structure.get(), "id_string", Value(std::to_string(id)), true);
    return createGroupFromXML(*structure, thisName, thisScaleMultiplier, thisProps);
}

GroupBuilder::GroupRef GroupBuilder::createGroupByStructureObjectFromClass(const std::string& thisClassName,
                                                                           const std::string& thisName,
                                                                           double thisScaleMultiplier,
                                                                           const BagRef& thisProps) {
    return createGroupByStructureObjectFromAtlas(thisClassName, thisName, thisScaleMultiplier, thisProps);
}

GroupBuilder::GroupRef GroupBuilder::createGroupByStructureObjectFromAtlas(const std::string& thisAtlasName,
                                                                           const std::string& thisName,
                                                                           double thisScaleMultiplier,
                                                                           const BagRef& thisProps) {
    Ref<Bag> structure = getGroupStructureObjectFromAtlas(thisAtlasName);
    if (!structure) return nullptr;
    // As in the XML variant, the id goes into the stored bag, as a number and as text, before the
    // group is built from it.
    const int32_t id = helpers::Numbers::getDynamicId();
    structure->set("id", Value(id));
    structure->set("id_string", Value(std::to_string(id)));
    return createGroupFromObject(*structure, thisName, thisScaleMultiplier, thisProps);
}

GroupBuilder::GroupRef GroupBuilder::createGroupFromXML(const XML& thisStructure, const std::string& thisName,
                                                        double thisScaleMultiplier, const BagRef& thisProps) {
    if (!scene_) return nullptr;
    // Three layers are merged, later ones winning: the structure's own values, these build
    // defaults, then the caller's props. A scale_multiplier of 2 passed as argument thus gives way
    // to a 3 in the props.
    BagRef build = Bag::of({{"create_children", true}, {"bake_bg", false}, {"scale_multiplier", thisScaleMultiplier}});
    copyGiven(*build, thisProps.get());
    const std::string groupName = thisName.empty() ? thisStructure.attribute("name") : thisName;
    Timeline timeline = timelineFromXML(thisStructure, groupName);
    std::vector<std::string> names;
    // Members are created before the group is assembled. With create_children off nothing is
    // created, and assembly uses entities that already carry these prefixed names.
    for (const Member& m : membersFromXML(thisStructure, groupName)) {
        names.push_back(m.name);
        if (helpers::Misc::isTrue(build->get("create_children"))) scene_->initEntityFromAtlas(m.atlas, m.name);
    }
    // A newly converted bag, so the build options laid over it do not end up in the stored XML.
    BagRef bag = helpers::X::xmlToObject(&thisStructure);
    copyGiven(*bag, build.get());
    // A group built from XML is made as an animated one; createGroupFromObject reads the stored
    // `animated` flag instead.
    return assembleGroupFromComponents(groupName, elementText(thisStructure.child("atlas_name").get()),
                                       std::move(timeline), names, true, bag);
}

GroupBuilder::GroupRef GroupBuilder::createGroupFromObject(Bag& thisStructure, const std::string& thisName, double,
                                                           const BagRef& thisProps) {
    if (!scene_) return nullptr;
    platform::logLine("EnitityMAnager- - create group - " + thisName);
    BagRef build = Bag::of({{"create_children", true}, {"bake_bg", false}});
    copyGiven(*build, thisProps.get());
    const std::string groupName = thisName.empty() ? platform::toText(thisStructure.get("name")) : thisName;
    // Members come before the timeline here, as timelineFromObject checks record ids against them.
    std::vector<Member> members = membersFromObject(thisStructure, groupName);
    Timeline timeline = timelineFromObject(thisStructure, groupName, members);
    std::vector<std::string> names;
    for (const Member& m : members) {
        names.push_back(m.name);
        if (helpers::Misc::isTrue(build->get("create_children"))) scene_->initEntityFromAtlas(m.atlas, m.name);
    }
    // Read before the caller's props are laid over the structure, so an `animated` among those
    // props does not change the type built by this call.
    const bool animated = helpers::Misc::isTrue(thisStructure.get("animated"));
    // The build bag and the group name go into the stored object itself.
    copyGiven(thisStructure, build.get());
    thisStructure.set("name", Value(groupName));
    // The group gets a bag of its own holding the same entries, so keys it later sets there do not
    // reach the stored structure.
    BagRef bag = platform::make<Bag>();
    bag->assign(thisStructure.entries);
    return assembleGroupFromComponents(groupName, platform::toText(thisStructure.get("atlas_name")),
                                       std::move(timeline), names, animated, bag);
}

// The common last step of both rebuild paths. It takes over the timeline by move and expects the
// members to be in the scene already; a name the scene does not know is skipped without failing
// the group.
GroupBuilder::GroupRef GroupBuilder::assembleGroupFromComponents(const std::string& thisName,
                                                                 const std::string& thisAtlasName,
                                                                 Timeline thisTimeline,
                                                                 const std::vector<std::string>& thisMemberNames,
                                                                 bool thisAnimated, const BagRef& thisProps) {
    if (!scene_) return nullptr;
    BagRef bag = thisProps ? thisProps : helpers::Pool::object();
    // Without a texture manager the display texture is still created, over a null texture.
    Ref<entity::components::DisplayTexture> display = entity::components::DisplayTexture::create(
        scene_->textures() ? scene_->textures()->get(thisAtlasName) : nullptr, Bag::of({{"entity_name", thisName}}));
    GroupRef group;
    if (thisAnimated)
        group = entity::AnimatedGroup::take();
    else
        group = entity::EntityGroup::take();
    group->init(thisName, "", display, bag);
    // The same rule as in the capture: the key in the bag wins over the scene's setting, and a
    // pre-scaled group stands at scale 1.
    const bool preScale = bag->has("pre_scale") ? helpers::Misc::isTrue(bag->get("pre_scale")) : scene_->pre_scale;
    if (preScale) {
        group->setScale_x(1);
        group->setScale_y(1);
        if (group->display_texture) group->display_texture->updateHitter(true);
    }
    // The bag passed to init can carry a `timeline` entry of its own, so the group's timeline is
    // cleared before the parsed one is moved in.
    group->destroyTimeline();
    group->timeline = std::move(thisTimeline);
    for (const std::string& member : thisMemberNames)
        if (EntityRef e = scene_->getEntityByName(member, EntityManager::TYPE_STRING_UNTYPED)) {
            // A member rebuilt from its atlas stands at the scene's defaults: the
            // recorded offsets (captured zeros included) win over a record of it.
            group->addEntity(e, nullptr, false, !thisAnimated && !group->getEntityOffset(member));
        }
    // Registered last, so the scene receives the group with its timeline and members in place.
    scene_->addGroup(thisName, group);
    return group;
}

}  // namespace game::scene
