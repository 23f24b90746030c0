#pragma once
// Puts the stage together as the user sees it, once a frame: the stage
// colour, the GPU context's last presented frame (opaque, at the top-left,
// one pixel to one pixel) and the display tree's layers over both
// (premultiplied alpha), each placed and tinted as the layer says. A layer's
// pixels are uploaded only when they changed; with no layers nothing is drawn
// over the GPU frame.
//
// Each frame is planned first (FramePlan.h): a stage like the last is not
// drawn at all, and what changed is drawn again only where the window's back
// buffer holds the rest (kept across swaps, or of a known age); layers
// wholly outside the window are left out; a new GPU frame is damage only
// where its context says it changed (GpuContext::setFrameDamage), else of
// the whole window. The plan also says what goes under
// the layers, each the cheapest way to the same pixels: the stage colour and
// the GPU frame, the GPU frame alone where it fills the window (a clear
// where it is one colour and drawn whole), or nothing but a layer that hides
// the window (copied in where it is untinted). One executor draws each.
//
// What goes under the layers is drawn with programs of the compositor's own,
// never by a scissored clear or a blit: the driver builds its programs for
// those anew in every run (at start, three times what the rest of the
// compositor cost it), while it keeps ours from one run to the next.

#include "platform/display/StageLayer.h"
#include "platform/gpu/WindowBox.h"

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
    // What the last compose changed in the window, for the window system;
    // empty when it drew nothing.
    const WindowBox& damage() const { return damage_; }

private:
    struct Impl;
    Impl* impl_;
    uint64_t uploads_ = 0;
    uint64_t partialComposes_ = 0;
    WindowBox damage_;
    int width_ = 0, height_ = 0;
};

}  // namespace platform
