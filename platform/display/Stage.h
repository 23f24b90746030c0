#pragma once
// The stage: the root of the display tree that the runtime shows.

#include "platform/display/DisplayObject.h"

namespace platform {

class Stage : public DisplayContainer {
    PLATFORM_CLASS(Stage, DisplayContainer)
public:
    Stage();
    ~Stage() override;

    // The stage of this run (one at a time); null before one is made.
    static Stage* current();

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    // Changes the size and sends "resize" when it differs.
    void setSize(int width, int height);

private:
    int width_ = 540;
    int height_ = 960;
};

}  // namespace platform
