/*
 * Builds power bars and checks them through geometry, child order, rendered pixels and events.
 * Direct setters show their result at once, while slides move only as the frame loop is stepped,
 * so tests of slides run a fixed number of frames and then look. Colours are mostly read from the
 * bar drawn into a buffer, which takes masks, tints and stacking into account together. The tweens
 * live in a shared Tweener, which is cleared after each test.
 */
#include "Tools/PowerBar.h"

#include "helpers/Clip.h"
#include "helpers/Listen.h"
#include "platform/core/Function.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Graphics.h"
#include "platform/display/PixelBuffer.h"
#include "platform/loop/FrameLoop.h"
#include "platform/tween/Tweener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using platform::Bag;
using platform::DisplayObject;
using platform::Function;
using platform::make;
using platform::PixelBuffer;
using platform::Ref;
using platform::Value;
using Tools::PowerBar;

namespace {

struct PowerBarTest : ::testing::Test {
    // A slide still running at the end of a test would otherwise go on moving its bar during the
    // next test's frames.
    void TearDown() override { platform::Tweener::removeAllTweens(); }
    // The tests count 60 frames to the second, so 15 frames are half of a 0.5 s slide.
    static void frames(int n) { platform::FrameLoop::instance().runFrames(n); }
    // Every bar made here has a maximum value of 100, so value 50 is fraction 0.5, and measures
    // 280 by 30 unless the props say otherwise.
    static Ref<PowerBar> bar(double percent = 1, const Ref<Bag>& props = nullptr) {
        return PowerBar::create("test", 100, percent, 280, 30, props);
    }
    // The bar drawn on its own, read at one point as 0xAARRGGBB.
    static uint32_t pixel(PowerBar& b, int x, int y) {
        // Larger than the bar, and transparent at the start, so a point that nothing covers reads
        // as 0.
        auto buffer = make<PixelBuffer>(300, 40, true, 0);
        buffer->draw(Ref<platform::Object>(b.clip()));
        return buffer->getPixel32(x, y);
    }
};

TEST_F(PowerBarTest, DefaultBarHasItsLayersInOrderWithTheirSizesAndPlaces) {
    auto b = bar();
    auto* clip = b->clip();
    EXPECT_EQ(clip->name(), "power_bar_test");
    std::vector<std::string> names;
    for (int i = 0; i < clip->numChildren(); ++i) names.push_back(clip->getChildAt(i)->name());
    // Child order is drawing order: the fill lies over the background, and the label comes last,
    // above both.
    EXPECT_EQ(names, (std::vector<std::string>{"power_bar_bg", "power_bar_marker_mask", "power_bar_mask",
                                               "power_bar_power", "mc_clip"}));

    // Both masks are inset by 2 on each side: 280 - 4 = 276 wide and 30 - 4 = 26 high. The fill
    // itself keeps the full size and relies on its mask to stay inside the outline.
    struct Row {
        const char* name;
        double x, y, w, h;
    };
    // The background's outline is centred on its edge, so its copy reaches half a stroke outside.
    for (const Row& r : {Row{"power_bar_marker_mask", 2, 2, 276, 26}, Row{"power_bar_mask", 2, 2, 276, 26},
                         Row{"power_bar_power", 0, 0, 280, 30}}) {
        SCOPED_TRACE(r.name);
        auto* child = clip->getChildByName(r.name);
        ASSERT_NE(child, nullptr);
        auto box = helpers::Clip::bounds(child);
        EXPECT_DOUBLE_EQ(box->x, r.x);
        EXPECT_DOUBLE_EQ(box->y, r.y);
        EXPECT_DOUBLE_EQ(box->width, r.w);
        EXPECT_DOUBLE_EQ(box->height, r.h);
    }
    EXPECT_EQ(clip->getChildByName("power_bar_marker_mask")->alpha(), 0);
    EXPECT_EQ(b->power()->mask(), b->power_mask());
    EXPECT_DOUBLE_EQ(b->power_corner_radius, 8);

    // Background and fill are pictures, not drawings.
    for (DisplayObject* copy : {b->bg(), b->power()}) {
        auto* holder = dynamic_cast<platform::DisplayContainer*>(copy);
        // The asserts stop the test before a null holder or a missing child is used.
        ASSERT_NE(holder, nullptr);
        ASSERT_EQ(holder->numChildren(), 1);
        EXPECT_NE(dynamic_cast<platform::Bitmap*>(holder->getChildAt(0)), nullptr);
    }
    ASSERT_NE(b->name_field(), nullptr);  // the name, as a bitmap copy of its text
    // A label cached as a bitmap has no live text field.
    EXPECT_EQ(b->name_field()->text_field(), nullptr);
}

TEST_F(PowerBarTest, RadiusSetsBothCornersAndZeroSquaresThem) {
    auto six = bar(1, Bag::of({{"radius", 6}}));
    EXPECT_DOUBLE_EQ(six->bg_corner_radius, 6);
    // The fill's corner is the outer radius less the inset of 2: 6 - 2 = 4.
    EXPECT_DOUBLE_EQ(six->power_corner_radius, 4);

    // Square corners: the fill reaches the inner corner pixel; the rounded default does not.
    auto square = bar(1, Bag::of({{"radius", 0}}));
    // The inner area starts at (2, 2), so (3, 3) is right in its corner, where rounding shows.
    EXPECT_EQ(pixel(*square, 3, 3), 0xFFFFFE00u);
    auto rounded = bar(1);
    EXPECT_NE(pixel(*rounded, 3, 3), 0xFFFFFE00u);
    // The middle is filled on the rounded bar too, so the mismatch above comes from the corner and
    // not from a missing fill.
    EXPECT_EQ(pixel(*rounded, 140, 15), 0xFFFFFE00u);
}

TEST_F(PowerBarTest, FillIsMaskedToItsFractionAndBlended) {
    struct Row {
        double fraction;
        double width;
        uint32_t colour;
    };
    // Width is the fraction of 280. Red stays at full and green rises with the fraction up to
    // 0xFE: a quarter of 254 is 63.5, which reads as 0x3F.
    for (const Row& r :
         {Row{1, 280, 0xFFFFFE00}, Row{0.5, 140, 0xFFFF7F00}, Row{0.25, 70, 0xFFFF3F00}, Row{0, 0, 0xFFFF0000}}) {
        SCOPED_TRACE(r.fraction);
        auto b = bar(1);
        b->setPercent(r.fraction);
        EXPECT_DOUBLE_EQ(b->power()->width(), r.width);
        EXPECT_DOUBLE_EQ(b->display_percent(), r.fraction);
        // Inside the fill its colour, past its end the background (black at 0.7).
        if (r.width > 10) {
            // Six pixels inside the end, for example 134 for a width of 140. The guard keeps x
            // from going negative when the fill is empty.
            EXPECT_EQ(pixel(*b, static_cast<int>(r.width) - 6, 15), r.colour);
        }
        if (r.width < 270) {
            // An alpha of 0.7 is 0.7 * 255 = 178.5, which reads as 0xB3. A full bar is left out,
            // as 286 lies beyond it.
            EXPECT_EQ(pixel(*b, static_cast<int>(r.width) + 6, 15), 0xB3000000u);
        }
        // x = 1 is inside the 2 pixel band that the mask leaves free, so the outline shows at
        // every fraction.
        EXPECT_EQ(pixel(*b, 1, 15), 0xFFFFFFFFu);  // the outline
    }
    // At 0 the fill is tinted with the first colour.
    auto zero = bar(0);
    // Moves away from 0 first, so that the return has a blended tint to replace. An empty fill has
    // no pixels to read, hence the look at the transform.
    zero->setPercent(0.5);
    zero->setPercent(0);
    EXPECT_EQ(zero->power()->colorTransform()->redOffset, 255);
    EXPECT_EQ(zero->power()->colorTransform()->greenOffset, 0);
}

TEST_F(PowerBarTest, FractionsAndValuesFollowTheirCaps) {
    auto b = bar(0.5);
    b->setPercent(1.5);
    EXPECT_DOUBLE_EQ(b->percent(), 1);

    auto over = bar(0.5, Bag::of({{"overshoot", true}}));
    over->setPercent(1.5);
    EXPECT_DOUBLE_EQ(over->percent(), 1.5);
    // 1.5 * 280 = 420; the mask still limits what is seen.
    EXPECT_DOUBLE_EQ(over->power()->width(), 420);  // wider than its mask
    // Overshoot does not lift the cap on values: 150 becomes 100, which is fraction 1.
    over->setValue(150);
    EXPECT_DOUBLE_EQ(over->percent(), 1);
    EXPECT_DOUBLE_EQ(over->value(), 100);

    auto low = bar(0.5);
    // 0.5 - 2 = -1.5, returned as it stands.
    EXPECT_DOUBLE_EQ(low->addToPercent(-2), -1.5);  // no lower bound
    EXPECT_DOUBLE_EQ(low->power()->width(), 0);     // a negative width shows nothing
    // The fraction -1.5 is a value of -150, and adding 170 gives 20.
    EXPECT_DOUBLE_EQ(low->addToValue(170), 20);
    EXPECT_DOUBLE_EQ(low->target_percent, 0.2);

    // Bag keys override the arguments; a read-only accessor is refused.
    platform::LogCapture log;
    // The width of 100 from the bag replaces 280, so half of it is 50. The refused value of 3
    // leaves value() at 0.5 * 100 = 50.
    auto bagged = PowerBar::create("b", 100, 1, 280, 30, Bag::of({{"width", 100}, {"percent", 0.5}, {"value", 3}}));
    EXPECT_TRUE(log.contains("Objects - addProps ERROR - this key: value"));
    EXPECT_DOUBLE_EQ(bagged->power()->width(), 50);
    EXPECT_DOUBLE_EQ(bagged->value(), 50);
    EXPECT_EQ(platform::getMember(*bagged, "power_width").asNumber(), 50);
    // Writing the display accessors by name shows the value at once.
    platform::setMember(*bagged, "value_and_display", Value(25));
    // Value 25 of 100 is a quarter of the 100 pixel width.
    EXPECT_DOUBLE_EQ(bagged->power()->width(), 25);
    platform::setMember(*bagged, "percent_and_display", Value(0.75));
    EXPECT_DOUBLE_EQ(bagged->power()->width(), 75);
}

TEST_F(PowerBarTest, SlideEasesToItsTargetAndSendsSlideCompleteOnce) {
    auto b = bar(0);
    int completes = 0;
    b->addEventListener(PowerBar::SLIDE_COMPLETE, Function::of([&] { ++completes; }));
    b->slidePercent(1);
    EXPECT_TRUE(b->is_sliding);
    // percent() takes the destination at once; display_percent() is the one that travels.
    EXPECT_DOUBLE_EQ(b->percent(), 1);
    EXPECT_DOUBLE_EQ(b->target_percent, 0);  // the slide leaves it

    frames(15);  // half of 0.5 s on "easeOutSine": sin(pi / 4) of the way
    // The tolerance leaves room for the slide being a frame or so off the exact half.
    EXPECT_NEAR(b->display_percent(), std::sin(M_PI / 4), 0.05);
    EXPECT_EQ(completes, 0);
    // The colour follows the displayed fraction.
    const uint32_t mid = pixel(*b, 20, 15);
    // At about 0.7 of the way green is near 0.7 * 254, roughly 0xB4, so it must lie between the
    // half and the full colour.
    EXPECT_GT(mid & 0xFF00u, 0x8000u);
    EXPECT_LT(mid & 0xFF00u, 0xFE00u);

    // 15 + 20 = 35 frames, past the 30 that the slide takes.
    frames(20);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(b->is_sliding);
    EXPECT_DOUBLE_EQ(b->display_percent(), 1);
    EXPECT_EQ(pixel(*b, 140, 15), 0xFFFFFE00u);
    // Another second shows that the event is not sent again.
    frames(60);
    EXPECT_EQ(completes, 1);
}

TEST_F(PowerBarTest, CallersCompletionReplacesSlideComplete) {
    auto b = bar(0);
    int completes = 0;
    std::vector<bool> argless;
    b->addEventListener(PowerBar::SLIDE_COMPLETE, Function::of([&] { ++completes; }));
    // Value 50 is fraction 0.5, and 0.25 s is 15 frames, so the 30 run below are enough to finish.
    b->slideValue(50, 0.25, Function::of([&](Value a) { argless.push_back(a.isUndefined()); }), "linear");
    frames(30);
    // One entry means one call, and true means that it came with no argument.
    EXPECT_EQ(argless, (std::vector<bool>{true}));
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(b->is_sliding);  // kept as it is: only slideComplete and stopSlide clear it
    EXPECT_DOUBLE_EQ(b->display_percent(), 0.5);
}

TEST_F(PowerBarTest, StopAndAddOperationsCutASlide) {
    auto b = bar(0);
    // One second on a straight line, so 30 frames bring it to about 0.5.
    b->slidePercent(1, 1, nullptr, "linear");
    frames(30);
    b->stopSlide();
    EXPECT_FALSE(b->is_sliding);
    const double at = b->display_percent();
    EXPECT_NEAR(at, 0.5, 0.05);
    // Long enough for the slide to have reached 1 if its tween were still running.
    frames(60);
    EXPECT_DOUBLE_EQ(b->display_percent(), at);

    auto c = bar(0.9);
    int completes = 0;
    c->addEventListener(PowerBar::SLIDE_COMPLETE, Function::of([&] { ++completes; }));
    // 0.9 + 0.3 = 1.2 is held at 1. The return value is the new target, not what is displayed yet.
    EXPECT_DOUBLE_EQ(c->addToPercentAndSlide(0.3), 1);
    // Unlike slidePercent, the add operations move target_percent as well.
    EXPECT_DOUBLE_EQ(c->target_percent, 1);
    EXPECT_DOUBLE_EQ(c->addToPercentAndSlide(-5), 0);  // never below 0; the first slide is removed
    frames(40);
    EXPECT_DOUBLE_EQ(c->display_percent(), 0);
    // Two slides were started but only the second finished; a count of 2 would mean that the first
    // had survived.
    EXPECT_EQ(completes, 1);
    // The argument is a value but the result is a fraction: 0 + 40 / 100 = 0.4.
    EXPECT_DOUBLE_EQ(c->addToValueAndSlide(40), 0.4);
}

TEST_F(PowerBarTest, MarkersSitAtTheirFractionsUnderOrOverTheFill) {
    auto b = bar(1, Bag::of({{"border_width", 3}}));
    auto* half = b->addMarker(0.5);
    EXPECT_EQ(half->name(), "position_0.5");
    // Positions run over the width without both borders: (280 - 2 * 3) * 0.5 = 137.
    EXPECT_DOUBLE_EQ(half->x(), 137);
    EXPECT_DOUBLE_EQ(half->height(), 26);
    // Markers are centred in the height: (30 - 26) / 2 = 2, and for the 10 high one below (30 -
    // 10) / 2 = 10.
    EXPECT_DOUBLE_EQ(half->y(), 2);
    auto* holder = half->parent();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->name(), "power_bar_marker_holder");
    auto* clip = b->clip();
    // Directly below the fill in the stack, so the fill covers the markers it has reached.
    EXPECT_EQ(clip->getChildIndex(holder) + 1, clip->getChildIndex(b->power()));
    EXPECT_EQ(holder->mask(), clip->getChildByName("power_bar_marker_mask"));

    auto* end = b->addMarker(1, Bag::of({{"height", 10}, {"width", 4}}));
    // The marker at 1 ends at 274 instead of starting there, so its 4 pixels stay within the run.
    EXPECT_DOUBLE_EQ(helpers::Clip::right(end), 274);
    EXPECT_DOUBLE_EQ(end->y(), 10);
    EXPECT_EQ(b->getMarkerAt(1), end);
    // An index outside the collection gives null on either side.
    EXPECT_EQ(b->getMarkerAt(2), nullptr);
    EXPECT_EQ(b->getMarkerAt(-1), nullptr);

    // A second marker at a position replaces the first in the collection; both clips stay.
    auto* again = b->addMarker(0.5, Bag::of({{"colour", 0x00FF00}}));
    EXPECT_EQ(b->getMarkerAt(0), again);
    EXPECT_EQ(half->parent(), holder);
    // The position list keeps the duplicate, so it has one entry more than there are distinct
    // positions.
    EXPECT_EQ(b->markerPositions(), (std::vector<double>{0.5, 0.5, 1}));

    auto over = bar(1, Bag::of({{"marker_over", true}}));
    auto* top = over->addMarker(0.25);
    // With marker_over the holder is the topmost child, above the label too.
    EXPECT_EQ(over->clip()->getChildIndex(top->parent()), over->clip()->numChildren() - 1);
    // Over the fill a white marker shows at 70; under it the fill covers it.
    EXPECT_EQ(pixel(*over, 70, 15), 0xFFFFFFFFu);
    auto under = bar(1);
    under->addMarker(0.25);
    EXPECT_EQ(pixel(*under, 70, 15), 0xFFFFFE00u);
}

TEST_F(PowerBarTest, MarkerTintingAppliesOneMarkerPerUpdate) {
    const uint32_t green = 0xFF00FF00, blue = 0xFF0000FF;
    auto b = bar(0, Bag::of({{"marker_tinting", true}}));
    // Added out of order on purpose: the list must come back sorted, and the tinting below depends
    // on that order.
    b->addMarker(0.5, Bag::of({{"power_colour", 0x0000FF}}));
    b->addMarker(0.25, Bag::of({{"power_colour", 0x00FF00}}));
    EXPECT_EQ(b->markerPositions(), (std::vector<double>{0.25, 0.5}));

    // 0.6 lies past both markers, yet one update takes only the next one, the green marker at
    // 0.25.
    b->setPercent(0.6);
    EXPECT_EQ(pixel(*b, 20, 15), green);
    b->setPercent(0.6);  // the remembered position is not below 0.5
    EXPECT_EQ(pixel(*b, 20, 15), green);
    // Dropping to 0.4 puts the remembered position below 0.5, so the next rise crosses that marker
    // and turns the fill blue.
    b->setPercent(0.4);
    b->setPercent(0.6);
    EXPECT_EQ(pixel(*b, 20, 15), blue);
    EXPECT_EQ(b->lastMarkerIndex(), 1);

    b->setPercent(0);
    // Zero clears the marker progress, and -1 stands for none passed.
    EXPECT_EQ(b->lastMarkerIndex(), -1);
    auto tint = b->power()->colorTransform();
    EXPECT_EQ((std::vector<double>{tint->redOffset, tint->greenOffset, tint->blueOffset}),
              (std::vector<double>{255, 0, 0}));
    b->setPercent(1);  // starts again from the first marker
    EXPECT_EQ(pixel(*b, 20, 15), green);
}

TEST_F(PowerBarTest, ASlideAcrossMarkersPassesOneEarlyAndOneAtTheEnd) {
    auto b = bar(0, Bag::of({{"marker_tinting", true}}));
    b->addMarker(0.25, Bag::of({{"power_colour", 0x00FF00}}));
    b->addMarker(0.5, Bag::of({{"power_colour", 0x0000FF}}));
    b->addMarker(0.75, Bag::of({{"power_colour", 0xFFFFFF}}));
    b->slidePercent(1);
    frames(40);
    // The bar stands past all three markers, but only the first has been applied.
    EXPECT_EQ(b->lastMarkerIndex(), 0);
    EXPECT_EQ(pixel(*b, 20, 15), 0xFF00FF00u);
    b->slidePercent(1);  // a completed slide forces the next marker
    frames(40);
    // Blue and not white: the second slide moves on by one marker, although the bar is also past
    // 0.75.
    EXPECT_EQ(pixel(*b, 20, 15), 0xFF0000FFu);
}

TEST_F(PowerBarTest, AlphaBytesSetTheFillsOpacity) {
    // The top byte is the opacity, here 0x80, or 128 of 255. A colour without one, such as
    // 0x00FF00 in the tests above, still draws opaque.
    auto plain = bar(0, Bag::of({{"power_colour_1", 0x80FF0000}, {"do_tinting", false}}));
    EXPECT_NEAR(plain->power()->alpha(), 128 / 255.0, 1e-9);

    auto marked = bar(0, Bag::of({{"marker_tinting", true}}));
    marked->addMarker(0.25, Bag::of({{"power_colour", 0x4000FF00}}));
    marked->addMarker(0.5);  // no colour: the tint goes
    // Passes only the marker at 0.25, whose 0x40 is 64 of 255.
    marked->setPercent(0.3);
    EXPECT_NEAR(marked->power()->alpha(), 64 / 255.0, 1e-9);
    marked->setPercent(0.6);
    EXPECT_DOUBLE_EQ(marked->power()->alpha(), 1);
    // Plain red shows that the whole tint went, not just its alpha, and that no blend for 0.6 took
    // its place.
    EXPECT_EQ(pixel(*marked, 20, 15), 0xFFFF0000u);  // drawn in the first colour
}

TEST_F(PowerBarTest, LabelIsASimpleTextUnitPlacedOnTheBar) {
    // With name_cache off the label keeps a live text field, which the checks on colour and text
    // below need.
    auto b = bar(1, Bag::of({{"border_width", 3},
                             {"title_x_offset", 5},
                             {"title_y_offset", 2},
                             {"font_size", 14},
                             {"font_colour", 0x00FF00},
                             {"name_cache", false}}));
    units::UnitTextSimple* unit = b->name_field();
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->text_field(), nullptr);
    EXPECT_EQ(unit->text(), "test");
    EXPECT_EQ(unit->font(), "Arial");
    EXPECT_DOUBLE_EQ(unit->font_size(), 14);
    EXPECT_EQ(unit->text_field()->textColor(), 0x00FF00u);
    EXPECT_FALSE(unit->fade());
    EXPECT_DOUBLE_EQ(unit->background_alpha, 0);
    EXPECT_TRUE(unit->displayed());
    DisplayObject* label = unit->clip.get();
    EXPECT_EQ(b->clip()->getChildIndex(label), b->clip()->numChildren() - 1);
    // The border of 3 plus the offset of 5.
    EXPECT_DOUBLE_EQ(label->x(), 8);
    // Centred by size on the background's copy, whose outline reaches 2 past
    // each edge (34 high), then moved down.
    EXPECT_GT(label->height(), 10);
    EXPECT_DOUBLE_EQ(label->y(), (34 - label->height()) / 2 + 2);

    b->updateName("other");
    EXPECT_EQ(unit->text(), "other");

    auto none = bar(0, Bag::of({{"show_name", false}}));
    EXPECT_EQ(none->name_field(), nullptr);
    // There is no label to change, so the call only has to return.
    none->updateName("ignored");
}

TEST_F(PowerBarTest, ACachedLabelTakesANewName) {
    // The default label is a bitmap copy of its text; a new name shows a new copy in its place.
    auto b = bar(1, Bag::of({{"font_colour", 0xFFFFFF}}));
    units::UnitTextSimple* unit = b->name_field();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->text_field(), nullptr);
    DisplayObject* before = unit->clip.get();
    // Place and size are read before the update, because unit->clip is a different object after
    // it.
    const double x = before->x(), y = before->y(), w = before->width();
    const int index = b->clip()->getChildIndex(before);
    b->updateName("a much longer name");
    DisplayObject* after = unit->clip.get();
    EXPECT_NE(after, before);
    // The same index keeps the new copy at the same depth among the bar's children.
    EXPECT_EQ(b->clip()->getChildIndex(after), index);
    EXPECT_DOUBLE_EQ(after->x(), x);
    EXPECT_DOUBLE_EQ(after->y(), y);
    EXPECT_GT(after->width(), w);
}

TEST_F(PowerBarTest, RebuildKeepsThePlaceAndDestroyTearsDown) {
    auto parent = make<platform::Sprite>();
    // A sibling makes the index meaningful: a rebuilt clip that was simply appended would end up
    // at 1, not 0.
    parent->addChild(make<platform::Sprite>());
    auto b = bar(0.5, Bag::of({{"marker_over", true}}));
    parent->addChildAt(Ref<DisplayObject>(b->clip()), 0);
    b->addMarker(0.25);
    const Ref<platform::DisplayContainer> old(b->clip());  // held to look at after the rebuild
    b->width = 200;
    b->rebuildClip();
    EXPECT_NE(b->clip(), old.get());
    EXPECT_EQ(old->parent(), nullptr);
    EXPECT_EQ(parent->getChildIndex(b->clip()), 0);
    // The rebuild uses the new width and keeps the fraction: 200 * 0.5 = 100.
    EXPECT_DOUBLE_EQ(b->power()->width(), 100);
    EXPECT_EQ(b->markerPositions().size(), 1u);
    // The position outlives the rebuild but its drawing does not; the holder comes back only with
    // the next addMarker.
    EXPECT_EQ(b->clip()->getChildByName("power_bar_marker_holder"), nullptr);
    b->addMarker(0.75);
    EXPECT_NE(b->clip()->getChildByName("power_bar_marker_holder"), nullptr);

    int completes = 0;
    // Registered through the helper rather than on the bar itself, and destroy() has to remove it
    // all the same.
    helpers::Listen::listen(b.get(), PowerBar::SLIDE_COMPLETE, Function::of([&] { ++completes; }));
    b->destroy();
    // The clip can still be reached after destroy(), but it is no longer in its parent.
    EXPECT_EQ(b->clip()->parent(), nullptr);
    EXPECT_FALSE(b->hasEventListener(PowerBar::SLIDE_COMPLETE));
}

}  // namespace
