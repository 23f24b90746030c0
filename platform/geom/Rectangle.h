#pragma once
// A rectangle of the plane. Like every geometry value of the platform it is an
// object (shared by reference and pooled by the framework), with its fields
// open to reflection.

#include "platform/core/ClassInfo.h"

#include <string>

namespace platform {

class Rectangle : public Object {
    PLATFORM_CLASS(Rectangle, Object)
public:
    Rectangle() = default;
    Rectangle(double x, double y, double w, double h) : x(x), y(y), width(w), height(h) {}
    static Ref<Rectangle> of(double x, double y, double w, double h) { return make<Rectangle>(x, y, w, h); }

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return !(width > 0) || !(height > 0); }
    void setEmpty() { x = y = width = height = 0; }
    // Inside when left <= px < right and top <= py < bottom.
    bool contains(double px, double py) const;
    bool intersects(const Rectangle& o) const;
    Ref<Rectangle> intersection(const Rectangle& o) const;
    // The smallest rectangle holding both; an empty one adds nothing.
    Ref<Rectangle> unionWith(const Rectangle& o) const;
    void inflate(double dx, double dy);
    void offset(double dx, double dy);
    Ref<Rectangle> clone() const { return of(x, y, width, height); }
    bool equals(const Rectangle& o) const;
    std::string toText() const override;
};

}  // namespace platform
