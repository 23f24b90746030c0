#pragma once
// The language's `transform` of a display object: its matrix and colour
// transform, and both concatenated up the tree.

#include "platform/core/ClassInfo.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"

namespace platform {

class DisplayObject;

// The language's `transform` of a display object: reads give copies, writes replace.
class Transform : public Object {
    PLATFORM_CLASS(Transform, Object)
public:
    Transform() = default;
    explicit Transform(DisplayObject* owner);

    Ref<Matrix> matrix() const;
    void setMatrix(const Ref<Matrix>& m);
    Ref<ColorTransform> colorTransform() const;
    void setColorTransform(const Ref<ColorTransform>& ct);
    // Own space to stage (or tree root) space.
    Ref<Matrix> concatenatedMatrix() const;
    Ref<ColorTransform> concatenatedColorTransform() const;

private:
    Weak<DisplayObject> owner_;
};

}  // namespace platform
