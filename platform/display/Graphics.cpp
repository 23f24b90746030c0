/*
 * Records drawing calls as paths and replays them through cairo in the order they were made. Each
 * element holds one fill outline and the strokes drawn with it; segment appends to both, and
 * current picks the element that receives them. The methods share the pen, the start of the
 * outline and newRun_, which makes the next stroked segment open a stroke with its own copy of the
 * line style. Shapes are built from moveTo, lineTo and segment and finished by closeShape. bounds,
 * hitTest and render all read the same elements.
 */
#include "platform/display/Graphics.h"

#include "platform/core/Convert.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/RenderContext.h"

#include <cmath>

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(Graphics, "platform.display", "Graphics")

void Graphics::bindMembers(ClassBuilder<Graphics>& b) {
    b.method<&Graphics::clear>("clear");
    b.method<&Graphics::lineStyle>("lineStyle");
    b.method<&Graphics::beginFill>("beginFill");
    b.method<&Graphics::beginGradientFill>("beginGradientFill");
    b.method<&Graphics::endFill>("endFill");
    b.method<&Graphics::moveTo>("moveTo");
    b.method<&Graphics::lineTo>("lineTo");
    b.method<&Graphics::curveTo>("curveTo");
    b.method<&Graphics::drawRect>("drawRect");
    b.method<&Graphics::drawRoundRect>("drawRoundRect");
    b.method<&Graphics::drawCircle>("drawCircle");
    b.method<&Graphics::drawEllipse>("drawEllipse");
}

namespace {
// Control distance of a quarter ellipse drawn as one cubic curve.
constexpr double kArc = 0.5522847498307936;

Graphics::Cmd cmdOf(Graphics::Op op, double x0 = 0, double y0 = 0, double x1 = 0, double y1 = 0, double x2 = 0,
                    double y2 = 0) {
    return Graphics::Cmd{op, {x0, x1, x2}, {y0, y1, y2}};
}

// Returns the position of s in names, which callers store as a small number. The order of a list
// must match the table it later indexes: "none" is second among the caps, so it gives 1 and
// selects the butt cap in setStrokeStyle.
uint8_t pick(const std::string& s, std::initializer_list<const char*> names, uint8_t fallback) {
    uint8_t i = 0;
    for (const char* n : names) {
        if (s == n) return i;
        ++i;
    }
    return fallback;
}

// Extremes of one coordinate of a cubic curve.
void cubicExtent(double p0, double p1, double p2, double p3, double& lo, double& hi) {
    lo = std::min(p0, p3);
    hi = std::max(p0, p3);
    // These are the coefficients of the curve's derivative divided by 3, a t² + b t + c, whose
    // roots are the turning points. For 0, 1, 1, 0 they are a = 0, b = -2, c = 1, so t = 0.5 and
    // the upper extreme is 0.75, not the control value 1.
    double a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
    double ts[2];
    int n = 0;
    // With no square term the quadratic formula would divide by zero, so the linear equation is
    // solved instead.
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12) ts[n++] = -c / b;
    } else {
        double disc = b * b - 4 * a * c;
        if (disc >= 0) {
            double r = std::sqrt(disc);
            ts[n++] = (-b + r) / (2 * a);
            ts[n++] = (-b - r) / (2 * a);
        }
    }
    for (int i = 0; i < n; ++i) {
        double t = ts[i];
        // Roots outside the open interval lie off the drawn piece, and its two ends are already in
        // lo and hi.
        if (!(t > 0 && t < 1)) continue;
        double u = 1 - t;
        double v = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
}

Box pathBounds(const std::vector<Graphics::Cmd>& path) {
    Box b;
    double px = 0, py = 0;
    bool started = false;
    for (auto& c : path) {
        switch (c.op) {
            case Graphics::Op::Move:
                px = c.x[0];
                py = c.y[0];
                started = false;
                break;
            case Graphics::Op::Line:
                // A move counts only once something is drawn from it, so a trailing or repeated
                // moveTo does not enlarge the box.
                if (!started) b.add(px, py);
                b.add(c.x[0], c.y[0]);
                px = c.x[0];
                py = c.y[0];
                started = true;
                break;
            case Graphics::Op::Curve: {
                if (!started) b.add(px, py);
                double lo, hi, lo2, hi2;
                cubicExtent(px, c.x[0], c.x[1], c.x[2], lo, hi);
                cubicExtent(py, c.y[0], c.y[1], c.y[2], lo2, hi2);
                b.add(lo, lo2);
                b.add(hi, hi2);
                px = c.x[2];
                py = c.y[2];
                started = true;
                break;
            }
            case Graphics::Op::Close:
                break;
        }
    }
    return b;
}

// Nine-slice: a map of own coordinates that keeps the parts outside the grid
// at their device size and stretches the middle to fill the rest.
struct SliceAxis {
    bool on = false;
    double b0 = 0, b1 = 0, g0 = 0, g1 = 0, scale = 1, mid = 0;
    void setup(double bLo, double bHi, double gLo, double gHi, double s) {
        g0 = std::clamp(gLo, bLo, bHi);
        g1 = std::clamp(gHi, bLo, bHi);
        b0 = bLo;
        b1 = bHi;
        scale = s;
        // mid is the length left for the middle in own units once the borders are divided by the
        // scale. For bounds 0..100, grid 10..90 and scale 2 it is 100 - 20 / 2 = 90.
        mid = (b1 - b0) - ((g0 - b0) + (b1 - g1)) / s;
        // When the borders alone would not fit, mid is negative and the axis falls back to plain
        // scaling; an empty grid does the same.
        on = s > 0 && std::isfinite(s) && g1 > g0 && mid >= 0;
    }
    double map(double v) const {
        if (!on) return v;
        // Dividing by the scale cancels the matrix applied later. In the example above 10 maps to
        // 5, which lands at 10 on the device; 90 maps to 95 and 50 stays at 50.
        if (v < g0) return b0 + (v - b0) / scale;
        if (v > g1) return b1 - (b1 - v) / scale;
        return b0 + (g0 - b0) / scale + (v - g0) * mid / (g1 - g0);
    }
};

// Sends recorded paths to cairo, passing each point through the nine-slice map and then, if hint
// is set, through pixel snapping. With its defaults the points go through unchanged, which hitTest
// relies on. hint is borrowed and must outlive the emitter, and hintBack must be its inverse.
struct Emitter {
    cairo_t* cr = nullptr;
    SliceAxis sx, sy;
    const Affine* hint = nullptr;  // snaps to device pixels under this matrix
    Affine hintBack;
    double hintWidth = 1;
    void point(double& x, double& y) const {
        x = sx.map(x);
        y = sy.map(y);
        if (!hint) return;
        double dx = x, dy = y;
        hint->apply(dx, dy);
        // A line of odd width is sharp when centred in a pixel, one of even width when centred on
        // a pixel edge. A device position of 10.3 becomes 10.5 for width 1, covering 10..11, and
        // 10 for width 2, covering 9..11.
        bool odd = static_cast<long>(std::lround(hintWidth)) % 2 == 1;
        dx = odd ? std::floor(dx) + 0.5 : std::round(dx);
        dy = odd ? std::floor(dy) + 0.5 : std::round(dy);
        hintBack.apply(dx, dy);
        x = dx;
        y = dy;
    }
    void emit(const std::vector<Graphics::Cmd>& path) const {
        cairo_new_path(cr);
        for (auto& c : path) {
            double x[3] = {c.x[0], c.x[1], c.x[2]}, y[3] = {c.y[0], c.y[1], c.y[2]};
            for (int i = 0; i < 3; ++i) point(x[i], y[i]);
            switch (c.op) {
                case Graphics::Op::Move:
                    cairo_move_to(cr, x[0], y[0]);
                    break;
                case Graphics::Op::Line:
                    cairo_line_to(cr, x[0], y[0]);
                    break;
                case Graphics::Op::Curve:
                    cairo_curve_to(cr, x[0], y[0], x[1], y[1], x[2], y[2]);
                    break;
                case Graphics::Op::Close:
                    cairo_close_path(cr);
                    break;
            }
        }
    }
};

void setStrokeStyle(cairo_t* cr, const Graphics::LineStyle& s) {
    // Both tables are indexed by the numbers that pick returns in lineStyle, so the orders must
    // stay in step.
    static const cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_SQUARE};
    static const cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_BEVEL};
    cairo_set_line_cap(cr, caps[s.caps]);
    cairo_set_line_join(cr, joins[s.joints]);
    cairo_set_miter_limit(cr, std::max(1.0, s.miterLimit));
}

void setColour(cairo_t* cr, uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                          std::clamp(alpha, 0.0, 1.0));
}

// Gradient patterns span -819.2..819.2 in the gradient's own space.
cairo_pattern_t* gradientPattern(const Graphics::Fill& f) {
    // cairo wants the map from user space to pattern space, the inverse of the gradient's matrix.
    // A matrix without an inverse gives null and the fill is not painted; otherwise the caller
    // owns the pattern.
    Affine inv = f.matrix;
    if (!inv.invert()) return nullptr;
    cairo_pattern_t* p = f.kind == Graphics::Fill::Linear ? cairo_pattern_create_linear(-819.2, 0, 819.2, 0)
                                                          : cairo_pattern_create_radial(0, 0, 0, 0, 0, 819.2);
    for (size_t i = 0; i < f.colors.size(); ++i) {
        uint32_t c = f.colors[i];
        cairo_pattern_add_color_stop_rgba(p, std::clamp(f.ratios[i], 0.0, 255.0) / 255.0, ((c >> 16) & 0xFF) / 255.0,
                                          ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                          std::clamp(f.alphas[i], 0.0, 1.0));
    }
    static const cairo_extend_t extend[] = {CAIRO_EXTEND_PAD, CAIRO_EXTEND_REFLECT, CAIRO_EXTEND_REPEAT};
    cairo_pattern_set_extend(p, extend[f.spread]);
    cairo_matrix_t m{inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty};
    cairo_pattern_set_matrix(p, &m);
    return p;
}

// A context for hit tests in own space.
cairo_t* probe() {
    // One shared context serves all hit tests. Its surface can be a single pixel because cairo's
    // in-fill and in-stroke queries ignore the surface size. State persists between calls, so each
    // user must set the path, fill rule and line settings it needs.
    static cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    static cairo_t* cr = cairo_create(s);
    cairo_identity_matrix(cr);
    return cr;
}
}  // namespace

void Graphics::setOwner(DisplayObject* owner) { owner_ = owner; }

// Without a live owner to notify, the redraw request goes to the display tree as a whole.
void Graphics::changed() {
    if (DisplayObject* o = owner_.get())
        o->contentChanged();
    else
        DisplayObject::invalidate();
}

// The line style and any open fill are dropped too, so drawing after this needs a new lineStyle or
// beginFill to be recorded.
void Graphics::clear() {
    elements_.clear();
    line_ = LineStyle{};
    filling_ = false;
    penX_ = penY_ = startX_ = startY_ = 0;
    changed();
}

void Graphics::lineStyle(double thickness, uint32_t color, double alpha, bool pixelHinting,
                         const std::string& scaleMode, const std::string& caps, const std::string& joints,
                         double miterLimit) {
    LineStyle s;
    // Thickness is limited to 0..255, so 300 becomes 255, while NaN is kept as it is. A thickness
    // of 0 is a hairline that render draws one device pixel wide.
    s.thickness = std::isnan(thickness) ? thickness : std::clamp(thickness, 0.0, 255.0);
    s.color = color & 0xFFFFFF;
    // Calls by name pass a missing alpha as NaN.
    s.alpha = std::isnan(alpha) ? 1.0 : alpha;
    s.pixelHinting = pixelHinting;
    s.scaleMode = pick(scaleMode, {"normal", "none", "vertical", "horizontal"}, 0);
    s.caps = pick(caps, {"round", "none", "square"}, 0);
    s.joints = pick(joints, {"round", "miter", "bevel"}, 0);
    s.miterLimit = miterLimit;
    line_ = s;
    // Strokes already recorded keep the style they were made with; the next segment starts a new
    // one.
    newRun_ = true;
}

void Graphics::beginFill(uint32_t color, double alpha) {
    Fill f;
    f.kind = Fill::Solid;
    f.color = color & 0xFFFFFF;
    f.alpha = std::isnan(alpha) ? 1.0 : alpha;
    openFill(std::move(f));
}

void Graphics::beginGradientFill(const std::string& type, const Ref<Array>& colors, const Ref<Array>& alphas,
                                 const Ref<Array>& ratios, const Ref<Matrix>& matrix, const std::string& spreadMethod) {
    Fill f;
    f.kind = type == "radial" ? Fill::Radial : Fill::Linear;
    size_t n = colors ? colors->size() : 0;
    // Missing or unequal lists give a fill of kind None. It is still opened, so it ends the
    // previous fill and takes strokes, but its area is neither painted, measured nor hit.
    if (n == 0 || !alphas || !ratios || alphas->size() != n || ratios->size() != n) f.kind = Fill::None;
    for (size_t i = 0; f.kind != Fill::None && i < n; ++i) {
        f.colors.push_back(toUint32(colors->at(i)) & 0xFFFFFF);
        f.alphas.push_back(toNumber(alphas->at(i)));
        f.ratios.push_back(toNumber(ratios->at(i)));
    }
    if (matrix) f.matrix = Affine::of(*matrix);
    f.spread = pick(spreadMethod, {"pad", "reflect", "repeat"}, 0);
    openFill(std::move(f));
}

void Graphics::openFill(Fill f) {
    // This has to come before the new element is added, because the closing line belongs to the
    // old fill, which is still the last element.
    closeFill();
    Element e;
    e.fill = std::move(f);
    // The outline begins at the pen, so a lineTo straight after beginFill has a starting point.
    e.path.push_back(cmdOf(Op::Move, penX_, penY_));
    elements_.push_back(std::move(e));
    filling_ = true;
    newRun_ = true;
    startX_ = penX_;
    startY_ = penY_;
    changed();
}

void Graphics::endFill() {
    // filling_ must still be true here, or the closing line would not be added to the fill's path.
    closeFill();
    filling_ = false;
    newRun_ = true;
}

void Graphics::closeFill() {
    if (!filling_) return;
    // An open outline is closed with a line in the current style.
    if (penX_ != startX_ || penY_ != startY_) lineTo(startX_, startY_);
}

Graphics::Element& Graphics::current() {
    // Strokes made outside a fill may not join an element that has one. They get an element
    // without a fill, and later ones share it until the next fill opens, which keeps the paint
    // order.
    if (!filling_ && (elements_.empty() || elements_.back().fill.kind != Fill::None)) {
        elements_.emplace_back();
        newRun_ = true;
    }
    return elements_.back();
}

void Graphics::moveTo(double x, double y) {
    // Moves go into the fill path at once, so one fill can hold several outlines. Strokes get
    // their move from segment, when there is something to draw.
    if (filling_) elements_.back().path.push_back(cmdOf(Op::Move, x, y));
    penX_ = startX_ = x;
    penY_ = startY_ = y;
    newRun_ = true;
}

void Graphics::segment(const Cmd& c, double endX, double endY) {
    if (filling_ || line_.on()) {
        Element& e = current();
        if (filling_) e.path.push_back(c);
        if (line_.on()) {
            // A new stroke starts with a move to the pen, so the pen may only be advanced after
            // this block. Later segments extend the same stroke, which lets cairo join the
            // corners.
            if (newRun_ || e.strokes.empty()) {
                e.strokes.push_back(Stroke{line_, {cmdOf(Op::Move, penX_, penY_)}});
                newRun_ = false;
            }
            e.strokes.back().path.push_back(c);
        }
        changed();
    }
    // The pen moves even when neither a fill nor a line is active, so later drawing starts from
    // the right place.
    penX_ = endX;
    penY_ = endY;
}

void Graphics::lineTo(double x, double y) { segment(cmdOf(Op::Line, x, y), x, y); }

void Graphics::curveTo(double cx, double cy, double ax, double ay) {
    // Quadratic to cubic: c1 = p0 + 2/3 (q - p0), c2 = p2 + 2/3 (q - p2).
    double c1x = penX_ + 2.0 / 3.0 * (cx - penX_), c1y = penY_ + 2.0 / 3.0 * (cy - penY_);
    // Raising the degree keeps the curve's shape exactly. On one axis, a start of 0, control of 3
    // and end of 6 give the cubic controls 2 and 4.
    double c2x = ax + 2.0 / 3.0 * (cx - ax), c2y = ay + 2.0 / 3.0 * (cy - ay);
    segment(cmdOf(Op::Curve, c1x, c1y, c2x, c2y, ax, ay), ax, ay);
}

void Graphics::closeShape(double x, double y) {
    // Back at the start: a closed outline, so the first corner is joined.
    if (filling_ || line_.on()) {
        Element& e = current();
        if (filling_) e.path.push_back(cmdOf(Op::Close));
        // Only a run under way is closed: one ended by a move belongs to another outline.
        if (line_.on() && !newRun_ && !e.strokes.empty()) e.strokes.back().path.push_back(cmdOf(Op::Close));
    }
    // With the pen and the start equal, a later closeFill adds no extra line, and the next shape
    // begins a stroke of its own.
    penX_ = startX_ = x;
    penY_ = startY_ = y;
    newRun_ = true;
}

void Graphics::drawRect(double x, double y, double w, double h) {
    // One test of the sum covers all four values, as an infinity or NaN in one of them makes it
    // non-finite.
    if (!std::isfinite(x + y + w + h)) return;
    moveTo(x, y);
    lineTo(x + w, y);
    lineTo(x + w, y + h);
    lineTo(x, y + h);
    lineTo(x, y);
    closeShape(x, y);
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    if (std::isnan(eh)) eh = ew;
    if (!std::isfinite(x + y + w + h)) return;
    // ew and eh are full corner widths and heights, so they are halved and then capped at half the
    // side. With w = 100, ew = 20 gives a radius of 10 and ew = 300 gives 50.
    double rx = std::clamp(std::abs(ew) / 2, 0.0, std::abs(w) / 2),
           ry = std::clamp(std::abs(eh) / 2, 0.0, std::abs(h) / 2);
    if (!(rx > 0) || !(ry > 0)) {
        drawRect(x, y, w, h);
        return;
    }
    double sx = w < 0 ? -1 : 1, sy = h < 0 ? -1 : 1;
    // A negative width or height runs the outline backwards, so the radii take its sign to keep
    // the corners inside. For x = 100 and w = -100 a radius of 10 starts the outline at 90.
    rx *= sx;
    ry *= sy;
    double r = x + w, b = y + h, kx = rx * kArc, ky = ry * kArc;
    auto cubic = [&](double c1x, double c1y, double c2x, double c2y, double ex, double ey) {
        segment(cmdOf(Op::Curve, c1x, c1y, c2x, c2y, ex, ey), ex, ey);
    };
    moveTo(x + rx, y);
    lineTo(r - rx, y);
    cubic(r - rx + kx, y, r, y + ry - ky, r, y + ry);
    lineTo(r, b - ry);
    cubic(r, b - ry + ky, r - rx + kx, b, r - rx, b);
    lineTo(x + rx, b);
    cubic(x + rx - kx, b, x, b - ry + ky, x, b - ry);
    lineTo(x, y + ry);
    cubic(x, y + ry - ky, x + rx - kx, y, x + rx, y);
    closeShape(x + rx, y);
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
    if (!std::isfinite(x + y + w + h)) return;
    // x and y are the corner of the enclosing box, not the centre. Each quarter puts its control
    // points kArc times the radius along the tangents, about 5.52 for a radius of 10.
    double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry, kx = rx * kArc, ky = ry * kArc;
    auto cubic = [&](double c1x, double c1y, double c2x, double c2y, double ex, double ey) {
        segment(cmdOf(Op::Curve, c1x, c1y, c2x, c2y, ex, ey), ex, ey);
    };
    moveTo(cx + rx, cy);
    cubic(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cubic(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cubic(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cubic(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    closeShape(cx + rx, cy);
}

void Graphics::drawCircle(double x, double y, double radius) {
    drawEllipse(x - radius, y - radius, 2 * radius, 2 * radius);
}

Box Graphics::bounds(bool withStrokes) const {
    Box b;
    for (auto& e : elements_) {
        // The path of a fill of kind None is skipped because it is not painted, but its strokes
        // still count.
        if (e.fill.kind != Fill::None) b.add(pathBounds(e.path));
        for (auto& s : e.strokes) {
            Box sb = pathBounds(s.path);
            // Half the line lies on each side of its path. The thickness is taken in own units
            // here, whatever the line's scale mode.
            if (withStrokes) sb.inflate(s.style.thickness / 2, s.style.thickness / 2);
            b.add(sb);
        }
    }
    return b;
}

// x and y are in own space, and the recorded outlines are tested without nine-slice or pixel
// snapping. Colour and alpha play no part, so a fully transparent fill is still hit.
bool Graphics::hitTest(double x, double y, bool withStrokes) const {
    cairo_t* cr = probe();
    Emitter em;
    em.cr = cr;
    for (auto& e : elements_) {
        if (e.fill.kind != Fill::None) {
            em.emit(e.path);
            // The rule must match the one in render, or holes cut by overlapping outlines would
            // count as hits.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            if (cairo_in_fill(cr, x, y)) return true;
        }
        if (!withStrokes) continue;
        for (auto& s : e.strokes) {
            em.emit(s.path);
            setStrokeStyle(cr, s.style);
            // Lines thinner than 1 are tested as 1 wide, since a hairline of thickness 0 could not
            // be hit at all.
            cairo_set_line_width(cr, std::max(s.style.thickness, 1.0));
            if (cairo_in_stroke(cr, x, y)) return true;
        }
    }
    cairo_new_path(cr);
    return false;
}

void Graphics::render(RenderContext& ctx, const Affine& toDevice, const Box* grid) const {
    if (elements_.empty()) return;
    double det = toDevice.a * toDevice.d - toDevice.b * toDevice.c;
    // A matrix that cannot be inverted would put the cairo context into a lasting error state and
    // leave no inverse for snapping.
    if (det == 0 || !std::isfinite(det)) return;
    cairo_t* cr = ctx.cr;
    cairo_save(cr);
    cairo_set_antialias(cr, ctx.antialias);
    cairo_matrix_t m{toDevice.a, toDevice.b, toDevice.c, toDevice.d, toDevice.tx, toDevice.ty};
    cairo_set_matrix(cr, &m);
    // These are the lengths of the transformed unit axes, so rotation does not affect them: a
    // quarter turn with scale 2 has a = 0, b = 2 and still gives 2.
    double scaleX = std::hypot(toDevice.a, toDevice.b), scaleY = std::hypot(toDevice.c, toDevice.d);
    Emitter em;
    em.cr = cr;
    if (grid) {
        // The grid divides the outline box without line thickness, so changing a line's width does
        // not shift the slices.
        Box b = bounds(false);
        if (!b.empty()) {
            em.sx.setup(b.x0, b.x1, grid->x0, grid->x1, scaleX);
            em.sy.setup(b.y0, b.y1, grid->y0, grid->y1, scaleY);
        }
    }
    Affine back = toDevice;
    back.invert();
    for (auto& e : elements_) {
        if (e.fill.kind == Fill::Solid) {
            em.emit(e.path);
            setColour(cr, e.fill.color, e.fill.alpha);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill(cr);
        } else if (e.fill.kind != Fill::None) {
            if (cairo_pattern_t* p = gradientPattern(e.fill)) {
                em.emit(e.path);
                // cairo ties a pattern to the matrix in force when it is set as source, so the
                // object's matrix must be current here. The context keeps its own reference, which
                // is why the pattern can be destroyed after the fill.
                cairo_set_source(cr, p);
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                cairo_fill(cr);
                cairo_pattern_destroy(p);
            }
        }
        for (auto& s : e.strokes) {
            const LineStyle& st = s.style;
            // Device width of the line; 0 for one that scales with the object.
            double deviceWidth = 0;
            if (st.thickness == 0)
                deviceWidth = 1;
            else if (em.sx.on || em.sy.on || st.scaleMode == 1)
                deviceWidth = st.thickness;
            else if (st.scaleMode == 2)
                deviceWidth = st.thickness * scaleY;
            else if (st.scaleMode == 3)
                deviceWidth = st.thickness * scaleX;
            // Snapping is set on a copy, so it applies to this stroke alone while the nine-slice
            // maps carry over.
            Emitter se = em;
            if (st.pixelHinting) {
                se.hint = &toDevice;
                se.hintBack = back;
                // A line that scales with the object has no single device width, so the parity
                // test uses the mean scale. At 2 by 8 that is the square root of 16, and a
                // thickness of 1 counts as 4.
                se.hintWidth = deviceWidth > 0 ? deviceWidth : st.thickness * std::sqrt(std::abs(det));
            }
            se.emit(s.path);
            setStrokeStyle(cr, st);
            setColour(cr, st.color, st.alpha);
            if (deviceWidth > 0) {
                // cairo transforms points as they are added but the pen when it strokes. Switching
                // to the identity after the path is emitted leaves the outline in place and makes
                // the width count in device pixels.
                cairo_identity_matrix(cr);
                cairo_set_line_width(cr, deviceWidth);
                cairo_stroke(cr);
                // The next path is emitted in own coordinates, so the object's matrix has to be
                // back before the loop goes on.
                cairo_set_matrix(cr, &m);
            } else {
                cairo_set_line_width(cr, st.thickness);
                cairo_stroke(cr);
            }
        }
    }
    cairo_restore(cr);
}

}  // namespace platform
