#pragma once
// What the shell hands to the stage and reads back from it: input in stage
// pixels, and the display tree's picture for drawing over the GPU output.

#include "platform/core/Ref.h"

#include <cstdint>
#include <vector>

namespace platform {

class PixelBuffer;
class Stage;
struct StagePicture;

struct StageInput {
    enum Kind { Down, Move, Up, TouchBegin, TouchMove, TouchEnd, KeyDown, KeyUp };
    Kind kind = Move;
    double x = 0, y = 0;  // stage pixels
    int touchId = 0;
    uint32_t keyCode = 0;
    uint32_t charCode = 0;
    bool primary = false;  // the touch that also moves the pointer
};

// The language's key code for an SDL key code; 0 for keys it has none for.
// In the phone profile (device) Escape is the back key; the Back key always is.
uint32_t keyCodeForSdl(int32_t sdlKeycode, bool device);

// Pointer and touch input goes to the stage; keys go to the stage and, as
// "keyDown"/"keyUp" notices, to the runtime.
void deliverInput(Stage& stage, const StageInput& in);

// The display tree over a transparent background, premultiplied BGRA; drawn
// again only when the tree changed. The picture stays valid until the next call.
class StagePainter {
public:
    StagePainter();
    ~StagePainter();
    bool paint(Stage& stage, StagePicture& out);
    uint64_t paints() const { return paints_; }

private:
    Ref<PixelBuffer> buffer_;
    std::vector<uint8_t> bytes_;
    int width_ = 0, height_ = 0;
    uint64_t change_ = ~uint64_t{0};
    uint64_t paints_ = 0;
};

}  // namespace platform
