#pragma once
// A 2-D affine matrix. Like every geometry value of the platform it is an
// object (shared by reference and pooled by the framework), with its fields
// open to reflection.

#include "platform/core/ClassInfo.h"
#include "platform/geom/Point.h"

#include <string>

namespace platform {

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

}  // namespace platform
