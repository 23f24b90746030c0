/*
 * Gives a display container its own drawing surface: bounds, rendering and shape hits of the
 * sprite itself go to one Graphics object, which is made with the sprite and told its owner.
 * Dragging is handed to the current stage, and without a stage both drag calls do nothing.
 */
#include "platform/display/Sprite.h"

#include "platform/display/Graphics.h"
#include "platform/display/RenderContext.h"
#include "platform/display/Stage.h"

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(Sprite, "platform.display", "Sprite")

void Sprite::bindMembers(ClassBuilder<Sprite>& b) {
    b.property<&Sprite::graphics>("graphics");
    b.method<&Sprite::startDrag>("startDrag");
    b.method<&Sprite::stopDrag>("stopDrag");
}

Sprite::Sprite() : graphics_(make<Graphics>()) { graphics_->setOwner(this); }
Sprite::~Sprite() = default;

Box Sprite::contentBounds(bool withStrokes) const { return graphics_->bounds(withStrokes); }

void Sprite::renderSelf(RenderContext& ctx) {
    graphics_->render(ctx, ctx.toDevice, scale9Box() ? &*scale9Box() : nullptr);
}

// Only a shape test looks at the drawing; otherwise the base class decides.
bool Sprite::hitSelf(double lx, double ly, bool shapeFlag) const {
    if (shapeFlag) return graphics_->hitTest(lx, ly);
    return DisplayObject::hitSelf(lx, ly, false);
}

void Sprite::startDrag(bool lockCenter, const Ref<Rectangle>& bounds) {
    if (Stage* s = Stage::current()) s->beginDrag(this, lockCenter, bounds);
}

void Sprite::stopDrag() {
    if (Stage* s = Stage::current()) s->endDrag();
}

}  // namespace platform
