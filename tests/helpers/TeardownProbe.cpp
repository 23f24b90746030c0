/*
 * Counts and logs each destroy call on a probe, which then leaves its owner's list if a test has
 * set one.
 */
#include "TeardownProbe.h"

#include <algorithm>

namespace testing_support {

PLATFORM_DEFINE_CLASS(TeardownProbe, "tests.helpers")

void TeardownProbe::bindMembers(platform::ClassBuilder<TeardownProbe>& b) {
    b.method<&TeardownProbe::destroy>("destroy");
}

void TeardownProbe::destroy() {
    ++destroyed;
    if (log) log->push_back(label);
    if (owner) {
        auto& items = owner->items;
        // Erases each entry equal to this probe, so later items move down while a caller may be
        // walking the list.
        items.erase(std::remove(items.begin(), items.end(), platform::Value(this)), items.end());
    }
}

platform::Ref<TeardownProbe> TeardownProbe::make(const std::string& label, std::vector<std::string>* log) {
    auto p = platform::make<TeardownProbe>();
    p->label = label;
    p->log = log;
    return p;
}

}  // namespace testing_support
