#pragma once
// Puts the stage together as the user sees it, once a frame: the stage
// colour, the GPU context's last presented frame (opaque, at the top-left,
// one pixel to one pixel) and the display tree's layers over both
// (premultiplied alpha), each placed and tinted as the layer says. A layer's
// pixels are uploaded only when they changed; with no layers nothing is drawn
// over the GPU frame.
//
// Each frame's way is decided first (FramePlan.h): a stage like the last is
// not drawn at all, and what changed is drawn again only where the window's
// back buffer holds the rest (kept across swaps, or of a known age); layers
// wholly outside the window are left out. The stage is then drawn whole or
// scissored to the damage by one executor; a layer that hides the whole
// window is copied in, and nothing under it is drawn. A new GPU frame is
// damage only where the context says it changed (GpuContext::setFrameDamage),
// else of the whole window.
// Once the GPU frame fills the window with nothing over it, the context draws
// its next frames into the window itself (where the window keeps its pixels
// across a swap), so no copy of each frame is drawn, and a frame like the one
// the window holds is not drawn at all; layers are then drawn over the frame
// in the window, and what they cover is kept (read back, or only its colour
// where the frame is one colour), so that the frame can be shown again under
// other layers without a new present. A frame drawn over in the window but
// never presented is lost: the stage colour shows until the next present.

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

    // Draws into the window's framebuffer of width by height pixels. False
    // when nothing was drawn: the window already shows all of it (nothing
    // need be swapped), or there is no driver.
    bool compose(int width, int height, uint32_t stageColour, const GpuContext* gpu,
                 const std::vector<StageLayer>& layers);
    // The same with one picture at the top-left.
    bool compose(int width, int height, uint32_t stageColour, const GpuContext* gpu, const StagePicture* picture);
    // The next compose draws everything again (the window lost its pixels).
    void invalidate();
    // The framebuffer as last composed, RGBA, rows top first.
    bool readScreen(std::vector<uint8_t>& rgba, int& width, int& height);
    // How often layer pixels were uploaded (skipped while unchanged).
    uint64_t pictureUploads() const { return uploads_; }
    // How often only the part of the window that layers changed was drawn.
    uint64_t partialComposes() const { return partialComposes_; }
    // How often window pixels under a layer were read back, to be put back
    // when the layer moves or goes.
    uint64_t underReadBacks() const { return underReadBacks_; }

private:
    struct Impl;
    Impl* impl_;
    uint64_t uploads_ = 0;
    uint64_t partialComposes_ = 0;
    uint64_t underReadBacks_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace platform
