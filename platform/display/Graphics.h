#pragma once
// The vector drawing surface of shapes and sprites.
//
// Drawing is recorded as a list of elements: each fill (from beginFill or
// beginGradientFill to endFill, the next fill or clear) is one element whose
// outline segments are stroked with the line style that was current when each
// was drawn, on top of the fill. Lines drawn with no fill open are elements
// of their own. Fills use the even-odd rule and close open outlines.
//
// A line style with thickness NaN (lineStyle() with no arguments) draws no
// lines; thickness 0 draws hairlines of one device pixel.

#include "platform/core/ClassInfo.h"
#include "platform/core/Containers.h"
#include "platform/display/Affine.h"
#include "platform/geom/Matrix.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace platform {

class DisplayObject;
struct RenderContext;

class Graphics : public Object {
    PLATFORM_CLASS(Graphics, Object)
public:
    Graphics() = default;
    // The object drawn with this surface: its content changes with it.
    void setOwner(DisplayObject* owner);

    void clear();
    // scaleMode "normal" (scales with the object), "none" (fixed device
    // width), "vertical" / "horizontal" (scales with that axis only).
    // caps "round" (default), "none", "square"; joints "round" (default),
    // "miter", "bevel".
    void lineStyle(double thickness = std::numeric_limits<double>::quiet_NaN(), uint32_t color = 0, double alpha = 1.0,
                   bool pixelHinting = false, const std::string& scaleMode = "normal", const std::string& caps = "",
                   const std::string& joints = "", double miterLimit = 3);
    void beginFill(uint32_t color, double alpha = 1.0);
    // type "linear" or "radial"; colors, alphas (0..1) and ratios (0..255) are
    // lists of equal length; matrix maps the gradient square (-819.2..819.2)
    // into place (Matrix::createGradientBox), identity when null; spread
    // "pad", "reflect" or "repeat". Unequal lists draw no fill.
    void beginGradientFill(const std::string& type, const Ref<Array>& colors, const Ref<Array>& alphas,
                           const Ref<Array>& ratios, const Ref<Matrix>& matrix = nullptr,
                           const std::string& spreadMethod = "pad");
    void endFill();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // Quadratic curve from the pen through control point (cx, cy) to (ax, ay).
    void curveTo(double cx, double cy, double ax, double ay);
    // Ends the outline drawn since the last move as a closed one, the pen
    // being back at its start (x, y): the stroke joins its first corner
    // instead of ending in caps. The next segment starts a new outline there.
    void closeShape(double x, double y);
    void drawRect(double x, double y, double w, double h);
    // Corners rounded by an ellipse of ellipseWidth by ellipseHeight (height
    // defaults to the width; both clamped to the rectangle's size).
    void drawRoundRect(double x, double y, double w, double h, double ellipseWidth,
                       double ellipseHeight = std::numeric_limits<double>::quiet_NaN());
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double w, double h);

    bool isEmpty() const { return elements_.empty(); }
    // Extents in own space; with strokes, half each stroke's thickness beyond its outline.
    Box bounds(bool withStrokes) const;
    // Whether a point in own space is on a fill (or, with strokes, a stroke).
    bool hitTest(double x, double y, bool withStrokes = true) const;

    // Draws into the context under `toDevice` (own space to device pixels). A
    // nine-slice grid keeps the corners outside `grid` at their device size.
    void render(RenderContext& ctx, const Affine& toDevice, const Box* grid = nullptr) const;

    // Recorded drawing, for renderers and measurers.
    enum class Op : uint8_t { Move, Line, Curve, Close };  // Curve: cubic, 3 points
    struct Cmd {
        Op op;
        double x[3], y[3];
    };
    struct LineStyle {
        double thickness = std::numeric_limits<double>::quiet_NaN();
        uint32_t color = 0;
        double alpha = 1;
        bool pixelHinting = false;
        uint8_t scaleMode = 0;  // 0 normal, 1 none, 2 vertical, 3 horizontal
        uint8_t caps = 0;       // 0 round, 1 none, 2 square
        uint8_t joints = 0;     // 0 round, 1 miter, 2 bevel
        double miterLimit = 3;
        bool on() const { return thickness == thickness; }
    };
    struct Fill {
        enum Kind : uint8_t { None, Solid, Linear, Radial } kind = None;
        uint32_t color = 0;
        double alpha = 1;
        std::vector<uint32_t> colors;
        std::vector<double> alphas, ratios;
        Affine matrix;
        uint8_t spread = 0;  // 0 pad, 1 reflect, 2 repeat
    };
    struct Stroke {
        LineStyle style;
        std::vector<Cmd> path;
    };
    struct Element {
        Fill fill;
        std::vector<Cmd> path;  // the fill's outline
        std::vector<Stroke> strokes;
    };
    const std::vector<Element>& elements() const { return elements_; }

private:
    void changed();
    Weak<DisplayObject> owner_;
    void segment(const Cmd& c, double endX, double endY);
    void openFill(Fill f);
    Element& current();
    void closeFill();
    std::vector<Element> elements_;
    LineStyle line_;
    bool filling_ = false;
    bool newRun_ = true;  // the next stroked segment starts a new run
    double penX_ = 0, penY_ = 0;
    double startX_ = 0, startY_ = 0;  // of the open subpath, for closing fills
};

}  // namespace platform
