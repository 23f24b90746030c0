#pragma once
// One child on one recorded frame of a group: where it stands relative to
// the group (or to the group's parent child), its depth, scale, opacity,
// rotation and stacking index. Records are pooled under CLASS_NAME; destroy
// files a record there and normal() takes one back, reset to the defaults.
//
// A number given as NaN means "not given". A captured value is kept as it
// is, 0 included: a child authored at alpha 0 or scale 0 must come back
// that way, never as the default.

#include "platform/core/Containers.h"
#include "platform/core/Object.h"
#include "platform/xml/XML.h"

#include <cstdint>
#include <limits>
#include <string>

namespace game::entity {

class Entity;

class TimelineRecord : public platform::Object {
    PLATFORM_CLASS(TimelineRecord, platform::Object)
public:
    static constexpr const char* CLASS_NAME = "TimelineRecord";
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    TimelineRecord() = default;

    std::string id;
    double x = 0;
    double y = 0;
    double z = 0;
    double scale_x = 1;
    double scale_y = 1;
    double alpha = 1;
    double rotation = 0;
    int32_t depth = 0;

    // A record of the given values; each number left NaN takes its default.
    static platform::Ref<TimelineRecord> make(const std::string& thisId, double thisX = NaN, double thisY = NaN,
                                              double thisZ = NaN, double thisScaleX = NaN, double thisScaleY = NaN,
                                              double thisAlpha = NaN, double thisRotation = NaN,
                                              double thisDepth = NaN);
    // A record of where an entity stands now, under its name, depth 0.
    static platform::Ref<TimelineRecord> fromEntity(const Entity& thisSource);
    // A record from the pool (or new) under the name, every other field at its default.
    static platform::Ref<TimelineRecord> normal(const std::string& thisName);
    // The public fields of a default record, name to value, made once.
    static const platform::Ref<platform::Bag>& prop_object();

    // <TimelineRecord name="id"><id/><x/><y/><z/><scale_x/><scale_y/><alpha/><rotation/><depth/></TimelineRecord>
    platform::Ref<platform::XML> xml() const;
    platform::Ref<platform::XML> xml_literal() const { return xml(); }
    // One element per field that prop_object lists.
    platform::Ref<platform::XML> xml_dynamic() const;
    // The generic form of an instance's public members.
    platform::Ref<platform::XML> xml_fresh() const;

    void resetDefaults();
    // Tears the record down and files it in the record pool.
    void destroy();
};

}  // namespace game::entity
