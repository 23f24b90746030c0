#pragma once
// Plane geometry values of the platform: points, rectangles, 2-D affine
// matrices and colour transforms. They are objects (shared by reference and
// pooled by the framework), with their fields open to reflection.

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

// [a c tx; b d ty; 0 0 1], mapping (x, y) to (a x + c y + tx, b x + d y + ty).
class Matrix : public Object {
    PLATFORM_CLASS(Matrix, Object)
public:
    Matrix() = default;
    Matrix(double a, double b, double c, double d, double tx, double ty) : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}

    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    void identity();
    // this = this followed by m.
    void concat(const Matrix& m);
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    // Radians, clockwise on screen.
    void rotate(double radians);
    bool invert();
    // The box matrix of gradient fills: scale to the box, rotate, move to it.
    void createGradientBox(double width, double height, double rotation = 0, double tx = 0, double ty = 0);
    void createBox(double sx, double sy, double rotation = 0, double tx = 0, double ty = 0);
    Ref<Point> transformPoint(const Point& p) const;
    void apply(double& x, double& y) const;
    Ref<Matrix> clone() const { return make<Matrix>(a, b, c, d, tx, ty); }
    bool equals(const Matrix& o) const;
    std::string toText() const override;
};

// Per channel: new = old x multiplier + offset (offsets in -255..255).
class ColorTransform : public Object {
    PLATFORM_CLASS(ColorTransform, Object)
public:
    ColorTransform() = default;
    ColorTransform(double rm, double gm, double bm, double am, double ro = 0, double go = 0, double bo = 0,
                   double ao = 0)
        : redMultiplier(rm), greenMultiplier(gm), blueMultiplier(bm), alphaMultiplier(am),
          redOffset(ro), greenOffset(go), blueOffset(bo), alphaOffset(ao) {}

    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    // Reading gives the offsets as one colour; writing sets the offsets to it
    // and the colour multipliers to 0.
    uint32_t color() const;
    void setColor(uint32_t rgb);
    // this = this applied after second (second first, then this).
    void concat(const ColorTransform& second);
    bool isIdentity() const;
    Ref<ColorTransform> clone() const;
    // One 8-bit channel through the transform, clamped to 0..255.
    static int applyChannel(int value, double multiplier, double offset);
    std::string toText() const override;
};

}  // namespace platform
