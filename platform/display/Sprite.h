#pragma once

#include "platform/display/DisplayContainer.h"

namespace platform {

class Graphics;
class Rectangle;

// A container with a drawing surface of its own, drawn under its children.
class Sprite : public DisplayContainer {
    PLATFORM_CLASS(Sprite, DisplayContainer)
public:
    Sprite();
    ~Sprite() override;
    Graphics* graphics() const { return graphics_.get(); }
    Box contentBounds(bool withStrokes) const override;
    void renderSelf(RenderContext& ctx) override;
    bool hitSelf(double localX, double localY, bool shapeFlag) const override;

    // Makes this sprite follow the pointer on the stage (one sprite at a
    // time): with lockCenter its origin sits on the pointer, else it keeps
    // its offset from where the pointer was; with bounds its position in its
    // parent stays within that rectangle (height 0 keeps it on one line).
    void startDrag(bool lockCenter = false, const Ref<Rectangle>& bounds = nullptr);
    // Ends the drag of whichever sprite is dragged.
    void stopDrag();

private:
    Ref<Graphics> graphics_;
};

}  // namespace platform
