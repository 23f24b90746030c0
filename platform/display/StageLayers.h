#pragma once
// The stage's picture as layers: each top-level child of the stage, and each
// cached object (cacheAsBitmap) below one where nothing between composes its
// children as a group, is rasterised into a layer of its own and drawn again
// only when its content changed; a child's content below, between and above
// its cached objects makes runs of its layer. A layer whose object only moved, turned, scaled or faded keeps its
// pixels, and the GPU places and tints them.
//
// Where layers cannot be put together exactly (a blend mode other than
// "normal" or "layer" anywhere in the tree, a mask on a top-level child or a
// mask that crosses layers, effects on the stage itself), the whole stage is
// rasterised as one layer, as it is without layers.

#include "platform/core/Ref.h"
#include "platform/display/StageLayer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class ColorTransform;
class DisplayObject;
class Stage;

class StageLayers {
public:
    StageLayers();
    ~StageLayers();
    StageLayers(const StageLayers&) = delete;
    StageLayers& operator=(const StageLayers&) = delete;

    // False: the whole stage is one layer, rasterised on every change.
    void setLayered(bool on) { layered_ = on; }
    bool layered() const { return layered_; }

    // Brings the layers up to the stage's present state. False when the stage
    // has no size.
    bool update(Stage& stage);
    // Bottom first; layers with nothing drawn are left out.
    const std::vector<StageLayer>& layers() const { return out_; }

    // Counters: layers rasterised and their pixels, since the start.
    uint64_t rasters() const { return rasters_; }
    uint64_t rasterisedPixels() const { return rasterisedPixels_; }
    // Whether the last update fell back to one layer for the whole stage.
    bool wholeStage() const { return wholeStage_; }

private:
    struct Layer;
    // Layers bottom first, each with the run of it to show.
    using Order = std::vector<std::pair<Layer*, size_t>>;
    bool rasterise(Layer& layer, Stage& stage, bool whole);
    Box rasterArea(Layer& layer, const DisplayObject& object, const Affine& place, bool whole) const;
    static void recordDrawnState(Layer& layer, const DisplayObject& object, const Affine& place, bool whole);
    void paintRun(Layer& layer, size_t run, DisplayObject& object, const Affine& toRaster, bool lowQuality);
    Layer& layerFor(DisplayObject* object);
    void refresh(Layer& layer, DisplayObject& object, bool withPromotion, bool stale);
    bool orderLayers(Stage& stage, bool stale, Order& order);
    bool orderApart(Layer& layer, bool stale, Order& order);
    void showWholeStage(Stage& stage, bool resized);
    void showLayers(Stage& stage, const Order& order);
    static bool needsRaster(const Layer& layer, const ColorTransform& ct, const Affine& now);
    void showRun(const Layer& layer, size_t run, const ColorTransform& ct, const Affine& now);

    std::vector<std::unique_ptr<Layer>> layers_;
    std::vector<StageLayer> out_;
    bool layered_ = true;
    bool wholeStage_ = false;
    uint64_t nextId_ = 1;
    uint64_t rasters_ = 0;
    uint64_t rasterisedPixels_ = 0;
    uint64_t seenUntracked_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace platform
