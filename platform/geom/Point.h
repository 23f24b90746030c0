#pragma once
// A point of the plane. Like every geometry value of the platform it is an
// object (shared by reference and pooled by the framework), with its fields
// open to reflection.

#include "platform/core/ClassInfo.h"

#include <string>

namespace platform {

class Point : public Object {
    PLATFORM_CLASS(Point, Object)
public:
    Point() = default;
    Point(double x, double y) : x(x), y(y) {}
    static Ref<Point> at(double x, double y) { return make<Point>(x, y); }

    double x = 0;
    double y = 0;

    double length() const;
    static double distance(const Point& a, const Point& b);
    Ref<Point> clone() const { return at(x, y); }
    bool equals(const Point& o) const { return x == o.x && y == o.y; }
    std::string toText() const override;
};

}  // namespace platform
