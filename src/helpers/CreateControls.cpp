// Check boxes, ticks, sliders and scrollbar parts: the named pieces that the
// forms and the scrollbar widget drive.
#include "helpers/Create.h"

#include "helpers/Clip.h"
#include "helpers/Numbers.h"
#include "helpers/Trig.h"

#include "draw/Plotter.h"
#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/display/Graphics.h"
#include "platform/display/TextField.h"

#include <cmath>

namespace helpers {

using platform::make;
using platform::Ref;
using platform::Value;

namespace {

// The three squares of a check box in a new clip; the inner ones at inset.
Create::ClipRef checkSquares(double backgroundColour, double uncheckedColour, double checkedColour,
                             double backgroundSize, double checkSize, double backgroundStrokeColour,
                             double checkStrokeColour, double backgroundStrokeWidth, double checkedAlpha,
                             double inset) {
    // A check stroke colour that is not a number was not given: no stroke.
    double innerStroke = std::isnan(checkStrokeColour) ? -1 : checkStrokeColour;
    auto outer = Create::square(backgroundColour, backgroundSize, backgroundSize, 1, backgroundStrokeColour,
                                backgroundStrokeWidth);
    outer->setName("mc_background");
    auto unchecked = Create::square(uncheckedColour, checkSize, checkSize, 1, innerStroke);
    unchecked->setName("mc_check_background");
    auto checked = Create::square(checkedColour, checkSize, checkSize, checkedAlpha, innerStroke);
    checked->setName("mc_check");
    // The check is in the tree from the start but fully transparent, so a box begins unchecked and
    // is ticked by raising this alpha, not by adding a child. This has to follow the creation of
    // the square, which was given checkedAlpha.
    checked->setAlpha(0);
    // The list holds copies of the two references, not of the squares, so the setters reach the
    // same objects that are added below.
    for (auto& inner : {unchecked, checked}) {
        inner->setX(inset);
        inner->setY(inset);
    }
    Create::ClipRef c = make<platform::Clip>();
    // The order is the stacking order: the check goes last because it has the same size and
    // position as the unchecked square and must cover it when shown.
    c->addChild(outer);
    c->addChild(unchecked);
    c->addChild(checked);
    return c;
}

}  // namespace

Create::ClipRef Create::check(const std::string& title, double backgroundColour, double uncheckedColour,
                              double checkedColour, double backgroundSize, double checkSize,
                              double backgroundStrokeColour, double checkStrokeColour, double backgroundStrokeWidth,
                              double checkedAlpha) {
    // Half the difference in size centres the inner squares: 20 and 10 give 5. The same distance
    // serves as the gap between the box and its label.
    double margin = (backgroundSize - checkSize) / 2;
    ClipRef c = checkSquares(backgroundColour, uncheckedColour, checkedColour, backgroundSize, checkSize,
                             backgroundStrokeColour, checkStrokeColour, backgroundStrokeWidth, checkedAlpha, margin);
    if (!title.empty()) {
        FieldRef f = field(title);
        // The offset uses the measured width of the background instead of backgroundSize, so it
        // follows whatever size the drawn square reports.
        f->setX(c->getChildByName("mc_background")->width() + margin);
        f->setY(0);
        c->addChild(f);
    }
    return c;
}

Create::ClipRef Create::checkOld(double backgroundColour, double uncheckedColour, double checkedColour,
                                 double backgroundSize, double checkSize, double backgroundStrokeColour,
                                 double checkStrokeColour) {
    double margin = (backgroundSize - checkSize) / 2;
    // Unlike check, this has no label, fixes the outer stroke width and the checked alpha at 1,
    // and insets the inner squares by an extra half unit: sizes of 20 and 10 give 5.5.
    return checkSquares(backgroundColour, uncheckedColour, checkedColour, backgroundSize, checkSize,
                        backgroundStrokeColour, checkStrokeColour, 1, 1, margin + 0.5);
}

Create::ClipRef Create::tick(double colour, double width, double height, double thickness, double alpha,
                             double strokeColour, double strokeThickness, double strokeAlpha, double cornerRadius) {
    ClipRef c = make<platform::Clip>();
    platform::Graphics* g = c->graphics();
    // Without a stroke colour, marked by -1, or with no thickness, no line style is set and the
    // tick is fill only. The joins are rounded only when the corners are.
    if (strokeColour != -1 && strokeThickness > 0)
        g->lineStyle(strokeThickness, platform::toUint32(strokeColour), strokeAlpha, true, "none", "",
                     cornerRadius > 0 ? "round" : "miter");
    g->beginFill(platform::toUint32(colour), alpha);

    const double w = width, h = height, t = thickness, r = cornerRadius;
    auto p = make<draw::Plotter>();
    // The outline is an L with its elbow at the origin, one arm running left and the other up. For
    // width 10, height 20, thickness 4 and no radius it visits -10,0 then -10,-4 then -4,-4 then
    // -4,-20 then 0,-20 and returns to 0,0. The curves round the arm tips only, taking the end
    // point first and the corner as control point; a radius above half the thickness would make
    // the two curves of a tip overlap.
    p->line(r - w, 0);
    p->curve(-w, -r, -w, 0);
    p->line(-w, r - t);
    p->curve(r - w, -t, -w, -t);
    p->line(-t, -t);
    p->line(-t, r - h);
    p->curve(r - t, -h, -t, -h);
    p->line(-r, -h);
    p->curve(0, r - h, 0, -h);
    p->line(0, 0);
    // The turn stands the L on its elbow. It comes before the shift, so the shift stays vertical,
    // and both must come before plot, which does the drawing. Arms of equal length cancel out and
    // give no shift.
    p->rotate(45);
    // Brings the point of the tick to where the two arm tips balance.
    p->translate(0, Trig::soh(45, NaN, h) - Trig::soh(45, NaN, w));
    p->plot(*g);
    g->endFill();
    return c;
}

Create::ClipRef Create::slider(double value, const Bag*) {
    ClipRef c = make<platform::Clip>();
    // The colour number is wider than 24 bits; the fill keeps its low 24.
    SpriteRef path = square(static_cast<double>(0x7777777 & 0xFFFFFF), 100, 10);
    path->setName("mc_path");
    // The path is moved up by half its height so that it lies around y 0, the line on which the
    // centred handle also sits.
    path->setY(-path->height() / 2);
    c->addChild(path);

    SpriteRef handle = squareCentred(0xEEEEEE, 40, 20);
    handle->setName("mc_handle");
    FieldRef text = field("0000", 12, 0, "center", 40);
    // The real value replaces the starting text before the field is centred, so the centring works
    // on the final content.
    text->setText(platform::numberToText(Numbers::roundTo(value, 2)));
    text->setName("txt_value");
    Clip::centreRect(text.get(), handle.get());
    handle->addChild(text);
    c->addChild(handle);
    return c;
}

namespace {

// Replaces the grid a square set with the one that keeps its rounded corners
// whole, when the corners fit.
void roundedGrid(platform::DisplayObject* part, double radius, double width, double height) {
    // The grid leaves a border of one radius on each side, so scaling stretches only the middle.
    // Radius 4 on a 16 by 100 part gives a grid at 4,4 of 8 by 92. The tests are strict because
    // the middle must have some size: radius 8 on a width of 16 leaves the part's grid as it was.
    double d = 2 * radius;
    if (radius > 0 && d < width && d < height &&
        !part->setScale9Grid(make<platform::Rectangle>(radius, radius, width - d, height - d)))
        platform::logLine("Create - scrollbar - scale9Grid error");
}

// NaN stands for "not given". Zero is a real value and passes through, which lets a caller ask for
// arrows of size 0.
double orDefault(double v, double fallback) { return std::isnan(v) ? fallback : v; }

}  // namespace

Create::ClipRef Create::scrollbar(double handleColour, double trackColour, double thickness, double arrowSize,
                                  double cornerRadius, double outlineColour, double outlineThickness,
                                  double outlineAlpha) {
    handleColour = orDefault(handleColour, 0xCCCCCC);
    trackColour = orDefault(trackColour, 0x333333);
    thickness = orDefault(thickness, 16);
    arrowSize = orDefault(arrowSize, 16);
    // A radius that is not a number draws square corners; every grid test fails for it anyway.
    double drawnRadius = orDefault(cornerRadius, 0);

    ClipRef bar = make<platform::Clip>();
    // Registers a part both as a named child and as a member of the bar under the same name, so
    // either way of looking it up finds the same object.
    auto part = [&](const SpriteRef& s, const char* name) {
        s->setName(name);
        bar->setDynamic(name, Value(s));
        bar->addChild(s);
    };

    SpriteRef track =
        square(trackColour, thickness, 100, 1, outlineColour, outlineThickness, outlineAlpha, CLIP, false, drawnRadius);
    roundedGrid(track.get(), cornerRadius, thickness, 100);
    part(track, "myTrack");

    // The grid limit depends on each part's own height. At a thickness of 40 the track takes a
    // grid for any radius below 20, but this shorter piece only below 12.5. It is added after the
    // track so that it draws on top.
    SpriteRef drag =
        square(handleColour, thickness, 25, 1, outlineColour, outlineThickness, outlineAlpha, CLIP, false, drawnRadius);
    roundedGrid(drag.get(), cornerRadius, thickness, 25);
    part(drag, "myDragBar");

    for (bool up : {true, false}) {
        SpriteRef arrow = square(handleColour, thickness, arrowSize, 1, -1, 0, 1, CLIP, false, drawnRadius);
        // The icon scales with arrowSize: at 16 it sits at x 8, and at y 11.2 for up or 6.8 for
        // down. The two heights differ because the down icon is the same triangle turned half
        // round its own origin.
        SpriteRef icon = triangle(trackColour, arrowSize / 3, arrowSize / 3);
        icon->setX(0.5 * arrowSize);
        icon->setY((up ? 0.7 : 0.425) * arrowSize);
        if (!up) icon->setRotation(180);
        arrow->addChild(icon);
        roundedGrid(arrow.get(), cornerRadius, thickness, arrowSize);
        part(arrow, up ? "myArrowUp" : "myArrowDown");
    }
    bar->setName("mc_scrollbar");
    return bar;
}

Create::ClipRef Create::scrollbarFromProps(const Bag* props) {
    // A key that is absent, or a null props, becomes NaN, which scrollbar replaces with its own
    // default for colours, thickness and arrow size.
    auto num = [props](const char* key) { return props ? platform::toNumber(props->get(key)) : NaN; };
    // Alphas need their own fallback because they are set on the finished parts, past the point
    // where scrollbar handles NaN; a nullish value means fully opaque.
    auto alphaOf = [props](const char* key) {
        Value v = props ? props->get(key) : Value();
        return v.isNullish() ? 1.0 : platform::toNumber(v);
    };
    ClipRef bar = scrollbar(num("scroll_handle_colour"), num("scroll_track_colour"), num("scroll_thickness"),
                            num("scroll_arrow_size"), num("scroll_corner_radius"), num("outline_colour"),
                            num("outline_thickness"), num("outline_alpha"));
    // These lookups are used without a check, so they rely on scrollbar naming its parts exactly
    // this way. The alpha covers the whole part, outline included, and the arrows keep theirs.
    bar->getChildByName("myDragBar")->setAlpha(alphaOf("scroll_handle_alpha"));
    bar->getChildByName("myTrack")->setAlpha(alphaOf("scroll_track_alpha"));
    return bar;
}

// The temporary bag lives until the end of this statement, so the raw pointer stays valid for the
// whole call.
Create::ClipRef Create::scrollbarIos() { return scrollbarFromProps(scroll_ios_props().get()); }

platform::Ref<platform::Bag> Create::scroll_ios_props() {
    // Each call returns a new bag, so a caller may change its copy. The radius of 2.4 just fits
    // the thickness of 5: doubled it is 4.8, leaving a middle 0.2 wide, while 2.5 would get no
    // rounded grid. An arrow size of 0 and a track alpha of 0 hide those parts but still create
    // them, so lookups by name keep working.
    return Bag::of({{"pScrollBehaviour", "touch"},
                    {"scroll_thickness", 5},
                    {"scroll_arrow_size", 0},
                    {"scroll_handle_colour", 0x111111},
                    {"scrollbar_x_offset", -7},
                    {"scroll_track_alpha", 0},
                    {"scroll_corner_radius", 2.4},
                    {"scroll_handle_alpha", 0.75},
                    {"outline_colour", 0xFFFFFF},
                    {"outline_thickness", 1},
                    {"outline_alpha", 0.2}});
}

}  // namespace helpers
