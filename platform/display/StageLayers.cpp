#include "platform/display/StageLayers.h"

#include "platform/display/Filters.h"
#include "platform/display/RenderContext.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

bool plainBlend(const std::string& mode) { return mode == "normal" || mode == "layer"; }

bool hasOffsets(const ColorTransform& ct) {
    return ct.redOffset != 0 || ct.greenOffset != 0 || ct.blueOffset != 0 || ct.alphaOffset != 0;
}

bool sameColour(const ColorTransform& a, const ColorTransform& b) {
    return a.redMultiplier == b.redMultiplier && a.greenMultiplier == b.greenMultiplier &&
           a.blueMultiplier == b.blueMultiplier && a.alphaMultiplier == b.alphaMultiplier &&
           a.redOffset == b.redOffset && a.greenOffset == b.greenOffset && a.blueOffset == b.blueOffset &&
           a.alphaOffset == b.alphaOffset;
}

bool within(const DisplayObject* o, const DisplayObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// What the stage's own state does to its children: anything but nothing
// means the stage is drawn whole.
bool stageHasEffects(const Stage& s) {
    return !s.localAffine().isIdentity() || !s.filterList().empty() || s.mask() || s.scrollBox() ||
           s.opaqueBackgroundColour() || !s.colorTransformRef().isIdentity() || !plainBlend(s.blendMode());
}

}  // namespace

struct StageLayers::Layer {
    Weak<DisplayObject> object;
    bool whole = false;  // the whole stage, drawn as one
    uint64_t id = 0;
    bool rastered = false;
    bool seen = false;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    int x0 = 0, y0 = 0;  // the raster's top-left corner in stage pixels when it was drawn
    bool clipped = false;
    bool empty = true;
    uint64_t version = 0;
    // The state the pixels were drawn for.
    Affine placed;
    uint64_t content = 0;
    uint64_t change = 0;
    bool baked = false;  // the root's colour transform is in the pixels
    ColorTransform bakedColour;
    // What the subtree holds, found when its content changed.
    bool needsWhole = false;     // pixels that depend on what lies under or outside the layer
    bool translateOnly = false;  // device-space effects: only a shift keeps the pixels exact
    int reach = 0;               // how far filters draw outside the bounds
};

namespace {

struct Scan {
    DisplayObject* root = nullptr;
    bool needsWhole = false;
    bool translateOnly = false;
    int reach = 0;
    std::vector<DisplayObject*> masks;
    std::vector<DisplayObject*> maskObjects;

    void visit(DisplayObject& o) {
        if (&o != root) {
            if (!plainBlend(o.blendMode())) needsWhole = true;
            if (o.isMask()) maskObjects.push_back(&o);
        }
        if (o.mask()) masks.push_back(o.mask());
        if (o.scale9Box()) translateOnly = true;
        for (const auto& f : o.filterList()) {
            translateOnly = true;
            BitmapFilter::Margins m = f->margins();
            reach += std::max({m.left, m.top, m.right, m.bottom});
        }
        for (int i = 0, n = o.drawnChildCount(); i < n; ++i)
            if (DisplayObject* c = o.drawnChild(i)) visit(*c);
    }

    void finish() {
        // A mask drawn from elsewhere, or a mask of something elsewhere, ties
        // this layer's pixels to another's.
        for (DisplayObject* m : masks)
            if (!within(m, root)) needsWhole = true;
        for (DisplayObject* m : maskObjects)
            if (std::find(masks.begin(), masks.end(), m) == masks.end()) needsWhole = true;
    }
};

}  // namespace

StageLayers::StageLayers() = default;

StageLayer StageLayers::shown(const Layer& l) {
    StageLayer s;
    s.bgra = reinterpret_cast<const uint8_t*>(l.pixels.data());
    s.width = l.width;
    s.height = l.height;
    s.version = l.version;
    s.id = l.id;
    s.place = Affine{1, 0, 0, 1, double(l.x0), double(l.y0)};
    return s;
}
StageLayers::~StageLayers() = default;

bool StageLayers::rasterise(Layer& layer, Stage& stage, bool whole) {
    DisplayObject* o = whole ? &stage : layer.object.get();
    if (!o) return false;
    Affine place = whole ? Affine{} : o->toParent();
    Box area;
    layer.clipped = false;
    if (whole) {
        area = Box::of(0, 0, width_, height_);
    } else {
        area = o->boundsIn(place, true);
        area.inflate(2 + layer.reach, 2 + layer.reach);
        // Far beyond the stage, or too large for a texture: only what can show.
        Box limit = Box::of(-width_, -height_, 3.0 * width_, 3.0 * height_);
        Box cut{std::max(area.x0, limit.x0), std::max(area.y0, limit.y0), std::min(area.x1, limit.x1),
                std::min(area.y1, limit.y1)};
        if (cut.x0 != area.x0 || cut.y0 != area.y0 || cut.x1 != area.x1 || cut.y1 != area.y1) layer.clipped = true;
        area = cut;
        if (!area.empty() && (area.width() > 4096 || area.height() > 4096)) {
            area = Box{std::max(area.x0, 0.0), std::max(area.y0, 0.0), std::min(area.x1, double(width_)),
                       std::min(area.y1, double(height_))};
            layer.clipped = true;
        }
    }
    layer.rastered = true;
    layer.placed = place;
    layer.content = o->contentSerial();
    layer.change = DisplayObject::changeCount();
    ++layer.version;
    if (area.empty() || area.width() < 1 || area.height() < 1) {
        layer.empty = true;
        layer.width = layer.height = 0;
        return true;
    }
    int x0 = static_cast<int>(std::floor(area.x0)), y0 = static_cast<int>(std::floor(area.y0));
    int w = static_cast<int>(std::ceil(area.x1)) - x0, h = static_cast<int>(std::ceil(area.y1)) - y0;
    layer.x0 = x0;
    layer.y0 = y0;
    layer.width = w;
    layer.height = h;
    layer.pixels.assign(static_cast<size_t>(w) * h, 0u);

    // Cairo's premultiplied ARGB words are the BGRA bytes the GPU takes.
    cairo_surface_t* surf = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(layer.pixels.data()),
                                                                CAIRO_FORMAT_ARGB32, w, h, w * 4);
    cairo_t* cr = cairo_create(surf);
    RenderContext ctx;
    ctx.cr = cr;
    ctx.antialias = stage.quality() == "low" ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT;
    Affine toDevice = place.then(Affine{1, 0, 0, 1, -double(x0), -double(y0)});
    DrawOptions opts;
    const ColorTransform& ct = o->colorTransformRef();
    layer.baked = !whole && hasOffsets(ct);
    if (layer.baked) {
        layer.bakedColour.redMultiplier = ct.redMultiplier;
        layer.bakedColour.greenMultiplier = ct.greenMultiplier;
        layer.bakedColour.blueMultiplier = ct.blueMultiplier;
        layer.bakedColour.alphaMultiplier = ct.alphaMultiplier;
        layer.bakedColour.redOffset = ct.redOffset;
        layer.bakedColour.greenOffset = ct.greenOffset;
        layer.bakedColour.blueOffset = ct.blueOffset;
        layer.bakedColour.alphaOffset = ct.alphaOffset;
        opts.colour = &ct;
    }
    renderTree(ctx, *o, toDevice, &opts);
    cairo_destroy(cr);
    cairo_surface_flush(surf);
    cairo_surface_destroy(surf);
    layer.empty = std::all_of(layer.pixels.begin(), layer.pixels.end(), [](uint32_t p) { return p == 0; });
    ++rasters_;
    rasterisedPixels_ += static_cast<uint64_t>(w) * h;
    return true;
}

bool StageLayers::update(Stage& stage) {
    int W = stage.stageWidth(), H = stage.stageHeight();
    if (W <= 0 || H <= 0) return false;
    bool resized = W != width_ || H != height_;
    width_ = W;
    height_ = H;
    bool untracked = DisplayObject::untrackedChange() != seenUntracked_;
    seenUntracked_ = DisplayObject::untrackedChange();

    for (auto& l : layers_) l->seen = false;
    auto find = [&](DisplayObject* o) -> Layer& {
        for (auto& l : layers_)
            if (l->object.get() == o) return *l;
        auto l = std::make_unique<Layer>();
        l->object = Weak<DisplayObject>(o);
        l->id = nextId_++;
        layers_.push_back(std::move(l));
        return *layers_.back();
    };

    bool whole = !layered_ || stageHasEffects(stage);
    std::vector<Layer*> order;
    if (!whole) {
        for (const auto& child : stage.children()) {
            DisplayObject* c = child.get();
            if (c->isMask() || !plainBlend(c->blendMode()) || c->mask()) {
                whole = true;
                break;
            }
            if (!c->visible()) continue;
            Layer& l = find(c);
            l.seen = true;
            if (!l.rastered || l.content != c->contentSerial() || untracked || resized) {
                Scan scan;
                scan.root = c;
                scan.visit(*c);
                scan.finish();
                l.needsWhole = scan.needsWhole;
                l.translateOnly = scan.translateOnly;
                l.reach = scan.reach;
                l.rastered = false;
            }
            if (l.needsWhole) {
                whole = true;
                break;
            }
            order.push_back(&l);
        }
    }
    wholeStage_ = whole;
    out_.clear();

    if (whole) {
        auto it = std::find_if(layers_.begin(), layers_.end(), [](const auto& l) { return l->whole; });
        if (it == layers_.end()) {
            auto l = std::make_unique<Layer>();
            l->id = nextId_++;
            l->whole = true;
            layers_.push_back(std::move(l));
            it = layers_.end() - 1;
        }
        Layer* all = it->get();
        all->seen = true;
        // Every other layer goes: their pixels would be out of date by the time they are used.
        std::unique_ptr<Layer> keep = std::move(*it);
        layers_.clear();
        layers_.push_back(std::move(keep));
        if (!all->rastered || all->change != DisplayObject::changeCount() || resized) rasterise(*all, stage, true);
        if (!all->empty) out_.push_back(shown(*all));
        return true;
    }

    layers_.erase(std::remove_if(layers_.begin(), layers_.end(), [](const auto& l) { return !l->seen || l->whole; }),
                  layers_.end());
    for (Layer* l : order) {
        DisplayObject* c = l->object.get();
        const ColorTransform& ct = c->colorTransformRef();
        Affine now = c->toParent();
        bool redraw = !l->rastered || l->baked != hasOffsets(ct) || (l->baked && !sameColour(ct, l->bakedColour));
        Affine back = l->placed;
        if (!redraw && !back.invert()) redraw = true;
        Affine delta = back.then(now);
        if (!redraw) {
            bool shifted = delta.a == 1 && delta.b == 0 && delta.c == 0 && delta.d == 1;
            bool same = shifted && delta.tx == 0 && delta.ty == 0;
            // Device-space effects turn with the object only when drawn again;
            // a cut-off raster has nothing to show where it moves to; the
            // pixels are not enlarged beyond a little.
            double grow = std::max(std::hypot(delta.a, delta.b), std::hypot(delta.c, delta.d));
            if ((l->translateOnly && !shifted) || (l->clipped && !same) || grow > 1.25) redraw = true;
        }
        if (redraw) {
            rasterise(*l, stage, false);
            delta = Affine{};
        }
        if (l->empty) continue;
        float alpha = l->baked ? 1.0f : static_cast<float>(ct.alphaMultiplier);
        if (alpha <= 0) continue;
        StageLayer s = shown(*l);
        s.place = s.place.then(delta);
        if (!l->baked) {
            s.red = static_cast<float>(ct.redMultiplier);
            s.green = static_cast<float>(ct.greenMultiplier);
            s.blue = static_cast<float>(ct.blueMultiplier);
            s.alpha = alpha;
        }
        out_.push_back(s);
    }
    return true;
}

}  // namespace platform
