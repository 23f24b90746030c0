/*
 * Moves name and value records in and out of the shared pool, so that collections can reuse them.
 */
#include "tool/NamedArrayItem.h"

#include "helpers/Pool.h"

namespace tool {

PLATFORM_DEFINE_CLASS(NamedArrayItem, "com.trevalon.tool")

void NamedArrayItem::bindMembers(platform::ClassBuilder<NamedArrayItem>& b) {
    b.field<&NamedArrayItem::name>("name");
    b.field<&NamedArrayItem::item>("item");
}

// pool and take must use the same key, or returned records would never be found again.
const std::string& NamedArrayItem::CLASS_NAME() {
    static const std::string n = staticClass().qualifiedName;
    return n;
}

void NamedArrayItem::pool() {
    // Emptied first, so a waiting record does not keep its old item alive.
    item = platform::Value();
    helpers::Pool::poolCustom(platform::Value(this), CLASS_NAME());
}

platform::Ref<NamedArrayItem> NamedArrayItem::take(const std::string& name, const platform::Value& item) {
    platform::Ref<NamedArrayItem> r = helpers::Pool::getCustom(CLASS_NAME()).ref<NamedArrayItem>();
    if (!r) return platform::make<NamedArrayItem>(name, item);
    r->init(name, item);
    return r;
}

}  // namespace tool
