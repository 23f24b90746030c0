#include "game/proximity/ProximityZone.h"

#include <memory_resource>
#include <new>

namespace game::proximity {

namespace {
// Sanitizer builds take each cell from the heap, where its misuse is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

std::pmr::memory_resource& cells() {
    // Left to the end of the process: a grid may outlive any owner of the pool.
    static auto* pool = new std::pmr::unsynchronized_pool_resource();
    return *pool;
}
}  // namespace

void* ProximityZone::operator new(std::size_t size) {
    return kPooled ? cells().allocate(size, alignof(std::max_align_t)) : ::operator new(size);
}

void ProximityZone::operator delete(void* p, std::size_t size) {
    if (kPooled)
        cells().deallocate(p, size, alignof(std::max_align_t));
    else
        ::operator delete(p);
}

PLATFORM_DEFINE_CLASS(ProximityZone, "com.trevalon.game.proximity")

void ProximityZone::bindMembers(platform::ClassBuilder<ProximityZone>& b) {
    b.field<&ProximityZone::timestamp>("timestamp");
}

}  // namespace game::proximity
