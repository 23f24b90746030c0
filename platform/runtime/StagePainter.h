#pragma once
// The display tree's picture for drawing over the GPU output.

#include "platform/core/Ref.h"

#include <cstdint>
#include <vector>

namespace platform {

class PixelBuffer;
class Stage;
struct StagePicture;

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
