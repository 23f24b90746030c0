/*
 * Keeps the records of one frame in a named list, from which EntityGroup reads by position when
 * placing children and by id when looking one up. destroy ends the frame's use: the list is then
 * null, lookups return null and addRecord does nothing.
 */
#include "game/entity/TimelineFrame.h"

#include "helpers/Listen.h"

namespace game::entity {

using platform::Ref;
using platform::Value;
using platform::XML;

PLATFORM_DEFINE_CLASS(TimelineFrame, "com.trevalon.game.entity")

void TimelineFrame::bindMembers(platform::ClassBuilder<TimelineFrame>& b) {
    b.field<&TimelineFrame::entities>("entities");
    b.property<&TimelineFrame::xml>("xml");
    b.method<&TimelineFrame::destroy>("destroy");
}

TimelineFrame::TimelineFrame() : entities(tool::NamedArrayFast::create(&TimelineRecord::staticClass())) {}

Ref<TimelineFrame> TimelineFrame::create(const Ref<tool::NamedArrayFast>& thisRecords) {
    Ref<TimelineFrame> f = platform::make<TimelineFrame>();
    // The list is held, not copied, so destroying the frame also destroys the list the caller
    // passed in.
    if (thisRecords) f->entities = thisRecords;
    return f;
}

void TimelineFrame::addRecord(const Ref<TimelineRecord>& thisRecord) {
    if (!thisRecord || !entities) return;
    entities->add(thisRecord->id, Value(thisRecord));
}

TimelineRecord* TimelineFrame::getRecord(const std::string& thisId) const {
    if (!entities) return nullptr;
    return entities->get(thisId).as<TimelineRecord>();
}

TimelineRecord* TimelineFrame::getAt(int32_t thisIndex) const {
    // An index out of range gives null.
    if (!entities || thisIndex < 0 || thisIndex >= entities->length()) return nullptr;
    return entities->getItemFastAs<TimelineRecord>(thisIndex);
}

Ref<XML> TimelineFrame::xml() const {
    Ref<XML> out = XML::element("TimelineFrame");
    if (entities) {
        Ref<XML> list = entities->xml();
        // The list's own element name is replaced so that the frame's XML has a fixed child name.
        list->setName("entities");
        out->append(list);
    }
    return out;
}

void TimelineFrame::destroy() {
    if (entities) entities->destroy(true, true);
    entities = nullptr;
    helpers::Listen::destroy(Value(this));
}

}  // namespace game::entity
