// Reading the SVG subset into its plain tree: path commands, transforms,
// colours, styles, gradients, texts, frames, and files that are broken.
#include "platform/core/Log.h"
#include "platform/display/svg/SvgDocument.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform::svg {
namespace {

using Op = PathCmd::Op;

// Gives one letter per command, so the make-up of a whole path can be compared as a short string
// such as "MLCZ". Whatever is not a move, a line or a cubic prints as Z, so an Op added later
// would pass for a close here.
std::string opsOf(const std::vector<PathCmd>& p) {
    std::string s;
    for (const PathCmd& c : p) s += c.op == Op::Move ? 'M' : c.op == Op::Line ? 'L' : c.op == Op::Cubic ? 'C' : 'Z';
    return s;
}

// The point a command ends at.
void endOf(const PathCmd& c, double& x, double& y) {
    // A cubic keeps its two control points in slots 0 and 1 and its end in slot 2; a move or a
    // line has its one point in slot 0. A close has no point to give, so callers skip it.
    int i = c.op == Op::Cubic ? 2 : 0;
    x = c.x[i];
    y = c.y[i];
}

// Relative commands add to the pen: "m10 20 l5 5" ends at (15, 25). Quadratics and arcs come out
// as cubics, which is why Q, T and A show as C; the half circle takes two of them. Numbers may run
// together as long as they can be told apart: "M.5.5l1e1 2E-1" is (0.5, 0.5) plus (10, 0.2),
// ending at (10.5, 0.7).
TEST(SvgPath, EveryCommandEndsWhereItShould) {
    struct Case {
        const char* d;
        const char* ops;
        double endX, endY;  // of the last command that has a point
    } cases[] = {
        {"M10 20 L30 40", "ML", 30, 40},
        {"m10 20 l5 5", "ML", 15, 25},
        {"M10 20 30 40 50 60", "MLL", 50, 60},  // pairs after a move are lines
        {"m10 20 5 5", "ML", 15, 25},
        {"M0 0 H10 V10 h-5 v-5 Z", "MLLLLZ", 5, 5},
        {"M0 0 C10 0 20 10 20 20", "MC", 20, 20},
        {"M5 5 c10 0 20 10 20 20", "MC", 25, 25},
        {"M0 0 C10 0 20 10 20 20 S30 40 40 40", "MCC", 40, 40},
        {"M0 0 c10 0 20 10 20 20 s10 20 20 20", "MCC", 40, 40},
        {"M0 0 Q10 10 20 0 T40 0", "MCC", 40, 0},
        {"M0 0 q10 10 20 0 t20 0", "MCC", 40, 0},
        {"M0 0 A10 10 0 0 1 20 0", "MCC", 20, 0},
        {"M0 0 a10,10 0 0120,0", "MCC", 20, 0},  // flags written together
        {"M0 0L10-10", "ML", 10, -10},
        {"M.5.5l1e1 2E-1", "ML", 10.5, 0.7},
        {"M0 0 A0 10 0 0 1 20 0", "ML", 20, 0},  // a zero radius is a line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        std::vector<PathCmd> p;
        std::string err;
        ASSERT_TRUE(parsePath(c.d, p, err)) << err;
        EXPECT_EQ(opsOf(p), c.ops);
        double x = 0, y = 0;
        // Searches from the back, past a closing Z, for the last command with a point. In "M0 0
        // H10 V10 h-5 v-5 Z" that is v-5, which goes from (5, 10) to (5, 5).
        for (auto it = p.rbegin(); it != p.rend(); ++it)
            if (it->op != Op::Close) {
                endOf(*it, x, y);
                break;
            }
        EXPECT_NEAR(x, c.endX, 1e-9);
        EXPECT_NEAR(y, c.endY, 1e-9);
    }
}

// Index 2 is the smooth curve in each of the three paths, and slot 0 is its first control point,
// the one the data leaves out and the parser has to work out.
TEST(SvgPath, SmoothCurvesReflectTheLastControlPoint) {
    std::vector<PathCmd> p;
    std::string err;
    ASSERT_TRUE(parsePath("M0 0 C10 0 20 10 20 20 S30 40 40 40", p, err));
    EXPECT_DOUBLE_EQ(p[2].x[0], 20);  // 2 * (20, 20) - (20, 10)
    EXPECT_DOUBLE_EQ(p[2].y[0], 30);
    // The vector is used again, so it is emptied to make index 2 count from the start of the next
    // path.
    p.clear();
    // After a line, S has no control to reflect: its first control is the pen.
    ASSERT_TRUE(parsePath("M0 0 L20 20 S30 40 40 40", p, err));
    EXPECT_DOUBLE_EQ(p[2].x[0], 20);
    EXPECT_DOUBLE_EQ(p[2].y[0], 20);
    p.clear();
    // T reflects the quadratic control (10, 10) about (20, 0): (30, -10); as a cubic, 2/3 of the way there.
    ASSERT_TRUE(parsePath("M0 0 Q10 10 20 0 T40 0", p, err));
    EXPECT_NEAR(p[2].x[0], 20 + 2.0 / 3 * 10, 1e-9);
    EXPECT_NEAR(p[2].y[0], -2.0 / 3 * 10, 1e-9);
}

// The end point alone cannot tell which way an arc went, so the vertical extent of the curve is
// checked. y grows downwards, so an arc over the top reaches negative y. Radius 5 cannot span a
// chord of 20 and grows to 10, hence -10. In the last case the radius of 20 lies along x and spans
// the chord of 40, leaving 10 for the height.
TEST(SvgPath, ArcsFollowTheirEllipseAndSweep) {
    struct Case {
        const char* d;
        double y0, y1;
    } cases[] = {
        {"M0 0 A10 10 0 0 1 20 0", -10, 0},  // sweep 1 goes clockwise on screen: over the top
        {"M0 0 A10 10 0 0 0 20 0", 0, 10},
        {"M0 0 A5 5 0 0 1 20 0", -10, 0},     // radii too small grow to fit
        {"M0 0 A10 20 90 0 1 40 0", -10, 0},  // rotated ellipse: the long axis lies along x
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        std::vector<PathCmd> p;
        std::string err;
        ASSERT_TRUE(parsePath(c.d, p, err));
        Box b = pathBounds(p);
        // Cubics only come close to an ellipse, so the limits get more room here than the exact
        // end points do.
        EXPECT_NEAR(b.y0, c.y0, 0.05);
        EXPECT_NEAR(b.y1, c.y1, 0.05);
    }
}

// The faults in turn: no move first, half a point, an unknown letter, a number after a close, too
// few numbers for a cubic, an arc flag that is neither 0 nor 1, and numbers with no command before
// them.
TEST(SvgPath, RefusesBrokenData) {
    const char* bad[] = {"L10 10", "M10", "M0 0 X5 5", "M0 0 Z 5", "M0 0 C1 2 3", "M0 0 A1 1 0 2 0 5 5", "10 10"};
    for (const char* d : bad) {
        SCOPED_TRACE(d);
        std::vector<PathCmd> p;
        std::string err;
        EXPECT_FALSE(parsePath(d, p, err));
        // A refusal has to come with a reason, since the log line for a bad path is checked for
        // one further down.
        EXPECT_FALSE(err.empty());
    }
    // Huge numbers are clamped, not carried into the drawing.
    std::vector<PathCmd> p;
    std::string err;
    // 1e308 still fits a double while 1e400 and -1e999 do not, so both large finite values and
    // overflowing ones must end at the limit, with their sign kept.
    ASSERT_TRUE(parsePath("M1e308 -1e999 L1e400 5", p, err));
    EXPECT_EQ(p[0].x[0], kMaxNumber);
    EXPECT_EQ(p[0].y[0], -kMaxNumber);
    EXPECT_EQ(p[1].x[0], kMaxNumber);
}

// Each list is checked by where it sends one point. rotate(90 10 10) takes (20, 10), which is (10,
// 0) from the centre, to (0, 10) from it, so (10, 20). matrix(1 2 3 4 5 6) sends (1, 1) to 1+3+5 =
// 9 and 2+4+6 = 12. An empty list is valid and moves nothing.
TEST(SvgTransform, EachFormAndTheirOrder) {
    struct Case {
        const char* t;
        double inX, inY, outX, outY;
    } cases[] = {
        {"translate(10,20)", 1, 1, 11, 21},
        {"translate(10)", 1, 1, 11, 1},
        {"scale(2)", 3, 4, 6, 8},
        {"scale(2 3)", 3, 4, 6, 12},
        {"rotate(90)", 1, 0, 0, 1},
        {"rotate(90 10 10)", 20, 10, 10, 20},
        {"skewX(45)", 0, 1, 1, 1},
        {"skewY(45)", 1, 0, 1, 1},
        {"matrix(1 2 3 4 5 6)", 1, 1, 9, 12},
        // The right-most applies first: scale, then move.
        {"translate(10,20) scale(2)", 1, 1, 12, 22},
        {"scale(2) translate(10,20)", 1, 1, 22, 42},
        {"", 5, 6, 5, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        Affine m;
        ASSERT_TRUE(parseTransform(c.t, m));
        double x = c.inX, y = c.inY;
        m.apply(x, y);
        EXPECT_NEAR(x, c.outX, 1e-9);
        EXPECT_NEAR(y, c.outY, 1e-9);
    }
    // rotate takes one number or three, so two are refused. The others are an unknown name, a
    // missing bracket, a matrix short of six numbers and a value that is no number.
    for (const char* bad : {"rotate(1,2)", "spin(3)", "translate(1", "matrix(1 2 3)", "scale(x)"}) {
        SCOPED_TRACE(bad);
        Affine m;
        EXPECT_FALSE(parseTransform(bad, m));
    }
}

// Names are matched without regard to case or surrounding blanks. Percentages are of 255 and
// rounded: 50% is 127.5, which becomes 128, or 0x80. Five hex digits match no form, and an empty
// value is an error, not black.
TEST(SvgColor, Forms) {
    struct Case {
        const char* v;
        bool ok;
        uint32_t rgb;
    } cases[] = {
        {"#fff", true, 0xFFFFFF},
        {"#FF8000", true, 0xFF8000},
        {"rgb(255, 0, 16)", true, 0xFF0010},
        {"rgb(100%,0%,50%)", true, 0xFF0080},
        {"red", true, 0xFF0000},
        {" Navy ", true, 0x000080},
        {"#ggg", false, 0},
        {"#12345", false, 0},
        {"rgb(1,2)", false, 0},
        {"bogus", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        uint32_t rgb = 0;
        EXPECT_EQ(parseColor(c.v, rgb), c.ok);
        // The colour is compared only after a success; what a failed call leaves in rgb is not
        // laid down here.
        if (c.ok) {
            EXPECT_EQ(rgb, c.rgb);
        }
    }
}

// --- documents ------------------------------------------------------------------

TEST(SvgDocument, StylesInheritAndTheStyleAttributeWins) {
    // Must exist before the parse so that it sees what the parse logs; the last check wants no
    // complaint about this valid file.
    LogCapture cap;
    // Rectangle b is given three fills: green from the group, red from its attribute and blue from
    // its style, and the style has to win. Rectangle c turns off the blue stroke it would inherit.
    Document d = parse(R"X(<svg xmlns="http://www.w3.org/2000/svg">
        <g id="outer" fill="#00ff00" stroke="blue" stroke-width="3" opacity="0.5">
          <rect id="a" width="10" height="10"/>
          <rect id="b" width="10" height="10" fill="red" style="fill: #0000ff; stroke-opacity:0.25"/>
          <rect id="c" width="10" height="10" style="stroke:none;fill-opacity:50%"/>
        </g></svg>)X",
                       "styles.svg");
    ASSERT_TRUE(d.ok);
    const Node* a = d.find("a");
    const Node* b = d.find("b");
    const Node* c = d.find("c");
    // Stops here if an id was not found, because the checks below follow the pointers.
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->style.fill.color, 0x00FF00u);
    EXPECT_EQ(a->style.stroke.color, 0x0000FFu);
    EXPECT_EQ(a->style.strokeWidth, 3);
    EXPECT_EQ(a->opacity, 1);  // opacity belongs to the group, not its children
    EXPECT_EQ(d.find("outer")->opacity, 0.5);
    EXPECT_EQ(b->style.fill.color, 0x0000FFu);
    EXPECT_EQ(b->style.strokeOpacity, 0.25);
    // "none" is a kind of paint of its own, so it can override an inherited colour; leaving the
    // stroke out would have kept the blue.
    EXPECT_EQ(c->style.stroke.kind, Paint::Kind::None);
    EXPECT_EQ(c->style.fillOpacity, 0.5);
    EXPECT_TRUE(cap.lines().empty());
}

TEST(SvgDocument, ShapesBecomePaths) {
    // The polyline and the polygon have the same points, so that only the closing Z tells them
    // apart.
    Document d = parse(R"X(<svg xmlns="http://www.w3.org/2000/svg">
        <rect id="r" x="1" y="2" width="10" height="20"/>
        <rect id="rr" width="40" height="20" rx="5"/>
        <circle id="c" cx="50" cy="50" r="10"/>
        <ellipse id="e" cx="0" cy="0" rx="30" ry="10"/>
        <line id="l" x1="0" y1="0" x2="5" y2="7"/>
        <polyline id="pl" points="0,0 10,0 10,10"/>
        <polygon id="pg" points="0 0 10 0 10 10"/>
        </svg>)X",
                       "shapes.svg");
    ASSERT_TRUE(d.ok);
    // The letters fix how each outline is built and the box fixes where it lies. A plain rectangle
    // is three lines, with Z drawing the fourth side. The rounded one, given rx alone, has a line
    // for each side and a cubic for each corner. Circle and ellipse are four cubics.
    struct Case {
        const char* id;
        const char* ops;
        double x0, y0, x1, y1;
    } cases[] = {
        {"r", "MLLLZ", 1, 2, 11, 22},    {"rr", "MLCLCLCLCZ", 0, 0, 40, 20},
        {"c", "MCCCCZ", 40, 40, 60, 60}, {"e", "MCCCCZ", -30, -10, 30, 10},
        {"l", "ML", 0, 0, 5, 7},         {"pl", "MLL", 0, 0, 10, 10},
        {"pg", "MLLZ", 0, 0, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const Node* n = d.find(c.id);
        ASSERT_TRUE(n);
        EXPECT_EQ(n->kind, Node::Kind::Shape);
        EXPECT_EQ(opsOf(n->path), c.ops);
        Box b = pathBounds(n->path);
        EXPECT_NEAR(b.x0, c.x0, 0.01);
        EXPECT_NEAR(b.y0, c.y0, 0.01);
        EXPECT_NEAR(b.x1, c.x1, 0.01);
        EXPECT_NEAR(b.y1, c.y1, 0.01);
    }
}

TEST(SvgDocument, GradientsWithStopsUnitsAndInheritance) {
    // The third stop of g1 lies before the second on purpose, and g2 has no stops of its own, only
    // a link to g1.
    Document d = parse(R"X(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">
        <defs>
          <linearGradient id="g1" x1="0%" y1="0" x2="100%" y2="0" spreadMethod="reflect">
            <stop offset="0" stop-color="#ff0000"/>
            <stop offset="50%" style="stop-color:#00ff00;stop-opacity:0.5"/>
            <stop offset="0.2" stop-color="blue"/>
          </linearGradient>
          <linearGradient id="g2" xlink:href="#g1" gradientUnits="userSpaceOnUse" x1="10" x2="90"
                          gradientTransform="rotate(90)"/>
          <radialGradient id="g3" cx="0.5" cy="0.5" r="0.4"><stop offset="1" stop-color="#123456"/></radialGradient>
        </defs>
        <rect width="10" height="10" fill="url(#g2)"/></svg>)X",
                       "grad.svg");
    ASSERT_TRUE(d.ok);
    // Checked first because at() throws on a missing key, which would hide the plain failure
    // message.
    ASSERT_EQ(d.gradients.count("g1"), 1u);
    const Gradient& g1 = d.gradients.at("g1");
    ASSERT_EQ(g1.stops.size(), 3u);
    EXPECT_EQ(g1.stops[1].offset, 0.5);
    EXPECT_EQ(g1.stops[1].color, 0x00FF00u);
    EXPECT_EQ(g1.stops[1].opacity, 0.5);
    EXPECT_EQ(g1.stops[2].offset, 0.5);  // offsets never go back
    // "100%" is read as the fraction 1.
    EXPECT_EQ(g1.x2, 1);
    // The spread method is kept as a number, with 1 for reflect.
    EXPECT_EQ(g1.spread, 1);
    const Gradient& g2 = d.gradients.at("g2");
    EXPECT_TRUE(g2.userSpace);
    EXPECT_EQ(g2.stops.size(), 3u);  // taken from g1
    EXPECT_EQ(g2.x1, 10);
    // b holds the sine of the angle, which is 1 for 90 degrees; the tolerance is for rounding.
    EXPECT_NEAR(g2.transform.b, 1, 1e-12);
    const Gradient& g3 = d.gradients.at("g3");
    EXPECT_TRUE(g3.radial);
    EXPECT_EQ(g3.r, 0.4);
    // The rectangle is the first child although defs stands before it in the markup, so
    // definitions add no node to the drawn tree. Its fill holds only the gradient's id, the key
    // into d.gradients.
    EXPECT_EQ(d.root.children[0].style.fill.kind, Paint::Kind::Gradient);
    EXPECT_EQ(d.root.children[0].style.fill.gradient, "g2");
}

TEST(SvgDocument, TextsFramesAndUses) {
    Document d = parse(R"X(<svg xmlns="http://www.w3.org/2000/svg">
        <text id="txt_a" x="5" y="30" font-family="'font_2', sans-serif" font-size="24" font-weight="700"
              text-anchor="middle">  Hello
            <tspan x="5" dy="30">second   line</tspan> </text>
        <g id="mc_toggle">
          <g data-frame="1" data-label="off"><rect width="1" height="1"/></g>
          <g data-frame="2" data-label="on" display="none"><circle r="1"/></g>
        </g>
        <use id="copy" href="#mc_toggle" x="10" y="20"/>
        <use id="other" xlink:href="btn.svg#btn" xmlns:xlink="http://www.w3.org/1999/xlink"/>
        </svg>)X",
                       "mix.svg");
    ASSERT_TRUE(d.ok);
    const Node* t = d.find("txt_a");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->kind, Node::Kind::Text);
    // The tspan with a dy starts a new line, marked by \r. Blanks and line breaks in the markup
    // shrink to one space between words and vanish at the ends of a line, so "second   line" keeps
    // a single space.
    EXPECT_EQ(t->text, "Hello\rsecond line");
    // Only the first family of the list is kept, without its inner quotes; the sans-serif fallback
    // is dropped.
    EXPECT_EQ(t->style.fontFamily, "font_2");
    EXPECT_EQ(t->style.fontSize, 24);
    EXPECT_TRUE(t->style.bold);
    EXPECT_EQ(t->style.textAnchor, "middle");
    EXPECT_EQ(t->x, 5);
    EXPECT_EQ(t->y, 30);
    const Node* toggle = d.find("mc_toggle");
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->hasFrames());
    ASSERT_EQ(toggle->children.size(), 2u);
    EXPECT_EQ(toggle->children[1].frame, 2);
    EXPECT_EQ(toggle->children[1].label, "on");
    // A frame with display="none" stays in the tree and is only marked hidden; dropping it would
    // lose frame 2 and its label.
    EXPECT_TRUE(toggle->children[1].hidden);
    const Node* copy = d.find("copy");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->kind, Node::Kind::Use);
    // The reference is kept as written and not replaced by its target, and the x and y of the use
    // become the translation of its transform.
    EXPECT_EQ(copy->href, "#mc_toggle");
    EXPECT_EQ(copy->transform.tx, 10);
    EXPECT_EQ(copy->transform.ty, 20);
    // The older xlink:href spelling lands in the same field, file name included.
    EXPECT_EQ(d.find("other")->href, "btn.svg#btn");
}

TEST(SvgDocument, ElementProblemsSkipTheElementWithOneLineEach) {
    LogCapture cap;
    // Each element has exactly one fault. Six of them cannot be drawn and are dropped, while the
    // last has only a bad colour and must stay.
    Document d = parse(R"X(<svg xmlns="http://www.w3.org/2000/svg">
        <circle id="noR" cx="1"/>
        <rect id="noH" width="4"/>
        <path id="badD" d="M0 0 Q1"/>
        <blink id="what">x</blink>
        <rect id="badT" width="1" height="1" transform="twist(4)"/>
        <use id="noHref"/>
        <rect id="ok" width="1" height="1" fill="notacolour"/>
        </svg>)X",
                       "faults.svg");
    ASSERT_TRUE(d.ok);
    EXPECT_TRUE(cap.contains("Clips: faults.svg: <circle id=\"noR\">: missing attribute \"r\""));
    EXPECT_TRUE(cap.contains("Clips: faults.svg: <rect id=\"noH\">: missing attribute \"height\""));
    EXPECT_TRUE(cap.contains("Clips: faults.svg: <path id=\"badD\">: missing or bad numbers after path command 'Q'"));
    EXPECT_TRUE(cap.contains("Clips: faults.svg: <blink id=\"what\">: unknown element, skipped"));
    EXPECT_TRUE(cap.contains("Clips: faults.svg: <rect id=\"badT\">: bad transform \"twist(4)\""));
    EXPECT_TRUE(cap.contains("Clips: faults.svg: <use id=\"noHref\">: missing attribute \"href\""));
    EXPECT_TRUE(cap.contains("Clips: faults.svg: <rect id=\"ok\">: bad colour \"notacolour\""));
    // The exact count catches a second line for the same element, which the contains checks above
    // would let through.
    EXPECT_EQ(cap.lines().size(), 7u);
    ASSERT_EQ(d.root.children.size(), 1u);
    EXPECT_EQ(d.root.children[0].id, "ok");
}

TEST(SvgDocument, BrokenFilesAreRefusedWhole) {
    // Forty nested groups go past the limit of 32. The rectangle sits below that depth, so the
    // line expected for this file names a <g>.
    std::string deep = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    for (int i = 0; i < 40; ++i) deep += "<g>";
    deep += "<rect width=\"1\" height=\"1\"/>";
    for (int i = 0; i < 40; ++i) deep += "</g>";
    deep += "</svg>";
    std::string many = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    // The <= makes one rectangle more than the limit, so the file is over it whether or not the
    // root is counted.
    for (size_t i = 0; i <= kMaxElements; ++i) many += "<rect width=\"1\" height=\"1\"/>";
    many += "</svg>";
    // The limits 32 and 20000 are spelled out in the expected lines, so a change to either needs a
    // change here. Offsets count from 0: in "<svg><g></svg>" the wrong end tag opens at 8 and its
    // name starts at 10.
    struct Case {
        const char* name;
        std::string xml;
        const char* line;
    } cases[] = {
        {"malformed", "<svg><g></svg>", "Clips: malformed: malformed XML (Start-end tags mismatch) at offset 10"},
        {"empty", "", "Clips: empty: malformed XML (No document element found) at offset 0"},
        {"notsvg", "<html><body/></html>", "Clips: notsvg: <html>: root element is not <svg>"},
        {"deep", deep, "Clips: deep: <g>: nested deeper than 32 levels"},
        {"many", many, "Clips: many: <rect>: more than 20000 elements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so that the count of one line belongs to this file alone.
        LogCapture cap;
        Document d = parse(c.xml, c.name);
        EXPECT_FALSE(d.ok);
        // Nothing read before the fault may remain, or a caller could draw half a file.
        EXPECT_TRUE(d.root.children.empty());
        EXPECT_EQ(cap.lines().size(), 1u);
        // The first logged line is shown on failure; the test for an empty list keeps the message
        // from indexing into nothing.
        EXPECT_TRUE(cap.contains(c.line)) << (cap.lines().empty() ? "" : cap.lines()[0]);
    }
}

TEST(SvgDocument, EntitiesOfADoctypeAreNotExpanded) {
    LogCapture cap;
    Document d = parse(R"X(<?xml version="1.0"?>
        <!DOCTYPE svg [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>
        <svg xmlns="http://www.w3.org/2000/svg"><text id="t">&b;</text></svg>)X",
                       "laughs.svg");
    ASSERT_TRUE(d.ok);
    ASSERT_TRUE(d.find("t"));
    // Fully expanded, b would be ten times ten letters, 100 in all. A length under 10 rules out
    // even a single copy of a, while the document as a whole is still accepted.
    EXPECT_LT(d.find("t")->text.size(), 10u);
}

TEST(SvgDocument, HugeNumbersAreClamped) {
    Document d = parse(R"X(<svg xmlns="http://www.w3.org/2000/svg">
        <circle id="c" r="1e308" cx="-1e308"/><rect id="r" width="99999999999" height="1" stroke-width="1e300"
        transform="scale(1e200)"/><text id="t" font-size="1e9">x</text></svg>)X",
                       "huge.svg");
    ASSERT_TRUE(d.ok);
    Box b = pathBounds(d.find("c")->path);
    EXPECT_NEAR(b.x1, 0, 1e-6);  // -1e6 + 1e6
    // The numbers read are clamped, not what is worked out from them: a centre at -1e6 with a
    // radius of 1e6 reaches -2e6, twice the limit.
    EXPECT_NEAR(b.x0, -2 * kMaxNumber, 1e-6);
    EXPECT_LE(pathBounds(d.find("r")->path).x1, kMaxNumber);
    EXPECT_EQ(d.find("r")->style.strokeWidth, kMaxNumber);
    // The entries of a transform are held to the same limit as coordinates.
    EXPECT_EQ(d.find("r")->transform.a, kMaxNumber);
    // Font sizes have a much lower limit of their own, so 1e9 becomes 1000 and not kMaxNumber.
    EXPECT_EQ(d.find("t")->style.fontSize, 1000);
}

}  // namespace
}  // namespace platform::svg
