#pragma once
// Pixels for the GPU tests: one straight colour as sheet bytes, and the back
// buffer read back before it is presented.

#include "game/display/GPU.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace testsupport {

// `count` pixels of 0xRRGGBB at full alpha, in the BGRA order of sheets.
inline std::vector<uint8_t> solidBgra(uint32_t rgb, int count) {
    std::vector<uint8_t> bgra;
    for (int i = 0; i < count; ++i)
        bgra.insert(bgra.end(), {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                                 static_cast<uint8_t>(rgb >> 16), uint8_t{255}});
    return bgra;
}

// The back buffer's pixel as 0xRRGGBB.
inline uint32_t backBufferPixel(int x, int y) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(game::display::GPU::context->drawToRgba(px, w, h));
    size_t i = (static_cast<size_t>(y) * w + x) * 4;
    return uint32_t{px[i]} << 16 | uint32_t{px[i + 1]} << 8 | px[i + 2];
}

}  // namespace testsupport
