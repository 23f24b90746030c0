/*
 * Tests, combines and changes rectangles kept as a corner and a size. intersection and unionWith
 * return new objects, while inflate and offset work in place. intersects relies on intersection
 * giving an empty rectangle when no area is shared.
 */
#include "platform/geom/Rectangle.h"

#include "platform/core/Convert.h"

#include <algorithm>

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(Rectangle, "platform.geom", "Rectangle")

void Rectangle::bindMembers(ClassBuilder<Rectangle>& b) {
    b.field<&Rectangle::x>("x");
    b.field<&Rectangle::y>("y");
    b.field<&Rectangle::width>("width");
    b.field<&Rectangle::height>("height");
    b.property<&Rectangle::left>("left");
    b.property<&Rectangle::top>("top");
    b.property<&Rectangle::right>("right");
    b.property<&Rectangle::bottom>("bottom");
}

bool Rectangle::contains(double px, double py) const { return px >= x && px < x + width && py >= y && py < y + height; }

bool Rectangle::intersects(const Rectangle& o) const { return !intersection(o)->isEmpty(); }

Ref<Rectangle> Rectangle::intersection(const Rectangle& o) const {
    double l = std::max(x, o.x), t = std::max(y, o.y);
    double r = std::min(right(), o.right()), btm = std::min(bottom(), o.bottom());
    // Rectangles that only touch share no area and give 0, 0, 0, 0.
    if (r <= l || btm <= t) return make<Rectangle>();
    return of(l, t, r - l, btm - t);
}

Ref<Rectangle> Rectangle::unionWith(const Rectangle& o) const {
    // Tested first so that an empty rectangle's position can't stretch the result; when both are
    // empty, o is copied.
    if (isEmpty()) return o.clone();
    if (o.isEmpty()) return clone();
    double l = std::min(x, o.x), t = std::min(y, o.y);
    double r = std::max(right(), o.right()), btm = std::max(bottom(), o.bottom());
    return of(l, t, r - l, btm - t);
}

void Rectangle::inflate(double dx, double dy) {
    x -= dx;
    y -= dy;
    // Twice the step, as both sides move: x = 10, width = 20 with dx = 5 become 5 and 30. A
    // negative dx can take the width below 0, which isEmpty counts as empty.
    width += 2 * dx;
    height += 2 * dy;
}

void Rectangle::offset(double dx, double dy) {
    x += dx;
    y += dy;
}

bool Rectangle::equals(const Rectangle& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
}

std::string Rectangle::toText() const {
    return "(x=" + numberToText(x) + ", y=" + numberToText(y) + ", w=" + numberToText(width) +
           ", h=" + numberToText(height) + ")";
}

}  // namespace platform
