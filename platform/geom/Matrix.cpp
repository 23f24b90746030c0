/*
 * Builds, combines, inverts and applies affine transforms. scale and rotate pass a temporary
 * matrix to concat, so they act after what the matrix already does and change its translation too;
 * translate gets the same effect by adding to tx and ty. transformPoint runs copied coordinates
 * through apply, leaving its argument alone.
 */
#include "platform/geom/Matrix.h"

#include "platform/core/Convert.h"

#include <cmath>

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(Matrix, "platform.geom", "Matrix")

void Matrix::bindMembers(ClassBuilder<Matrix>& b) {
    b.field<&Matrix::a>("a");
    b.field<&Matrix::b>("b");
    b.field<&Matrix::c>("c");
    b.field<&Matrix::d>("d");
    b.field<&Matrix::tx>("tx");
    b.field<&Matrix::ty>("ty");
}

void Matrix::identity() {
    a = d = 1;
    b = c = tx = ty = 0;
}

void Matrix::concat(const Matrix& m) {
    // All six results are computed before any field is written, since the old values feed several
    // of them; this also lets m be this same matrix. With tx = 5, scaling by 2 gives tx = 10.
    double na = a * m.a + b * m.c;
    double nb = a * m.b + b * m.d;
    double nc = c * m.a + d * m.c;
    double nd = c * m.b + d * m.d;
    double ntx = tx * m.a + ty * m.c + m.tx;
    double nty = tx * m.b + ty * m.d + m.ty;
    a = na;
    b = nb;
    c = nc;
    d = nd;
    tx = ntx;
    ty = nty;
}

void Matrix::translate(double dx, double dy) {
    tx += dx;
    ty += dy;
}

void Matrix::scale(double sx, double sy) { concat(*make<Matrix>(sx, 0, 0, sy, 0, 0)); }

void Matrix::rotate(double r) {
    double cs = std::cos(r), sn = std::sin(r);
    concat(*make<Matrix>(cs, sn, -sn, cs, 0, 0));
}

bool Matrix::invert() {
    double det = a * d - b * c;
    // Without a usable inverse the matrix is still changed: the linear part becomes 0 and the
    // translation is negated. Only the result tells the caller.
    if (det == 0 || !std::isfinite(det)) {
        a = b = c = d = 0;
        tx = -tx;
        ty = -ty;
        return false;
    }
    double na = d / det, nb = -b / det, nc = -c / det, nd = a / det;
    // Undoes the old translation through the inverted linear part: a = d = 2 and tx = 10 give na =
    // 0.5 and ntx = -5.
    double ntx = -(na * tx + nc * ty);
    double nty = -(nb * tx + nd * ty);
    a = na;
    b = nb;
    c = nc;
    d = nd;
    tx = ntx;
    ty = nty;
    return true;
}

void Matrix::createBox(double sx, double sy, double rotation, double ntx, double nty) {
    // Scale first, then rotate, then move.
    double cs = std::cos(rotation), sn = std::sin(rotation);
    a = sx * cs;
    b = sy * sn;
    c = -sx * sn;
    d = sy * cs;
    tx = ntx;
    ty = nty;
}

void Matrix::createGradientBox(double width, double height, double rotation, double ntx, double nty) {
    // A gradient spans -819.2..819.2 in its own space.
    createBox(width / 1638.4, height / 1638.4, rotation, ntx + width / 2, nty + height / 2);
}

void Matrix::apply(double& x, double& y) const {
    double nx = a * x + c * y + tx;
    // Needs the old x, so x is written only afterwards.
    double ny = b * x + d * y + ty;
    x = nx;
    y = ny;
}

Ref<Point> Matrix::transformPoint(const Point& p) const {
    double x = p.x, y = p.y;
    apply(x, y);
    return Point::at(x, y);
}

bool Matrix::equals(const Matrix& o) const {
    return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
}

std::string Matrix::toText() const {
    return "(a=" + numberToText(a) + ", b=" + numberToText(b) + ", c=" + numberToText(c) + ", d=" + numberToText(d) +
           ", tx=" + numberToText(tx) + ", ty=" + numberToText(ty) + ")";
}

}  // namespace platform
