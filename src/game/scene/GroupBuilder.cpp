#include "game/scene/GroupBuilder.h"

#include "game/display/GPU.h"
#include "game/entity/TimelineRecord.h"
#include "helpers/Misc.h"
#include "helpers/X.h"
#include "platform/core/Convert.h"
#include "platform/core/Log.h"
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

std::string elementText(const XML* element) {
    if (!element) return "";
    for (const auto& c : element->children())
        if (c->isText()) return c->textValue();
    return "";
}

double number(const Value& v) {
    const double n = platform::toNumber(v);
    return std::isnan(n) ? 0 : n;
}

// A record whose numbers are read from text, as a structure stores them.
void readNumbers(TimelineRecord& r, const std::function<Value(const char*)>& field) {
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

GroupBuilder::GroupBuilder()
    : structures_(tool::NamedArrayFast::create()), structure_objects_(tool::NamedArrayFast::create()) {}

void GroupBuilder::addGroupStructure(const std::string& thisName, const Ref<XML>& thisStructure) {
    structures_->add(thisName, Value(thisStructure));
}

void GroupBuilder::addGroupStructureAsObject(const std::string& thisName, const Ref<XML>& thisStructure) {
    if (!thisStructure) return;
    structure_objects_->add(thisName, Value(helpers::X::xmlToObject(thisStructure.get())));
}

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

GroupBuilder::Timeline GroupBuilder::recordTimelineAll(platform::Clip& thisClip, const Bag* thisProps,
                                                       double thisSceneScaleX, double thisSceneScaleY,
                                                       const Namer& thisNamer) {
    auto flag = [&](const char* key) { return thisProps && helpers::Misc::isTrue(thisProps->get(key)); };
    const bool scalePositions = flag("scale_positions");
    const bool preScaleChildren = flag("pre_scale_children");
    const bool reorder = flag("reorder_depths");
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
            if (dynamic_cast<platform::Shape*>(child))
                platform::logLine("recordTimelineAll - plain shape: " + child->name());
            const double z = display::GPU::use_depth ? static_cast<double>(j) / count : 0.5;
            const std::string id = thisNamer ? thisNamer(*child) : child->name();
            frame->addRecord(
                TimelineRecord::make(id, child->x() * sx * thisSceneScaleX, child->y() * sy * thisSceneScaleY, z,
                                     preScaleChildren ? 1 : child->scaleX(), preScaleChildren ? 1 : child->scaleY(),
                                     child->alpha(), child->rotation(), j));
        }
        if (reorder)
            std::stable_sort(
                frame->entities->_items.begin(), frame->entities->_items.end(), [](const auto& a, const auto& b) {
                    return a->item.template as<TimelineRecord>()->depth < b->item.template as<TimelineRecord>()->depth;
                });
        if (reorder) frame->entities->updateKeys();
        timeline.push_back(frame);
    }
    return timeline;
}

std::string GroupBuilder::numberedKey(const std::string& thisBase, int32_t thisIndex) {
    return thisIndex == 0 ? thisBase : thisBase + "_" + std::to_string(thisIndex);
}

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
        if (Ref<XML> list = f->child("entities"))
            for (const auto& r : list->elements("TimelineRecord")) {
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
    for (const auto& [key, value] : list->entries) {
        const Bag* e = value.asBag();
        if (!e) continue;
        members.push_back({thisGroupName + "_" + platform::toText(e->get("text")), platform::toText(e->get("atlas"))});
    }
    return members;
}

GroupBuilder::Timeline GroupBuilder::timelineFromObject(const Bag& thisStructure, const std::string& thisGroupName,
                                                        const std::vector<Member>& thisMembers) {
    Timeline timeline;
    const Bag* frames = thisStructure.get("timeline").asBag();
    if (!frames) return timeline;
    const int32_t frameCount = static_cast<int32_t>(frames->size());
    for (int32_t f = 0; f < frameCount; ++f) {
        const Bag* frameObject = frames->get(numberedKey("TimelineFrame", f)).asBag();
        Ref<TimelineFrame> frame = TimelineFrame::create();
        const Bag* records = frameObject ? frameObject->get("entities").asBag() : nullptr;
        const int32_t recordCount = records ? static_cast<int32_t>(records->size()) : 0;
        for (int32_t r = 0; r < recordCount; ++r) {
            const Bag* object = records->get(numberedKey("TimelineRecord", r)).asBag();
            if (!object) continue;
            const std::string mapped = thisGroupName + "_" + platform::toText(object->get("id"));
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

}  // namespace game::scene
