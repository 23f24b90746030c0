// The preloader ring (dots, spin on the frame loop, texts, update) and the
// sector fills, on recorded drawing and on pixels.
#include "helpers/Clip.h"
#include "helpers/Create.h"
#include "helpers/Listen.h"

#include "platform/core/Convert.h"
#include "platform/display/Graphics.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using helpers::Create;
using platform::make;
using platform::Ref;
using platform::TextField;
using platform::Value;

namespace {

// Lines of the default face are 37.25 / 32 of the size high.
double lineHeight(double size) { return 37.25 * size / 32; }

// The cast yields null for a child of another type as well as for a null pointer, so tests that go
// on to use the ring should assert it first.
platform::Sprite* ringOf(const Create::ClipRef& p) {
    return dynamic_cast<platform::Sprite*>(helpers::Clip::child(p.get(), "mc_ring"));
}

// Goes through the dynamic member by name, as a caller holding just the clip would, so the test
// covers the attached function and its argument conversion together.
void update(const Create::ClipRef& p, double percent) {
    const Value args[] = {Value(percent)};
    platform::callMember(*p, "update", args);
}

}  // namespace

TEST(CreatePreloader, PartsMembersAndStacking) {
    Create::ClipRef p = Create::preloader();
    EXPECT_EQ(p->name(), "mc_preloader");
    // The ring is added first and so lies beneath both texts. The three dynamic members checked
    // below must point at these same children.
    ASSERT_EQ(p->numChildren(), 3);
    EXPECT_EQ(p->getChildAt(0)->name(), "mc_ring");
    EXPECT_EQ(p->getChildAt(1)->name(), "txt_text");
    EXPECT_EQ(p->getChildAt(2)->name(), "txt_percent");
    EXPECT_EQ(p->getDynamic("ring").asObject(), p->getChildAt(0));
    EXPECT_EQ(p->getDynamic("myText").asObject(), p->getChildAt(1));
    EXPECT_EQ(p->getDynamic("myPercent").asObject(), p->getChildAt(2));
    EXPECT_TRUE(p->getDynamic("draw").isFunction());
    EXPECT_TRUE(p->getDynamic("update").isFunction());
    Value id = p->getDynamic("id");
    ASSERT_TRUE(id.isNumber());
    // The second preloader exists only for this line; its id is compared as an integer with that
    // of the first, which is still alive.
    EXPECT_NE(platform::toInt32(Create::preloader()->getDynamic("id")), platform::toInt32(id)) << "a fresh id each";
    // The factory returns a clip without a parent; adding it to a display list is left to the
    // caller.
    EXPECT_FALSE(p->parent());
}

TEST(CreatePreloader, DefaultRingOfEightyDots) {
    Create::ClipRef p = Create::preloader();
    platform::Sprite* ring = ringOf(p);
    ASSERT_TRUE(ring);
    // The ring's centre is raised by radius plus margin, 18 + 5 = 23, which puts the lowest dot's
    // centre 5 above the clip's origin.
    EXPECT_EQ(ring->y(), -23);
    EXPECT_EQ(ring->x(), 0);
    ASSERT_EQ(ring->numChildren(), 80);
    struct Dot {
        int i;
        double x, y;
    };
    // Clockwise on screen from six o'clock: nine, twelve, three.
    for (const Dot& d : {Dot{0, 0, 18}, Dot{20, -18, 0}, Dot{40, 0, -18}, Dot{60, 18, 0}, Dot{10, -12.728, 12.728}}) {
        // Dot i sits at i * 360 / 80 = 4.5 degrees times i from six o'clock. Dot 10 is thus at 45
        // degrees, where both offsets are 18 * 0.7071 = 12.728. Its alpha is i / 80, so dot 0 is
        // fully transparent and the trail brightens along the turn.
        platform::DisplayObject* dot = ring->getChildAt(d.i);
        EXPECT_NEAR(dot->x(), d.x, 1e-3) << d.i;
        EXPECT_NEAR(dot->y(), d.y, 1e-3) << d.i;
        EXPECT_NEAR(dot->alpha(), d.i / 80.0, 1e-12) << d.i;
    }
    platform::DisplayObject* dot = ring->getChildAt(79);
    EXPECT_NEAR(dot->alpha(), 79 / 80.0, 1e-12) << "the brightest sits next to dot 0";
    // Dots are drawn large and scaled down: a shown width of 5.5 at scale 0.2 means 27.5 in the
    // dot's own coordinates. Changing the scale alone would change the visible size.
    EXPECT_EQ(dot->scaleX(), 0.2);
    EXPECT_EQ(dot->scaleY(), 0.2);
    // Shown with a radius of the thickness, in the ring's colour.
    EXPECT_NEAR(dot->width(), 5.5, 1e-9);
    auto* s = dynamic_cast<platform::Sprite*>(dot);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->graphics()->elements().at(0).fill.color, 0x888888u);
}

TEST(CreatePreloader, ArcAndCount) {
    // 180 degrees with 10 dots: six o'clock clockwise through nine, dot 9 at 162 degrees on.
    Create::ClipRef half = Create::preloader(true, true, 18, 5, 2.75, 0x888888, 8, "LOADING", 180, 10);
    platform::Sprite* ring = ringOf(half);
    ASSERT_EQ(ring->numChildren(), 10);
    // The small tolerance is for dot 0, whose x is zero up to rounding; the others are clearly
    // negative.
    for (int i = 0; i < 10; ++i) EXPECT_LE(ring->getChildAt(i)->x(), 1e-9) << i << " stays on the left half";
    // The step is arc divided by count, 180 / 10 = 18 degrees, so the last dot stops one step
    // short of the arc's end: 9 * 18 = 162.
    EXPECT_NEAR(ring->getChildAt(9)->x(), 18 * std::sin(-162 * M_PI / 180), 1e-9);
    EXPECT_NEAR(ring->getChildAt(9)->y(), 18 * std::cos(-162 * M_PI / 180), 1e-9);
    EXPECT_NEAR(ring->getChildAt(5)->x(), -18, 1e-9);

    Create::ClipRef seven = Create::preloader(true, true, 18, 5, 2.75, 0x888888, 8, "LOADING", 360, 7.9);
    ASSERT_EQ(ringOf(seven)->numChildren(), 7) << "count 7.9 is 7";
    // The truncated count is also the divisor for alpha: dot 1 has 1 / 7, not 1 / 7.9.
    EXPECT_NEAR(ringOf(seven)->getChildAt(1)->alpha(), 1 / 7.0, 1e-12);
}

TEST(CreatePreloader, SpinsEveryFrameOffStageUntilTornDown) {
    Create::ClipRef p = Create::preloader();
    // The second argument hides the ring and the spin of -5 turns it the other way, so this clip
    // checks visibility and direction at once.
    Create::ClipRef hidden = Create::preloader(true, false, 18, 5, 2.75, 0x888888, -5);
    ASSERT_FALSE(p->stage());
    // A counted reference keeps the ring alive past the teardown of its clip, so its rotation can
    // still be read afterwards.
    Ref<platform::Sprite> ring(ringOf(p));
    platform::FrameLoop::instance().runFrames(3);
    // Neither clip is on the stage, yet each frame adds the spin: 3 * 8 = 24 here and 3 * -5 = -15
    // for the hidden one.
    EXPECT_NEAR(ring->rotation(), 24, 1e-9);
    EXPECT_FALSE(ringOf(hidden)->visible());
    EXPECT_NEAR(ringOf(hidden)->rotation(), -15, 1e-9) << "a hidden ring keeps turning";

    // The member is the spin step itself.
    const Value notice[] = {Value::null()};
    // A direct call makes one more step of 8, from 24 to 32, and leaves the other preloader alone.
    // The null argument takes the place of the event a listener would be handed.
    platform::callMember(*p, "draw", notice);
    EXPECT_NEAR(ring->rotation(), 32, 1e-9);

    // Only this clip is torn down. The hidden one goes on from -15 to -25 over the next two
    // frames, which proves that the loop really ran and that the stopped ring is due to the
    // teardown.
    helpers::Listen::destroy(Value(p));
    platform::FrameLoop::instance().runFrames(2);
    EXPECT_NEAR(ring->rotation(), 32, 1e-9) << "teardown stops the spin";
    EXPECT_NEAR(ringOf(hidden)->rotation(), -25, 1e-9);
}

TEST(CreatePreloader, TitleAndPercentFields) {
    Create::ClipRef p = Create::preloader();
    auto* title = helpers::Clip::field(p.get(), "txt_text");
    auto* percent = helpers::Clip::field(p.get(), "txt_percent");
    ASSERT_TRUE(title && percent);
    EXPECT_EQ(title->text(), "LOADING");
    EXPECT_EQ(platform::toNumber(title->defaultTextFormat()->size()), 12);
    EXPECT_EQ(title->defaultTextFormat()->align(), Value("center"));
    EXPECT_EQ(title->defaultTextFormat()->font(), Value("Arial"));
    EXPECT_NEAR(title->x(), -title->width() / 2, 1e-9) << "centred on x = 0";
    EXPECT_EQ(title->y(), 0);
    // One line at size 12 is 37.25 * 12 / 32 = 13.97 high, so the field is about 15.37.
    EXPECT_NEAR(title->height(), 1.1 * lineHeight(12), 0.05);
    EXPECT_EQ(title->textColor(), 0x888888u) << "a NaN text colour follows the ring";

    EXPECT_EQ(percent->text(), "0%");
    EXPECT_EQ(platform::toNumber(percent->defaultTextFormat()->size()), 9);
    // Unlike the title, the percent field has a fixed width of 200 and starts at -100, so it
    // remains centred on x = 0 whatever the length of its text.
    EXPECT_EQ(percent->width(), 200);
    EXPECT_EQ(percent->x(), -100);
    // Margin, radius, half the dot radius and half a text line add up: 5 + 18 + 1.375 + 5.24 gives
    // a top edge at about -29.61. The field is two lines high, about 20.95.
    EXPECT_NEAR(percent->y(), -(5 + 18 + 2.75 / 2 + lineHeight(9) / 2), 0.05);
    EXPECT_NEAR(percent->height(), 2 * lineHeight(9), 0.05);
    EXPECT_TRUE(percent->visible());

    // A text colour of 0 is a real choice, black, and must not be mistaken for "not given"; the
    // red ring makes the difference visible.
    Create::ClipRef black = Create::preloader(true, true, 18, 5, 2.75, 0xFF0000, 8, "LOADING", 360, 80, 0);
    EXPECT_EQ(helpers::Clip::field(black.get(), "txt_text")->textColor(), 0u);
    EXPECT_EQ(helpers::Clip::field(black.get(), "txt_percent")->textColor(), 0u);
}

TEST(CreatePreloader, UpdateWritesOnlyThePercentText) {
    Create::ClipRef p = Create::preloader(false);
    TextField* percent = helpers::Clip::field(p.get(), "txt_percent");
    EXPECT_FALSE(percent->visible());
    // The geometry is recorded before the first update and compared exactly afterwards, as an
    // update is not meant to touch position or size at all.
    double x = percent->x(), y = percent->y(), w = percent->width(), h = percent->height();
    struct Case {
        double value;
        const char* text;
    };
    // The values run up to 100 and then back to 0, so the text has to follow the latest number
    // even when it falls. Fractions are kept, as 12.5 shows.
    for (const Case& c : {Case{12.5, "12.5%"}, Case{50, "50%"}, Case{100, "100%"}, Case{0, "0%"}}) {
        update(p, c.value);
        EXPECT_EQ(percent->text(), c.text);
        EXPECT_EQ(percent->x(), x);
        EXPECT_EQ(percent->y(), y);
        EXPECT_EQ(percent->width(), w);
        EXPECT_EQ(percent->height(), h);
    }
    EXPECT_FALSE(percent->visible()) << "written, yet still hidden";
}

TEST(CreatePreloader, PageChangeRing) {
    // No percentage, radius 72, margin 0, dot radius 10, 0xFA3975, spin 8 and no title.
    Create::ClipRef p = Create::preloader(false, true, 72, 0, 10, 0xFA3975, 8, "");
    platform::Sprite* ring = ringOf(p);
    EXPECT_EQ(ring->y(), -72) << "the ring's centre sits 72 above the origin";
    // Dot 0 lies 72 below the ring's centre, which itself is 72 above the clip's origin, so with
    // margin 0 the lowest dot is centred on the origin.
    EXPECT_NEAR(ring->getChildAt(0)->y(), 72, 1e-9);
    EXPECT_NEAR(ring->getChildAt(0)->width(), 20, 1e-9);
    EXPECT_FALSE(helpers::Clip::field(p.get(), "txt_percent")->visible());
    EXPECT_EQ(helpers::Clip::field(p.get(), "txt_text")->text(), "");
    platform::FrameLoop::instance().runFrames(1);
    EXPECT_NEAR(ring->rotation(), 8, 1e-9);
}

namespace {

// A sector of radius 20 drawn about (20, 20) of a 40 x 40 buffer.
Ref<platform::PixelBuffer> drawnSector(const std::function<void(platform::Sprite*)>& draw) {
    auto holder = make<platform::Sprite>();
    auto target = make<platform::Sprite>();
    target->setX(20);
    target->setY(20);
    // The target sits in a holder and the holder is what gets drawn, so the target's own position
    // of (20, 20) takes effect. The callback runs after the placement and may therefore change it,
    // as the wipe test does.
    holder->addChild(target);
    draw(target.get());
    auto b = make<platform::PixelBuffer>(40, 40, true, 0);
    b->draw(holder);
    return b;
}

// Counts a pixel as filled only above half alpha, which ignores faint edge pixels. A fill at alpha
// 0.5 would not pass, so the wipe test reads the alpha itself.
bool filled(const platform::PixelBuffer& b, int x, int y) { return (b.getPixel32(x, y) >> 24) > 0x80; }

}  // namespace

TEST(CreateSectorFill, CoversTheShareClockwiseFromTwelve) {
    struct Case {
        double ratio;
        bool topRight, bottomRight, bottomLeft, topLeft;
    };
    const Case cases[] = {
        {0, false, false, false, false}, {0.25, true, false, false, false}, {0.5, true, true, false, false},
        {0.75, true, true, true, false}, {1, true, true, true, true},       {0.3, true, false, false, false},
    };
    // The probes lie on the diagonals, 10 away from the centre on both axes, at 45, 135, 225 and
    // 315 degrees from twelve. A ratio of 0.3 ends at 108 degrees, so it passes the first and
    // misses the second.
    for (const Case& c : cases) {
        auto b = drawnSector([&](platform::Sprite* t) { Create::circleSegmentMask(t, 20, c.ratio, 0xFF0000); });
        EXPECT_EQ(filled(*b, 30, 10), c.topRight) << c.ratio;
        EXPECT_EQ(filled(*b, 30, 30), c.bottomRight) << c.ratio;
        EXPECT_EQ(filled(*b, 10, 30), c.bottomLeft) << c.ratio;
        EXPECT_EQ(filled(*b, 10, 10), c.topLeft) << c.ratio;
    }
    // Within a quarter: 18 degrees on is inside an eighth, 72 degrees on is not.
    auto eighth = drawnSector([](platform::Sprite* t) { Create::circleSegmentMask(t, 20, 0.125, 0xFF0000); });
    EXPECT_TRUE(filled(*eighth, 25, 5));
    EXPECT_FALSE(filled(*eighth, 35, 15));
    EXPECT_EQ(eighth->getPixel32(25, 5), 0xFFFF0000u) << "the colour at full alpha";
    // Outside the disc the fill reaches out to the square.
    auto all = drawnSector([](platform::Sprite* t) { Create::circleSegmentMask(t, 20, 1, 0xFF0000); });
    // Pixel (1, 1) is about 26 from the centre, well outside the radius of 20, so the corner is
    // covered only because the fill follows the enclosing square.
    EXPECT_TRUE(filled(*all, 1, 1));
}

TEST(CreateSectorFill, QuarterTurnsTakeTheSmallerBranches) {
    // The length of the recorded path shows which branch was taken. A new sprite for each call
    // means that element 0 is the sector just drawn.
    auto points = [](double ratio) {
        auto s = make<platform::Sprite>();
        Create::circleSegmentMask(s.get(), 10, ratio);
        return s->graphics()->elements().at(0).path.size();
    };
    for (double quarters : {1.0, 2.0, 3.0}) {
        double exact = quarters / 4;
        // The next double above a quarter turn adds two path entries, while the exact quarter
        // matches the value just below it. The comparison at each quarter is therefore strict. The
        // ratios 0.25, 0.5 and 0.75 are exact in binary, so no rounding blurs the boundary.
        EXPECT_EQ(points(std::nextafter(exact, 1.0)), points(exact) + 2) << quarters;
        EXPECT_EQ(points(exact), points(std::nextafter(exact, 0.0))) << quarters << ": the branches of just below";
    }
}

TEST(CreateSectorFill, MaskClearsAndTheWipeAdds) {
    auto s = make<platform::Sprite>();
    // Puts one unrelated element on the sprite first, so the element count tells whether a later
    // call cleared or added.
    s->graphics()->beginFill(0);
    s->graphics()->drawRect(100, 100, 5, 5);
    s->graphics()->endFill();
    Create::circleSegmentMask(s.get(), 10, 0.5, 0, false);
    EXPECT_EQ(s->graphics()->elements().size(), 2u) << "clear false keeps what was drawn";
    Create::circleSegmentMask(s.get(), 10, 0.5);
    // By default the mask clears first, so the rectangle and the earlier sector both go and one
    // element is left.
    EXPECT_EQ(s->graphics()->elements().size(), 1u);
    Create::drawCircularWipe(s.get(), 0.25);
    EXPECT_EQ(s->graphics()->elements().size(), 2u) << "the wipe never clears";
    // Both functions must accept a null target and simply return; reaching the end of the test is
    // the check.
    Create::circleSegmentMask(nullptr, 10);
    Create::drawCircularWipe(nullptr, 0.5);
}

TEST(CreateSectorFill, WipeAboutItsCentreAtItsAlpha) {
    auto b = drawnSector([](platform::Sprite* t) {
        // Moves the target back to 0 so that the centre passed to the wipe, (20, 20), is the only
        // thing that places it.
        t->setX(0);
        t->setY(0);
        Create::drawCircularWipe(t, 0.5, 0x0000FF, 20, 20, 20, 0.5);
    });
    // Alpha 0.5 of 255 is 127.5, and the tolerance of 1 accepts rounding to either side.
    EXPECT_NEAR(static_cast<double>(b->getPixel32(30, 30) >> 24), 127.5, 1.0);
    EXPECT_EQ(b->getPixel32(30, 30) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(b->getPixel32(10, 30), 0u) << "the left half stays empty";
}
