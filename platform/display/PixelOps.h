#pragma once
// Private to the platform layer: pixel conversions between straight and
// premultiplied 0xAARRGGBB.

#include <cstdint>

namespace platform::pixels {

inline uint32_t premultiply(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    uint32_t r = ((p >> 16) & 0xFF) * a, g = ((p >> 8) & 0xFF) * a, b = (p & 0xFF) * a;
    // Exact rounding of x / 255.
    r = (r + 128 + ((r + 128) >> 8)) >> 8;
    g = (g + 128 + ((g + 128) >> 8)) >> 8;
    b = (b + 128 + ((b + 128) >> 8)) >> 8;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

inline uint32_t unpremultiply(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto ch = [a](uint32_t c) {
        uint32_t v = (c * 255 + a / 2) / a;
        return v > 255 ? 255u : v;
    };
    return (a << 24) | (ch((p >> 16) & 0xFF) << 16) | (ch((p >> 8) & 0xFF) << 8) | ch(p & 0xFF);
}

// No colour above its alpha: what premultiplying can give.
inline bool validPremultiplied(uint32_t p) {
    uint32_t a = p >> 24;
    return ((p >> 16) & 0xFF) <= a && ((p >> 8) & 0xFF) <= a && (p & 0xFF) <= a;
}

}  // namespace platform::pixels
