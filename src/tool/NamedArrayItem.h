#pragma once
// One record of a named collection: a name and any value. Records are pooled
// and reused across collections.

#include "platform/core/ClassInfo.h"
#include "platform/core/Value.h"

#include <string>

namespace tool {

class NamedArrayItem : public platform::Object {
    PLATFORM_CLASS(NamedArrayItem, platform::Object)
public:
    static const std::string& CLASS_NAME();

    NamedArrayItem() = default;
    NamedArrayItem(std::string n, platform::Value i) { init(std::move(n), std::move(i)); }

    void init(std::string n, platform::Value i) {
        name = std::move(n);
        item = std::move(i);
    }
    // Clears the item (the name stays until the next init) and gives the record back.
    void pool();
    // A record from the pool, or a new one.
    static platform::Ref<NamedArrayItem> take(const std::string& name, const platform::Value& item);

    std::string name;
    platform::Value item;
};

}  // namespace tool
