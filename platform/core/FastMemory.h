#pragma once
// The process-wide fast byte memory: one byte buffer is installed, and 32-bit
// floats are then stored into it and read from it by byte offset,
// little-endian, without the buffer's position or endian setting. The scene
// engine installs its vertex memory here, and the quad writers of its
// display components store straight into it.
//
// A store that would reach past the installed buffer's end is dropped (and a
// read there gives 0): the memory never grows and never writes outside itself.

#include "platform/core/ByteArray.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace platform {

class FastMemory {
public:
    // Installs the buffer (null: none); its length is the memory's size.
    static void select(const Ref<ByteArray>& bytes) { selected() = bytes; }
    static ByteArray* current() { return selected().get(); }

    static bool setFloat(uint32_t byteOffset, float value) { return setFloats(byteOffset, &value, 1); }
    // `count` floats from `values`, one after the other from byteOffset.
    static bool setFloats(uint32_t byteOffset, const float* values, uint32_t count) {
        ByteArray* b = current();
        uint64_t end = uint64_t{byteOffset} + uint64_t{count} * 4;
        if (!b || end > b->length()) return false;
        uint8_t* at = b->data() + byteOffset;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(at, values, size_t{count} * 4);
        } else {
            for (uint32_t i = 0; i < count; ++i) {
                uint32_t bits = std::bit_cast<uint32_t>(values[i]);
                for (int k = 0; k < 4; ++k) at[i * 4 + k] = static_cast<uint8_t>(bits >> (8 * k));
            }
        }
        return true;
    }
    static float getFloat(uint32_t byteOffset) {
        ByteArray* b = current();
        if (!b || uint64_t{byteOffset} + 4 > b->length()) return 0;
        const uint8_t* at = b->data() + byteOffset;
        uint32_t bits = uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
        return std::bit_cast<float>(bits);
    }

private:
    static Ref<ByteArray>& selected() {
        static Ref<ByteArray> bytes;
        return bytes;
    }
};

}  // namespace platform
