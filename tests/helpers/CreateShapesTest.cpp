// Shapes drawn by Create: nine-slice grids, stroke settings, gradient stops,
// triangles and the star, checked on recorded drawing and on pixels.
#include "helpers/Clip.h"
#include "helpers/Create.h"

#include "platform/core/Log.h"
#include "platform/display/Graphics.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/PixelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using displaytest::pixelNear;
using helpers::Create;
using platform::Graphics;
using platform::make;
using platform::Ref;

namespace {

// As a colour, not the same as -1: the tables below expect a square to stroke black for NaN and
// not at all for -1, and a star to fall back to orange.
constexpr double NaN = Create::NaN;

// Holds expected values in the case tables; optional where a shape may have no grid.
struct Rect {
    double x, y, w, h;
};

// A null rectangle ends this helper only, and the calling loop goes on to its next check. The
// label names the failing table row.
void expectRect(const Ref<platform::Rectangle>& r, const Rect& e, const std::string& what) {
    ASSERT_TRUE(r) << what;
    EXPECT_NEAR(r->x, e.x, 1e-9) << what;
    EXPECT_NEAR(r->y, e.y, 1e-9) << what;
    EXPECT_NEAR(r->width, e.w, 1e-9) << what;
    EXPECT_NEAR(r->height, e.h, 1e-9) << what;
}

// The line style of the first stroke drawn, if any.
std::optional<Graphics::LineStyle> strokeOf(const platform::Sprite& s) {
    // Strokes whose style is off are skipped, so an empty result means that nothing visible was
    // stroked. The style is returned by value and does not depend on the sprite afterwards.
    for (const Graphics::Element& e : s.graphics()->elements())
        for (const Graphics::Stroke& st : e.strokes)
            if (st.style.on()) return st.style;
    return std::nullopt;
}

// Takes a counted reference, so a shape fresh from Create can be passed straight in. The offset
// makes room for parts left of or above the shape's origin.
Ref<platform::PixelBuffer> drawn(const Ref<platform::DisplayObject>& o, int w, int h, double dx = 0, double dy = 0) {
    auto b = make<platform::PixelBuffer>(w, h, true, 0);
    b->draw(o, make<platform::Matrix>(1, 0, 0, 1, dx, dy));
    return b;
}

}  // namespace

TEST(CreateSquareGrid, InsetsOwnBoundsByRadiusAndHalfTheThickness) {
    struct Case {
        const char* what;
        // A function and not a finished sprite, so that each shape is built inside the loop, after
        // the log capture has started.
        std::function<Create::SpriteRef()> build;
        Rect bounds;
        std::optional<Rect> grid;
    };
    // The inset is radius plus half the thickness, taken from the shape's own bounds. With stroke
    // 2 and radius 6 it is 7: the left edge is -1 + 7 = 6 and the width 102 - 14 = 88. A zero
    // inset gives no grid, and neither does one too big: radius 30 with thickness 1 would need 61
    // of a height of 40. Thickness counts even where colour -1 draws no stroke.
    const Case cases[] = {
        {"no stroke, default thickness",
         [] { return Create::square(0xFFFFFF, 100, 40); },
         {0, 0, 100, 40},
         Rect{0.5, 0.5, 99, 39}},
        {"stroke 2, radius 6",
         [] { return Create::square(0xFFFFFF, 100, 40, 1, 0x000000, 2, 1, Create::CONTAINER, false, 6); },
         {-1, -1, 102, 42},
         Rect{6, 6, 88, 28}},
        {"thickness 0, radius 0",
         [] { return Create::square(0xFFFFFF, 100, 40, 1, 0, 0, 1); },
         {0, 0, 100, 40},
         std::nullopt},
        {"thickness 0, radius 5",
         [] { return Create::square(0xFFFFFF, 100, 40, 1, 0, 0, 1, Create::CONTAINER, false, 5); },
         {0, 0, 100, 40},
         Rect{5, 5, 90, 30}},
        {"no stroke yet thickness 4 counts",
         [] { return Create::square(0xFFFFFF, 100, 40, 1, -1, 4); },
         {0, 0, 100, 40},
         Rect{2, 2, 96, 36}},
        {"centred",
         [] { return Create::squareCentred(0xFFFFFF, 100, 40); },
         {-50, -20, 100, 40},
         Rect{-49.5, -19.5, 99, 39}},
        {"square_mc", [] { return Create::square_mc(0xFFFFFF, 100, 40); }, {0, 0, 100, 40}, Rect{0.5, 0.5, 99, 39}},
        {"inset too small",
         [] { return Create::square(0xFFFFFF, 100, 40, 1, -1, 1, 1, Create::CONTAINER, false, 30); },
         {0, 0, 100, 40},
         std::nullopt},
        {"rounded radius 30 on 100 x 40",
         [] { return Create::squareRounded(30, 0xFFFFFF, 100, 40); },
         {0, 0, 100, 40},
         std::nullopt},
        {"rounded default", [] { return Create::squareRounded(); }, {0, 0, 100, 100}, Rect{6.5, 6.5, 87, 87}},
        // The second rule does not fit (45.5 is not below 9 / 2): the first rule's grid stays.
        {"rounded keeps its first grid",
         [] { return Create::squareRounded(45, 0xFFFFFF, 100, 100); },
         {0, 0, 100, 100},
         Rect{45.5, 45.5, 9, 9}},
        // The inset width -0.1 is raised to 1, which the shift 0.3 fits.
        {"rounded raises a thin inset to 1",
         [] { return Create::squareRounded(0.3, 0xFFFFFF, 0.5, 100, 1, -1, 0); },
         {0, 0, 0.5, 100},
         Rect{0.3, 0.3, 1, 99.4}},
        {"rounded centred has only the square rule",
         [] { return Create::squareRoundedCentred(0.3, 0xFFFFFF, 0.5, 100, 1, -1, 0); },
         {-0.25, -50, 0.5, 100},
         std::nullopt},
        {"rounded centred",
         [] { return Create::squareRoundedCentred(6, 0xFFFFFF, 100, 40); },
         {-50, -20, 100, 40},
         Rect{-43.5, -13.5, 87, 27}},
    };
    for (const Case& c : cases) {
        // Must exist before the shape is built, or an error logged during the build would be
        // missed.
        platform::LogCapture log;
        Create::SpriteRef s = c.build();
        // The bounds are checked apart from the grid because they include half the stroke:
        // thickness 2 widens 100 to 102 and starts at -1.
        expectRect(helpers::Clip::boundsSelf(s.get()), c.bounds, c.what);
        if (c.grid)
            expectRect(s->scale9Grid(), *c.grid, c.what);
        else
            EXPECT_FALSE(s->scale9Grid()) << c.what;
        // Centred shapes get their place from the coordinates they are drawn at, not from moving
        // the sprite, so x and y are 0 for every row and stay free for the caller.
        EXPECT_EQ(s->x(), 0) << c.what;
        EXPECT_EQ(s->y(), 0) << c.what;
        EXPECT_FALSE(s->parent()) << c.what;
        // A grid that does not fit has to be left out quietly, so rows without a grid must not log
        // this error either.
        EXPECT_FALSE(log.contains("Create - square - scale9Grid error")) << c.what;
    }
}

TEST(CreateSquareGrid, GridKeepsCornersWhenStretched) {
    // A 20 x 20 square with radius 4, stretched to 100 wide: the corner stays round at its own size.
    Create::SpriteRef s = Create::squareRounded(4, 0xFF0000, 20, 20, 1, -1, 0);
    // Five times the width of 20 gives 100. The thickness of 0 keeps the grid's inset at exactly
    // the radius, 4.
    s->setScaleX(5);
    // The scale belongs to the square, so it is drawn through a parent for that scale to take part
    // in the result.
    auto holder = make<platform::Sprite>();
    holder->addChild(s);
    auto b = drawn(holder, 100, 20);
    EXPECT_EQ(b->getPixel32(0, 0) >> 24, 0u) << "the corner is cut off, not stretched away";
    // Without the grid the rounded corner would be stretched to 20 wide and this pixel would still
    // be cut away. With it the corner keeps its 4 pixels and x 5 is solid.
    EXPECT_EQ(b->getPixel32(5, 0), 0xFFFF0000u) << "the top edge starts just past the radius";
    EXPECT_EQ(b->getPixel32(50, 10), 0xFFFF0000u);
}

TEST(CreateDisplayKind, ContainerByDefaultAndClipForAnyOtherKind) {
    struct Case {
        const char* what;
        Create::SpriteRef shape;
        bool clip;
    };
    // The row with the kind "shape" shows that the choice is a single test: whatever is not the
    // container kind becomes a Clip, with no error for an unknown name.
    const Case cases[] = {
        {"square default", Create::square(), false},
        {"square clip", Create::square(0, 1, 1, 1, -1, 1, 1, Create::CLIP), true},
        {"square other kind", Create::square(0, 1, 1, 1, -1, 1, 1, "shape"), true},
        {"square_mc", Create::square_mc(), true},
        {"circle clip", Create::circle(0, 5, 1, -1, Create::CLIP), true},
        {"circleCentred default", Create::circleCentred(), false},
        {"triangle clip", Create::triangle(0, 1, 1, 1, -1, 1, 1, Create::CLIP), true},
        {"gradient", Create::squareGradient(), false},
        {"star", Create::star(), true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.shape) << c.what;
        // The cast gives null for a sprite that is not a Clip, so one comparison covers both
        // outcomes.
        EXPECT_EQ(platform::cast<platform::Clip>(c.shape) != nullptr, c.clip) << c.what;
    }
}

TEST(CreateStroke, SettingsFollowTheBuilder) {
    struct Case {
        const char* what;
        Create::SpriteRef shape;
        std::optional<Graphics::LineStyle> expected;
    };
    // Builds the expected style from positional values. Caps are not among them, as every stroked
    // row expects the same value, checked on its own at the end of the loop.
    auto style = [](double t, uint32_t colour, double alpha, bool hinting, uint8_t scaleMode, uint8_t joints) {
        Graphics::LineStyle s;
        s.thickness = t;
        s.color = colour;
        s.alpha = alpha;
        s.pixelHinting = hinting;
        s.scaleMode = scaleMode;
        s.joints = joints;
        return s;
    };
    constexpr uint8_t kNormal = 0, kFixed = 1, kRound = 0, kMiter = 1;
    // The builders differ in ways that are easy to lose: a square drops its stroke at thickness 0,
    // while circles and triangles still stroke at width 0. Squares keep a fixed width when scaled,
    // circles and triangles do not, and the apex-centred triangle does so only when given "none".
    // Only squares change their joints with the radius, and circles go without pixel hinting.
    const Case cases[] = {
        {"square mitred", Create::square(0xFFFFFF, 10, 10, 1, 0xFF0000, 3, 0.5),
         style(3, 0xFF0000, 0.5, true, kFixed, kMiter)},
        {"square rounded joints", Create::square(0xFFFFFF, 10, 10, 1, 0x00FF00, 2, 1, Create::CONTAINER, false, 2),
         style(2, 0x00FF00, 1, true, kFixed, kRound)},
        {"square NaN colour draws black", Create::square(0xFFFFFF, 10, 10, 1, NaN, 2),
         style(2, 0, 1, true, kFixed, kMiter)},
        {"square colour -1", Create::square(0xFFFFFF, 10, 10, 1, -1, 4), std::nullopt},
        {"square thickness 0", Create::square(0xFFFFFF, 10, 10, 1, 0, 0), std::nullopt},
        {"circle", Create::circle(0xFFFFFF, 10, 1, 0x0000FF, Create::CONTAINER, false, 3),
         style(3, 0x0000FF, 1, false, kNormal, kRound)},
        {"circle width 0 still strokes", Create::circle(0xFFFFFF, 10, 1, 0x0000FF, Create::CONTAINER, false, 0),
         style(0, 0x0000FF, 1, false, kNormal, kRound)},
        {"circle colour -1", Create::circle(0xFFFFFF, 10, 1, -1), std::nullopt},
        {"triangle", Create::triangle(0xFFFFFF, 10, 10, 1, 0x123456, 2, 0.25),
         style(2, 0x123456, 0.25, true, kNormal, kMiter)},
        {"triangle width 0 still strokes", Create::triangle(0xFFFFFF, 10, 10, 1, 0x123456, 0),
         style(0, 0x123456, 1, true, kNormal, kMiter)},
        {"apex-centred fixed width",
         Create::triangleApexCentred(0xFFFFFF, 10, 10, 1, 0x654321, 2, 0.75, Create::CONTAINER, "none"),
         style(2, 0x654321, 0.75, true, kFixed, kMiter)},
        {"apex-centred default scales", Create::triangleApexCentred(0xFFFFFF, 10, 10, 1, 0x654321),
         style(1, 0x654321, 1, true, kNormal, kMiter)},
        {"gradient", Create::squareGradient(), std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<Graphics::LineStyle> got = strokeOf(*c.shape);
        // Fatal on purpose: past this line both optionals are known to agree, so the reads of the
        // expected style below are valid.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (!got) continue;
        EXPECT_EQ(got->thickness, c.expected->thickness) << c.what;
        EXPECT_EQ(got->color, c.expected->color) << c.what;
        EXPECT_EQ(got->alpha, c.expected->alpha) << c.what;
        EXPECT_EQ(got->pixelHinting, c.expected->pixelHinting) << c.what;
        EXPECT_EQ(got->scaleMode, c.expected->scaleMode) << c.what;
        EXPECT_EQ(got->joints, c.expected->joints) << c.what;
        EXPECT_EQ(got->caps, 0) << c.what << ": the surface's default caps";
    }
}

TEST(CreateStroke, DrawnOrNotOnPixels) {
    // A 20 x 20 white square drawn at (10, 10): a stroke 4 wide covers x 8 to 12 of its left edge.
    struct Case {
        const char* what;
        double strokeColour, thickness;
        uint32_t outside;  // the pixel at (9, 20), just left of the fill
    };
    // The first two rows differ only in colour, the last two each turn the stroke off by one
    // argument. The outside pixel must then be fully transparent, not white.
    const Case cases[] = {
        {"red stroke", 0xFF0000, 4, 0xFFFF0000},
        {"NaN colour is black", NaN, 4, 0xFF000000},
        {"colour -1 draws none", -1, 4, 0},
        {"thickness 0 draws none", 0xFF0000, 0, 0},
    };
    for (const Case& c : cases) {
        // The offset of 10 leaves room for the half of the stroke that lies outside the fill; at
        // the buffer's edge it would be cut off.
        auto b = drawn(Create::square(0xFFFFFF, 20, 20, 1, c.strokeColour, c.thickness), 40, 40, 10, 10);
        EXPECT_EQ(b->getPixel32(9, 20), c.outside) << c.what;
        // Pixel (20, 20) is 10 inside the square, beyond the inner half of the stroke, so it must
        // stay white in all cases.
        EXPECT_EQ(b->getPixel32(20, 20), 0xFFFFFFFFu) << c.what << ": the fill";
    }
}

TEST(CreateCircle, PlacedByItsCentringFlag) {
    // Uncentred, a circle of radius 50 fills the box from 0 to 100, so its centre is at (50, 50).
    // Centred, radius 8 spans -8 to 8.
    expectRect(helpers::Clip::boundsSelf(Create::circle(0xFFFFFF, 50).get()), {0, 0, 100, 100}, "circle");
    expectRect(helpers::Clip::boundsSelf(Create::circleCentred(0xFFFFFF, 8).get()), {-8, -8, 16, 16}, "centred");
    EXPECT_FALSE(Create::circle()->scale9Grid());
    auto b = drawn(Create::circle(0x00FF00, 10, 0.5), 20, 20);
    // Half of 255 is 127.5, so the tolerance of 1 allows for either rounding of the alpha.
    EXPECT_TRUE(pixelNear(b->getPixel32(10, 10), 0x8000FF00, 1)) << "filled with the colour at the alpha";
    // The corner pixel is about 13.4 from the centre at (10, 10), outside the radius of 10.
    EXPECT_EQ(b->getPixel32(0, 0), 0u) << "outside the disc";
}

TEST(CreateGradient, MiddleStopIsTheBlendAtTruncatedRatio) {
    struct Case {
        double midpoint;
        double ratio;
    };
    // The ratio is midpoint * 255 cut to a whole number: 0.5 gives 127.5 and so 127, and 0.999
    // gives 254.7 and so 254. The ends 0 and 1 land on the outer stops themselves.
    for (const Case& c : {Case{0.5, 127}, Case{0.999, 254}, Case{1, 255}, Case{0, 0}}) {
        Create::SpriteRef s = Create::squareGradient(100, 100, 0, 0xFFFFFF, c.midpoint);
        const auto& fill = s->graphics()->elements().at(0).fill;
        ASSERT_EQ(fill.kind, Graphics::Fill::Linear);
        // The middle colour is the half-way blend in every row, 255 / 2 cut to 127 or 0x7F per
        // channel. The midpoint moves where that blend sits, not what it is.
        EXPECT_EQ(fill.colors, (std::vector<uint32_t>{0, 0x7F7F7F, 0xFFFFFF}));
        EXPECT_EQ(fill.alphas, (std::vector<double>{1, 1, 1}));
        EXPECT_EQ(fill.ratios, (std::vector<double>{0, c.ratio, 255})) << c.midpoint;
        EXPECT_EQ(fill.spread, 0) << "pad";
    }
}

TEST(CreateGradient, RunsFromTopColourToBottomColour) {
    // A height of 255 gives about one ratio step per row, so rows 0, 127 and 254 fall near the
    // three stops. The tolerance of 3 covers sampling at pixel centres.
    auto b = drawn(Create::squareGradient(10, 255, 0xFF0000, 0x0000FF), 10, 255);
    EXPECT_TRUE(pixelNear(b->getPixel32(5, 0), 0xFFFF0000, 3));
    EXPECT_TRUE(pixelNear(b->getPixel32(5, 127), 0xFF7F007F, 3));
    EXPECT_TRUE(pixelNear(b->getPixel32(5, 254), 0xFF0000FF, 3));
    EXPECT_FALSE(Create::squareGradient()->scale9Grid());
}

TEST(CreateTriangle, ApexUpOnItsBaseOrApexDownAtTheOrigin) {
    struct Probe {
        double x, y;
        bool up, down;  // inside the apex-up and the apex-down triangle
    };
    Create::SpriteRef up = Create::triangle(0xFFFFFF, 100, 100);
    Create::SpriteRef down = Create::triangleApexCentred(0xFFFFFF, 100, 100);
    // Both triangles have the same bounds, so these checks cannot tell them apart; the probes
    // further down do.
    expectRect(helpers::Clip::boundsSelf(up.get()), {-50, -100, 100, 100}, "up");
    expectRect(helpers::Clip::boundsSelf(down.get()), {-50, -100, 100, 100}, "down");
    // At y -5 the upright triangle is 47.5 wide to each side and the other just 2.5, so x -45 is
    // inside only the first. At y -95 the widths swap. Points on the axis are inside both, and y 5
    // is below both.
    for (const Probe& p : {Probe{0, -95, true, true}, Probe{0, -5, true, true}, Probe{-45, -5, true, false},
                           Probe{-45, -95, false, true}, Probe{0, 5, false, false}}) {
        EXPECT_EQ(up->graphics()->hitTest(p.x, p.y, false), p.up) << p.x << ", " << p.y;
        EXPECT_EQ(down->graphics()->hitTest(p.x, p.y, false), p.down) << p.x << ", " << p.y;
    }
}

TEST(CreateStar, SixPointsCentredOnTheOrigin) {
    Create::ClipRef s = Create::star(100);
    // The star is made of two overlapping triangles, each a child of its own, so its own bounds
    // alone would not describe it and the test measures the clip with its children.
    ASSERT_EQ(s->numChildren(), 2);
    Ref<platform::Rectangle> r = helpers::Clip::bounds(s.get());
    expectRect(r, {-50, -50, 100, 100}, "star of size 100");
    // Both points on the vertical axis and the six tips.
    for (auto [x, y] : {std::pair{0.0, -49.0}, {0.0, 49.0}, {-49.0, 24.0}, {49.0, -24.0}})
        EXPECT_TRUE(s->hitTestLocal(x, y)) << x << ", " << y;
    // This point lies within the 100 x 100 bounds but between two tips, so it separates a star
    // from a filled box.
    EXPECT_FALSE(s->hitTestLocal(-40, -45));
}

TEST(CreateStar, OnlyANaNColourBecomesOrange) {
    struct Case {
        double colour;
        uint32_t fill;
    };
    // The 0 row guards against treating black as a missing colour: only NaN may lead to the
    // fallback.
    for (const Case& c : {Case{NaN, 0xFF8000}, Case{0, 0x000000}, Case{0x00FF00, 0x00FF00}}) {
        Create::ClipRef s = Create::star(20, c.colour);
        // Both triangles are checked, since a fallback applied to just one would leave a star in
        // two colours.
        for (int i = 0; i < 2; ++i) {
            auto* t = dynamic_cast<platform::Sprite*>(s->getChildAt(i));
            ASSERT_TRUE(t);
            EXPECT_EQ(t->graphics()->elements().at(0).fill.color, c.fill) << c.colour;
        }
    }
}
