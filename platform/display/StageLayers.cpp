#include "platform/display/StageLayers.h"

#include "platform/display/BitmapFilter.h"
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
    // Pixels of one run of the layer.
    struct Run {
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        int x0 = 0, y0 = 0;  // top-left corner in stage pixels when drawn
        bool empty = true;
        uint64_t version = 0;
        uint64_t id = 0;
        // The run as the GPU takes it, placed where it was drawn.
        StageLayer shown() const;
    };
    Weak<DisplayObject> object;
    bool whole = false;  // the whole stage, drawn as one
    bool apart = false;  // a cached object below a top-level child
    bool rastered = false;
    bool seen = false;
    bool clipped = false;
    // One run, or one more than the objects drawn apart: the content below,
    // between and above them.
    std::vector<Run> runs;
    std::vector<DisplayObject*> promoted;
    std::vector<Weak<DisplayObject>> promotedAlive;
    // The state the pixels were drawn for.
    Affine placed;
    uint64_t content = 0;
    uint64_t apartChange = 0;
    uint64_t change = 0;
    bool baked = false;  // the root's colour transform is in the pixels
    Ref<ColorTransform> bakedColour = make<ColorTransform>();
    // What the subtree holds, found when its content changed.
    bool needsWhole = false;     // pixels that depend on what lies under or outside the layer
    bool translateOnly = false;  // device-space effects: only a shift keeps the pixels exact
    bool inlineCached = false;   // cached objects drawn in these pixels
    int reach = 0;               // how far filters draw outside the bounds
};

namespace {

// An object below which nothing changes how its children are composed: they
// can be drawn as separate layers in its place.
bool transparentChain(const DisplayObject& o) {
    const ColorTransform& ct = o.colorTransformRef();
    return o.visible() && ct.isIdentity() && plainBlend(o.blendMode()) && o.filterList().empty() && !o.mask() &&
           !o.scrollBox();
}

struct Scan {
    DisplayObject* root = nullptr;
    bool promote = false;
    bool needsWhole = false;
    bool translateOnly = false;
    bool inlineCached = false;
    int reach = 0;
    std::vector<DisplayObject*> masks;
    std::vector<DisplayObject*> maskObjects;
    std::vector<DisplayObject*> promoted;

    // chain: every object from the root down to o's parent lets o be drawn apart.
    void visit(DisplayObject& o, bool chain, bool insideApart) {
        if (&o != root) {
            if (!plainBlend(o.blendMode())) needsWhole = true;
            if (o.isMask()) maskObjects.push_back(&o);
            if (o.cacheAsBitmap() && !insideApart) {
                if (promote && chain && o.visible() && !o.isMask() && plainBlend(o.blendMode()) && !o.mask()) {
                    promoted.push_back(&o);
                    insideApart = true;
                } else {
                    inlineCached = true;
                }
            }
        }
        if (o.mask()) masks.push_back(o.mask());
        if (o.scale9Box()) translateOnly = true;
        for (const auto& f : o.filterList()) {
            translateOnly = true;
            BitmapFilter::Margins m = f->margins();
            reach += std::max({m.left, m.top, m.right, m.bottom});
        }
        bool below = chain && !insideApart && transparentChain(o);
        for (int i = 0, n = o.drawnChildCount(); i < n; ++i)
            if (DisplayObject* c = o.drawnChild(i)) visit(*c, below, insideApart);
    }

    void run(DisplayObject& top, bool withPromotion) {
        root = &top;
        promote = withPromotion;
        visit(top, true, false);
        // A mask drawn from elsewhere, or a mask of something elsewhere, ties
        // this layer's pixels to another's.
        for (DisplayObject* m : masks)
            if (!within(m, root)) needsWhole = true;
        for (DisplayObject* m : maskObjects)
            if (std::find(masks.begin(), masks.end(), m) == masks.end()) needsWhole = true;
        // Masks and layers apart are not sorted out against each other: draw inline.
        if (!promoted.empty() && !masks.empty()) {
            promoted.clear();
            inlineCached = true;
        }
    }
};

}  // namespace

StageLayers::StageLayers() = default;
StageLayers::~StageLayers() = default;

bool StageLayers::rasterise(Layer& layer, Stage& stage, bool whole) {
    DisplayObject* o = whole ? &stage : layer.object.get();
    if (!o) return false;
    Affine place = whole ? Affine{} : o->concatenatedAffine();
    Box area = rasterArea(layer, *o, place, whole);
    recordDrawnState(layer, *o, place, whole);
    layer.runs.resize(layer.promoted.size() + 1);
    bool fits = !(area.empty() || area.width() < 1 || area.height() < 1);
    int x0 = fits ? static_cast<int>(std::floor(area.x0)) : 0, y0 = fits ? static_cast<int>(std::floor(area.y0)) : 0;
    int w = fits ? static_cast<int>(std::ceil(area.x1)) - x0 : 0,
        h = fits ? static_cast<int>(std::ceil(area.y1)) - y0 : 0;
    const Affine toRaster = place.then(Affine{1, 0, 0, 1, -double(x0), -double(y0)});
    for (size_t i = 0; i < layer.runs.size(); ++i) {
        Layer::Run& r = layer.runs[i];
        if (!r.id) r.id = nextId_++;
        ++r.version;
        r.x0 = x0;
        r.y0 = y0;
        r.width = w;
        r.height = h;
        r.empty = true;
        if (!fits) {
            r.pixels.clear();
            continue;
        }
        paintRun(layer, i, *o, toRaster, stage.quality() == "low");
    }
    return true;
}

// Where the layer's pixels lie on the stage: all of it, or the object's
// bounds grown by antialiasing and its filters' reach, cut to what can show.
Box StageLayers::rasterArea(Layer& layer, const DisplayObject& o, const Affine& place, bool whole) const {
    layer.clipped = false;
    if (whole) return Box::of(0, 0, width_, height_);
    Box area = o.boundsIn(place, true);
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
    return area;
}

// The state the pixels are drawn for, against which later frames tell
// whether they can be placed again.
void StageLayers::recordDrawnState(Layer& layer, const DisplayObject& o, const Affine& place, bool whole) {
    layer.rastered = true;
    layer.placed = place;
    layer.content = o.contentSerial();
    layer.apartChange = o.apartSerial();
    layer.change = DisplayObject::changeCount();
    const ColorTransform& ct = o.colorTransformRef();
    layer.baked = !whole && hasOffsets(ct);
    if (layer.baked) {
        layer.bakedColour->redMultiplier = ct.redMultiplier;
        layer.bakedColour->greenMultiplier = ct.greenMultiplier;
        layer.bakedColour->blueMultiplier = ct.blueMultiplier;
        layer.bakedColour->alphaMultiplier = ct.alphaMultiplier;
        layer.bakedColour->redOffset = ct.redOffset;
        layer.bakedColour->greenOffset = ct.greenOffset;
        layer.bakedColour->blueOffset = ct.blueOffset;
        layer.bakedColour->alphaOffset = ct.alphaOffset;
    }
}

// Draws one run of the layer into its pixels, sized and placed already.
void StageLayers::paintRun(Layer& layer, size_t run, DisplayObject& o, const Affine& toRaster, bool lowQuality) {
    Layer::Run& r = layer.runs[run];
    const int w = r.width, h = r.height;
    r.pixels.assign(static_cast<size_t>(w) * h, 0u);
    // Cairo's premultiplied ARGB words are the BGRA bytes the GPU takes.
    cairo_surface_t* surf = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(r.pixels.data()),
                                                                CAIRO_FORMAT_ARGB32, w, h, w * 4);
    cairo_t* cr = cairo_create(surf);
    RenderContext ctx;
    ctx.cr = cr;
    ctx.antialias = lowQuality ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT;
    if (!layer.promoted.empty()) {
        ctx.apart = &layer.promoted;
        ctx.segment = static_cast<int>(run);
    }
    DrawOptions opts;
    if (layer.baked) opts.colour = &o.colorTransformRef();
    renderTree(ctx, o, toRaster, &opts);
    cairo_destroy(cr);
    cairo_surface_flush(surf);
    cairo_surface_destroy(surf);
    r.empty = std::all_of(r.pixels.begin(), r.pixels.end(), [](uint32_t p) { return p == 0; });
    ++rasters_;
    rasterisedPixels_ += static_cast<uint64_t>(w) * h;
}

StageLayer StageLayers::Layer::Run::shown() const {
    StageLayer s;
    s.bgra = reinterpret_cast<const uint8_t*>(pixels.data());
    s.width = width;
    s.height = height;
    s.version = version;
    s.id = id;
    s.place = Affine{1, 0, 0, 1, double(x0), double(y0)};
    return s;
}

StageLayers::Layer& StageLayers::layerFor(DisplayObject* o) {
    for (auto& l : layers_)
        if (l->object.get() == o) return *l;
    auto l = std::make_unique<Layer>();
    l->object = Weak<DisplayObject>(o);
    layers_.push_back(std::move(l));
    return *layers_.back();
}

// Marks the layer seen; when its pixels are out of date (or `stale`) looks
// at the subtree again and leaves the layer to be rasterised.
void StageLayers::refresh(Layer& l, DisplayObject& o, bool withPromotion, bool stale) {
    l.seen = true;
    // Objects drawn apart take none of their holder's colour: a holder
    // that is tinted draws them inline again.
    bool tinted = !l.promoted.empty() && !o.colorTransformRef().isIdentity();
    if (l.rastered && l.content == o.contentSerial() && !(l.inlineCached && l.apartChange != o.apartSerial()) &&
        !stale && !tinted)
        return;
    Scan scan;
    scan.run(o, withPromotion);
    l.needsWhole = scan.needsWhole;
    l.translateOnly = scan.translateOnly;
    l.inlineCached = scan.inlineCached;
    l.reach = scan.reach;
    l.promoted = scan.promoted;
    l.promotedAlive.assign(scan.promoted.begin(), scan.promoted.end());
    l.rastered = false;
}

// Bottom first: each top-level child's runs with its objects drawn apart
// between them. False when the stage has to be drawn whole.
bool StageLayers::orderLayers(Stage& stage, bool stale, Order& order) {
    for (const auto& child : stage.children()) {
        DisplayObject* c = child.get();
        if (c->isMask() || !plainBlend(c->blendMode()) || c->mask()) return false;
        if (!c->visible()) continue;
        Layer& l = layerFor(c);
        refresh(l, *c, true, stale);
        if (l.needsWhole) return false;
        order.push_back({&l, 0});
        if (!orderApart(l, stale, order)) return false;
    }
    return true;
}

// The layer's objects drawn apart, each followed by the run of the layer
// above it. False when one of them needs the whole stage.
bool StageLayers::orderApart(Layer& l, bool stale, Order& order) {
    bool apartOnly = true;
    for (size_t i = 0; i < l.promoted.size(); ++i) {
        DisplayObject* a = l.promotedAlive[i].get();
        if (!a) {
            l.rastered = false;
            continue;
        }
        Layer& al = layerFor(a);
        al.apart = true;
        refresh(al, *a, false, stale);
        if (al.needsWhole) apartOnly = false;
        order.push_back({&al, 0});
        order.push_back({&l, i + 1});
    }
    return apartOnly;
}

void StageLayers::showWholeStage(Stage& stage, bool resized) {
    auto it = std::find_if(layers_.begin(), layers_.end(), [](const auto& l) { return l->whole; });
    if (it == layers_.end()) {
        auto l = std::make_unique<Layer>();
        l->whole = true;
        layers_.push_back(std::move(l));
        it = layers_.end() - 1;
    }
    // Every other layer goes: their pixels would be out of date by the time they are used.
    std::unique_ptr<Layer> keep = std::move(*it);
    layers_.clear();
    layers_.push_back(std::move(keep));
    Layer* all = layers_.front().get();
    all->seen = true;
    if (!all->rastered || all->change != DisplayObject::changeCount() || resized) rasterise(*all, stage, true);
    if (!all->runs.empty() && !all->runs[0].empty) out_.push_back(all->runs[0].shown());
}

void StageLayers::showLayers(Stage& stage, const Order& order) {
    // Layers of objects no longer shown go, and so does the whole stage's.
    layers_.erase(std::remove_if(layers_.begin(), layers_.end(), [](const auto& l) { return !l->seen || l->whole; }),
                  layers_.end());
    for (auto [l, run] : order) {
        DisplayObject* c = l->object.get();
        if (!c) continue;
        const ColorTransform& ct = c->colorTransformRef();
        Affine now = c->concatenatedAffine();
        // Each layer is brought up to date once, at its first run.
        if (run == 0 && needsRaster(*l, ct, now)) rasterise(*l, stage, false);
        if (run >= l->runs.size() || l->runs[run].empty) continue;
        showRun(*l, run, ct, now);
    }
}

// Whether the layer's pixels cannot be placed where its object is now.
bool StageLayers::needsRaster(const Layer& l, const ColorTransform& ct, const Affine& now) {
    if (!l.rastered || l.baked != hasOffsets(ct) || (l.baked && !sameColour(ct, *l.bakedColour))) return true;
    Affine back = l.placed;
    if (!back.invert()) return true;
    Affine delta = back.then(now);
    bool shifted = delta.a == 1 && delta.b == 0 && delta.c == 0 && delta.d == 1;
    bool same = shifted && delta.tx == 0 && delta.ty == 0;
    // Device-space effects turn with the object only when drawn again;
    // a cut-off raster has nothing to show where it moves to; the
    // pixels are not enlarged beyond a little.
    double grow = std::max(std::hypot(delta.a, delta.b), std::hypot(delta.c, delta.d));
    return (l.translateOnly && !shifted) || (l.clipped && !same) || grow > 1.25;
}

// The run placed where its object is now and tinted with its colour, unless
// the colour is in the pixels.
void StageLayers::showRun(const Layer& l, size_t run, const ColorTransform& ct, const Affine& now) {
    float alpha = l.baked ? 1.0f : static_cast<float>(ct.alphaMultiplier);
    if (alpha <= 0) return;
    Affine back = l.placed;
    back.invert();
    StageLayer s = l.runs[run].shown();
    s.place = s.place.then(back.then(now));
    if (!l.baked) {
        s.red = static_cast<float>(ct.redMultiplier);
        s.green = static_cast<float>(ct.greenMultiplier);
        s.blue = static_cast<float>(ct.blueMultiplier);
        s.alpha = alpha;
    }
    out_.push_back(s);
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
    Order order;
    wholeStage_ = !layered_ || stageHasEffects(stage) || !orderLayers(stage, untracked || resized, order);
    out_.clear();
    if (wholeStage_)
        showWholeStage(stage, resized);
    else
        showLayers(stage, order);
    return true;
}

}  // namespace platform
