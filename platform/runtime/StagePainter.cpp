/*
 * Refreshes the layers it owns and lends them by pointer, without copying.
 */
#include "platform/runtime/StagePainter.h"

#include "platform/display/Stage.h"

namespace platform {

const std::vector<StageLayer>* StagePainter::paint(Stage& stage) {
    if (!layers_.update(stage)) return nullptr;
    return &layers_.layers();
}

}  // namespace platform
