#pragma once
// Private to the platform layer's .cpp files: what a display object's
// renderSelf gets to draw with. Never include this from a header the system includes.

#include "platform/display/Affine.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace platform {

class DisplayObject;
class PixelBuffer;
class ColorTransform;

// A premultiplied cairo surface of the buffer's pixels, kept with the buffer
// and made again only when its pixels changed. Owned by the buffer.
cairo_surface_t* premultipliedSurface(const PixelBuffer& buffer);

struct RenderContext {
    cairo_t* cr = nullptr;
    // The drawn object's own space to the surface's pixels.
    Affine toDevice;
    // CAIRO_ANTIALIAS_NONE for quality "low".
    cairo_antialias_t antialias = CAIRO_ANTIALIAS_DEFAULT;
    // draw(..., smoothing = true) smooths every bitmap it draws.
    bool forceSmoothing = false;
    // Drawing one run of a layer: the objects listed (in drawing order) are
    // drawn in layers of their own and left out, and only the content between
    // the segment-th of them and the next is drawn (0: below the first).
    const std::vector<DisplayObject*>* apart = nullptr;
    int segment = 0;
    int passed = 0;

    // Sets the cairo matrix to toDevice.
    void useObjectSpace() const {
        cairo_matrix_t m{toDevice.a, toDevice.b, toDevice.c, toDevice.d, toDevice.tx, toDevice.ty};
        cairo_set_matrix(cr, &m);
    }
};

// What a draw into a pixel buffer puts in place of the drawn object's own
// colour transform and blend mode (its visibility and mask are ignored too).
struct DrawOptions {
    const ColorTransform* colour = nullptr;
    std::string blendMode = "normal";
};

// Draws a subtree into the context's surface: the object's own content and
// its children, with their matrices, alpha, colour transforms, filters,
// blends, masks and visibility. `toDevice` places the object itself.
void renderTree(RenderContext& ctx, DisplayObject& object, const Affine& toDevice, const DrawOptions* asRoot = nullptr);

}  // namespace platform
