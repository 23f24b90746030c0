// Drawing a display subtree with cairo.
#include "platform/display/BitmapFilter.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/PixelOps.h"
#include "platform/display/RenderContext.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Names without a case, "normal" and "layer" among them, compose as plain OVER. "erase" and
// "alpha" use the layer's alpha alone: the destination keeps its own colours and is cut away where
// the layer is, or where it is not.
cairo_operator_t operatorFor(const std::string& mode) {
    if (mode == "add") return CAIRO_OPERATOR_ADD;
    if (mode == "multiply") return CAIRO_OPERATOR_MULTIPLY;
    if (mode == "screen") return CAIRO_OPERATOR_SCREEN;
    if (mode == "lighten") return CAIRO_OPERATOR_LIGHTEN;
    if (mode == "darken") return CAIRO_OPERATOR_DARKEN;
    if (mode == "difference") return CAIRO_OPERATOR_DIFFERENCE;
    if (mode == "overlay") return CAIRO_OPERATOR_OVERLAY;
    if (mode == "hardlight") return CAIRO_OPERATOR_HARD_LIGHT;
    if (mode == "erase") return CAIRO_OPERATOR_DEST_OUT;
    if (mode == "alpha") return CAIRO_OPERATOR_DEST_IN;
    return CAIRO_OPERATOR_OVER;
}

// True when the transform can be done by painting a group with one alpha, without touching pixels.
// alphaMultiplier itself is left for the caller to look at.
bool colourOnlyAlpha(const ColorTransform& ct) {
    return ct.redMultiplier == 1 && ct.greenMultiplier == 1 && ct.blueMultiplier == 1 && ct.redOffset == 0 &&
           ct.greenOffset == 0 && ct.blueOffset == 0 && ct.alphaOffset == 0;
}

// Works in place on premultiplied pixels; stride counts pixels, not bytes. The transform is
// defined on straight colour, so each pixel is turned back first: 0x80400000 has alpha 128 and
// stored red 64, which becomes (64 * 255 + 64) / 128 = 128 before the red multiplier and offset
// apply.
void applyColour(uint32_t* px, int w, int h, int stride, const ColorTransform& t) {
    for (int y = 0; y < h; ++y) {
        uint32_t* row = px + static_cast<size_t>(y) * stride;
        for (int x = 0; x < w; ++x) {
            // A clear pixel gains no alpha unless the offset adds some, and would premultiply back
            // to zero whatever its colour.
            if (row[x] == 0 && t.alphaOffset <= 0) continue;
            uint32_t p = pixels::unpremultiply(row[x]);
            uint32_t a = ColorTransform::applyChannel(p >> 24, t.alphaMultiplier, t.alphaOffset);
            uint32_t r = ColorTransform::applyChannel((p >> 16) & 0xFF, t.redMultiplier, t.redOffset);
            uint32_t g = ColorTransform::applyChannel((p >> 8) & 0xFF, t.greenMultiplier, t.greenOffset);
            uint32_t b = ColorTransform::applyChannel(p & 0xFF, t.blueMultiplier, t.blueOffset);
            row[x] = pixels::premultiply((a << 24) | (r << 16) | (g << 8) | b);
        }
    }
}

// Looks at descendants only; o's own filters are the caller's to check.
bool filtersBelow(const DisplayObject& o) {
    for (int i = 0, n = o.drawnChildCount(); i < n; ++i)
        if (const DisplayObject* c = o.drawnChild(i))
            if (!c->filterList().empty() || filtersBelow(*c)) return true;
    return false;
}

// Device-space extents of the surface (its clip), as whole pixels.
Box clipExtents(cairo_t* cr) {
    cairo_save(cr);
    // Under the identity matrix user space is device space, so the extents come out in pixels; the
    // restore brings the caller's matrix back.
    cairo_identity_matrix(cr);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_restore(cr);
    return {std::floor(x0), std::floor(y0), std::ceil(x1), std::ceil(y1)};
}

void drawOpaqueBackground(RenderContext& ctx, const DisplayObject& o) {
    if (!o.opaqueBackgroundColour()) return;
    // The bounds are taken in the object's own space and filled under its matrix, so the
    // background turns and scales with the object.
    Box b = o.boundsIn(Affine{}, true);
    if (b.empty()) return;
    uint32_t c = *o.opaqueBackgroundColour();
    cairo_save(ctx.cr);
    ctx.useObjectSpace();
    cairo_rectangle(ctx.cr, b.x0, b.y0, b.width(), b.height());
    cairo_set_source_rgb(ctx.cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
    cairo_fill(ctx.cr);
    cairo_restore(ctx.cr);
}

// The object's own content and its children, with no effects of its own.
// Whether an object drawn apart lies below o.
bool holdsApart(const RenderContext& ctx, const DisplayObject* o) {
    for (const DisplayObject* a : *ctx.apart)
        for (const DisplayObject* p = a->parent(); p; p = p->parent())
            if (p == o) return true;
    return false;
}

void drawContent(RenderContext& ctx, DisplayObject& o) {
    const auto& scroll = o.scrollBox();
    if (scroll) {
        cairo_save(ctx.cr);
        ctx.useObjectSpace();
        cairo_rectangle(ctx.cr, scroll->x0, scroll->y0, scroll->width(), scroll->height());
        // cairo fixed the path in device space as it was added, so resetting the matrix leaves the
        // clip where the object's matrix put it.
        cairo_identity_matrix(ctx.cr);
        cairo_clip(ctx.cr);
    }
    // With children A, X, B, Y, C and X and Y drawn apart, segment 0 draws A, segment 1 draws B
    // and segment 2 draws C: passed grows by one at X and again at Y.
    if (!ctx.apart || ctx.passed == ctx.segment) {
        drawOpaqueBackground(ctx, o);
        o.renderSelf(ctx);
    }
    Affine here = ctx.toDevice;
    for (int i = 0, n = o.drawnChildCount(); i < n; ++i) {
        DisplayObject* c = o.drawnChild(i);
        if (!c) continue;
        if (ctx.apart) {
            if (std::find(ctx.apart->begin(), ctx.apart->end(), c) != ctx.apart->end()) {
                ++ctx.passed;
                continue;
            }
            // A subtree outside the segment is still entered when it holds an object drawn apart,
            // as passed must be counted there and may reach the segment inside it.
            if (ctx.passed != ctx.segment && !holdsApart(ctx, c)) continue;
        }
        // Holds the child alive for as long as its drawing runs.
        Ref<DisplayObject> keep(c);
        renderTree(ctx, *c, c->toParent().then(here));
    }
    ctx.toDevice = here;
    if (scroll) cairo_restore(ctx.cr);
}

}  // namespace

// As root, the options replace the object's colour transform and blend mode, and its visibility
// and mask are ignored, but its filters still apply. Plain content goes straight to the context, a
// plain fade through a cairo group, and everything else through an image layer of its own. Each
// way out past the early checks puts ctx.toDevice back.
void renderTree(RenderContext& ctx, DisplayObject& o, const Affine& toDevice, const DrawOptions* asRoot) {
    if (!asRoot && (!o.visible() || o.isMask())) return;
    static const Ref<ColorTransform> identity = make<ColorTransform>();
    const ColorTransform& ct = asRoot ? (asRoot->colour ? *asRoot->colour : *identity) : o.colorTransformRef();
    const std::string& blend = asRoot ? asRoot->blendMode : o.blendMode();
    DisplayObject* mask = asRoot ? nullptr : o.mask();
    const auto& filters = o.filterList();
    if (ct.alphaMultiplier <= 0 && ct.alphaOffset <= 0) return;

    Affine saved = ctx.toDevice;
    ctx.toDevice = toDevice;
    bool plainBlend = blend == "normal" || blend == "layer";
    if (plainBlend && !mask && filters.empty() && colourOnlyAlpha(ct)) {
        if (ct.alphaMultiplier >= 1) {
            drawContent(ctx, o);
        } else {
            // The group need be no larger than what the subtree draws (cairo
            // makes it the size of the clip), unless filters below draw beyond it.
            cairo_save(ctx.cr);
            // The fade works on the group as a whole, so overlapping children do not show through
            // one another. The clip leaves at least two pixels around the bounds: x from 10.4 to
            // 30.7 gives a start of 8 and a width of 21 + 5 = 26, ending at 34.
            if (!filtersBelow(o)) {
                Box b = o.boundsIn(toDevice, true);
                if (!b.empty()) {
                    cairo_identity_matrix(ctx.cr);
                    cairo_rectangle(ctx.cr, std::floor(b.x0) - 2, std::floor(b.y0) - 2, std::ceil(b.width()) + 5,
                                    std::ceil(b.height()) + 5);
                    cairo_clip(ctx.cr);
                }
            }
            cairo_push_group(ctx.cr);
            drawContent(ctx, o);
            cairo_pop_group_to_source(ctx.cr);
            cairo_paint_with_alpha(ctx.cr, ct.alphaMultiplier);
            cairo_restore(ctx.cr);
        }
        ctx.toDevice = saved;
        return;
    }

    // Effects that work on pixels: draw the object alone into a surface over
    // its device extents (grown by the filters' reach), then treat and compose.
    Box area = o.boundsIn(toDevice, true);
    area.inflate(2, 2);
    for (auto& f : filters) {
        BitmapFilter::Margins m = f->margins();
        area.x0 -= m.left;
        area.y0 -= m.top;
        area.x1 += m.right;
        area.y1 += m.bottom;
    }
    Box clip = clipExtents(ctx.cr);
    // Only the part inside the clip gets a layer. Both boxes are on whole pixels, so the layer is
    // later laid back pixel for pixel without resampling.
    Box r{std::max(std::floor(area.x0), clip.x0), std::max(std::floor(area.y0), clip.y0),
          std::min(std::ceil(area.x1), clip.x1), std::min(std::ceil(area.y1), clip.y1)};
    if (r.empty() || r.width() < 1 || r.height() < 1 || r.width() > 16384 || r.height() > 16384) {
        ctx.toDevice = saved;
        return;
    }
    int w = static_cast<int>(r.width()), h = static_cast<int>(r.height());
    cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* lcr = cairo_create(layer);
    RenderContext sub = ctx;
    sub.cr = lcr;
    // The layer takes the whole subtree at once, so the splitting into segments is switched off in
    // this copy of the context.
    sub.apart = nullptr;
    // Moves the area's corner to the layer's origin: with r.x0 at 40, content at device x 55 lands
    // in column 15.
    Affine shift{1, 0, 0, 1, -r.x0, -r.y0};
    sub.toDevice = toDevice.then(shift);
    drawContent(sub, o);
    cairo_destroy(lcr);
    // cairo must finish its pending drawing before the pixels are touched directly, and be told
    // through mark_dirty afterwards that they changed.
    cairo_surface_flush(layer);
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(layer));
    int stride = cairo_image_surface_get_stride(layer) / 4;
    // Filters run in list order, each on the result of the one before. The colour transform
    // follows, so it also tints and fades what the filters added, such as a halo.
    for (auto& f : filters) f->applyPremultiplied(px, w, h, stride);
    if (!ct.isIdentity()) applyColour(px, w, h, stride, ct);
    cairo_surface_mark_dirty(layer);

    cairo_surface_t* maskLayer = nullptr;
    if (mask) {
        // The same size and origin as the layer, so the two line up pixel for pixel.
        maskLayer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* mcr = cairo_create(maskLayer);
        RenderContext msub = ctx;
        msub.cr = mcr;
        msub.apart = nullptr;
        // The mask stands where it is on its own tree, seen from this object.
        Affine maskToDevice = mask->affineTo(&o).then(sub.toDevice);
        // Drawing the mask as a root gets it past the check that leaves out masks, and ignores its
        // visibility, its colour transform and any mask of its own.
        DrawOptions plain;
        renderTree(msub, *mask, maskToDevice, &plain);
        cairo_destroy(mcr);
    }

    cairo_t* cr = ctx.cr;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, operatorFor(blend));
    cairo_set_source_surface(cr, layer, r.x0, r.y0);
    // With a mask, the layer is composed through the mask's alpha; the mask's colours play no
    // part.
    if (maskLayer)
        cairo_mask_surface(cr, maskLayer, r.x0, r.y0);
    else if (blend == "alpha") {
        // Outside the object nothing is kept either.
        cairo_rectangle(cr, r.x0, r.y0, w, h);
        cairo_fill(cr);
    } else {
        cairo_paint(cr);
    }
    cairo_restore(cr);
    if (maskLayer) cairo_surface_destroy(maskLayer);
    cairo_surface_destroy(layer);
    ctx.toDevice = saved;
}

}  // namespace platform
