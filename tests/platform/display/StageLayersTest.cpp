// The stage drawn as layers equals the stage rasterised whole: after moves,
// turns, scales and fades that only place layers on the GPU, after content
// changes that rasterise one layer again, and where layers cannot be put
// together exactly and the whole stage is rasterised instead.
#include "platform/display/StageLayers.h"

#include "platform/display/DropShadowFilter.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gpu/StageCompositor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Used for the stage's size, the composed output and the pixel index in alike(), so the three stay
// in step.
constexpr int kW = 96, kH = 72;

// Puts the rectangle into the drawing and leaves the shape's own position at 0. A box drawn around
// (0, 0), such as -10, -3, 20, 6, therefore turns around its middle.
Ref<Shape> box(uint32_t colour, double x, double y, double w, double h, double alpha = 1) {
    auto s = make<Shape>();
    s->graphics()->beginFill(colour, alpha);
    s->graphics()->drawRect(x, y, w, h);
    s->graphics()->endFill();
    return s;
}

// A layer with content of its own and a nested child, so that effects inside
// the layer are rasterised and those of the layer are placed on the GPU.
Ref<Sprite> panel() {
    auto p = make<Sprite>();
    p->graphics()->beginFill(0x2060C0, 1);
    p->graphics()->drawRoundRect(-20, -14, 40, 28, 8, 8);
    p->graphics()->endFill();
    auto inner = box(0xF0A020, -8, -6, 16, 12, 0.8);
    // Halves the red of the nested box, so that a tint set later on the panel has to combine with
    // a colour transform below it.
    inner->setColorTransform(make<ColorTransform>(0.5, 1, 1, 1));
    p->addChild(inner);
    p->setX(40);
    p->setY(30);
    return p;
}

struct Screen {
    std::vector<uint8_t> rgba;
};

// Keeps a fixed order: update() prepares the layer list, compose() draws that list over the stage
// colour, and readScreen() fetches the result. Composing first would show the list of the frame
// before.
Screen compose(StageCompositor& c, StageLayers& layers, Stage& stage) {
    EXPECT_TRUE(layers.update(stage));
    c.compose(kW, kH, stage.color(), nullptr, layers.layers());
    Screen s;
    int w = 0, h = 0;
    EXPECT_TRUE(c.readScreen(s.rgba, w, h));
    return s;
}

// Flat pixels (their neighbours alike in the whole raster) match within the
// display tests' tolerance; pixels on edges, which filtering on the GPU
// samples differently from the rasteriser's coverage, within a wider one;
// and the picture as a whole within one level on average.
::testing::AssertionResult alike(const Screen& layered, const Screen& whole, int flatTolerance = 3,
                                 int edgeTolerance = 96) {
    // Four bytes per pixel, row by row. The callers pass k from 0 to 2, so alpha is not compared.
    auto ch = [](const Screen& s, int x, int y, int k) { return int(s.rgba[(size_t(y) * kW + x) * 4 + k]); };
    double sum = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // A pixel is flat when no colour channel in the 3 x 3 block around it differs from it
            // by more than 2. The whole raster alone decides this, so an error in the layered
            // picture cannot earn itself the wider edge tolerance.
            bool flat = true;
            for (int dy = -1; dy <= 1 && flat; ++dy)
                for (int dx = -1; dx <= 1 && flat; ++dx) {
                    // At the borders the block is clamped, so a corner pixel compares with itself
                    // and its three real neighbours.
                    int nx = std::clamp(x + dx, 0, kW - 1), ny = std::clamp(y + dy, 0, kH - 1);
                    for (int k = 0; k < 3; ++k)
                        if (std::abs(ch(whole, nx, ny, k) - ch(whole, x, y, k)) > 2) flat = false;
                }
            for (int k = 0; k < 3; ++k) {
                int d = std::abs(ch(layered, x, y, k) - ch(whole, x, y, k));
                sum += d;
                if (d > (flat ? flatTolerance : edgeTolerance))
                    return ::testing::AssertionFailure()
                           << "pixel " << x << "," << y << " channel " << k << ": " << ch(layered, x, y, k)
                           << " against " << ch(whole, x, y, k) << (flat ? " (flat)" : " (edge)");
            }
        }
    // The average over 96 x 72 x 3 = 20736 channel values. It catches faults that stay below the
    // edge tolerance everywhere but add up, such as a layer that is slightly displaced.
    double mean = sum / (kW * kH * 3);
    if (mean > 1.0) return ::testing::AssertionFailure() << "mean difference " << mean;
    return ::testing::AssertionSuccess();
}

class StageLayersTest : public ::testing::Test {
protected:
    // Builds a new stage and panel but keeps both StageLayers and both compositors. One test calls
    // it again between cases, so their state has to survive a change of stage.
    void SetUp() override {
        stage = make<Stage>();
        stage->setSize(kW, kH);
        stage->setColor(0xFFFFFF);
        // This one rasterises the stage in one piece and is the reference for the comparison.
        whole.setLayered(false);
        stage->addChild(box(0x30A040, 0, 0, kW, kH, 0.9));  // a cover under everything
        top = panel();
        stage->addChild(top);
    }

    // Composes both ways and compares; returns how many layers were rasterised.
    uint64_t frame(const char* what) {
        // rasters() counts up over the object's life, so the difference is the number for this
        // frame. Work done by the reference is not part of it.
        uint64_t before = layered.rasters();
        Screen a = compose(cl, layered, *stage), b = compose(cw, whole, *stage);
        EXPECT_TRUE(alike(a, b)) << what;
        return layered.rasters() - before;
    }

    Ref<Stage> stage;
    Ref<Sprite> top;
    StageLayers layered, whole;
    // One compositor for each StageLayers, cl for layered and cw for whole, so neither path draws
    // with what the other has uploaded.
    StageCompositor cl, cw;
};

TEST_F(StageLayersTest, PlacementOnlyChangesAreComposedWithoutRasterising) {
    EXPECT_EQ(frame("first frame"), 2u) << "the cover and the panel";
    EXPECT_FALSE(layered.wholeStage());
    struct Case {
        const char* what;
        std::function<void(Sprite&)> change;
    };
    const Case cases[] = {
        {"moved by whole pixels", [](Sprite& s) { s.setX(s.x() + 7); }},
        {"moved by a fraction", [](Sprite& s) { s.setY(s.y() + 2.5); }},
        {"turned", [](Sprite& s) { s.setRotation(30); }},
        {"scaled down", [](Sprite& s) { s.setScaleX(0.8); }},
        {"faded", [](Sprite& s) { s.setAlpha(0.5); }},
        {"tinted by multipliers over a nested colour transform",
         [](Sprite& s) { s.setColorTransform(make<ColorTransform>(1, 0.5, 0.25, 0.7)); }},
    };
    // The changes pile up on one panel: by the time it fades it is also moved, turned and scaled.
    // No step may rasterise anything, and the result must still match the reference.
    for (const auto& c : cases) {
        c.change(*top);
        EXPECT_EQ(frame(c.what), 0u) << c.what;
        EXPECT_FALSE(layered.wholeStage()) << c.what;
    }
    EXPECT_EQ(frame("unchanged"), 0u);
}

TEST_F(StageLayersTest, ContentChangesRasteriseOnlyTheirLayer) {
    // Rasterises the cover and the panel once, so that the counts in the loop show the effect of
    // the changes alone.
    frame("first frame");
    struct Case {
        const char* what;
        std::function<void(Sprite&)> change;
    };
    // The changes add up here too, and child 0 stays the nested box throughout. Colour offsets
    // belong in this list although multipliers do not: multipliers are applied while composing,
    // offsets take a new raster of the layer.
    const Case cases[] = {
        {"drawn into",
         [](Sprite& s) {
             s.graphics()->beginFill(0xFFFFFF, 1);
             s.graphics()->drawCircle(0, 0, 6);
         }},
        {"blend mode layer", [](Sprite& s) { s.setBlendMode("layer"); }},
        {"a child moved", [](Sprite& s) { s.getChildAt(0)->setX(5); }},
        {"a child turned", [](Sprite& s) { s.getChildAt(0)->setRotation(45); }},
        {"a child's colour", [](Sprite& s) { s.getChildAt(0)->setAlpha(0.3); }},
        {"a child added", [](Sprite& s) { s.addChild(box(0xFF00FF, 10, 2, 6, 6)); }},
        {"a mask inside the layer",
         [](Sprite& s) {
             auto m = box(0, -10, -10, 14, 14);
             s.addChild(m);
             s.getChildAt(0)->setMask(m);
         }},
        {"a filter inside the layer",
         [](Sprite& s) { s.getChildAt(0)->setFilterList({make<GlowFilter>(0xFF0000, 1, 4, 4, 2)}); }},
        {"colour offsets on the layer",
         [](Sprite& s) { s.setColorTransform(make<ColorTransform>(1, 1, 1, 1, 40, -20, 0, 0)); }},
    };
    for (const auto& c : cases) {
        c.change(*top);
        EXPECT_EQ(frame(c.what), 1u) << c.what << ": the panel alone";
    }
}

TEST_F(StageLayersTest, FiltersOnALayerTurnOnlyWhenRasterisedAgain) {
    top->setFilterList({make<DropShadowFilter>(4, 45, 0, 0.8, 3, 3)});
    frame("first frame");
    top->setX(top->x() + 3);
    EXPECT_EQ(frame("a shadowed layer moved"), 0u) << "a shift keeps device-space effects";
    // Turning the finished raster would turn the shadow with it, away from its 45 degrees on the
    // stage, so the layer has to be rasterised again.
    top->setRotation(20);
    EXPECT_EQ(frame("a shadowed layer turned"), 1u) << "the shadow keeps its direction on the stage";
}

TEST_F(StageLayersTest, WhatLayersCannotShowExactlyIsRasterisedWhole) {
    frame("first frame");
    struct Case {
        const char* what;
        std::function<void(Stage&, Sprite&)> change;
    };
    const Case cases[] = {
        {"a blend against what lies below", [](Stage&, Sprite& s) { s.getChildAt(0)->setBlendMode("multiply"); }},
        {"a layer blended", [](Stage&, Sprite& s) { s.setBlendMode("difference"); }},
        {"a mask crossing layers",
         [](Stage& st, Sprite& s) {
             auto m = box(0, 30, 20, 20, 20);
             st.addChild(m);
             s.setMask(m);
         }},
    };
    for (const auto& c : cases) {
        // Starts each case on a new stage, so that a blend or mask from the one before cannot be
        // what forces the whole raster. It also replaces top, which the change below then works
        // on.
        SetUp();
        frame("fresh");
        c.change(*stage, *top);
        frame(c.what);
        EXPECT_TRUE(layered.wholeStage()) << c.what;
        // A plain move, which would otherwise need no raster, must still give the right picture
        // while the stage is drawn whole.
        top->setX(top->x() + 1.5);
        frame(c.what);
    }
}

TEST_F(StageLayersTest, ACachedObjectBelowALayerTurnsOnTheGpuBetweenTheContentUnderAndOverIt) {
    // A spinner between the panel's own drawing and a box drawn over it.
    auto spinner = make<Sprite>();
    spinner->addChild(box(0xE02020, -10, -3, 20, 6, 0.7));
    // This flag is what gives the spinner a layer of its own inside the panel. The panel must then
    // be split in two, because the spinner is drawn above the first part and below the dark box.
    spinner->setCacheAsBitmap(true);
    top->addChild(spinner);
    top->addChild(box(0x101010, -4, -12, 8, 24));
    EXPECT_EQ(frame("first frame"), 4u) << "the cover, the panel's two runs and the spinner";
    for (int i = 1; i <= 3; ++i) {
        spinner->setRotation(i * 25);
        EXPECT_EQ(frame("spun"), 0u);
    }
    top->setX(top->x() + 5.5);
    EXPECT_EQ(frame("the panel moved with its spinner"), 0u);
    spinner->getChildAt(0)->setAlpha(0.3);
    EXPECT_EQ(frame("the spinner's content"), 1u) << "the spinner alone";
    // Under a faded holder the spinner's pixels are grouped with the panel's: drawn inline.
    top->setAlpha(0.6);
    EXPECT_EQ(frame("the panel faded"), 1u) << "the panel once, spinner included";
    EXPECT_EQ(frame("unchanged"), 0u);
    top->setAlpha(1);
    auto middle = make<Sprite>();
    // The fade now sits between the panel and the spinner. The spinner again gets no layer of its
    // own, so turning it costs a raster, unlike the turns at the start of this test.
    middle->setAlpha(0.5);
    top->addChild(middle);
    middle->addChild(spinner);
    frame("the spinner under a faded parent");
    uint64_t before = layered.rasters();
    spinner->setRotation(80);
    frame("spun inline");
    EXPECT_EQ(layered.rasters() - before, 1u) << "the panel drawn again, spinner included";
}

TEST_F(StageLayersTest, HiddenAndEmptyLayersAreNotDrawn) {
    stage->removeChildren();
    EXPECT_TRUE(layered.update(*stage));
    EXPECT_TRUE(layered.layers().empty()) << "an empty stage";
    stage->addChild(make<Sprite>());
    EXPECT_TRUE(layered.update(*stage));
    EXPECT_TRUE(layered.layers().empty()) << "a child with nothing drawn";
    // The fixture still holds the panel after removeChildren(), so it can be added again. The
    // empty sprite stays on the stage but yields no layer, which is why the last count is 1.
    stage->addChild(top);
    top->setVisible(false);
    EXPECT_TRUE(layered.update(*stage));
    EXPECT_TRUE(layered.layers().empty());
    top->setVisible(true);
    EXPECT_TRUE(layered.update(*stage));
    EXPECT_EQ(layered.layers().size(), 1u);
}

}  // namespace
