#include "platform/runtime/StagePainter.h"

#include "platform/display/PixelBuffer.h"
#include "platform/display/Stage.h"
#include "platform/gpu/StageCompositor.h"

namespace platform {

StagePainter::StagePainter() = default;
StagePainter::~StagePainter() = default;

bool StagePainter::paint(Stage& stage, StagePicture& out) {
    int w = stage.stageWidth(), h = stage.stageHeight();
    if (w <= 0 || h <= 0) return false;
    uint64_t change = DisplayObject::changeCount();
    if (change != change_ || w != width_ || h != height_) {
        // The stage's own render paints its colour under the tree; the GPU
        // output lies between the two, so the tree is drawn over nothing here.
        if (!buffer_ || buffer_->width() != w || buffer_->height() != h)
            buffer_ = make<PixelBuffer>(w, h, true, 0u);
        else
            buffer_->fillRect(buffer_->rect(), 0u);
        buffer_->draw(Ref<Object>(&stage), nullptr, nullptr, "normal", nullptr, false, stage.quality());
        bytes_.resize(static_cast<size_t>(w) * h * 4);
        buffer_->copyToBGRA(bytes_.data(), true);
        width_ = w;
        height_ = h;
        change_ = change;
        ++paints_;
    }
    out.bgra = bytes_.data();
    out.width = width_;
    out.height = height_;
    out.version = paints_;
    return true;
}

}  // namespace platform
