#pragma once
// One layer of the stage's picture as the GPU puts it together: rasterised
// pixels and where and how they are drawn this frame.

#include "platform/display/Affine.h"

#include <cstdint>

namespace platform {

struct StageLayer {
    // Premultiplied BGRA, rows top first; valid until the layers are next updated.
    const uint8_t* bgra = nullptr;
    int width = 0;
    int height = 0;
    // Changes whenever the pixels change; the same while they only move.
    uint64_t version = 0;
    // The same for the same object's layer from frame to frame.
    uint64_t id = 0;
    // Raster pixels to stage pixels.
    Affine place;
    // Colour multipliers applied when drawing (straight colour, then alpha).
    float red = 1, green = 1, blue = 1, alpha = 1;
};

}  // namespace platform
