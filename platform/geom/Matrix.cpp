#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include "platform/core/Convert.h"

#include <algorithm>
#include <cmath>

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(Point, "platform.geom", "Point")

void Point::bindMembers(ClassBuilder<Point>& b) {
    b.field<&Point::x>("x");
    b.field<&Point::y>("y");
    b.property<&Point::length>("length");
}

double Point::length() const { return std::hypot(x, y); }
double Point::distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }
std::string Point::toText() const { return "(x=" + numberToText(x) + ", y=" + numberToText(y) + ")"; }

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
    if (r <= l || btm <= t) return make<Rectangle>();
    return of(l, t, r - l, btm - t);
}

Ref<Rectangle> Rectangle::unionWith(const Rectangle& o) const {
    if (isEmpty()) return o.clone();
    if (o.isEmpty()) return clone();
    double l = std::min(x, o.x), t = std::min(y, o.y);
    double r = std::max(right(), o.right()), btm = std::max(bottom(), o.bottom());
    return of(l, t, r - l, btm - t);
}

void Rectangle::inflate(double dx, double dy) {
    x -= dx;
    y -= dy;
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
    if (det == 0 || !std::isfinite(det)) {
        a = b = c = d = 0;
        tx = -tx;
        ty = -ty;
        return false;
    }
    double na = d / det, nb = -b / det, nc = -c / det, nd = a / det;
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

PLATFORM_DEFINE_CLASS_NAMED(ColorTransform, "platform.geom", "ColorTransform")

void ColorTransform::bindMembers(ClassBuilder<ColorTransform>& b) {
    b.field<&ColorTransform::redMultiplier>("redMultiplier");
    b.field<&ColorTransform::greenMultiplier>("greenMultiplier");
    b.field<&ColorTransform::blueMultiplier>("blueMultiplier");
    b.field<&ColorTransform::alphaMultiplier>("alphaMultiplier");
    b.field<&ColorTransform::redOffset>("redOffset");
    b.field<&ColorTransform::greenOffset>("greenOffset");
    b.field<&ColorTransform::blueOffset>("blueOffset");
    b.field<&ColorTransform::alphaOffset>("alphaOffset");
    b.property<&ColorTransform::color, &ColorTransform::setColor>("color");
}

uint32_t ColorTransform::color() const {
    auto ch = [](double v) { return static_cast<uint32_t>(toInt32(v)) & 0xFF; };
    return (ch(redOffset) << 16) | (ch(greenOffset) << 8) | ch(blueOffset);
}

void ColorTransform::setColor(uint32_t rgb) {
    redMultiplier = greenMultiplier = blueMultiplier = 0;
    redOffset = (rgb >> 16) & 0xFF;
    greenOffset = (rgb >> 8) & 0xFF;
    blueOffset = rgb & 0xFF;
}

void ColorTransform::concat(const ColorTransform& s) {
    redOffset += redMultiplier * s.redOffset;
    greenOffset += greenMultiplier * s.greenOffset;
    blueOffset += blueMultiplier * s.blueOffset;
    alphaOffset += alphaMultiplier * s.alphaOffset;
    redMultiplier *= s.redMultiplier;
    greenMultiplier *= s.greenMultiplier;
    blueMultiplier *= s.blueMultiplier;
    alphaMultiplier *= s.alphaMultiplier;
}

bool ColorTransform::isIdentity() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
           redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
}

Ref<ColorTransform> ColorTransform::clone() const {
    return make<ColorTransform>(redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier, redOffset, greenOffset,
                                blueOffset, alphaOffset);
}

int ColorTransform::applyChannel(int value, double multiplier, double offset) {
    double v = value * multiplier + offset;
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<int>(v);
}

std::string ColorTransform::toText() const {
    return "(redMultiplier=" + numberToText(redMultiplier) + ", greenMultiplier=" + numberToText(greenMultiplier) +
           ", blueMultiplier=" + numberToText(blueMultiplier) + ", alphaMultiplier=" + numberToText(alphaMultiplier) +
           ", redOffset=" + numberToText(redOffset) + ", greenOffset=" + numberToText(greenOffset) +
           ", blueOffset=" + numberToText(blueOffset) + ", alphaOffset=" + numberToText(alphaOffset) + ")";
}

}  // namespace platform
