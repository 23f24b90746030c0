/*
 * Creates, resets, writes out and recycles the records that hold one child's placement. make and
 * normal both draw from the pool through fresh, which restores the defaults, and then fill in what
 * they were given; fromEntity goes through make. destroy files the record under the same key that
 * fresh reads, so a record must not be used after it.
 */
#include "game/entity/TimelineRecord.h"

#include "game/entity/Entity.h"
#include "helpers/Listen.h"
#include "helpers/Misc.h"
#include "helpers/Pool.h"
#include "helpers/X.h"
#include "platform/core/Convert.h"

#include <cmath>

namespace game::entity {

using platform::Bag;
using platform::Ref;
using platform::Value;
using platform::XML;

PLATFORM_DEFINE_CLASS(TimelineRecord, "com.trevalon.game.entity")

void TimelineRecord::bindMembers(platform::ClassBuilder<TimelineRecord>& b) {
    b.field<&TimelineRecord::id>("id");
    b.field<&TimelineRecord::x>("x");
    b.field<&TimelineRecord::y>("y");
    b.field<&TimelineRecord::z>("z");
    b.field<&TimelineRecord::scale_x>("scale_x");
    b.field<&TimelineRecord::scale_y>("scale_y");
    b.field<&TimelineRecord::alpha>("alpha");
    b.field<&TimelineRecord::rotation>("rotation");
    b.field<&TimelineRecord::depth>("depth");
    b.property<&TimelineRecord::xml>("xml");
    b.method<&TimelineRecord::destroy>("destroy");
}

namespace {

Ref<TimelineRecord> fresh() {
    Ref<TimelineRecord> r = helpers::Pool::getCustom(TimelineRecord::CLASS_NAME).ref<TimelineRecord>();
    if (!r) return platform::make<TimelineRecord>();
    // A pooled record keeps the numbers of its last use. Without this reset, values that make
    // leaves out would show through from the earlier child.
    r->resetDefaults();
    return r;
}

void given(double& field, double value) {
    // Only NaN leaves the default in place. A test for zero would turn a captured alpha of 0 into
    // 1.
    if (!std::isnan(value)) field = value;
}

// Depth is a stacking index: the whole-number part, defined for any input.
int32_t wholeDepth(double value) { return platform::toInt32(value); }

}  // namespace

// For example, an x of 10 and an alpha of 0 with the rest left out give x 10, y 0, both scales 1
// and alpha 0.
Ref<TimelineRecord> TimelineRecord::make(const std::string& thisId, double thisX, double thisY, double thisZ,
                                         double thisScaleX, double thisScaleY, double thisAlpha, double thisRotation,
                                         double thisDepth) {
    Ref<TimelineRecord> r = fresh();
    r->id = thisId;
    given(r->x, thisX);
    given(r->y, thisY);
    given(r->z, thisZ);
    given(r->scale_x, thisScaleX);
    given(r->scale_y, thisScaleY);
    given(r->alpha, thisAlpha);
    given(r->rotation, thisRotation);
    // NaN is tested before the conversion, because an integer cannot carry the "not given" mark. A
    // depth of 3.7 is stored as 3.
    if (!std::isnan(thisDepth)) r->depth = wholeDepth(thisDepth);
    return r;
}

Ref<TimelineRecord> TimelineRecord::fromEntity(const Entity& thisSource) {
    return make(thisSource.name(), thisSource.x(), thisSource.y(), thisSource.z(), thisSource.scale_x(),
                thisSource.scale_y(), thisSource.alpha, thisSource.rotation(), 0);
}

Ref<TimelineRecord> TimelineRecord::normal(const std::string& thisName) {
    Ref<TimelineRecord> r = fresh();
    r->id = thisName;
    return r;
}

const Ref<Bag>& TimelineRecord::prop_object() {
    // The static is filled on the first call and shared by later ones, so callers should treat the
    // bag as read-only; xml_dynamic takes its keys from it.
    static const Ref<Bag> object = helpers::Misc::propertyValueObject(Value(platform::make<TimelineRecord>()));
    return object;
}

// Leaves id alone; make and normal set it right after fresh.
void TimelineRecord::resetDefaults() {
    x = y = z = rotation = 0;
    scale_x = scale_y = alpha = 1;
    depth = 0;
}

Ref<XML> TimelineRecord::xml() const {
    Ref<XML> out = XML::element("TimelineRecord");
    out->setAttribute("name", id);
    // The elements are written in the order of the calls below, so moving a call changes the
    // output.
    auto add = [&](const char* name, const Value& v) { helpers::X::createAndAddNode(out.get(), name, v); };
    add("id", Value(id));
    add("x", Value(x));
    add("y", Value(y));
    add("z", Value(z));
    add("scale_x", Value(scale_x));
    add("scale_y", Value(scale_y));
    add("alpha", Value(alpha));
    add("rotation", Value(rotation));
    add("depth", Value(depth));
    return out;
}

Ref<XML> TimelineRecord::xml_dynamic() const {
    Ref<XML> out = XML::element("TimelineRecord");
    for (const std::string& key : prop_object()->keys()) {
        // The record's own XML is also a bound member, and writing it here would nest the record
        // inside itself.
        if (key == "xml") continue;
        helpers::X::createAndAddNode(out.get(), key, platform::getMember(*this, key));
    }
    out->setAttribute("name", id);
    return out;
}

Ref<XML> TimelineRecord::xml_fresh() const {
    Ref<XML> out = helpers::X::instanceToXML(Value(this), "TimelineRecord");
    out->setAttribute("name", id);
    return out;
}

void TimelineRecord::destroy() {
    helpers::Listen::destroy(Value(this));
    // The id is cleared before filing, since the record may be handed out again as soon as it is
    // in the pool.
    id.clear();
    helpers::Pool::poolCustom(Value(this), CLASS_NAME);
}

}  // namespace game::entity
