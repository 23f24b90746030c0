#pragma once
// Puts the stage together as the user sees it, once a frame: the stage
// colour, the GPU context's last presented frame (opaque, at the top-left,
// one pixel to one pixel) and the display tree's layers over both
// (premultiplied alpha), each placed and tinted as the layer says. A layer's
// pixels are uploaded only when they changed; with no layers nothing is drawn
// over the GPU frame.

#include "platform/display/StageLayer.h"

#include <cstdint>
#include <vector>

namespace platform {

class GpuContext;

// The display tree rasterised: premultiplied BGRA bytes, rows top first.
// `version` changes whenever the bytes change.
struct StagePicture {
    const uint8_t* bgra = nullptr;
    int width = 0;
    int height = 0;
    uint64_t version = 0;
};

class StageCompositor {
public:
    StageCompositor();
    ~StageCompositor();
    StageCompositor(const StageCompositor&) = delete;
    StageCompositor& operator=(const StageCompositor&) = delete;

    // Draws into the window's framebuffer of width by height pixels.
    void compose(int width, int height, uint32_t stageColour, const GpuContext* gpu,
                 const std::vector<StageLayer>& layers);
    // The same with one picture at the top-left.
    void compose(int width, int height, uint32_t stageColour, const GpuContext* gpu, const StagePicture* picture);
    // The framebuffer as last composed, RGBA, rows top first.
    bool readScreen(std::vector<uint8_t>& rgba, int& width, int& height);
    // How often layer pixels were uploaded (skipped while unchanged).
    uint64_t pictureUploads() const { return uploads_; }

private:
    struct Impl;
    Impl* impl_;
    uint64_t uploads_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace platform
