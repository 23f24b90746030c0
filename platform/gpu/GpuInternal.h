#pragma once
// What the runtime's stage drawing reads of a context: the last presented
// frame. Private to the platform layer.

#include "platform/gpu/Gpu.h"

namespace platform {

struct GpuFrameAccess {
    // The texture (driver name) holding the last presented frame and its
    // size; false when the context is gone or has presented nothing.
    static bool presentedFrame(const GpuContext& context, uint32_t& texture, int& width, int& height);
};

}  // namespace platform
