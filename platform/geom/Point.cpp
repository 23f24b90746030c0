/*
 * Measures points with hypot, turns them into text and opens them to reflection.
 */
#include "platform/geom/Point.h"

#include "platform/core/Convert.h"

#include <cmath>

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(Point, "platform.geom", "Point")

void Point::bindMembers(ClassBuilder<Point>& b) {
    b.field<&Point::x>("x");
    b.field<&Point::y>("y");
    // Bound with a getter alone, as length is worked out from x and y.
    b.property<&Point::length>("length");
}

double Point::length() const { return std::hypot(x, y); }
double Point::distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }
std::string Point::toText() const { return "(x=" + numberToText(x) + ", y=" + numberToText(y) + ")"; }

}  // namespace platform
