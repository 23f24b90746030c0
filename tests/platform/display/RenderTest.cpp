// Pixels drawn by the display layer: fills, strokes, gradients, nine-slice
// grids, colour transforms, filters, blends, masks and quality.
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/BlurFilter.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/DropShadowFilter.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/PixelTestSupport.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

using namespace platform;
using displaytest::at;
using displaytest::pixelNear;

namespace {

// A container holding one shape, so the shape's own matrix and effects apply.
struct Scene {
    Ref<Sprite> root = make<Sprite>();
    Ref<Shape> shape = make<Shape>();
    Scene() { root->addChild(shape); }
    Graphics& g() { return *shape->graphics(); }
    // Draws root into a new buffer on every call, so a test can change the scene and draw again
    // without traces of the earlier picture. With the default fill of 0, a pixel that nothing
    // touched reads back as exactly 0, which many checks rely on.
    Ref<PixelBuffer> draw(int w, int h, const std::string& quality = "high", uint32_t fill = 0) {
        auto b = make<PixelBuffer>(w, h, true, fill);
        b->draw(root, nullptr, nullptr, "normal", nullptr, false, quality);
        return b;
    }
};

}  // namespace

TEST(Render, SolidFillCoversItsRectangleOnly) {
    Scene s;
    s.g().beginFill(0xFF0000, 1);
    s.g().drawRect(2, 3, 4, 5);
    s.g().endFill();
    auto b = s.draw(10, 10);
    // The rectangle covers x 2 to 5 and y 3 to 7, so these two points are its first and last
    // pixels. The three zero checks sit directly outside its right, left and bottom sides.
    EXPECT_TRUE(pixelNear(at(*b, 2, 3), 0xFFFF0000, 0));
    EXPECT_TRUE(pixelNear(at(*b, 5, 7), 0xFFFF0000, 0));
    EXPECT_EQ(at(*b, 6, 3), 0u);
    EXPECT_EQ(at(*b, 1, 3), 0u);
    EXPECT_EQ(at(*b, 2, 8), 0u);
}

TEST(Render, FillAlphaIsStoredStraight) {
    Scene s;
    // Half of 255 is 127.5, which may be stored as 0x7F or 0x80; the tolerance of 2 takes either.
    // Premultiplied storage would be far off, with red 0x33 read back as about 0x1A.
    s.g().beginFill(0x336699, 0.5);
    s.g().drawRect(0, 0, 4, 4);
    // There is no endFill() before this draw, so a fill that is still open has to show as well.
    auto b = s.draw(4, 4);
    // Straight storage: the colour comes back whole, the alpha is halved.
    EXPECT_TRUE(pixelNear(at(*b, 1, 1), 0x80336699, 2));
}

TEST(Render, StrokeSitsOnTheOutlineOverTheFill) {
    Scene s;
    s.g().lineStyle(2, 0x0000FF, 1, false, "normal", "none", "miter");
    s.g().beginFill(0x00FF00);
    s.g().drawRect(4, 4, 10, 10);
    s.g().endFill();
    auto b = s.draw(20, 20);
    // The 2-pixel line covers 3..5 around x = 4.
    EXPECT_TRUE(pixelNear(at(*b, 3, 8), 0xFF0000FF, 0));
    // Pixel 4 spans 4 to 5, which is inside the fill too, so blue here shows that the line is
    // painted over the fill and not under it.
    EXPECT_TRUE(pixelNear(at(*b, 4, 8), 0xFF0000FF, 0));
    EXPECT_TRUE(pixelNear(at(*b, 8, 8), 0xFF00FF00, 0));
    EXPECT_EQ(at(*b, 2, 8), 0u);
    // Mitred corner: filled out to the square corner.
    EXPECT_TRUE(pixelNear(at(*b, 3, 3), 0xFF0000FF, 0));
}

TEST(Render, LineScaleModesSetTheDeviceWidth) {
    // A 2-unit horizontal line in a shape scaled by (sx, sy): its device
    // width is 2 x sy when it scales with the object or the vertical axis.
    struct Case {
        const char* mode;
        double sx, sy;
        // Half the device width. For "horizontal" the factor is sx: at (1, 4) the width is 2 x 1,
        // half of it 1, and at (4, 1) it is 2 x 4, half of it 4, although the shape is not
        // stretched vertically.
        int halfWidth;  // device pixels each side of the line
    } cases[] = {{"normal", 4, 4, 4},   {"none", 4, 4, 1},       {"normal", 1, 4, 4},
                 {"vertical", 1, 4, 4}, {"horizontal", 1, 4, 1}, {"horizontal", 4, 1, 4}};
    for (auto& c : cases) {
        Scene s;
        s.shape->setScaleX(c.sx);
        s.shape->setScaleY(c.sy);
        s.g().lineStyle(2, 0xFFFFFF, 1, false, c.mode, "none");
        s.g().moveTo(0, 5);
        s.g().lineTo(10, 5);
        auto b = s.draw(40, 40);
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.sx) + "x" + std::to_string(c.sy));
        // The device row of the line's centre, 5 x sy. For "normal" at (4, 4) it is 20 and the
        // line covers rows 16 to 23, so rows 23 and 16 must be opaque. Row 25, one clear of the
        // edge, must be empty.
        int mid = static_cast<int>(5 * c.sy);
        EXPECT_EQ(at(*b, 5, mid + c.halfWidth - 1) >> 24, 255u);
        EXPECT_EQ(at(*b, 5, mid - c.halfWidth) >> 24, 255u);
        EXPECT_EQ(at(*b, 5, mid + c.halfWidth + 1) >> 24, 0u);
    }
}

TEST(Render, PixelHintingPutsThinLinesOnWholePixels) {
    auto column = [](bool hinting) {
        Scene s;
        s.g().lineStyle(1, 0xFFFFFF, 1, hinting);
        s.g().moveTo(10.3, 0);
        s.g().lineTo(10.3, 20);
        auto b = s.draw(20, 20);
        return std::pair<uint32_t, uint32_t>{at(*b, 9, 10) >> 24, at(*b, 10, 10) >> 24};
    };
    auto hinted = column(true), plain = column(false);
    EXPECT_EQ(hinted.first, 0u);
    EXPECT_EQ(hinted.second, 255u);
    EXPECT_GT(plain.first, 0u);
    EXPECT_LT(plain.second, 255u);
}

TEST(Render, QuadraticCurvePassesThroughItsMidpoint) {
    Scene s;
    s.g().lineStyle(3, 0xFFFFFF);
    s.g().moveTo(0, 20);
    s.g().curveTo(20, 0, 40, 20);
    auto b = s.draw(40, 24);
    // Q(0.5) = (20, 10); the control point (20, 0) is far off the curve.
    EXPECT_EQ(at(*b, 20, 10) >> 24, 255u);
    EXPECT_EQ(at(*b, 20, 2) >> 24, 0u);
}

TEST(Render, LinearGradientRunsAcrossItsBox) {
    Scene s;
    auto m = make<Matrix>();
    m->createGradientBox(100, 10, 0, 0, 0);
    s.g().beginGradientFill("linear", Array::of({0xFF0000u, 0x0000FFu}), Array::of({1, 1}), Array::of({0, 255}), m,
                            "pad");
    s.g().drawRect(0, 0, 100, 10);
    auto b = s.draw(100, 10);
    EXPECT_TRUE(pixelNear(at(*b, 0, 5), 0xFFFF0000, 4));
    EXPECT_TRUE(pixelNear(at(*b, 99, 5), 0xFF0000FF, 4));
    // The centre of column 50 lies at 50.5 / 100 of the way, which gives red of about 126 and blue
    // of about 129, both within 6 of 0x80.
    EXPECT_TRUE(pixelNear(at(*b, 50, 5), 0xFF800080, 6));
}

TEST(Render, VerticalGradientFromARotatedBox) {
    Scene s;
    auto m = make<Matrix>();
    // The quarter turn points the gradient's axis down the box, so the stops have to spread over
    // the height of 100 and not the width of 10. Ratio 128 of 255 then falls at about y = 50,
    // where white is expected.
    m->createGradientBox(10, 100, 3.14159265358979 / 2, 0, 0);
    s.g().beginGradientFill("linear", Array::of({0x000000u, 0xFFFFFFu, 0x000000u}), Array::of({1, 1, 1}),
                            Array::of({0, 128, 255}), m);
    s.g().drawRect(0, 0, 10, 100);
    auto b = s.draw(10, 100);
    EXPECT_TRUE(pixelNear(at(*b, 5, 0), 0xFF000000, 6));
    EXPECT_TRUE(pixelNear(at(*b, 5, 50), 0xFFFFFFFF, 6));
    EXPECT_TRUE(pixelNear(at(*b, 5, 99), 0xFF000000, 6));
}

TEST(Render, RadialGradientFromCentreOut) {
    Scene s;
    auto m = make<Matrix>();
    m->createGradientBox(40, 40, 0, 0, 0);
    s.g().beginGradientFill("radial", Array::of({0xFFFFFFu, 0x000000u}), Array::of({1, 1}), Array::of({0, 255}), m);
    s.g().drawRect(0, 0, 40, 40);
    auto b = s.draw(40, 40);
    // The centre of this pixel is about 0.71 away from the gradient's middle. Over a radius of 20
    // that is 3.5 per cent, or 9 levels below white, which the tolerance of 10 still takes in.
    EXPECT_TRUE(pixelNear(at(*b, 20, 20), 0xFFFFFFFF, 10));
    EXPECT_TRUE(pixelNear(at(*b, 0, 20), 0xFF000000, 10));
}

TEST(Render, UnequalGradientListsDrawNoFill) {
    Scene s;
    // Two colours and two ratios but one alpha. The fill is dropped as a whole, with no gradient
    // made from the entries that do match, so the rectangle that follows paints nothing.
    s.g().beginGradientFill("linear", Array::of({0xFF0000u, 0x0000FFu}), Array::of({1}), Array::of({0, 255}));
    s.g().drawRect(0, 0, 10, 10);
    auto b = s.draw(10, 10);
    EXPECT_EQ(at(*b, 5, 5), 0u);
}

TEST(Render, RoundRectAndCircleLeaveCornersEmpty) {
    Scene s;
    s.g().beginFill(0xFFFFFF);
    s.g().drawRoundRect(0, 0, 40, 40, 20, 20);
    s.g().drawCircle(70, 20, 10);
    s.g().endFill();
    auto b = s.draw(100, 40);
    EXPECT_EQ(at(*b, 1, 1), 0u);
    EXPECT_EQ(at(*b, 20, 20) >> 24, 255u);
    EXPECT_EQ(at(*b, 1, 20) >> 24, 255u);
    EXPECT_EQ(at(*b, 70, 20) >> 24, 255u);
    // This pixel is inside the circle's bounding box, 60 to 80 by 10 to 30, but its centre is
    // about 12 from (70, 20), beyond the radius of 10.
    EXPECT_EQ(at(*b, 61, 11), 0u);
}

TEST(Render, OverlappingSubpathsOfOneFillCancel) {
    Scene s;
    s.g().beginFill(0xFFFFFF);
    s.g().drawRect(0, 0, 20, 20);
    // Both rectangles belong to one fill, so an area covered twice counts as outside: (2, 2) is
    // covered once and painted, (10, 10) twice and left as a hole. To paint one over the other,
    // each needs its own beginFill().
    s.g().drawRect(5, 5, 10, 10);
    s.g().endFill();
    auto b = s.draw(20, 20);
    EXPECT_EQ(at(*b, 2, 2) >> 24, 255u);
    EXPECT_EQ(at(*b, 10, 10), 0u);
}

TEST(Render, NineSliceKeepsCornersAndStretchesTheMiddle) {
    // A 20x20 square with a 5-pixel dark frame, grid (5, 5, 10, 10), scaled
    // to 80x40: the frame keeps 5 pixels on every side.
    auto build = [](bool grid) {
        auto root = make<Sprite>();
        auto sh = make<Shape>();
        auto& g = *sh->graphics();
        g.beginFill(0x000000);
        g.drawRect(0, 0, 20, 20);
        // Being part of the same fill, this second rectangle cuts a hole and leaves the dark
        // frame. The white fill after it is a separate one, so it fills that hole.
        g.drawRect(5, 5, 10, 10);
        g.endFill();
        g.beginFill(0xFFFFFF);
        g.drawRect(5, 5, 10, 10);
        g.endFill();
        if (grid) {
            EXPECT_TRUE(sh->setScale9Grid(Rectangle::of(5, 5, 10, 10)));
        }
        sh->setScaleX(4);
        sh->setScaleY(2);
        root->addChild(sh);
        auto b = make<PixelBuffer>(80, 40, true, 0);
        b->draw(root);
        return b;
    };
    auto with = build(true), without = build(false);
    // With the grid, the middle 10 columns stretch to 80 - 5 - 5 = 70 and cover x 5 to 75: 3 and
    // 76 are frame, 6 and 73 are white. The middle rows stretch to 40 - 10 = 30 and cover y 5 to
    // 35, so row 6 is white as well.
    EXPECT_TRUE(pixelNear(at(*with, 3, 20), 0xFF000000, 0));
    EXPECT_TRUE(pixelNear(at(*with, 6, 20), 0xFFFFFFFF, 0));
    EXPECT_TRUE(pixelNear(at(*with, 76, 20), 0xFF000000, 0));
    EXPECT_TRUE(pixelNear(at(*with, 73, 20), 0xFFFFFFFF, 0));
    EXPECT_TRUE(pixelNear(at(*with, 40, 6), 0xFFFFFFFF, 0));
    // Plain scaling makes the left band 20 pixels wide.
    EXPECT_TRUE(pixelNear(at(*without, 6, 20), 0xFF000000, 0));
}

TEST(Render, RefusedNineSliceGridsLeaveTheGridUnchanged) {
    auto sh = make<Shape>();
    ASSERT_TRUE(sh->setScale9Grid(Rectangle::of(1, 1, 2, 2)));
    const double nan = std::nan("");
    Ref<Rectangle> refused[] = {Rectangle::of(0, 0, 0, 5), Rectangle::of(0, 0, 5, -1), Rectangle::of(nan, 0, 5, 5),
                                Rectangle::of(0, 0, INFINITY, 5)};
    for (auto& r : refused) {
        // A refused grid returns false and leaves the one set before the loop in place. The loop
        // does not set it again, so a single refusal that altered it would fail the comparison
        // below.
        EXPECT_FALSE(sh->setScale9Grid(r)) << r->toText();
        ASSERT_TRUE(sh->scale9Grid());
        EXPECT_TRUE(sh->scale9Grid()->equals(*Rectangle::of(1, 1, 2, 2)));
    }
    // Null is not a refusal: it is accepted and removes the grid.
    EXPECT_TRUE(sh->setScale9Grid(nullptr));
    EXPECT_FALSE(sh->scale9Grid());
}

TEST(Render, ColourTransformAndAlphaOnAnObject) {
    Scene s;
    s.g().beginFill(0x808080);
    s.g().drawRect(0, 0, 4, 4);
    // The first four numbers multiply red, green, blue and alpha, the last four are added. Grey
    // 0x808080 keeps its red, loses green and blue, then gains 255 of blue: 0x8000FF.
    s.shape->setColorTransform(make<ColorTransform>(1, 0, 0, 1, 0, 0, 255, 0));
    auto tinted = s.draw(4, 4);
    EXPECT_TRUE(pixelNear(at(*tinted, 1, 1), 0xFF8000FF, 2));
    // Setting alpha writes the transform's alpha multiplier.
    s.shape->setAlpha(0.5);
    EXPECT_DOUBLE_EQ(s.shape->colorTransform()->alphaMultiplier, 0.5);
    auto faded = s.draw(4, 4);
    // Only the alpha byte differs from the tinted picture. The colour bytes stay as they were,
    // because setAlpha() kept the rest of the transform and pixels are stored straight.
    EXPECT_TRUE(pixelNear(at(*faded, 1, 1), 0x808000FF, 3));
    // A new transform replaces the alpha too.
    s.shape->setColorTransform(make<ColorTransform>());
    EXPECT_DOUBLE_EQ(s.shape->alpha(), 1);
}

TEST(Render, ParentAlphaAppliesToTheGroupNotEachChild) {
    auto root = make<Sprite>();
    auto holder = make<Sprite>();
    root->addChild(holder);
    for (int i = 0; i < 2; ++i) {
        auto sh = make<Shape>();
        sh->graphics()->beginFill(0xFFFFFF);
        sh->graphics()->drawRect(0, 0, 4, 4);
        holder->addChild(sh);
    }
    // The children have to be put together first and the result faded once. Fading each one by
    // itself would let the lower one through the upper: 1 - 0.5 x 0.5 = 0.75, an alpha of about
    // 0xBF.
    holder->setAlpha(0.5);
    auto b = make<PixelBuffer>(4, 4, true, 0);
    b->draw(root);
    // Two overlapping opaque children under one half alpha: 0.5, not 0.75.
    EXPECT_TRUE(pixelNear(at(*b, 2, 2), 0x80FFFFFF, 2));
}

TEST(Render, InvisibleObjectsAndMasksAreNotDrawn) {
    Scene s;
    s.g().beginFill(0xFFFFFF);
    s.g().drawRect(0, 0, 10, 10);
    // For a child met while drawing, the flag counts. The root handed to draw() is the exception
    // shown at the end of this test.
    s.shape->setVisible(false);
    EXPECT_EQ(at(*s.draw(10, 10), 5, 5), 0u);
    s.shape->setVisible(true);
    // Drawing an invisible object straight into a buffer draws it.
    s.root->setVisible(false);
    EXPECT_EQ(at(*s.draw(10, 10), 5, 5) >> 24, 255u);
}

TEST(Render, MaskShowsOnlyWhereItIsDrawn) {
    Scene s;
    s.g().beginFill(0xFF0000);
    s.g().drawRect(0, 0, 20, 20);
    auto m = make<Shape>();
    m->graphics()->beginFill(0x000000);
    m->graphics()->drawRect(0, 0, 10, 20);
    m->setX(5);
    // The mask is added after the shape, so it would cover it in black if it were drawn itself.
    // Its rectangle, moved by 5, covers x 5 to 15: pixel 8 must be pure red, pixels 2 and 17
    // empty.
    s.root->addChild(m);
    s.shape->setMask(m);
    auto b = s.draw(20, 20);
    EXPECT_EQ(at(*b, 2, 10), 0u);
    EXPECT_TRUE(pixelNear(at(*b, 8, 10), 0xFFFF0000, 0));
    EXPECT_EQ(at(*b, 17, 10), 0u);
}

TEST(Render, BlurSpreadsAndSoftensAnEdge) {
    Scene s;
    s.g().beginFill(0xFFFFFF);
    s.g().drawRect(10, 10, 20, 20);
    s.shape->setFilterList({make<BlurFilter>(8, 8, 2)});
    auto b = s.draw(40, 40);
    // The shape's left edge is at x = 10. Column 7 is 3 pixels outside and takes some of the blur,
    // column 1 is past its reach and stays exactly 0, and column 20 is far enough inside to stay
    // fully opaque.
    uint32_t outside = at(*b, 7, 20) >> 24, edge = at(*b, 10, 20) >> 24, inside = at(*b, 20, 20) >> 24;
    EXPECT_GT(outside, 0u);
    EXPECT_LT(outside, edge);
    EXPECT_LT(edge, inside);
    EXPECT_EQ(inside, 255u);
    EXPECT_EQ(at(*b, 1, 20), 0u);
}

TEST(Render, FiltersReadOutAreCopies) {
    auto sh = make<Shape>();
    sh->setFilters(Array::of({make<BlurFilter>(4, 4, 1)}));
    auto list = sh->filters();
    // Editing a filter that was read out does not reach the shape: its blurX still reads 4
    // afterwards. The new value of 20 arrives only when the list is assigned again with
    // setFilters().
    list->at(0).as<BlurFilter>()->blurX = 20;
    EXPECT_DOUBLE_EQ(sh->filters()->at(0).as<BlurFilter>()->blurX, 4);
    sh->setFilters(list);
    EXPECT_DOUBLE_EQ(sh->filters()->at(0).as<BlurFilter>()->blurX, 20);
    // Reads the property by its name instead of through the C++ field. It still holds 4, since
    // only blurX was edited.
    EXPECT_EQ(getMember(*sh->filters()->at(0).as<BlurFilter>(), "blurY").asNumber(), 4);
}

TEST(Render, GlowAndDropShadowDrawOutsideTheObject) {
    struct Case {
        const char* name;
        Ref<BitmapFilter> filter;
        // The glow point is 2 pixels left of the square's edge at 10. The shadow is moved 6 to the
        // right and so covers about 16 to 36, which puts x = 32 inside it but past the square's
        // end at 30.
        int x, y;  // a point outside the square that the filter colours
        uint32_t rgb;
    } cases[] = {
        {"glow", make<GlowFilter>(0xFF0000, 1, 6, 6, 2, 1), 8, 20, 0xFF0000},
        {"shadow", make<DropShadowFilter>(6, 0, 0x0000FF, 1, 2, 2, 1, 1), 32, 20, 0x0000FF},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.g().beginFill(0xFFFFFF);
        s.g().drawRect(10, 10, 20, 20);
        s.shape->setFilterList({c.filter});
        auto b = s.draw(40, 40);
        uint32_t p = at(*b, c.x, c.y);
        EXPECT_GT(p >> 24, 0u);
        // Exact even where the effect is faint: with straight storage a weak glow lowers the alpha
        // and leaves the colour bytes whole.
        EXPECT_EQ(p & 0xFFFFFF, c.rgb);
        EXPECT_TRUE(pixelNear(at(*b, 20, 20), 0xFFFFFFFF, 0));
    }
}

TEST(Render, ColourMatrixSwapsChannels) {
    Scene s;
    // The pixel goes in as red 255, green 128, blue 0 and must come out as 0x0080FF. Each row of
    // five numbers makes one output channel from red, green, blue, alpha and a constant.
    s.g().beginFill(0xFF8000);
    s.g().drawRect(0, 0, 4, 4);
    // Red out from blue in, blue out from red in.
    s.shape->setFilterList(
        {make<ColorMatrixFilter>(std::vector<double>{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0})});
    auto b = s.draw(4, 4);
    EXPECT_TRUE(pixelNear(at(*b, 1, 1), 0xFF0080FF, 1));
}

TEST(Render, BlendModesOnAGreyBackground) {
    struct Case {
        const char* mode;
        // The colour 0xC04000 over opaque grey 0x808080. For "add", 0xC0 + 0x80 is capped at 0xFF.
        // For "multiply", 192 x 128 / 255 is about 96, or 0x60; "screen" gives 192 + 128 - 96 =
        // 224, or 0xE0. "erase" takes the source's alpha away from the background, and an opaque
        // source leaves nothing.
        uint32_t expected;
    } cases[] = {
        {"normal", 0xFFC04000}, {"add", 0xFFFFC080},   {"multiply", 0xFF602000},
        {"screen", 0xFFE0A080}, {"layer", 0xFFC04000}, {"erase", 0x00000000},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Scene s;
        s.g().beginFill(0xC04000);
        s.g().drawRect(0, 0, 4, 4);
        s.shape->setBlendMode(c.mode);
        auto b = s.draw(4, 4, "high", 0xFF808080);
        EXPECT_TRUE(pixelNear(at(*b, 1, 1), c.expected, 2));
    }
}

TEST(Render, LowQualityDrawsWithoutAntiAliasing) {
    auto edges = [](const std::string& quality) {
        Scene s;
        s.g().beginFill(0xFFFFFF);
        s.g().drawCircle(20, 20, 15.3);
        auto b = s.draw(40, 40, quality);
        int partial = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                uint32_t a = at(*b, x, y) >> 24;
                // Counts pixels that are partly covered. At "low" each pixel is either in or out,
                // so there are none. At "best" they lie along the outline, which is about 2 x 3.14
                // x 15.3 = 96 pixels long, so more than 20 is a loose lower bound.
                if (a != 0 && a != 255) ++partial;
            }
        return partial;
    };
    EXPECT_EQ(edges("low"), 0);
    EXPECT_GT(edges("best"), 20);
}

TEST(Render, TransparentPixelsKeepTheirColourWhereNothingWasDrawn) {
    Scene s;
    s.g().beginFill(0xFFFFFF);
    s.g().drawRect(0, 0, 2, 2);
    // The background has a colour but zero alpha. Taking it through premultiplied form and back
    // would lose the colour, since anything times 0 is 0, so pixels that the drawing does not
    // cover must be left as they are.
    auto b = s.draw(4, 4, "high", 0x00123456);
    EXPECT_EQ(at(*b, 3, 3), 0x00123456u);
    EXPECT_EQ(at(*b, 0, 0), 0xFFFFFFFFu);
}

TEST(Render, BitmapsAreDrawnAtTheirPlaceWithSnapping) {
    auto pixels = make<PixelBuffer>(2, 2, true, 0xFF00FF00);
    auto root = make<Sprite>();
    auto bm = make<Bitmap>(pixels);
    bm->setX(3.4);
    bm->setY(1);
    root->addChild(bm);
    auto b = make<PixelBuffer>(8, 4, true, 0);
    b->draw(root);
    // "auto" snaps an unscaled bitmap to x = 3.
    EXPECT_EQ(at(*b, 3, 1), 0xFF00FF00u);
    EXPECT_EQ(at(*b, 4, 2), 0xFF00FF00u);
    EXPECT_EQ(at(*b, 5, 1), 0u);
    bm->setPixelSnapping("never");
    // A second buffer is needed: draw() paints over what is already there, so column 3 of the
    // first would stay opaque. Here the bitmap starts at 3.4 and covers column 3 only in part.
    auto b2 = make<PixelBuffer>(8, 4, true, 0);
    b2->draw(root);
    EXPECT_LT(at(*b2, 3, 1) >> 24, 255u);
}

TEST(Render, MirroredBitmapWithNegativeScale) {
    auto pixels = make<PixelBuffer>(2, 1, true, 0);
    pixels->setPixel32(0, 0, 0xFFFF0000);
    pixels->setPixel32(1, 0, 0xFF0000FF);
    auto root = make<Sprite>();
    auto bm = make<Bitmap>(pixels);
    bm->setScaleX(-1);
    // A scale of -1 mirrors around the bitmap's own x = 0, which puts it at -2 to 0. Moving it by
    // 2 brings it back into the buffer, with source pixel 0 in column 1.
    bm->setX(2);
    root->addChild(bm);
    auto b = make<PixelBuffer>(2, 1, true, 0);
    b->draw(root);
    EXPECT_EQ(at(*b, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(at(*b, 1, 0), 0xFFFF0000u);
}

TEST(Render, StageRendersItsColourAndOnlyWhenChanged) {
    auto stagePtr = make<Stage>();
    Stage& stage = *stagePtr;
    stage.setSize(20, 10);
    stage.setColor(0x102030);
    auto sh = make<Shape>();
    sh->graphics()->beginFill(0xFFFFFF);
    sh->graphics()->drawRect(0, 0, 5, 5);
    stage.addChild(sh);
    Ref<PixelBuffer> frame;
    // The frame is still null, so the first call has to create it and report a change. The second
    // call, with nothing altered in between, returns false.
    EXPECT_TRUE(stage.renderIfChanged(frame));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width(), 20);
    // The stage colour is given without alpha and comes out opaque.
    EXPECT_EQ(at(*frame, 10, 8), 0xFF102030u);
    EXPECT_EQ(at(*frame, 2, 2), 0xFFFFFFFFu);
    EXPECT_FALSE(stage.renderIfChanged(frame));
    sh->setX(10);
    EXPECT_TRUE(stage.renderIfChanged(frame));
    // The shape's old place shows the stage colour again, so a frame does not keep what the one
    // before it had drawn.
    EXPECT_EQ(at(*frame, 2, 2), 0xFF102030u);
    EXPECT_EQ(at(*frame, 12, 2), 0xFFFFFFFFu);
    // A new size counts as a change by itself, and the frame passed in is given the new width.
    stage.setSize(30, 10);
    EXPECT_TRUE(stage.renderIfChanged(frame));
    EXPECT_EQ(frame->width(), 30);
}

TEST(Render, PixelChangesCountAsPictureChangesOnlyWhenShown) {
    auto hidden = make<PixelBuffer>(2, 2, true, 0);
    uint64_t before = DisplayObject::changeCount();
    hidden->setPixel32(0, 0, 0xFFFFFFFF);
    EXPECT_EQ(DisplayObject::changeCount(), before);
    auto bm = make<Bitmap>(hidden);
    // Read again after the Bitmap is made, so that the comparison sees the pixel write alone and
    // nothing that setting up the Bitmap may have counted. The Bitmap is on no display list:
    // holding the pixels is enough to make a write count.
    before = DisplayObject::changeCount();
    hidden->setPixel32(1, 0, 0xFFFFFFFF);
    EXPECT_GT(DisplayObject::changeCount(), before);
    // Letting go of the pixels ends the link, and later writes to them leave the count alone.
    bm->setBitmapData(nullptr);
    before = DisplayObject::changeCount();
    hidden->setPixel32(1, 1, 0xFFFFFFFF);
    EXPECT_EQ(DisplayObject::changeCount(), before);
}

TEST(Render, BitmapRedrawsAfterItsPixelsChange) {
    auto pixels = make<PixelBuffer>(1, 1, true, 0xFFFF0000);
    auto root = make<Sprite>();
    root->addChild(make<Bitmap>(pixels));
    auto b = make<PixelBuffer>(1, 1, true, 0);
    b->draw(root);
    EXPECT_EQ(at(*b, 0, 0), 0xFFFF0000u);
    pixels->setPixel32(0, 0, 0xFF0000FF);
    // The bitmap reads its pixels at the time of drawing, so no call on it is needed after the
    // write. The same target can be used again because the new pixel is opaque and hides the old
    // one.
    b->draw(root);
    EXPECT_EQ(at(*b, 0, 0), 0xFF0000FFu);
}

TEST(Render, ScrollRectShowsAWindowAtTheOrigin) {
    auto root = make<Sprite>();
    auto content = make<Sprite>();
    auto& g = *content->graphics();
    g.beginFill(0xFF0000);
    g.drawRect(0, 0, 10, 20);
    g.beginFill(0x0000FF);
    g.drawRect(10, 0, 10, 20);
    content->setX(2);
    // The window takes local x 10 to 16 and y 5 to 11, all of it in the blue half. With the
    // content at x = 2 it lands on x 2 to 8 and y 0 to 6 of the buffer, and the checks sample both
    // sides of those limits.
    content->setScrollRect(Rectangle::of(10, 5, 6, 6));
    root->addChild(content);
    auto b = make<PixelBuffer>(20, 20, true, 0);
    b->draw(root);
    EXPECT_EQ(at(*b, 2, 0), 0xFF0000FFu) << "the window's corner (10, 5) sits at the origin";
    EXPECT_EQ(at(*b, 7, 5), 0xFF0000FFu);
    EXPECT_EQ(at(*b, 8, 5), 0u) << "clipped to 6 pixels";
    EXPECT_EQ(at(*b, 2, 6), 0u);
    EXPECT_EQ(at(*b, 1, 0), 0u);
    // Measured, converted and hit as the window.
    auto r = content->getBounds(root.get());
    EXPECT_TRUE(r->equals(*Rectangle::of(2, 0, 6, 6))) << r->toText();
    // The window's corner is taken off before the position is added: 10 - 10 + 2 = 2 and 5 - 5 + 0
    // = 0.
    auto p = content->localToGlobal(Point::at(10, 5));
    EXPECT_EQ(p->x, 2);
    EXPECT_EQ(p->y, 0);
    EXPECT_TRUE(content->hitTestPoint(3, 1, true));
    // The drawing is 20 wide and would reach x = 9, but the window ends at 8.
    EXPECT_FALSE(content->hitTestPoint(9, 1, true));
    content->setScrollRect(nullptr);
    EXPECT_EQ(content->width(), 20);
}
