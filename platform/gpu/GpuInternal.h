#pragma once
// What the runtime's stage drawing reads of a context: the last presented
// frame. Private to the platform layer.

#include "platform/gpu/FramePlan.h"
#include "platform/gpu/GpuContext.h"

namespace platform {

struct GpuFrameAccess {
    // The texture (driver name) holding the last presented frame and its
    // size; false when the context is gone or has presented nothing.
    static bool presentedFrame(const GpuContext& context, uint32_t& texture, int& width, int& height);
    // The colour of the last presented frame when it is one colour all over
    // (cleared and not drawn into), red, green and blue from 0 to 1; false
    // otherwise.
    static bool presentedColour(const GpuContext& context, float (&rgb)[3]);

    // Drawing straight into the window, for frames with nothing over the
    // context's picture: the window then holds the presented frame itself
    // and no copy of it is drawn.
    static bool drawsToWindow(const GpuContext& context);
    // Whether the window still holds the last presented frame, undrawn over.
    static bool windowHoldsPresentedFrame(const GpuContext& context);
    // Whether the context can draw into a window of that size: a back buffer
    // of the window's size without depth, blending that does not read the
    // target's alpha, and a window that keeps its pixels across a swap.
    static bool canDrawToWindow(const GpuContext& context, int width, int height);
    static void drawToWindow(GpuContext& context);
    // Back to the back buffers, with the window's frame copied in as the
    // presented one; false, with no presented frame, when the window was
    // drawn over since that present.
    static bool takeFrameFromWindow(GpuContext& context);
    // While drawing into the window: the presented frame is one colour whose
    // clear was held back, so the window does not hold it yet; its colour.
    static bool heldBackColour(const GpuContext& context, float (&rgb)[3]);
    // The window shows that colour now, put there or found there.
    static void windowShowsHeldBackColour(GpuContext& context);
    // Presents that brought a new frame: a frame the window held already,
    // op for op, is presented without being drawn and counts for nothing.
    static uint64_t frameCount(const GpuContext& context);
    // What changed in the frames presented since frame `since` (frameCount's
    // count), in back buffer pixels from the top-left; false when unknown.
    static bool frameDamage(const GpuContext& context, uint64_t since, WindowBox& damage);
    // The window may have lost the frame it held: the next one is drawn.
    static void windowLostFrame(GpuContext& context);
    // While drawing into the window: whether it shows the presented frame
    // with nothing over it, so that a frame may be drawn there in part.
    static void windowShowsFrameAlone(GpuContext& context, bool alone);
};

}  // namespace platform
