/*
 * Draws basic shapes into new display objects through the platform's vector graphics. The square,
 * circle and triangle builders choose the object type from the kind, set a line style when a
 * stroke is wanted, then fill an outline; square goes on to fit a nine-slice grid to what was
 * drawn. The centred, rounded and clip variants pass their arguments on to these, and star stacks
 * two triangles in a clip. Parameters are forwarded by position in differing orders, so a change
 * to one signature has to be followed through its callers.
 */
#include "helpers/Create.h"

#include "helpers/Clip.h"
#include "helpers/Colours.h"
#include "helpers/CreateInternal.h"
#include "helpers/Trig.h"

#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/display/Graphics.h"

#include <algorithm>
#include <cmath>

namespace helpers {

using platform::Graphics;
using platform::make;
using platform::Ref;

namespace create_detail {

Create::SpriteRef makeKind(const std::string& kind) {
    if (kind == Create::CONTAINER) return make<platform::Sprite>();
    return make<platform::Clip>();
}

}  // namespace create_detail

namespace {

// Compared with the real value before any conversion, because as 32 bits -1 would become the
// colour 0xFFFFFFFF. NaN differs from -1 and so passes as a stroke colour.
constexpr double kNoStroke = -1;

uint32_t colourOf(double c) { return platform::toUint32(c); }

// The shape's own bounds inset by shift on every side.
Ref<platform::Rectangle> insetBounds(const platform::DisplayObject* shape, double shift) {
    // A shift above half a side makes that side of the result negative, so callers check or clamp
    // the size before using it as a grid.
    Ref<platform::Rectangle> b = Clip::boundsSelf(shape);
    return make<platform::Rectangle>(b->x + shift, b->y + shift, b->width - 2 * shift, b->height - 2 * shift);
}

}  // namespace

Create::SpriteRef Create::square(double colour, double width, double height, double alpha, double strokeColour,
                                 double strokeThickness, double strokeAlpha, const std::string& kind, bool centred,
                                 double cornerRadius) {
    SpriteRef s = create_detail::makeKind(kind);
    Graphics* g = s->graphics();
    // The line style has to be set before the outline is drawn, or the outline gets no stroke. A
    // thickness of 0 or less skips it here, unlike in circle and the triangles.
    if (strokeColour != kNoStroke && strokeThickness > 0)
        g->lineStyle(strokeThickness, colourOf(strokeColour), strokeAlpha, true, "none", "",
                     cornerRadius > 0 ? "round" : "miter");
    g->beginFill(colourOf(colour), alpha);
    double x = centred ? -width / 2 : 0, y = centred ? -height / 2 : 0;
    // The last two arguments are the full width and height of the corner ellipse, hence twice the
    // radius.
    g->drawRoundRect(x, y, width, height, 2 * cornerRadius, 2 * cornerRadius);
    g->endFill();

    // The thickness counts even without a stroke, so that squares of one
    // family line up whether or not they are outlined.
    double shift = cornerRadius + strokeThickness / 2;
    // Measured only after drawing, since the grid derives from the shape's bounds. With bounds of
    // 100 by 100 at the origin, radius 6 and thickness 1, shift is 6.5 and the grid starts at
    // (6.5, 6.5) and is 87 by 87. A shape too small to leave a positive middle gets no grid.
    Ref<platform::Rectangle> grid = insetBounds(s.get(), shift);
    if (shift > 0 && grid->width > 0 && grid->height > 0 && !s->setScale9Grid(grid))
        platform::logLine("Create - square - scale9Grid error");
    return s;
}

Create::ClipRef Create::square_mc(double colour, double width, double height, double alpha, double strokeColour,
                                  double strokeThickness, double strokeAlpha) {
    // The cast relies on CLIP making makeKind build a platform::Clip; with CONTAINER the object
    // would be a plain sprite.
    return platform::cast<platform::Clip>(
        square(colour, width, height, alpha, strokeColour, strokeThickness, strokeAlpha, CLIP, false, 0));
}

Create::SpriteRef Create::squareCentred(double colour, double width, double height, double alpha, double strokeColour,
                                        double strokeThickness, double strokeAlpha, const std::string& kind,
                                        double cornerRadius) {
    return square(colour, width, height, alpha, strokeColour, strokeThickness, strokeAlpha, kind, true, cornerRadius);
}

// Lets square draw and set its grid first, then applies a stricter test before setting one again.
// When that test fails, whatever square set stays in place.
Create::SpriteRef Create::squareRounded(double cornerRadius, double colour, double width, double height, double alpha,
                                        double strokeColour, double strokeThickness, double strokeAlpha,
                                        const std::string& kind, bool centred) {
    SpriteRef s =
        square(colour, width, height, alpha, strokeColour, strokeThickness, strokeAlpha, kind, centred, cornerRadius);
    double shift = std::max(0.0, cornerRadius + strokeThickness / 2);
    Ref<platform::Rectangle> grid = insetBounds(s.get(), shift);
    grid->width = std::max(1.0, grid->width);
    grid->height = std::max(1.0, grid->height);
    // The grid's sides are already inset, so a bounds side must exceed four times shift to pass.
    // With shift 6.5, a side of 100 leaves 87 and passes (6.5 < 43.5), while a side of 20 leaves 7
    // and does not (6.5 > 3.5).
    if (shift > 0 && shift < grid->width / 2 && shift < grid->height / 2 && !s->setScale9Grid(grid))
        platform::logLine("Create - squareRounded  - scale9Grid error");
    return s;
}

Create::SpriteRef Create::squareRoundedCentred(double cornerRadius, double colour, double width, double height,
                                               double alpha, double strokeColour, double strokeThickness,
                                               double strokeAlpha, const std::string& kind) {
    return square(colour, width, height, alpha, strokeColour, strokeThickness, strokeAlpha, kind, true, cornerRadius);
}

Create::SpriteRef Create::circle(double colour, double radius, double alpha, double strokeColour,
                                 const std::string& kind, bool centred, double strokeWidth) {
    SpriteRef s = create_detail::makeKind(kind);
    Graphics* g = s->graphics();
    if (strokeColour != kNoStroke) g->lineStyle(strokeWidth, colourOf(strokeColour), 1, false, "normal", "", "round");
    g->beginFill(colourOf(colour), alpha);
    // Uncentred, the centre moves right and down by the radius, so a disc of radius 50 is drawn
    // about (50, 50).
    double c = centred ? 0 : radius;
    g->drawCircle(c, c, radius);
    g->endFill();
    return s;
}

Create::SpriteRef Create::circleCentred(double colour, double radius, double alpha, double strokeColour,
                                        const std::string& kind, double strokeWidth) {
    return circle(colour, radius, alpha, strokeColour, kind, true, strokeWidth);
}

// The three arrays run in parallel, one entry per stop, and must stay the same length and order.
// Both colours lose any fraction before they are blended.
Create::SpriteRef Create::squareGradient(double width, double height, double topColour, double bottomColour,
                                         double midpoint) {
    SpriteRef s = make<platform::Sprite>();
    uint32_t top = colourOf(topColour), bottom = colourOf(bottomColour);
    auto colours = make<platform::Array>();
    for (uint32_t c : {top, Colours::blend(top, bottom, 0.5), bottom}) colours->push(c);
    auto alphas = make<platform::Array>();
    for (int i = 0; i < 3; ++i) alphas->push(1);
    auto ratios = make<platform::Array>();
    // Ratios run from 0 to 255 across the gradient box. The default midpoint of 0.5 gives 127.5,
    // which is cut to 127; a midpoint outside 0 to 1 is not clamped and would put the middle stop
    // beyond its neighbours.
    for (double r : {0.0, static_cast<double>(platform::toInt32(255 * midpoint)), 255.0}) ratios->push(r);
    auto box = make<platform::Matrix>();
    // The quarter turn makes the colours run from top to bottom; unrotated, a linear gradient runs
    // from left to right.
    box->createGradientBox(width, height, Trig::degreesToRadians(90), 0, 0);
    Graphics* g = s->graphics();
    g->beginGradientFill("linear", colours, alphas, ratios, box, "pad");
    g->drawRect(0, 0, width, height);
    g->endFill();
    return s;
}

namespace {

// Outlines a closed triangle through three points on a new shape of the kind.
Create::SpriteRef triangleShape(double colour, double alpha, double strokeColour, double strokeThickness,
                                double strokeAlpha, const std::string& kind, const std::string& scaleMode,
                                const double (&pts)[3][2]) {
    Create::SpriteRef s = create_detail::makeKind(kind);
    Graphics* g = s->graphics();
    // Only the colour decides here, so a thickness of 0 still sets a line style.
    if (strokeColour != kNoStroke)
        g->lineStyle(strokeThickness, colourOf(strokeColour), strokeAlpha, true, scaleMode, "", "miter");
    g->beginFill(colourOf(colour), alpha);
    g->moveTo(pts[0][0], pts[0][1]);
    g->lineTo(pts[1][0], pts[1][1]);
    g->lineTo(pts[2][0], pts[2][1]);
    // Returns to the first point so that the third side is drawn explicitly like the other two.
    g->lineTo(pts[0][0], pts[0][1]);
    g->endFill();
    return s;
}

}  // namespace

Create::SpriteRef Create::triangle(double colour, double width, double height, double alpha, double strokeColour,
                                   double strokeThickness, double strokeAlpha, const std::string& kind) {
    // Y grows downward, so the apex has the negative y: 100 by 100 gives (-50, 0), (0, -100) and
    // (50, 0).
    return triangleShape(colour, alpha, strokeColour, strokeThickness, strokeAlpha, kind, "normal",
                         {{-width / 2, 0}, {0, -height}, {width / 2, 0}});
}

Create::SpriteRef Create::triangleApexCentred(double colour, double width, double height, double alpha,
                                              double strokeColour, double strokeThickness, double strokeAlpha,
                                              const std::string& kind, const std::string& lineScaleMode) {
    return triangleShape(colour, alpha, strokeColour, strokeThickness, strokeAlpha, kind, lineScaleMode,
                         {{0, 0}, {-width / 2, -height}, {width / 2, -height}});
}

// Each triangle is moved by a quarter of the size, which brings its centroid to the origin, a
// third of its height above the base. For size 100 the height is 75: the lower one runs from its
// apex at y = -50 to its base at 25, the upper one from its base at -25 to its apex at 50.
Create::ClipRef Create::star(double size, double colour) {
    // Read at each call because ORANGE may be changed while the program runs; a default argument
    // of NaN leaves that choice until here.
    if (std::isnan(colour)) colour = Colours::ORANGE;
    ClipRef c = make<platform::Clip>();
    SpriteRef lower = triangle(colour, size, 0.75 * size);
    lower->setY(size / 4);
    SpriteRef upper = triangle(colour, size, 0.75 * size);
    // The half turn is about the triangle's own origin, the middle of its base, so the apex then
    // points down and the shift has to go the other way.
    upper->setRotation(180);
    upper->setY(-size / 4);
    c->addChild(lower);
    c->addChild(upper);
    return c;
}

}  // namespace helpers
