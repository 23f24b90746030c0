#pragma once
// Private to the platform layer: pixel conversions between straight and
// premultiplied 0xAARRGGBB, and the checks a draw makes over runs of them.

#include <array>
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

namespace detail {
// ceil(2^24 / a): for every x below 2^16, (x * it) >> 24 is x / a exactly,
// as the error it brings, x * (it * a - 2^24) / 2^24 / a, stays under 1 / a.
// A multiplication in place of each channel's division.
inline constexpr std::array<uint32_t, 256> reciprocals = [] {
    std::array<uint32_t, 256> r{};
    for (uint32_t a = 1; a < 256; ++a) r[a] = ((1u << 24) + a - 1) / a;
    return r;
}();
}  // namespace detail

inline uint32_t unpremultiply(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    const uint64_t inverse = detail::reciprocals[a];
    auto ch = [a, inverse](uint32_t c) {
        // (c * 255 + a / 2) / a, below 2^16.
        const auto v = static_cast<uint32_t>(((c * 255 + a / 2) * inverse) >> 24);
        return v > 255 ? 255u : v;
    };
    return (a << 24) | (ch((p >> 16) & 0xFF) << 16) | (ch((p >> 8) & 0xFF) << 8) | ch(p & 0xFF);
}

// No colour above its alpha: what premultiplying can give.
inline bool validPremultiplied(uint32_t p) {
    uint32_t a = p >> 24;
    return ((p >> 16) & 0xFF) <= a && ((p >> 8) & 0xFF) <= a && (p & 0xFF) <= a;
}

// The pixels a draw checks at once. The checks of a whole run have a fixed
// length and no branches, so that the compiler vectorizes them.
inline constexpr int run_length = 32;

// Neither zero nor opaque: a pixel that is not its own premultiplied (nor
// straight) form.
inline bool partlyTransparent(uint32_t p) { return p - 1u < 0xFEFFFFFFu; }

// Whether every pixel of a run of run_length is zero or opaque. A run all
// opaque or all zero, the most of a picture, is told by an AND and an OR of
// its pixels alone; only a run of both asks of each pixel.
inline bool selfPremultipliedRun(const uint32_t* p) {
    uint32_t all = ~0u, any = 0;
    for (int i = 0; i < run_length; ++i) {
        all &= p[i];
        any |= p[i];
    }
    if (all >= 0xFF000000u || any == 0) return true;
    uint32_t other = 0;
    for (int i = 0; i < run_length; ++i) other |= static_cast<uint32_t>(partlyTransparent(p[i]));
    return other == 0;
}

// Whether no colour of a run of run_length exceeds its alpha.
inline bool validPremultipliedRun(const uint32_t* p) {
    uint32_t over = 0;
    for (int i = 0; i < run_length; ++i) {
        const uint32_t a = p[i] >> 24;
        over |= static_cast<uint32_t>(((p[i] >> 16) & 0xFF) > a) | static_cast<uint32_t>(((p[i] >> 8) & 0xFF) > a) |
                static_cast<uint32_t>((p[i] & 0xFF) > a);
    }
    return over == 0;
}

// Whether no colour of n pixels exceeds its alpha. Zero and opaque pixels,
// most of a picture, pass by the run.
inline bool validPremultiplied(const uint32_t* p, int n) {
    int i = 0;
    for (; i + run_length <= n; i += run_length)
        if (!selfPremultipliedRun(p + i) && !validPremultipliedRun(p + i)) return false;
    for (; i < n; ++i)
        if (!validPremultiplied(p[i])) return false;
    return true;
}

}  // namespace platform::pixels
