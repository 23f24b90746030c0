#pragma once
// One cell of the proximity grid: the ids entered under the stamp the cell
// was last filled with, in order of entry, repeats kept.

#include "platform/core/ClassInfo.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game::proximity {

class ProximityZone : public platform::Object {
    PLATFORM_CLASS(ProximityZone, platform::Object)
public:
    ProximityZone() = default;

    double timestamp = 0;
    std::vector<int32_t> entity_ids;

    // Empties the list and gives its memory back.
    void destroy() { std::vector<int32_t>().swap(entity_ids); }

    // A grid makes its cells by the thousand and walks them in order at every
    // render: made side by side from one pool, they stream through the cache.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
};

}  // namespace game::proximity
