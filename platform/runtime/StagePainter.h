#pragma once
// The display tree's picture for drawing over the GPU output: the stage's
// layers, over a transparent background.

#include "platform/display/StageLayers.h"

#include <cstdint>
#include <vector>

namespace platform {

class Stage;

// Rasterises only the layers whose content changed; the layers stay valid
// until the next call.
class StagePainter {
public:
    // Null when the stage has no size.
    const std::vector<StageLayer>* paint(Stage& stage);
    // How many layers were rasterised.
    uint64_t paints() const { return layers_.rasters(); }
    StageLayers& layers() { return layers_; }

private:
    StageLayers layers_;
};

}  // namespace platform
