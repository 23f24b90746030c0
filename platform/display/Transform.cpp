/*
 * Passes reads and writes of a display object's matrix and colour transform on to the object
 * itself, keeping only a weak reference to it. Without an owner, reads give newly made default
 * values and writes do nothing.
 */
#include "platform/display/Transform.h"

#include "platform/display/DisplayContainer.h"

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(Transform, "platform.geom", "Transform")

void Transform::bindMembers(ClassBuilder<Transform>& b) {
    b.property<&Transform::matrix, &Transform::setMatrix>("matrix");
    b.property<&Transform::colorTransform, &Transform::setColorTransform>("colorTransform");
    b.property<&Transform::concatenatedMatrix>("concatenatedMatrix");
    b.property<&Transform::concatenatedColorTransform>("concatenatedColorTransform");
}

Transform::Transform(DisplayObject* owner) : owner_(owner) {}

Ref<Matrix> Transform::matrix() const {
    auto* o = owner_.get();
    return o ? o->matrix() : make<Matrix>();
}
void Transform::setMatrix(const Ref<Matrix>& m) {
    if (auto* o = owner_.get()) o->setMatrix(m);
}
Ref<ColorTransform> Transform::colorTransform() const {
    auto* o = owner_.get();
    return o ? o->colorTransform() : make<ColorTransform>();
}
void Transform::setColorTransform(const Ref<ColorTransform>& ct) {
    if (auto* o = owner_.get()) o->setColorTransform(ct);
}
Ref<Matrix> Transform::concatenatedMatrix() const {
    auto* o = owner_.get();
    Affine m = o ? o->concatenatedAffine() : Affine{};
    return make<Matrix>(m.a, m.b, m.c, m.d, m.tx, m.ty);
}
Ref<ColorTransform> Transform::concatenatedColorTransform() const {
    auto ct = make<ColorTransform>();
    // Walks from the owner up to the root, and each ancestor's transform takes in what was
    // gathered below it. The concat changes the object that colorTransform() returned, so this
    // relies on that getter giving a copy.
    for (const DisplayObject* o = owner_.get(); o; o = o->parent()) {
        auto mine = o->colorTransform();
        mine->concat(*ct);
        ct = mine;
    }
    return ct;
}

}  // namespace platform
