/*
 * A display object whose content is one Graphics: bounds, drawing and shape-exact hit tests all go
 * to it, with the context's current matrix and the scale9 box, if any, passed on for drawing.
 */
#include "platform/display/Shape.h"

#include "platform/display/RenderContext.h"

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(Shape, "platform.display", "Shape")

void Shape::bindMembers(ClassBuilder<Shape>& b) { b.property<&Shape::graphics>("graphics"); }

Shape::Shape() : graphics_(make<Graphics>()) { graphics_->setOwner(this); }

Box Shape::contentBounds(bool withStrokes) const { return graphics_->bounds(withStrokes); }

void Shape::renderSelf(RenderContext& ctx) {
    graphics_->render(ctx, ctx.toDevice, scale9Box() ? &*scale9Box() : nullptr);
}

bool Shape::hitSelf(double lx, double ly, bool shapeFlag) const {
    if (shapeFlag) return graphics_->hitTest(lx, ly);
    return DisplayObject::hitSelf(lx, ly, false);
}

}  // namespace platform
