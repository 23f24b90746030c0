// Check boxes, ticks, sliders and scrollbar parts: their named pieces, sizes
// and grids, and pixels where the look is the behaviour.
#include "helpers/Clip.h"
#include "helpers/Create.h"

#include "platform/display/Graphics.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/PixelTestSupport.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

#include <optional>

using displaytest::pixelNear;
using helpers::Create;
using platform::make;
using platform::Ref;

namespace {

// Stands for "no value given". The grid cases pass it for the two leading scrollbar arguments they
// don't care about, and once as the radius, where it must lead to no grid.
constexpr double NaN = Create::NaN;

// Renders an object into a transparent w x h buffer. The matrix only moves, so the object's own
// point (x, y) is read back at (x + dx, y + dy); tests pass an offset when something lies at
// negative coordinates. The raw pointer must be alive for the whole call, which holds even for a
// part of a temporary bar, since temporaries last until the end of the full expression.
Ref<platform::PixelBuffer> drawn(platform::DisplayObject* o, int w, int h, double dx = 0, double dy = 0) {
    auto b = make<platform::PixelBuffer>(w, h, true, 0);
    b->draw(Ref<platform::DisplayObject>(o), make<platform::Matrix>(1, 0, 0, 1, dx, dy));
    return b;
}

// Uses EXPECT because gtest's ASSERT macros only work in functions returning void. A missing child
// is therefore recorded by name and the null still goes back to the caller.
platform::DisplayObject* child(const platform::DisplayContainer* c, const char* name) {
    platform::DisplayObject* o = c->getChildByName(name);
    EXPECT_TRUE(o) << name;
    return o;
}

// A plain aggregate, so the expected grids can be written as brace lists inside the case tables.
struct Rect {
    double x, y, w, h;
};

// The ASSERT on a null rectangle leaves only this helper, not the calling test, so later checks
// there still run. The tolerance absorbs rounding in insets such as 2.4.
void expectRect(const Ref<platform::Rectangle>& r, const Rect& e, const std::string& what) {
    ASSERT_TRUE(r) << what;
    EXPECT_NEAR(e.x, r->x, 1e-9) << what;
    EXPECT_NEAR(e.y, r->y, 1e-9) << what;
    EXPECT_NEAR(e.w, r->width, 1e-9) << what;
    EXPECT_NEAR(e.h, r->height, 1e-9) << what;
}

}  // namespace

// The order of the children matters here: the checked square lies last, on top of its background,
// so making it opaque is enough to cover the unchecked look.
TEST(CreateCheck, DefaultsGiveThreeSquaresWithTheCheckedOneHidden) {
    auto c = Create::check();
    ASSERT_EQ(3, c->numChildren());
    EXPECT_EQ("mc_background", c->getChildAt(0)->name());
    EXPECT_EQ("mc_check_background", c->getChildAt(1)->name());
    EXPECT_EQ("mc_check", c->getChildAt(2)->name());
    for (const char* inner : {"mc_check_background", "mc_check"}) {
        EXPECT_EQ(3, child(c.get(), inner)->x()) << inner;
        EXPECT_EQ(3, child(c.get(), inner)->y()) << inner;
    }
    // The checked state is carried by alpha alone. The child stays in place while unchecked, and
    // the second half of the test shows it by setting alpha to 1.
    EXPECT_EQ(0, child(c.get(), "mc_check")->alpha());

    // With the offset of 1, pixel (3, 11) is the box's own point (2, 10), left of the inner
    // squares that start at x 3. Pixel (11, 11) is point (10, 10), inside both inner squares.
    auto px = drawn(c.get(), 24, 24, 1, 1);
    EXPECT_TRUE(pixelNear(px->getPixel32(3, 11), 0xFFCCCCCC, 2)) << "outer fill";
    EXPECT_TRUE(pixelNear(px->getPixel32(11, 11), 0xFFBBBBBB, 2)) << "unchecked square shows";
    child(c.get(), "mc_check")->setAlpha(1);
    px = drawn(c.get(), 24, 24, 1, 1);
    EXPECT_TRUE(pixelNear(px->getPixel32(11, 11), 0xFF25EE25, 2)) << "checked square once raised";
    EXPECT_TRUE(pixelNear(px->getPixel32(3, 11), 0xFFCCCCCC, 2)) << "outer fill around it";
}

// The title is added after the three squares, so it takes index 3 and leaves their indices as they
// are without a title.
TEST(CreateCheck, TitleFollowsTheStrokedBox) {
    auto c = Create::check("Agree");
    ASSERT_EQ(4, c->numChildren());
    auto* title = dynamic_cast<platform::TextField*>(c->getChildAt(3));
    ASSERT_TRUE(title);
    EXPECT_EQ("Agree", title->text());
    EXPECT_DOUBLE_EQ(24, title->x());
    EXPECT_EQ(0, title->y());
}

TEST(CreateCheck, OlderFormSitsHalfAStrokeFurtherIn) {
    auto c = Create::checkOld();
    EXPECT_EQ(3, c->numChildren());
    EXPECT_DOUBLE_EQ(3.5, child(c.get(), "mc_check")->x());
    EXPECT_DOUBLE_EQ(3.5, child(c.get(), "mc_check_background")->y());
}

// The tick is an L turned by 45 degrees, so lengths along an arm shrink by the root of 2 on each
// axis: 50 becomes 35.36 and 100 becomes 70.71. The long arm runs from (0, 35.36) up to y 35.36 -
// 70.71 = -35.35.
TEST(CreateTick, ShortArmLiftsThePointBelowTheOrigin) {
    // width 50, height 100: the point lies 35.36 below the origin, the long
    // arm's tip near (70.7, -35.4) and the short arm's near (-35.4, 0).
    auto t = Create::tick(0xFFFFFF, 50, 100, 10);
    // Left edge, right edge and bottom together pin the short arm's tip, the long arm's tip and
    // the point. The top is not checked here, as it comes from the thickness too.
    auto b = helpers::Clip::boundsSelf(t.get());
    EXPECT_NEAR(-35.36, b->x, 0.5);
    EXPECT_NEAR(70.71, b->x + b->width, 0.5);
    EXPECT_NEAR(35.36, b->y + b->height, 0.5);

    // Every probe must land inside the 140 x 100 buffer once the origin is added: the farthest
    // one, (80, -45), is read at (130, 5).
    const int ox = 50, oy = 50;  // the origin in the buffer
    auto px = drawn(t.get(), 140, 100, ox, oy);
    struct Probe {
        const char* what;
        int x, y;
        bool filled;
    };
    // The arm thickness of 10 measures 14.14 along an axis after the turn, so the long arm holds
    // points with x + y between 21.2 and 35.4, and the short arm those with y - x in the same
    // range. The three filled probes all give 28, the middle of that band.
    const Probe probes[] = {
        {"the corner above the point", 0, 28, true}, {"below the point", 0, 40, false},
        {"inside the long arm", 32, -4, true},       {"inside the short arm", -14, 14, true},
        {"between the arms", 0, -7, false},          {"past the long arm's tip", 80, -45, false},
    };
    for (const Probe& p : probes) {
        uint32_t v = px->getPixel32(ox + p.x, oy + p.y);
        if (p.filled)
            EXPECT_TRUE(pixelNear(v, 0xFFFFFFFF, 2)) << p.what;
        else
            EXPECT_EQ(0u, v >> 24) << p.what;
    }
}

TEST(CreateTick, EqualArmsPutThePointAtTheOrigin) {
    auto b = helpers::Clip::boundsSelf(Create::tick().get());
    EXPECT_NEAR(0, b->y + b->height, 0.01);
    EXPECT_NEAR(-77.78, b->y, 0.1);
}

TEST(CreateTick, RadiusRoundsTheArmEnds) {
    // The outer corner of the long arm's end is cut by a radius of 10.
    auto sharp = Create::tick(0xFFFFFF, 100, 100, 20, 1, -1, 1, 1, 0);
    // Only the last argument, the radius, differs from the sharp tick. The stroke colour of -1
    // keeps an outline from filling the probed corner.
    auto round = Create::tick(0xFFFFFF, 100, 100, 20, 1, -1, 1, 1, 10);
    // The corner (0, -100) of the unturned L lands at (70.7, -70.7); the
    // probe lies just inside it.
    const int ox = 10, oy = 90;
    auto ps = drawn(sharp.get(), 100, 100, ox, oy);
    auto pr = drawn(round.get(), 100, 100, ox, oy);
    // The probed pixel's centre is (69.5, -70.5), about 0.7 from the outer edge and 1.0 from the
    // end edge. That is inside a sharp corner, but about 12.9 from the centre of a rounding circle
    // of radius 10, so the rounded tick leaves it empty.
    EXPECT_TRUE(pixelNear(ps->getPixel32(ox + 69, oy - 71), 0xFFFFFFFF, 2));
    EXPECT_EQ(0u, pr->getPixel32(ox + 69, oy - 71) >> 24);
}

TEST(CreateTick, StrokeJointsFollowTheRadius) {
    struct Case {
        const char* what;
        double strokeColour, strokeThickness, radius;
        std::optional<uint8_t> joints;  // 0 round, 1 miter; none: no stroke
    };
    // Colour and thickness can each switch the stroke off: -1 does so despite a thickness of 2,
    // and 0 does so despite a valid colour. With a stroke present, radius 0 gives miter joints and
    // radius 3 round ones.
    const Case cases[] = {
        {"sharp", 0xFF0000, 2, 0, 1},
        {"rounded", 0xFF0000, 2, 3, 0},
        {"no stroke colour", -1, 2, 3, std::nullopt},
        {"no thickness", 0xFF0000, 0, 3, std::nullopt},
    };
    for (const Case& c : cases) {
        auto t = Create::tick(0xFFFFFF, 100, 100, 10, 1, c.strokeColour, c.strokeThickness, 0.5, c.radius);
        std::optional<platform::Graphics::LineStyle> style;
        for (const auto& e : t->graphics()->elements())
            for (const auto& st : e.strokes)
                if (st.style.on() && !style) style = st.style;
        // Comparing presence first, and fatally, is what makes the later reads of both optionals
        // valid; a case without a stroke then ends at the continue.
        ASSERT_EQ(c.joints.has_value(), style.has_value()) << c.what;
        if (!style) continue;
        EXPECT_EQ(*c.joints, style->joints) << c.what;
        EXPECT_EQ(0xFF0000u, style->color) << c.what;
        EXPECT_EQ(0.5, style->alpha) << c.what;
        EXPECT_TRUE(style->pixelHinting) << c.what;
        EXPECT_EQ(1, style->scaleMode) << c.what << ": fixed width";
    }
}

TEST(CreateSlider, ShowsTheValueRoundedOnAHandleAtThePathsLeftEnd) {
    struct Case {
        double value;
        const char* shown;
    };
    // The value is shown with at most two decimals and without padding: 3.14159 becomes 3.14,
    // while 5 stays 5 and not 5.00.
    for (const Case& c : {Case{3.14159, "3.14"}, Case{5, "5"}}) {
        auto s = Create::slider(c.value);
        auto* handle = dynamic_cast<platform::DisplayContainer*>(child(s.get(), "mc_handle"));
        ASSERT_TRUE(handle);
        auto* text = dynamic_cast<platform::TextField*>(handle->getChildByName("txt_value"));
        ASSERT_TRUE(text);
        EXPECT_EQ(c.shown, text->text());
        EXPECT_EQ(0, handle->x());
        EXPECT_EQ(0, handle->y());
    }
    auto s = Create::slider(1);
    auto* path = child(s.get(), "mc_path");
    EXPECT_EQ(-5, path->y());
    // The handle is centred on the slider's origin and reaches to negative coordinates, so the
    // drawing is moved by (30, 20). Probes at x -19 and -25 bracket its left edge, and the one at
    // y -8 lies above the path, which starts at -5.
    auto px = drawn(s.get(), 140, 40, 30, 20);
    EXPECT_TRUE(pixelNear(px->getPixel32(30 + 60, 20), 0xFF777777, 2)) << "path in the low 24 bits";
    EXPECT_TRUE(pixelNear(px->getPixel32(30 - 19, 20 - 9), 0xFFEEEEEE, 2)) << "handle centred on the origin";
    EXPECT_EQ(0u, px->getPixel32(30 - 25, 20) >> 24) << "nothing left of the handle";
    EXPECT_EQ(0u, px->getPixel32(30 + 60, 20 - 8) >> 24) << "path only 10 high";
}

TEST(CreateScrollbar, DefaultPartsAndNoGrids) {
    auto bar = Create::scrollbar();
    EXPECT_EQ("mc_scrollbar", bar->name());
    ASSERT_EQ(4, bar->numChildren());
    struct Part {
        const char* name;
        double w, h;
    };
    const Part parts[] = {{"myTrack", 16, 100}, {"myDragBar", 16, 25}, {"myArrowUp", 16, 16}, {"myArrowDown", 16, 16}};
    for (int i = 0; i < 4; ++i) {
        const Part& p = parts[i];
        platform::DisplayObject* o = bar->getChildAt(i);
        EXPECT_EQ(p.name, o->name());
        // Each part can be reached both as a child and as a dynamic member of the bar, and both
        // must give the same object, not a copy.
        EXPECT_EQ(o, bar->getDynamic(p.name).asObject()) << p.name << " is a member too";
        // All four parts are expected stacked at the origin: the factory does not lay them out, so
        // a caller has to place them.
        EXPECT_EQ(0, o->x());
        EXPECT_EQ(0, o->y());
        auto b = helpers::Clip::boundsSelf(o);
        EXPECT_NEAR(p.w, b->width, 1e-9) << p.name;
        EXPECT_NEAR(p.h, b->height, 1e-9) << p.name;
        EXPECT_FALSE(o->scale9Grid()) << p.name;
    }
    auto px = drawn(bar->getChildByName("myTrack"), 16, 100);
    EXPECT_TRUE(pixelNear(px->getPixel32(8, 50), 0xFF333333, 2));
}

TEST(CreateScrollbar, ArrowIconsPointUpAndDown) {
    auto bar = Create::scrollbar();
    auto* up = dynamic_cast<platform::DisplayContainer*>(child(bar.get(), "myArrowUp"));
    ASSERT_TRUE(up);
    ASSERT_EQ(1, up->numChildren());
    // The icon is the arrow's only child, so measuring that child gives the triangle alone, a
    // third of the 16-wide plate.
    EXPECT_NEAR(16.0 / 3, helpers::Clip::boundsSelf(up->getChildAt(0))->width, 1e-6);

    // Up: base at y 11.2, apex at 5.9; down: base at 6.8, apex at 12.1.
    auto pu = drawn(up, 16, 16);
    auto pd = drawn(child(bar.get(), "myArrowDown"), 16, 16);
    // Row 10 lies between apex 5.9 and base 11.2, so it shows the icon; row 13 is past the base
    // and shows the plate. For the down arrow, row 8 is inside 6.8 to 12.1, and rows 4 and 13 fall
    // on either side.
    EXPECT_TRUE(pixelNear(pu->getPixel32(8, 10), 0xFF333333, 2));
    EXPECT_TRUE(pixelNear(pu->getPixel32(8, 13), 0xFFCCCCCC, 2));
    EXPECT_TRUE(pixelNear(pd->getPixel32(8, 8), 0xFF333333, 2));
    EXPECT_TRUE(pixelNear(pd->getPixel32(8, 4), 0xFFCCCCCC, 2));
    EXPECT_TRUE(pixelNear(pd->getPixel32(8, 13), 0xFFCCCCCC, 2));
}

TEST(CreateScrollbar, GridsKeepRoundedCornersOnlyWhenTheyFit) {
    struct Case {
        const char* what;
        double thickness, arrow, radius;
        std::optional<Rect> track, drag, arrows;
    };
    // The inset is the radius on every side: radius 4 on the 16 x 100 track leaves 8 x 92, on the
    // 16 x 25 drag bar 8 x 17, and on a 16 x 16 arrow 8 x 8. An arrow of size 0 has no room for a
    // grid, although the other parts get theirs.
    const Case cases[] = {
        {"radius 4 of 16", 16, 16, 4, Rect{4, 4, 8, 92}, Rect{4, 4, 8, 17}, Rect{4, 4, 8, 8}},
        // d = 16 is not below the thickness, and square finds no inset either.
        {"radius 8 of 16", 16, 16, 8, std::nullopt, std::nullopt, std::nullopt},
        {"arrow size 0", 5, 0, 2, Rect{2, 2, 1, 96}, Rect{2, 2, 1, 21}, std::nullopt},
        {"radius not a number", 16, 16, NaN, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        auto bar = Create::scrollbar(NaN, NaN, c.thickness, c.arrow, c.radius);
        auto check = [&](const char* name, const std::optional<Rect>& grid) {
            auto g = child(bar.get(), name)->scale9Grid();
            if (grid)
                expectRect(g, *grid, std::string(c.what) + " " + name);
            else
                EXPECT_FALSE(g) << c.what << " " << name;
        };
        check("myTrack", c.track);
        check("myDragBar", c.drag);
        check("myArrowUp", c.arrows);
        check("myArrowDown", c.arrows);
    }
    auto px = drawn(child(Create::scrollbar(NaN, NaN, 16, 16, 4).get(), "myTrack"), 16, 100);
    EXPECT_EQ(0u, px->getPixel32(0, 0) >> 24) << "rounded corner";
    EXPECT_TRUE(pixelNear(px->getPixel32(8, 1), 0xFF333333, 2));
}

TEST(CreateScrollbar, TouchPresetGivesAThinTranslucentBar) {
    auto props = Create::scroll_ios_props();
    EXPECT_EQ(11u, props->size());
    // Each call must build a new bag, so that a change made by one caller does not reach the next.
    // The first bag is still held here, so its address cannot be reused and the comparison is
    // meaningful.
    EXPECT_NE(props.get(), Create::scroll_ios_props().get());
    auto bar = Create::scrollbarIos();
    auto* drag = child(bar.get(), "myDragBar");
    auto* track = child(bar.get(), "myTrack");
    EXPECT_DOUBLE_EQ(0.75, drag->alpha());
    EXPECT_EQ(0, track->alpha());
    EXPECT_EQ(bar.get(), track->parent()) << "invisible yet present";
    // The grid is symmetric on the 5 x 25 bar: 2.4 + 0.2 + 2.4 gives 5 and 2.4 + 20.2 + 2.4 gives
    // 25. The middle is only 0.2 wide but still counts as a grid.
    expectRect(drag->scale9Grid(), {2.4, 2.4, 0.2, 20.2}, "drag bar");
    // The arrows vanish through a height of 0, unlike the track, which vanishes through alpha;
    // their own alpha stays 1.
    EXPECT_EQ(1, child(bar.get(), "myArrowUp")->alpha());
    EXPECT_NEAR(0, helpers::Clip::boundsSelf(child(bar.get(), "myArrowUp"))->height, 1e-9);
    EXPECT_FALSE(child(bar.get(), "myArrowDown")->scale9Grid());
    // Stroked by a 1-wide outline: wider than the 5 of its fill.
    EXPECT_NEAR(6, helpers::Clip::boundsSelf(drag)->width, 1e-9);
}

TEST(CreateScrollbar, SettingsWithoutAlphasOrOutlineDrawOpaqueAndPlain) {
    // Only the thickness is set, so everything else has to come from fallbacks: alpha 1 for both
    // parts and no outline. An outline would show as a width above 10.
    auto bar = Create::scrollbarFromProps(platform::Bag::of({{"scroll_thickness", 10}}).get());
    EXPECT_EQ(1, child(bar.get(), "myDragBar")->alpha());
    EXPECT_EQ(1, child(bar.get(), "myTrack")->alpha());
    EXPECT_NEAR(10, helpers::Clip::boundsSelf(child(bar.get(), "myTrack"))->width, 1e-9) << "no outline";
    auto px = drawn(child(bar.get(), "myDragBar"), 10, 25);
    EXPECT_TRUE(pixelNear(px->getPixel32(5, 12), 0xFFCCCCCC, 2));
}
