/*
 * Blurs 8-bit channels with repeated box averages and builds glows and shadows from a blurred copy
 * of an image's alpha. glow reads the alpha into a plane of its own, blurs that with blurPlane,
 * then colours it and composes it with the pixels in place. blurPlane runs boxLine along the rows
 * and then the columns in each pass. blurMargins takes its reach from the same radius and passes,
 * so a change to either moves the blur and the margins together.
 */
#pragma once
// Private to the platform's display module: the box blur and the glow that
// the blur, glow and drop-shadow filters share.

#include "platform/display/BitmapFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform::filters {

inline int passes(int quality) { return std::clamp(quality, 0, 15); }
// Half the box of one pass; blurs of 1 pixel or less do nothing.
inline int radius(double blur) {
    // The negated test sends NaN to 0 as well. A blur of 4 gives 2 (a box of 5 values), 1.5
    // truncates to 0, and 255 or more gives 127.
    if (!(blur > 1)) return 0;
    return static_cast<int>(std::min(blur, 255.0) / 2);
}

// One box pass over `n` values of one channel at `step` apart, reading
// outside as 0.
inline void boxLine(uint8_t* line, int n, int step, int r, std::vector<int>& tmp) {
    tmp.resize(static_cast<size_t>(n));
    int window = 2 * r + 1, sum = 0;
    for (int i = 0; i < std::min(r, n); ++i) sum += line[i * step];
    for (int i = 0; i < n; ++i) {
        if (i + r < n) sum += line[(i + r) * step];
        if (i - r - 1 >= 0) sum -= line[(i - r - 1) * step];
        // Adding half the window rounds to nearest. Results wait in tmp because later steps still
        // subtract the original values from line.
        tmp[static_cast<size_t>(i)] = (sum + window / 2) / window;
    }
    for (int i = 0; i < n; ++i) line[i * step] = static_cast<uint8_t>(tmp[static_cast<size_t>(i)]);
}

// Box blur of `channels` interleaved 8-bit channels per pixel.
inline void blurPlane(uint8_t* base, int width, int height, int strideBytes, int channels, double blurX, double blurY,
                      int quality) {
    int rx = radius(blurX), ry = radius(blurY), q = passes(quality);
    std::vector<int> tmp;
    for (int pass = 0; pass < q; ++pass) {
        if (rx > 0)
            for (int y = 0; y < height; ++y)
                for (int c = 0; c < channels; ++c) boxLine(base + y * strideBytes + c, width, channels, rx, tmp);
        if (ry > 0)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < channels; ++c) boxLine(base + x * channels + c, height, strideBytes, ry, tmp);
    }
}

inline BitmapFilter::Margins blurMargins(double blurX, double blurY, int quality, double dx = 0, double dy = 0) {
    // Each pass spreads by one radius, so blur 4 at quality 3 reaches 6 pixels. The offset,
    // rounded up, widens just the side it points to: dx = -2.5 adds 3 on the left.
    int mx = radius(blurX) * passes(quality), my = radius(blurY) * passes(quality);
    int ox = static_cast<int>(std::ceil(std::abs(dx))), oy = static_cast<int>(std::ceil(std::abs(dy)));
    return {mx + (dx < 0 ? ox : 0), my + (dy < 0 ? oy : 0), mx + (dx > 0 ? ox : 0), my + (dy > 0 ? oy : 0)};
}

// Glows and shadows: a blurred, strengthened, coloured copy of the alpha
// (of its inverse for inner ones), moved by (dx, dy), put under (outer) or
// over (inner) the object.
inline void glow(uint32_t* px, int width, int height, int stride, uint32_t color, double alpha, double blurX,
                 double blurY, double strength, int quality, bool inner, bool knockout, bool hideObject, double dx,
                 double dy) {
    std::vector<uint8_t> a(static_cast<size_t>(width) * height);
    int ox = static_cast<int>(std::lround(dx)), oy = static_cast<int>(std::lround(dy));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int sx = x - ox, sy = y - oy;
            uint8_t v = (sx >= 0 && sy >= 0 && sx < width && sy < height)
                            ? static_cast<uint8_t>(px[static_cast<size_t>(sy) * stride + sx] >> 24)
                            : 0;
            // Source pixels outside the buffer count as transparent, so for an inner glow they
            // become 255 and shade inwards from the buffer's edges.
            a[static_cast<size_t>(y) * width + x] = inner ? static_cast<uint8_t>(255 - v) : v;
        }
    blurPlane(a.data(), width, height, width, 1, blurX, blurY, quality);
    double ga = std::clamp(alpha, 0.0, 1.0);
    double cr = ((color >> 16) & 0xFF), cg = ((color >> 8) & 0xFF), cb = (color & 0xFF);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t& p = px[static_cast<size_t>(y) * stride + x];
            double sa = (p >> 24) / 255.0;
            // Strength acts before the cap and alpha after it: a value of 128 at strength 2 is
            // capped to 1, and alpha 0.5 then makes it 0.5.
            double g = std::min(1.0, a[static_cast<size_t>(y) * width + x] / 255.0 * strength) * ga;
            if (inner) g *= sa;
            double gr = cr * g, gg = cg * g, gb = cb * g, gA = g * 255;
            double r = ((p >> 16) & 0xFF), gr0 = ((p >> 8) & 0xFF), b = (p & 0xFF), A = (p >> 24);
            double oR, oG, oB, oA;
            if (inner) {
                if (knockout)
                    oR = gr, oG = gg, oB = gb, oA = gA;
                else
                    oR = gr + r * (1 - g), oG = gg + gr0 * (1 - g), oB = gb + b * (1 - g), oA = gA + A * (1 - g);
            } else if (knockout) {
                oR = gr * (1 - sa), oG = gg * (1 - sa), oB = gb * (1 - sa), oA = gA * (1 - sa);
            } else if (hideObject) {
                oR = gr, oG = gg, oB = gb, oA = gA;
            } else {
                oR = r + gr * (1 - sa), oG = gr0 + gg * (1 - sa), oB = b + gb * (1 - sa), oA = A + gA * (1 - sa);
            }
            auto c8 = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
            uint32_t outA = c8(oA);
            // Premultiplied channels may not exceed their alpha, which separate rounding could
            // otherwise cause.
            auto cc = [&](double v) { return std::min(c8(v), outA); };
            p = (outA << 24) | (cc(oR) << 16) | (cc(oG) << 8) | cc(oB);
        }
}

}  // namespace platform::filters
