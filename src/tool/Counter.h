#pragma once
// Named numeric counts kept in a named collection, one record per name.

#include "tool/NamedArrayFast.h"

#include <string>

namespace tool {

class Counter : public platform::Object {
    PLATFORM_CLASS(Counter, platform::Object)
public:
    Counter();

    // Adds the name with 0 when it is absent, then adds the amount; returns the new count.
    double add(const std::string& name, double amount = 1);
    // 0 for an absent name or a count that is not a number.
    double get(const std::string& name) const;
    // Only a name already present takes the value; an absent one is not added.
    void set(const std::string& name, double value = 1);
    const platform::Ref<NamedArrayFast>& items() const { return items_; }

private:
    platform::Ref<NamedArrayFast> items_;
};

}  // namespace tool
