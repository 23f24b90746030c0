#pragma once
// What a GPU context shows of itself to the stage compositor: its last
// presented frame. A value, so that the compositor reads it and nothing more.

#include "platform/gpu/WindowBox.h"

#include <array>
#include <cstdint>

namespace platform {

struct PresentedFrame {
    // The texture (driver name) holding the frame, rows bottom first; 0 when
    // the context is gone or has presented nothing.
    uint32_t texture = 0;
    int width = 0, height = 0;
    // The frame is one colour all over (cleared and not drawn into since),
    // red, green and blue from 0 to 1 as the clear took them.
    bool oneColour = false;
    std::array<float, 3> rgb{};
    // Changes whenever a present brings a new frame; a frame the front buffer
    // held already, op for op, is presented without being drawn and keeps it.
    uint64_t version = 0;
    // What differs from the frame of the version asked about, in back buffer
    // pixels from the top-left, when the context can tell: it presented that
    // frame and has the damage of each frame since. Unknown, all of it may
    // differ.
    bool damageKnown = false;
    WindowBox damage;
};

}  // namespace platform
