#pragma once
// Plain value forms of a 2-D matrix and an axis-aligned box, for the display
// tree's own arithmetic (the language's Matrix and Rectangle are shared objects).

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

class Matrix;

// [a c tx; b d ty]: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine of(const Matrix& m);
    void apply(double& x, double& y) const {
        double nx = a * x + c * y + tx;
        y = b * x + d * y + ty;
        x = nx;
    }
    // This first, then `after`.
    Affine then(const Affine& after) const {
        return {a * after.a + b * after.c,
                a * after.b + b * after.d,
                c * after.a + d * after.c,
                c * after.b + d * after.d,
                tx * after.a + ty * after.c + after.tx,
                tx * after.b + ty * after.d + after.ty};
    }
    // False (and this unchanged) when the matrix has no inverse.
    bool invert() {
        double det = a * d - b * c;
        if (det == 0 || !std::isfinite(det)) return false;
        *this = {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
        return true;
    }
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
};

struct Box {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
    double x1 = -std::numeric_limits<double>::infinity(), y1 = x1;

    static Box of(double x, double y, double w, double h) { return {x, y, x + w, y + h}; }
    bool empty() const { return !(x1 >= x0) || !(y1 >= y0); }
    void add(double x, double y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    void add(const Box& o) {
        if (o.empty()) return;
        add(o.x0, o.y0);
        add(o.x1, o.y1);
    }
    void inflate(double dx, double dy) {
        if (empty()) return;
        x0 -= dx;
        x1 += dx;
        y0 -= dy;
        y1 += dy;
    }
    // The box holding this box's four corners under m.
    Box transformed(const Affine& m) const {
        Box r;
        if (empty()) return r;
        double xs[2] = {x0, x1}, ys[2] = {y0, y1};
        for (double x : xs)
            for (double y : ys) {
                double px = x, py = y;
                m.apply(px, py);
                r.add(px, py);
            }
        return r;
    }
    double width() const { return empty() ? 0 : x1 - x0; }
    double height() const { return empty() ? 0 : y1 - y0; }
};

}  // namespace platform
