#pragma once
// How the next frame reaches the window, decided in one place: nothing at all
// (no draw, no swap), only the damaged part of the window (scissored), or the
// whole window. The decision is a pure function of the stage shown last, the
// stage now and what the window's back buffer holds, so it is pinned by
// tests without a driver; the compositor draws what it says.
//
// A back buffer's pixels are of use only where they are known: a surface
// that keeps them across a swap (one buffer, or a preserved swap) holds the
// last frame, a buffer of age n holds the frame n swaps ago, so the damage of
// the last n - 1 frames is drawn again with this frame's; anything else
// (a window system's plain swap) is drawn whole whenever anything changed.
//
// The plan also says what goes first under the layers (FrameBase), the
// cheapest way to the same pixels; the compositor has one executor for each.

#include "platform/display/StageLayer.h"
#include "platform/gpu/WindowBox.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The window pixels (clipped to a window of width by height) that a layer's
// placed pixels touch, a pixel more each way for what filtering spreads;
// false when none.
bool layerBounds(const StageLayer& l, int width, int height, WindowBox* box = nullptr);
// The same layer, the same pixels, placed and tinted alike.
bool sameLayer(const StageLayer& a, const StageLayer& b);

// The stage as it is put together: its size, colour, the GPU frame under
// the layers and the layers bottom up.
struct StageScene {
    int width = 0, height = 0;
    uint32_t colour = 0;
    // The GPU context's frame: which context and which of its frames; both 0
    // without one.
    uintptr_t gpu = 0;
    uint64_t gpuFrame = 0;
    // The GPU frame's size (0 without one), and whether it is one colour.
    int gpuWidth = 0, gpuHeight = 0;
    bool gpuOneColour = false;
    // What of the GPU frame differs from the one shown, in window pixels,
    // when the context could tell (the same context, its frames' damage
    // still kept); unknown, a new GPU frame is damage of the whole window.
    bool gpuDamageKnown = false;
    WindowBox gpuDamage;
    std::vector<StageLayer> layers;
    // The topmost layer that hides the whole window (opaque over all of it),
    // -1 when none: under it nothing shows.
    int hider = -1;
    // That layer's pixels can go into the window as they stand: untinted,
    // and the driver copies them.
    bool hiderCopies = false;
};

// What the window's back buffer holds, owned by the compositor and kept
// with what it last presented.
struct WindowTarget {
    // The window still shows the stage composed last: false before the first
    // frame and after an expose, a resize or a lost context.
    bool holdsShown = false;
    // A swap leaves the back buffer's pixels as they were.
    bool preserved = false;
    // The back buffer holds the frame of that many swaps ago; 0: unknown.
    int bufferAge = 0;
};

// The damage of the last frames presented, newest first.
class DamageHistory {
public:
    static constexpr size_t kFrames = 10;  // enough for any buffer age a driver reports
    void push(const WindowBox& damage);
    void clear() { frames_.clear(); }
    size_t size() const { return frames_.size(); }
    const WindowBox& operator[](size_t i) const { return frames_[i]; }

private:
    std::vector<WindowBox> frames_;
};

enum class FrameWay : uint8_t { Nothing, Damaged, Whole };

// What is put first where the frame is drawn, under the layers, each the
// cheapest way to the same pixels.
enum class FrameBase : uint8_t {
    StageColour,  // a clear to the stage colour, the GPU frame drawn over the part it covers
    GpuFrame,     // the GPU frame fills the window: drawn, nothing under it
    GpuColour,    // ... in one colour, drawn whole: a clear to that colour
    Hider,        // a layer hides the window: nothing under it, the layer drawn
    HiderCopy,    // ... untinted: its pixels copied in, nothing drawn
};

struct FramePlan {
    FrameWay way = FrameWay::Whole;
    FrameBase base = FrameBase::StageColour;
    // The first layer drawn: the one that hides the window, or 0.
    size_t firstLayer = 0;
    // This frame's own damage (the whole window when drawn whole), for the history.
    WindowBox damage;
    // What is drawn: the damage with that of the frames the back buffer
    // missed; the whole window when drawn whole.
    WindowBox region;
};

// How a frame with that damage is drawn over a back buffer of width by
// height pixels: nothing, the damage with what the buffer missed, or whole.
// The GPU context plans its own back buffers' frames with it too.
FramePlan planDamage(const WindowBox& damage, int width, int height, const WindowTarget& target,
                     const DamageHistory& history);

// `shown` is null when nothing was shown yet.
FramePlan planFrame(const StageScene* shown, const StageScene& next, const WindowTarget& target,
                    const DamageHistory& history);

}  // namespace platform
