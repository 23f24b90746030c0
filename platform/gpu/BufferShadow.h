#pragma once
// Private to the platform's gpu module: the copy a small vertex or index
// buffer keeps of what it holds, so an upload of the same bytes changes
// nothing.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::gpugl {

// Buffers at most this large keep a copy of what they hold.
constexpr size_t kShadowBytes = size_t(1) << 20;

// Whether `n` bytes uploaded at `offset` of a buffer of `total` are what it
// holds already, by the copy kept once an upload filled all of it; the copy
// takes them otherwise. An upload of the same bytes is then no change.
inline bool sameAsHeld(std::vector<uint8_t>& shadow, bool& whole, size_t total, size_t offset, const void* data,
                       size_t n) {
    if (whole && std::memcmp(shadow.data() + offset, data, n) == 0) return true;
    if (total > kShadowBytes) return false;
    shadow.resize(total);
    std::memcpy(shadow.data() + offset, data, n);
    whole = whole || (offset == 0 && n == total);
    return false;
}

}  // namespace platform::gpugl
