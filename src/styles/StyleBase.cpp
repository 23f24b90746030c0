/*
 * Fills typed style fields from a property bag, driven by the member tables that each class's
 * bindMembers registers. Construction sets the defaults and then, with type checking on, passes
 * the bag to apply, which walks the class's public fields and looks each up in the bag, so bag
 * keys that match no field are ignored. props() goes the other way.
 */
#include "styles/StyleBase.h"

#include "helpers/Misc.h"
#include "helpers/Objects.h"

#include "platform/core/Log.h"
#include "platform/display/TextFormat.h"

#include <unordered_map>
#include <vector>

namespace styles {

using platform::ClassInfo;
using platform::Member;
using platform::Value;

PLATFORM_DEFINE_CLASS(StyleBase, "com.trevalon.styles")

void StyleBase::bindMembers(platform::ClassBuilder<StyleBase>& b) {
    b.field<&StyleBase::alpha>("alpha");
    b.field<&StyleBase::font_size>("font_size");
    b.field<&StyleBase::font_colour>("font_colour");
    b.field<&StyleBase::font>("font");
    b.field<&StyleBase::width>("width");
    b.field<&StyleBase::height>("height");
    b.field<&StyleBase::width_min>("width_min");
    b.field<&StyleBase::height_min>("height_min");
    b.field<&StyleBase::padding>("padding");
    b.field<&StyleBase::padding_rect>("padding_rect");
    b.field<&StyleBase::font_embed>("font_embed");
    b.field<&StyleBase::format>("format");
    b.field<&StyleBase::wordwrap>("wordwrap");
    b.field<&StyleBase::multiline>("multiline");
    b.field<&StyleBase::html>("html");
    b.field<&StyleBase::text_align>("text_align");
    b.field<&StyleBase::filters>("filters");
    // Computed from the fields above and bound without a setter; apply passes over them because it
    // takes fields only.
    b.property<&StyleBase::padding_left>("padding_left");
    b.property<&StyleBase::padding_top>("padding_top");
    b.property<&StyleBase::padding_right>("padding_right");
    b.property<&StyleBase::padding_bottom>("padding_bottom");
    b.property<&StyleBase::padding_x_total>("padding_x_total");
    b.property<&StyleBase::padding_y_total>("padding_y_total");
    b.property<&StyleBase::content_width>("content_width");
    b.property<&StyleBase::content_height>("content_height");
}

namespace {

// The classes a style field may be declared with that a plain bag builds.
// The type names come from the field tables, never from the bag.
const ClassInfo* classKindOf(const Member& m) {
    static const ClassInfo* kinds[] = {&platform::Rectangle::staticClass(), &platform::TextFormat::staticClass(),
                                       &platform::Array::staticClass()};
    // A list field given a bag becomes an Array; container_props_init, declared as a plain Object,
    // matches none of these and keeps its bag.
    std::string type = m.type();
    for (const ClassInfo* c : kinds)
        if (c->qualifiedName == type) return c;
    return nullptr;
}

// The fields of a class and its bases, base first; read once per class.
const std::vector<const Member*>& fieldsOf(const ClassInfo& c) {
    static std::unordered_map<const ClassInfo*, std::vector<const Member*>> cache;
    auto it = cache.find(&c);
    if (it != cache.end()) return it->second;
    std::vector<const Member*> list;
    for (const Member* m : c.allMembers())
        if (m->kind == platform::MemberKind::Field && m->isPublic()) list.push_back(m);
    // Map entries keep their address when the map grows, so the returned reference stays good
    // while other classes are added.
    return cache.emplace(&c, std::move(list)).first->second;
}

}  // namespace

void StyleBase::construct(const Bag* props, bool typeChecking) {
    // Must come before the bag, or these defaults would overwrite its values: a box given width 40
    // would end at 100.
    setVariables();
    if (!props) return;
    if (typeChecking)
        addValues(props);
    else
        helpers::Objects::addProps(this, props);
}

platform::Ref<platform::Bag> StyleBase::props() const { return helpers::Misc::propertyValueObject(Value(this)); }

void StyleBase::addValues(const Bag* props) { apply(props, false); }

void StyleBase::addValuesOld(const Bag* props) { apply(props, true); }

// Works field by field, so a value that cannot be set is logged and the rest still go in. A null
// props reads as an empty bag: nothing changes, though reportMissing logs every field.
void StyleBase::apply(const Bag* props, bool reportMissing) {
    std::vector<const Member*> fresh;
    if (reportMissing)
        for (const Member* m : classInfo().allMembers())
            if (m->kind == platform::MemberKind::Field && m->isPublic()) fresh.push_back(m);
    const std::vector<const Member*>& fields = reportMissing ? fresh : fieldsOf(classInfo());
    for (const Member* m : fields) {
        Value v = props ? props->get(m->name) : Value();
        if (v.isNullish()) {
            if (reportMissing) platform::logLine("StyleBase - what's here");
            continue;
        }
        // Only a plain bag is converted: {x: 2, y: 4} for padding_rect becomes a Rectangle, while
        // a ready Rectangle is set as it is.
        const ClassInfo* kind = v.isBag() ? classKindOf(*m) : nullptr;
        if (kind) v = Value(helpers::Misc::objectValuesToInstance(v.asBag(), *kind));
        // A value of another class (a list for a rectangle) cannot be held.
        if (m->set(*this, v) != platform::SetResult::Ok)
            platform::logLine("StyleBase - addValues - " + m->name + " cannot take a " + platform::typeName(v));
    }
}

}  // namespace styles
