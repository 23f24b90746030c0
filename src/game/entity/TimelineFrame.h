#pragma once
// One recorded frame of a group's timeline: the records of the children
// present on that frame, keyed by record id, in the order they were added
// (the clip's child order when recorded).

#include "game/entity/TimelineRecord.h"
#include "tool/NamedArrayFast.h"

#include "platform/core/Object.h"
#include "platform/xml/XML.h"

#include <string>

namespace game::entity {

class TimelineFrame : public platform::Object {
    PLATFORM_CLASS(TimelineFrame, platform::Object)
public:
    TimelineFrame();
    // A frame over the given records, or over a new empty list.
    static platform::Ref<TimelineFrame> create(const platform::Ref<tool::NamedArrayFast>& thisRecords = nullptr);

    platform::Ref<tool::NamedArrayFast> entities;

    // Adds the record under its id, replacing in place a record of that id.
    void addRecord(const platform::Ref<TimelineRecord>& thisRecord);
    TimelineRecord* getRecord(const std::string& thisId) const;
    int32_t getIndex(const std::string& thisId) const { return entities ? entities->getIndex(thisId) : -1; }
    TimelineRecord* getAt(int32_t thisIndex) const;
    int32_t length() const { return entities ? entities->length() : 0; }
    // <TimelineFrame><entities><TimelineRecord name=".."/>...</entities></TimelineFrame>
    platform::Ref<platform::XML> xml() const;
    // Every record goes back to the record pool.
    void destroy();
};

}  // namespace game::entity
