#include "platform/display/Stage.h"

namespace platform {

namespace {
Stage* currentStage = nullptr;
}

PLATFORM_DEFINE_CLASS_NAMED(Stage, "platform.display", "Stage",
    b.property<&Stage::stageWidth>("stageWidth");
    b.property<&Stage::stageHeight>("stageHeight");
)

Stage::Stage() {
    setName("");
    currentStage = this;
}

Stage::~Stage() {
    if (currentStage == this) currentStage = nullptr;
}

Stage* Stage::current() { return currentStage; }

void Stage::setSize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    dispatch("resize");
}

}  // namespace platform
