/*
 * Declares the display object that owns a single Graphics, made in the constructor and never
 * replaced, and that reports itself as not interactive.
 */
#pragma once
// A display object that is only a drawing surface.

#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace platform {

class Shape : public DisplayObject {
    PLATFORM_CLASS(Shape, DisplayObject)
public:
    Shape();
    Graphics* graphics() const { return graphics_.get(); }
    Box contentBounds(bool withStrokes) const override;
    bool interactive() const override { return false; }
    void renderSelf(RenderContext& ctx) override;
    bool hitSelf(double localX, double localY, bool shapeFlag) const override;

private:
    // Held for the shape's whole life; graphics() hands out a plain pointer that carries no
    // ownership.
    Ref<Graphics> graphics_;
};

}  // namespace platform
