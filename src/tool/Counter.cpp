/*
 * Wraps a named collection so that counts are read and written by name, with unusable values read
 * as 0.
 */
#include "tool/Counter.h"

#include <cmath>

namespace tool {

PLATFORM_DEFINE_CLASS(Counter, "com.trevalon.tool")

void Counter::bindMembers(platform::ClassBuilder<Counter>& b) {
    b.property<&Counter::items>("items");
    b.method<&Counter::add>("add");
    b.method<&Counter::get>("get");
    b.method<&Counter::set>("set");
}

Counter::Counter() : items_(NamedArrayFast::create(nullptr, nullptr, "Number")) {}

double Counter::add(const std::string& name, double amount) {
    // change() does not add an absent name, so the record must exist first.
    if (!items_->exists(name)) items_->add(name, 0);
    double count = get(name) + amount;
    items_->change(name, count);
    return count;
}

double Counter::get(const std::string& name) const {
    const platform::Value v = items_->get(name);
    if (!v.isNumber()) return 0;
    double n = v.asNumber();
    // Counting on from NaN would stay NaN; read as 0, add(name, 2) gives 2.
    return std::isnan(n) ? 0 : n;
}

void Counter::set(const std::string& name, double value) { items_->change(name, value); }

}  // namespace tool
