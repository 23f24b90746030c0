// Raster copies of display objects: buffer sizes and margins, the picture
// against a direct drawing, taking the source's place, mirrored and rotated
// sources, the older variants, visible-pixel bounds, copies onto the stage,
// duplicates and class lookup.
#include "helpers/Clip.h"

#include "helpers/Colours.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BlurFilter.h"
#include "platform/display/Clip.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "support/Shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>

using helpers::Clip;
using platform::Array;
using platform::Bitmap;
using platform::DisplayContainer;
using platform::DisplayObject;
using platform::PixelBuffer;
using platform::Ref;
using platform::Shape;
using platform::Sprite;
using platform::Stage;
using platform::Value;
using testsupport::filledRect;

namespace {

// The copy's bitmap and buffer (the copy holds exactly one child, its bitmap).
Bitmap* bitmapOf(const DisplayContainer& copy) {
    // EXPECT_EQ does not stop the test, so a wrong child count is reported and the first child is
    // still fetched. The cast gives null when that child is no Bitmap, so a caller that
    // dereferences the result at once relies on the copy being well formed.
    EXPECT_EQ(1, copy.numChildren());
    return dynamic_cast<Bitmap*>(copy.getChildAt(0));
}

// The box of a buffer's pixels with any alpha, as x, y, width, height.
struct Box {
    // The order of the fields matters: visibleBox and the case table of the first test fill them
    // by position.
    double x, y, w, h;
};
// The mask keeps the alpha byte and the last argument asks for pixels that differ from the colour
// 0. So 0x01FFFFFF counts as visible and 0x00FFFFFF does not.
Box visibleBox(const PixelBuffer& buffer) {
    auto r = buffer.getColorBoundsRect(0xFF000000u, 0, false);
    return {r->x, r->y, r->width, r->height};
}

// A tree drawn into a transparent buffer from its root's origin.
Ref<PixelBuffer> drawn(DisplayObject* root, int w, int h) {
    // The buffer starts as fully transparent pixels, so whatever has alpha afterwards came from
    // the drawing. Callers that care about a source's own position, scale or alpha pass its holder
    // as the root, which makes those values part of the picture.
    auto out = platform::make<PixelBuffer>(w, h, true, 0);
    out->draw(Ref<platform::Object>(root));
    return out;
}

// The number of pixels where some channel of a and b differs by more than the tolerance.
int differingPixels(const PixelBuffer& a, const PixelBuffer& b, int tolerance) {
    // The loops run over the size of a, so b must cover at least the same area. The callers
    // compare buffers of equal size, 300 x 220 or 80 x 60.
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const uint32_t p = a.getPixel32(x, y), q = b.getPixel32(x, y);
            // Colour is meaningless where both are transparent.
            if ((p >> 24) == 0 && (q >> 24) == 0) continue;
            // The shifts 0, 8, 16 and 24 pick blue, green, red and alpha. The bytes are turned
            // into int before subtracting, because an unsigned 0x10 - 0x20 would wrap round
            // instead of giving -16.
            for (int shift = 0; shift < 32; shift += 8) {
                if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > tolerance) {
                    ++count;
                    // Leaving the channel loop here counts a pixel once, even when several of its
                    // channels differ.
                    break;
                }
            }
        }
    }
    return count;
}

// An asymmetric picture, so that a turned or mirrored copy shows: a red
// block on the left and a smaller blue one on the upper right.
Ref<Sprite> asymmetric() {
    // The two blocks together span x from -50 to 50 and y from -30 to 30, a box of 100 x 60 with
    // the origin at its centre. The lower right part, below the blue block, stays empty.
    Ref<Sprite> s = platform::make<Sprite>();
    s->graphics()->beginFill(0xFF0000);
    s->graphics()->drawRect(-50, -30, 60, 60);
    s->graphics()->endFill();
    s->graphics()->beginFill(0x0000FF);
    s->graphics()->drawRect(10, -30, 40, 20);
    s->graphics()->endFill();
    return s;
}

}  // namespace

// Each row gives a rectangle, one scale for both axes and a border, and the expected buffer size,
// bitmap place and picture box that follow from them. The border is the total added to a side, so
// half of it lies on each edge.
TEST(ClipCachedCopy, SizesOffsetsAndMargins) {
    struct Case {
        const char* what;
        double x, y, w, h;  // own bounds of the filled shape
        double scale;
        double border;
        // Scaled size plus border, cut to whole pixels: at scale 2 the width is 100 * 2 + 20 =
        // 220. In the fractional row 50.7 + 20 = 70.7 gives a height of 70.
        int bufferW, bufferH;
        // The scaled left and top edge less half the border: at scale 2, x is -50 * 2 - 10 = -110
        // and y is -30 * 2 - 10 = -70. This puts the source's origin back on the copy's origin.
        double bitmapX, bitmapY;
        // The box is measured in whole pixels, so a partly covered edge pixel counts in full. With
        // border 5.5 the picture runs from 2.75 to 102.75 across, touching pixels 2 to 102, which
        // makes 101. Downwards it ends at 53.45, which gives 52 rows.
        Box drawn;  // where the picture lands in the buffer
    };
    const Case cases[] = {
        {"scale 1", -50, -30, 100, 60, 1, 20, 120, 80, -60, -40, {10, 10, 100, 60}},
        {"scale 2", -50, -30, 100, 60, 2, 20, 220, 140, -110, -70, {10, 10, 200, 120}},
        {"fractional size", 0, 0, 100.6, 50.7, 1, 20, 120, 70, -10, -10, {10, 10, 101, 51}},
        {"border 0", 5, 7, 30, 20, 1, 0, 30, 20, 5, 7, {0, 0, 30, 20}},
        // The width truncates before the border is added, the height after.
        {"fractional border", 0, 0, 100, 50.7, 1, 5.5, 105, 56, -2.75, -2.75, {2, 2, 101, 52}},
    };
    for (const Case& c : cases) {
        // Names the row in any failure below, since the same checks run for all of them.
        SCOPED_TRACE(c.what);
        Ref<Shape> source = filledRect(c.x, c.y, c.w, c.h);
        source->setScaleX(c.scale);
        source->setScaleY(c.scale);
        auto copy = Clip::cachedCopy(source.get(), true, Clip::PLAIN_CONTAINER, c.border);
        ASSERT_TRUE(copy);
        Bitmap* bitmap = bitmapOf(*copy);
        // Both the bitmap and its buffer are dereferenced from here on, so a null must end the
        // test rather than be merely recorded.
        ASSERT_TRUE(bitmap && bitmap->bitmapData());
        EXPECT_EQ(c.bufferW, bitmap->bitmapData()->width());
        EXPECT_EQ(c.bufferH, bitmap->bitmapData()->height());
        EXPECT_TRUE(bitmap->bitmapData()->transparent());
        EXPECT_DOUBLE_EQ(c.bitmapX, bitmap->x());
        EXPECT_DOUBLE_EQ(c.bitmapY, bitmap->y());
        EXPECT_DOUBLE_EQ(1, copy->scaleX());  // the picture already carries the scale
        EXPECT_DOUBLE_EQ(1, copy->scaleY());
        const Box box = visibleBox(*bitmap->bitmapData());
        EXPECT_DOUBLE_EQ(c.drawn.x, box.x);
        EXPECT_DOUBLE_EQ(c.drawn.y, box.y);
        EXPECT_DOUBLE_EQ(c.drawn.w, box.w);
        EXPECT_DOUBLE_EQ(c.drawn.h, box.h);
    }
}

TEST(ClipCachedCopy, EmptyAndFixedSizes) {
    // A sprite with nothing drawn measures 0 x 0, and with border 0 no pixels would be left. The
    // copy still gets a buffer of one transparent pixel.
    Ref<Sprite> empty = platform::make<Sprite>();
    auto tiny = Clip::cachedCopy(empty.get(), false, Clip::PLAIN_CONTAINER, 0);
    // A raw pointer into the copy: tiny has to stay in scope for as long as it is used.
    PixelBuffer* one = bitmapOf(*tiny)->bitmapData();
    EXPECT_EQ(1, one->width());
    EXPECT_EQ(1, one->height());
    EXPECT_EQ(0u, one->getPixel32(0, 0));

    // A fixed size is a window from the source's origin.
    Ref<Shape> page = filledRect(-50, -30, 1200, 2000);
    // The page covers x from -50 to 1150 and y from -30 to 1970, so the window from 0 to 1080 and
    // 0 to 1920 is filled completely. What lies left of or above the origin is cut off, and the
    // bitmap sits at 0, 0 instead of -50, -30.
    auto copy = Clip::cachedCopy(page.get(), true, Clip::PLAIN_CONTAINER, 0, false, "", "", true, 1080, 1920);
    Bitmap* bitmap = bitmapOf(*copy);
    EXPECT_EQ(1080, bitmap->bitmapData()->width());
    EXPECT_EQ(1920, bitmap->bitmapData()->height());
    EXPECT_DOUBLE_EQ(0, bitmap->x());
    EXPECT_DOUBLE_EQ(0, bitmap->y());
    const Box box = visibleBox(*bitmap->bitmapData());
    EXPECT_DOUBLE_EQ(0, box.x);
    EXPECT_DOUBLE_EQ(1080, box.w);
    EXPECT_DOUBLE_EQ(1920, box.h);

    // With a border the fixed window keeps the content at the copy's origin too.
    Ref<Shape> small = filledRect(0, 0, 40, 40);
    // The border is added to the fixed size as well: 20 + 10 = 30 wide and 30 + 10 = 40 high, with
    // the bitmap moved by -5. The content therefore begins at pixel 5, 5 and pixel 4, 4 is still
    // margin.
    auto framed = Clip::cachedCopy(small.get(), false, Clip::PLAIN_CONTAINER, 10, false, "", "", true, 20, 30);
    Bitmap* fb = bitmapOf(*framed);
    EXPECT_EQ(30, fb->bitmapData()->width());
    EXPECT_EQ(40, fb->bitmapData()->height());
    EXPECT_DOUBLE_EQ(-5, fb->x());
    EXPECT_EQ(0u, fb->bitmapData()->getPixel32(4, 4));
    EXPECT_EQ(0xFF336699u, fb->bitmapData()->getPixel32(5, 5));
}

// The copy, standing where the source stood, looks like the source.
TEST(ClipCachedCopy, PictureMatchesTheSourceDrawnDirectly) {
    struct Case {
        const char* what;
        double scaleX, scaleY, rotation, alpha;
        bool smoothing;
        // A pixel counts as different when a channel is off by more than the tolerance, and up to
        // the allowed number of such pixels may occur. Unscaled opaque rows must match exactly,
        // and half opacity may be off by one step from rounding.
        int tolerance, allowed;  // channel difference, pixels beyond it
    };
    const Case cases[] = {
        {"plain", 1, 1, 0, 1, false, 0, 0},
        {"scaled", 1.5, 0.5, 0, 1, true, 2, 0},
        {"half transparent", 1, 1, 0, 0.5, false, 1, 0},
        {"mirrored horizontally", -1, 1, 0, 1, false, 0, 0},
        {"mirrored vertically and scaled", 2, -1, 0, 1, false, 0, 0},
        {"mirrored on both axes", -1, -1, 0, 1, false, 0, 0},
        // A turned bitmap is resampled: only its edges may differ.
        {"rotated", 1, 1, 30, 1, true, 40, 150},
        {"rotated and mirrored", -1, 1, 30, 1, true, 40, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<Sprite> holder = platform::make<Sprite>();
        Ref<Sprite> source = asymmetric();
        // The origin is placed well inside the 300 x 220 buffer. At scale 2 the picture reaches
        // from 150 - 100 = 50 to 250, so no row is clipped at an edge.
        source->setX(150);
        source->setY(110);
        source->setScaleX(c.scaleX);
        source->setScaleY(c.scaleY);
        source->setRotation(c.rotation);
        source->setAlpha(c.alpha);
        holder->addChild(source);
        // This has to come before the copy is made, because the call below takes the source out of
        // the holder.
        Ref<PixelBuffer> direct = drawn(holder.get(), 300, 220);

        auto copy = Clip::cachedCopy(source.get(), true, Clip::PLAIN_CONTAINER, 20, c.smoothing);
        ASSERT_TRUE(copy);
        // The source was the holder's single child, so its replacement must be found at index 0.
        // Otherwise the second drawing would not show the copy.
        ASSERT_EQ(copy.get(), holder->getChildAt(0));
        Ref<PixelBuffer> viaCopy = drawn(holder.get(), 300, 220);
        EXPECT_LE(differingPixels(*direct, *viaCopy, c.tolerance), c.allowed);
        // Sanity of the fixture: the picture is really there.
        EXPECT_GT(visibleBox(*direct).w, 50);
    }
}

TEST(ClipCachedCopy, MirroredSourcesTurnTheBitmap) {
    struct Case {
        double scaleX, scaleY;
        // One value for both axes, equal in these rows to the product of the signs of the two
        // scales: -1 and 1 give -1, -1 and -1 give 1. A scale of -1 on both axes is a half turn,
        // so with one mirrored axis the buffer must hold the picture flipped along the other axis
        // for the copy to look right.
        double bitmapScale;
    };
    const Case cases[] = {{-1, 1, -1}, {1, -1, -1}, {-1, -1, 1}, {2, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scaleX << " x " << c.scaleY);
        Ref<Sprite> source = asymmetric();
        source->setScaleX(c.scaleX);
        source->setScaleY(c.scaleY);
        // No border is given, so the default of 20 applies, which is where the + 20 in the sizes
        // and the margin of 10 come from.
        auto copy = Clip::cachedCopy(source.get(), false);
        Bitmap* bitmap = bitmapOf(*copy);
        EXPECT_DOUBLE_EQ(c.bitmapScale, bitmap->scaleX());
        EXPECT_DOUBLE_EQ(c.bitmapScale, bitmap->scaleY());
        // The whole picture and its margin fit: sizes follow the scales' magnitudes.
        EXPECT_EQ(int(100 * std::abs(c.scaleX)) + 20, bitmap->bitmapData()->width());
        // For the row 2 x 3 the buffer is 100 * 2 + 20 = 220 wide and 60 * 3 + 20 = 200 high.
        // Negative scales enter by magnitude, since a signed width would come out below zero.
        EXPECT_EQ(int(60 * std::abs(c.scaleY)) + 20, bitmap->bitmapData()->height());
        // The margin of 10 at the left and top shows that a mirrored picture is shifted back into
        // the buffer and not drawn partly outside it.
        const Box box = visibleBox(*bitmap->bitmapData());
        EXPECT_DOUBLE_EQ(10, box.x);
        EXPECT_DOUBLE_EQ(10, box.y);
    }
}

// While the picture is drawn the source stands unrotated and at full opacity, and it must have its
// own values back afterwards. The copy receives those values only when it replaces the source;
// applying them in the picture too would make them count twice.
TEST(ClipCachedCopy, RotationAndAlphaAreLentForTheDrawing) {
    for (bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replace" : "no replace");
        Ref<Sprite> holder = platform::make<Sprite>();
        Ref<Shape> source = filledRect(-50, -30, 100, 60);
        source->setRotation(30);
        source->setAlpha(0.5);
        holder->addChild(source);
        auto copy = Clip::cachedCopy(source.get(), replace);
        PixelBuffer* buffer = bitmapOf(*copy)->bitmapData();
        // Unrotated: the box of the shape itself plus the margin, at full opacity.
        EXPECT_EQ(120, buffer->width());
        EXPECT_EQ(80, buffer->height());
        // Pixel 60, 40 is the source's origin: half the border, 10, plus the 50 and 30 that the
        // shape extends to the left and upwards. The full alpha byte shows that the source's 0.5
        // is not in the picture.
        EXPECT_EQ(0xFF336699u, buffer->getPixel32(60, 40));
        EXPECT_DOUBLE_EQ(30, source->rotation());
        EXPECT_DOUBLE_EQ(0.5, source->alpha());
        // Without replace the copy keeps the neutral values 0 and 1, so a caller who places it
        // must set rotation and alpha itself.
        EXPECT_DOUBLE_EQ(replace ? 30 : 0, copy->rotation());
        EXPECT_DOUBLE_EQ(replace ? 0.5 : 1, copy->alpha());
    }
}

TEST(ClipCachedCopy, ReplaceTakesTheSourcesPlace) {
    // The parent is a platform Clip because the test stores dynamic members on it, named after its
    // children.
    Ref<platform::Clip> parent = platform::make<platform::Clip>();
    for (int i = 0; i < 4; ++i) {
        Ref<Shape> s = filledRect(0, 0, 10, 10);
        s->setName("child" + std::to_string(i));
        parent->addChild(s);
    }
    DisplayObject* source = parent->getChildAt(2);
    // Holds the source beyond its removal from the parent, so that the raw pointer can still be
    // read in the checks after the copy.
    Ref<DisplayObject> keep(source);
    source->setX(12);
    source->setY(-7);
    // The member named like the source refers to the source itself. After the replacement it would
    // point at an object no longer in the tree, so it must be null. The member child1 refers to a
    // sibling and shows that the clearing is limited to the replaced name.
    parent->setDynamic("child2", Value(keep));
    parent->setDynamic("child1", Value(Ref<DisplayObject>(parent->getChildAt(1))));

    auto copy = Clip::cachedCopy(source);
    EXPECT_EQ(4, parent->numChildren());
    // The copy stands at the source's old index 2, between its siblings, so the stacking order is
    // unchanged. Adding it at the end would keep the count of 4 but bring it to the front.
    EXPECT_EQ(copy.get(), parent->getChildAt(2));
    EXPECT_EQ("child2", copy->name());
    EXPECT_EQ("cached_copy_bitmap_child2", copy->getChildAt(0)->name());
    EXPECT_DOUBLE_EQ(12, copy->x());
    EXPECT_DOUBLE_EQ(-7, copy->y());
    EXPECT_EQ(nullptr, source->parent());
    EXPECT_TRUE(parent->getDynamic("child2").isNull());
    EXPECT_FALSE(parent->getDynamic("child1").isNull());  // other members stay

    // Without a parent the copy only borrows the source's values.
    Ref<Shape> loose = filledRect(0, 0, 10, 10);
    loose->setName("loose");
    loose->setX(3);
    loose->setY(4);
    loose->setRotation(45);
    loose->setAlpha(0.25);
    // Replacing is the default here, but there is no parent to put the copy into. It still takes
    // over name, position, rotation and alpha, and the caller has to place it.
    auto lone = Clip::cachedCopy(loose.get());
    EXPECT_EQ(nullptr, lone->parent());
    EXPECT_EQ("loose", lone->name());
    EXPECT_DOUBLE_EQ(3, lone->x());
    EXPECT_DOUBLE_EQ(4, lone->y());
    EXPECT_DOUBLE_EQ(45, lone->rotation());
    EXPECT_DOUBLE_EQ(0.25, lone->alpha());

    // Without replace the source is left alone.
    Ref<Sprite> home = platform::make<Sprite>();
    Ref<Shape> kept = filledRect(0, 0, 10, 10);
    kept->setName("kept");
    kept->setX(9);
    home->addChild(kept);
    auto aside = Clip::cachedCopy(kept.get(), false);
    // A copy that does not replace gets a prefixed name, which keeps it distinct from the source
    // that is still in place.
    EXPECT_EQ("cached_copy_clip_kept", aside->name());
    EXPECT_EQ(nullptr, aside->parent());
    EXPECT_DOUBLE_EQ(0, aside->x());
    EXPECT_EQ(home.get(), kept->parent());
    EXPECT_EQ(1, home->numChildren());
}

TEST(ClipCachedCopy, KindsSnappingAndTheBitmapVariant) {
    Ref<Shape> source = filledRect(0, 0, 10, 10);
    source->setName("s");
    auto plain = Clip::cachedCopy(source.get(), false);
    // Comparing addresses of class records demands exactly Sprite; an instance of a subclass would
    // fail. The check for the other kind uses a cast, which would accept a subclass as well.
    EXPECT_EQ(&Sprite::staticClass(), &plain->classInfo());
    EXPECT_EQ("auto", bitmapOf(*plain)->pixelSnapping());
    EXPECT_FALSE(bitmapOf(*plain)->smoothing());
    auto clip = Clip::cachedCopy(source.get(), false, Clip::EDITOR_CLIP, 20, true, "always");
    EXPECT_TRUE(dynamic_cast<platform::Clip*>(clip.get()));
    EXPECT_EQ("always", bitmapOf(*clip)->pixelSnapping());
    EXPECT_TRUE(bitmapOf(*clip)->smoothing());
    // The HQ form differs from the plain defaults in two ways checked here: no snapping to pixels,
    // and smoothing on.
    auto hq = Clip::cachedCopyHQ(source.get(), false);
    EXPECT_EQ("never", bitmapOf(*hq)->pixelSnapping());
    EXPECT_TRUE(bitmapOf(*hq)->smoothing());

    // An unplaced copy goes with its last holder, so its bitmap comes back free.
    auto bitmap = Clip::cachedCopyBitmap(source.get(), false);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ("cached_copy_bitmap_s", bitmap->name());
    EXPECT_EQ(nullptr, bitmap->parent());
    EXPECT_EQ(10 + 20, bitmap->bitmapData()->width());
    // A placed copy keeps it.
    Ref<Sprite> parent = platform::make<Sprite>();
    Ref<Shape> placed = filledRect(0, 0, 10, 10);
    placed->setName("p");
    parent->addChild(placed);
    auto inPlace = Clip::cachedCopyBitmap(placed.get());
    ASSERT_TRUE(inPlace && inPlace->parent());
    // The returned bitmap is not itself the parent's child. It sits inside the copy, which took
    // the source's index and its name.
    EXPECT_EQ(parent->getChildAt(0), inPlace->parent());
    EXPECT_EQ("p", inPlace->parent()->name());

    // A kind that is no container class makes nothing and leaves the source alone.
    Ref<Sprite> home = platform::make<Sprite>();
    // The source gets a parent and a rotation first, so that a refused copy could do visible
    // damage: removing it from home, or leaving its rotation at the value lent for drawing.
    home->addChild(source);
    source->setRotation(10);
    platform::LogCapture log;
    // Two ways to fail: a name that belongs to no class, and the name of a display class that
    // cannot hold children. Both give an empty result and a log line that names the kind.
    for (const char* kind : {"no.such::Kind", "platform.display::Bitmap"}) {
        EXPECT_FALSE(Clip::cachedCopy(source.get(), true, kind));
        EXPECT_TRUE(log.contains(std::string("Clip - cachedCopy - not a container kind: ") + kind));
    }
    EXPECT_EQ(home.get(), source->parent());
    EXPECT_DOUBLE_EQ(10, source->rotation());
}

TEST(ClipCachedCopy, AdjustText) {
    Ref<Sprite> source = platform::make<Sprite>();
    // The three channels differ on purpose of the cases below: on a grey, a change of saturation
    // or hue would have no effect to compare.
    source->graphics()->beginFill(0x806040);
    source->graphics()->drawRect(0, 0, 4, 4);
    source->graphics()->endFill();
    auto reference = platform::make<PixelBuffer>(4, 4, true, 0);
    reference->draw(Ref<platform::Object>(source));

    auto unchanged = Clip::cachedCopyBitmap(source.get(), false, Clip::PLAIN_CONTAINER, 0, false, "", "");
    EXPECT_EQ(reference->getPixel32(1, 1), unchanged->bitmapData()->getPixel32(1, 1));

    struct Case {
        const char* adjust;
        double b, c, s, h;
    };
    // The text is a list of letter and number pairs split by commas. A letter that is left out
    // counts as 0 and the order is free, as the last row shows with s before b.
    const Case cases[] = {{"b:20", 20, 0, 0, 0}, {"c:30,h:90", 0, 30, 0, 90}, {"s:-100,b:-10", -10, 0, -100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adjust);
        // The adjustment changes the buffer in place, so each row works on its own clone and the
        // reference stays as drawn.
        auto expected = reference->clone();
        helpers::Colours::adjustData(expected.get(), c.b, c.c, c.s, c.h);
        // If the adjustment left the pixel as it was, the comparison below would hold even for a
        // copy that ignores the text.
        ASSERT_NE(reference->getPixel32(1, 1), expected->getPixel32(1, 1));
        // With border 0 the copy's pixels line up with those of the reference, so both can be read
        // at 1, 1.
        auto bitmap = Clip::cachedCopyBitmap(source.get(), false, Clip::PLAIN_CONTAINER, 0, false, "", c.adjust);
        EXPECT_EQ(expected->getPixel32(1, 1), bitmap->bitmapData()->getPixel32(1, 1));
    }
}

TEST(ClipCachedCopy, FiltersAndThePlainDrawingFallBack) {
    Ref<Stage> stage = platform::make<Stage>();
    // A value to recognise at the end: making the copies must leave the stage's quality at low,
    // also when a filter fails.
    stage->setQuality("low");
    // Half-transparent content: a second drawing over the first shows.
    Ref<Sprite> source = platform::make<Sprite>();
    source->graphics()->beginFill(0xFFFFFF, 0.5);
    source->graphics()->drawRect(0, 0, 10, 10);
    source->graphics()->endFill();
    stage->addChild(source);

    auto blurred =
        Clip::cachedCopyBitmap(source.get(), false, Clip::PLAIN_CONTAINER, 20, false, "", "", true, Clip::NaN,
                               Clip::NaN, Array::of({Value(platform::make<platform::BlurFilter>(6, 6, 1))}));
    // With half the border as margin the square fills pixels 10 to 19. Pixel 8, 15 lies two
    // columns to its left and can have alpha only through the blur.
    EXPECT_GT(blurred->bitmapData()->getPixel32(8, 15) >> 24, 0u);  // spread into the margin
    const uint32_t once = Clip::cachedCopyBitmap(source.get(), false)->bitmapData()->getPixel32(15, 15) >> 24;
    // One drawing at half opacity gives 0.5 * 255 = 127.5. This is the measure for telling one
    // drawing from two below.
    EXPECT_NEAR(128, once, 1);

    // An entry that is no filter fails: the source is drawn again over the
    // picture, and the filters after it are not applied.
    Ref<Array> bad = Array::of({Value("not a filter"), Value(platform::make<platform::BlurFilter>(6, 6, 1))});
    auto fallback = Clip::cachedCopyBitmap(source.get(), false, Clip::PLAIN_CONTAINER, 20, false, "", "", true,
                                           Clip::NaN, Clip::NaN, bad);
    // The second drawing covers half of what the first left open: 0.5 + 0.5 * 0.5 = 0.75, and 0.75
    // * 255 is about 191.
    EXPECT_NEAR(191, fallback->bitmapData()->getPixel32(15, 15) >> 24, 1);
    // The margin is still empty, although the blur in the same list would have reached this pixel.
    EXPECT_EQ(0u, fallback->bitmapData()->getPixel32(8, 15));
    EXPECT_EQ("low", stage->quality());
    // The caller's list must come back with both entries, whatever was done with the filters on
    // the way.
    EXPECT_EQ(2, bad->length());
}

TEST(ClipCachedCopy, HugeBoundsAreClampedAndLogged) {
    platform::LogCapture log;
    Ref<Shape> wide = filledRect(0, 0, 100000, 10);
    auto copy = Clip::cachedCopy(wide.get(), false);
    PixelBuffer* buffer = bitmapOf(*copy)->bitmapData();
    // The wanted width is 100000 + 20 = 100020, over the limit of 16384 for one side. The height
    // of 10 + 20 = 30 is within it and stays, so here the sides are not scaled together.
    EXPECT_EQ(PixelBuffer::maxSide, buffer->width());
    EXPECT_EQ(30, buffer->height());
    EXPECT_FALSE(buffer->disposed());
    // The picture starts at 10, 10 and is cut at the right, not squeezed or dropped, so a pixel
    // near its left end has the fill colour.
    EXPECT_EQ(0xFF336699u, buffer->getPixel32(100, 15));
    EXPECT_TRUE(log.contains("Clip - cachedCopy - buffer of 100020 x 30 clamped to 16384 x 30"));

    // Too many pixels in all: both sides shrink in proportion.
    Ref<Shape> large = filledRect(0, 0, 5980, 5980);
    auto big = Clip::cachedCopy(large.get(), false);
    PixelBuffer* bb = bitmapOf(*big)->bitmapData();
    EXPECT_LE(int64_t(bb->width()) * bb->height(), PixelBuffer::maxPixels);
    // The lower bound keeps the shrinking tight: at least 99 percent of the permitted pixels must
    // be used, which leaves room just for rounding the sides.
    EXPECT_GT(int64_t(bb->width()) * bb->height(), PixelBuffer::maxPixels * 99 / 100);
    EXPECT_EQ(bb->width(), bb->height());
    EXPECT_TRUE(log.containsPart("Clip - cachedCopy - buffer of 6000 x 6000 clamped to "));
}

TEST(ClipOlderCopies, CacheCopyAndItsAlphaForm) {
    Ref<Stage> stage = platform::make<Stage>();
    stage->setQuality("medium");
    Ref<Sprite> holder = platform::make<Sprite>();
    stage->addChild(holder);
    Ref<Shape> source = filledRect(-5, -5, 10, 10);
    source->setName("src");
    source->setAlpha(0.5);
    source->setX(40);
    holder->addChild(source);
    // A second child makes the index check below mean something: a copy added at the end would
    // land at 1 and not at 0.
    holder->addChild(filledRect(0, 0, 1, 1));

    auto copy = Clip::cacheCopy(source.get());
    EXPECT_EQ("medium", stage->quality());
    EXPECT_EQ("src", copy->name());
    EXPECT_EQ(copy.get(), holder->getChildAt(0));
    EXPECT_DOUBLE_EQ(0.5, copy->alpha());
    EXPECT_DOUBLE_EQ(40, copy->x());
    Bitmap* bitmap = bitmapOf(*copy);
    EXPECT_EQ("bitmap", bitmap->name());
    EXPECT_TRUE(bitmap->smoothing());
    // The left edge at -5 less half of the default border of 20.
    EXPECT_DOUBLE_EQ(-15, bitmap->x());
    // Pixel 15, 15 is the source's origin, 10 of margin plus 5. It is opaque while the copy
    // carries alpha 0.5, so the transparency is applied once when the copy is shown.
    EXPECT_EQ(0xFFu, bitmap->bitmapData()->getPixel32(15, 15) >> 24);
    EXPECT_DOUBLE_EQ(0.5, source->alpha());

    // Drawn at its own alpha; the copy is opaque.
    Ref<Shape> other = filledRect(0, 0, 10, 10);
    other->setName("o");
    other->setAlpha(0.5);
    // The reverse split of the form above: the alpha goes into the pixels and the copy stays at 1.
    // Whoever needs to fade the copy can then do so from full opacity.
    auto alphaCopy = Clip::cacheCopyAlpha(other.get(), false);
    EXPECT_EQ("cached_copy_bitmap_o", alphaCopy->name());
    EXPECT_DOUBLE_EQ(1, alphaCopy->alpha());
    EXPECT_NEAR(128, bitmapOf(*alphaCopy)->bitmapData()->getPixel32(15, 15) >> 24, 1);
    EXPECT_DOUBLE_EQ(0.5, other->alpha());
}

TEST(ClipOlderCopies, CacheToBitmap) {
    Ref<Stage> stage = platform::make<Stage>();
    stage->setQuality("low");
    Ref<Sprite> holder = platform::make<Sprite>();
    stage->addChild(holder);
    Ref<Shape> source = filledRect(-5, -5, 10, 10);
    source->setName("pic");
    source->setAlpha(0.5);
    source->setX(40);
    source->setY(30);
    holder->addChild(filledRect(0, 0, 1, 1));
    holder->addChild(source);
    // Taken while the source is still in the holder, as the picture that the replacement at the
    // end has to reproduce.
    Ref<PixelBuffer> direct = drawn(holder.get(), 80, 60);

    // The result is the bitmap itself, with no container around it. Without replace it takes the
    // source's name and alpha but not its position, so x is 0 and not 40.
    auto kept = Clip::cacheToBitmap(source.get(), false, 0);
    EXPECT_EQ("pic", kept->name());
    EXPECT_DOUBLE_EQ(0.5, kept->alpha());
    EXPECT_DOUBLE_EQ(0, kept->x());
    EXPECT_TRUE(kept->smoothing());
    EXPECT_EQ(nullptr, kept->parent());
    EXPECT_EQ(10, kept->bitmapData()->width());
    EXPECT_EQ(0xFFu, kept->bitmapData()->getPixel32(5, 5) >> 24);  // drawn opaque
    EXPECT_EQ("low", stage->quality());

    // A capture rectangle measures instead of the own bounds.
    const auto capture = platform::Rectangle::of(0, 0, 5, 5);
    auto part = Clip::cacheToBitmap(source.get(), false, 2, false, "", "", capture.get());
    // The rectangle's 5 plus the border of 2 gives 7; the source's own width of 10 would have
    // given 12.
    EXPECT_EQ(7, part->bitmapData()->width());
    EXPECT_EQ(7, part->bitmapData()->height());

    // Replacing, the bitmap shows the picture where the source showed it.
    auto placed = Clip::cacheToBitmap(source.get(), true, 4);
    EXPECT_EQ(placed.get(), holder->getChildAt(1));
    EXPECT_EQ(nullptr, source->parent());
    // The source's left edge is drawn at 40 - 5 = 35. The border of 4 moves the picture inside the
    // buffer, so the bitmap has to be moved back by as much, or the two drawings would differ
    // along the edges.
    EXPECT_EQ(0, differingPixels(*direct, *drawn(holder.get(), 80, 60), 1));

    auto whole = Clip::cacheToBitmap(stage.get(), false, 0);
    // The stage was given no name in this test, and the bitmap gets a fixed one.
    EXPECT_EQ("cache_to_bitmap", whole->name());
}

TEST(ClipVisibleBounds, BoxOfDrawnPixels) {
    Ref<Sprite> container = platform::make<Sprite>();
    container->graphics()->beginFill(0x000000, 0);  // measured but not visible
    container->graphics()->drawRect(0, 0, 100, 100);
    container->graphics()->endFill();
    container->addChild(filledRect(10, 20, 20, 30));
    // The invisible square makes the ordinary bounds 100 x 100, while the pixels give the child's
    // box alone. A result of 100 here would mean that the bounds were measured instead of the
    // picture.
    auto r = Clip::getLocalVisibleBounds(container.get());
    EXPECT_DOUBLE_EQ(10, r->x);
    EXPECT_DOUBLE_EQ(20, r->y);
    EXPECT_DOUBLE_EQ(20, r->width);
    EXPECT_DOUBLE_EQ(30, r->height);
    // The third argument switches boundsSelf from the ordinary bounds to the visible pixels; left
    // out, the width is the 100 of the invisible square.
    auto same = Clip::boundsSelf(container.get(), false, true);
    EXPECT_DOUBLE_EQ(20, same->width);
    EXPECT_DOUBLE_EQ(100, Clip::boundsSelf(container.get())->width);

    // setTop with pixels puts the first visible row at the value.
    EXPECT_DOUBLE_EQ(80, Clip::setTop(container.get(), 100, false, true));
    EXPECT_DOUBLE_EQ(100, Clip::setTop(container.get(), 100, false, false));

    // A shape that has an extent but no visible pixel must give an empty box, not its 50 x 50 and
    // not a null result.
    Ref<Sprite> blank = platform::make<Sprite>();
    blank->graphics()->beginFill(0xFFFFFF, 0);
    blank->graphics()->drawRect(3, 4, 50, 50);
    blank->graphics()->endFill();
    auto none = Clip::getLocalVisibleBounds(blank.get());
    EXPECT_DOUBLE_EQ(0, none->width);
    EXPECT_DOUBLE_EQ(0, none->height);
}

TEST(ClipCacheToStage, LeavesGoOnTopOfTheStage) {
    Ref<Stage> stage = platform::make<Stage>();
    Ref<Sprite> outer = platform::make<Sprite>();
    outer->setX(100);
    outer->setY(50);
    stage->addChild(outer);
    Ref<Sprite> pair = platform::make<Sprite>();
    pair->setX(10);
    outer->addChild(pair);
    Ref<Shape> a = filledRect(0, 0, 5, 5);
    a->setName("a");
    a->setX(1);
    Ref<Shape> b = filledRect(0, 0, 5, 5);
    b->setName("b");
    b->setY(2);
    pair->addChild(a);
    pair->addChild(b);
    Ref<Sprite> single = platform::make<Sprite>();
    single->setName("single");
    single->addChild(filledRect(0, 0, 5, 5));
    outer->addChild(single);

    // The copies are added at the end of the stage, in the order of the tree, and the originals
    // leave their parents. Each copy has to stand where its original was seen, so the offsets of
    // the parents are added to its own.
    Clip::cacheToStage(outer.get(), stage.get());
    // outer has two children: pair (two leaves) and single (one child, copied whole).
    ASSERT_EQ(4, stage->numChildren());
    EXPECT_EQ("a", stage->getChildAt(1)->name());
    // The offsets add up along the parents: 100 from outer, 10 from pair and 1 from a itself. In
    // the same way y of b is 50 + 0 + 2 = 52.
    EXPECT_DOUBLE_EQ(111, stage->getChildAt(1)->x());
    EXPECT_DOUBLE_EQ(50, stage->getChildAt(1)->y());
    EXPECT_EQ("b", stage->getChildAt(2)->name());
    EXPECT_DOUBLE_EQ(110, stage->getChildAt(2)->x());
    EXPECT_DOUBLE_EQ(52, stage->getChildAt(2)->y());
    EXPECT_EQ("single", stage->getChildAt(3)->name());
    // Both leaves were replaced by copies on the stage, which leaves pair in the tree without
    // children.
    EXPECT_EQ(0, pair->numChildren());
    EXPECT_EQ(1, single->numChildren());  // the original, out of the tree with its child
    EXPECT_EQ(nullptr, single->parent());

    // Levels 0 copies the object itself.
    Ref<Sprite> again = platform::make<Sprite>();
    again->addChild(filledRect(0, 0, 5, 5));
    again->addChild(filledRect(0, 0, 5, 5));
    stage->addChild(again);
    // With levels 0 the call does not go down into the children: again is copied as one picture
    // and leaves the stage with both of its children still inside.
    Clip::cacheToStage(again.get(), stage.get(), 0);
    EXPECT_EQ(nullptr, again->parent());
    EXPECT_EQ(2, again->numChildren());
}

TEST(ClipDuplicates, NewInstanceWithTheSourcesLooks) {
    Ref<Sprite> parent = platform::make<Sprite>();
    Ref<Sprite> source = platform::make<Sprite>();
    source->setX(7);
    source->setY(8);
    source->setScaleX(2);
    source->setRotation(15);
    source->setAlpha(0.3);
    source->setCacheAsBitmap(true);
    source->setOpaqueBackground(Value(0x123456));
    // The filter is there to check that the duplicate gets one of its own; a shared filter would
    // let a change to one object show on the other.
    source->setFilterList({platform::make<platform::BlurFilter>(2, 2, 1)});
    source->addChild(filledRect(0, 0, 1, 1));
    parent->addChild(source);

    // The same source is duplicated twice, first left free and then added to the source's parent.
    // The two results must look alike and differ in their parent alone.
    for (bool add : {false, true}) {
        SCOPED_TRACE(add ? "added" : "not added");
        auto dup = Clip::duplicateDisplayObject(source.get(), add);
        ASSERT_TRUE(dup);
        EXPECT_EQ(&Sprite::staticClass(), &dup->classInfo());
        // The source has a child, but the duplicate is a new instance of the class with copied
        // settings, so it starts empty.
        EXPECT_EQ(0, platform::cast<Sprite>(dup)->numChildren());
        EXPECT_DOUBLE_EQ(7, dup->x());
        EXPECT_DOUBLE_EQ(8, dup->y());
        // Scale and rotation are compared with a small tolerance, since they may come back with a
        // rounding error.
        EXPECT_NEAR(2, dup->scaleX(), 1e-12);
        EXPECT_NEAR(15, dup->rotation(), 1e-12);
        EXPECT_DOUBLE_EQ(0.3, dup->alpha());
        EXPECT_TRUE(dup->cacheAsBitmap());
        // A background that was not copied would read as 0 here and fail, without access to an
        // empty optional.
        EXPECT_EQ(0x123456u, dup->opaqueBackgroundColour().value_or(0));
        EXPECT_EQ(1u, dup->filterList().size());
        EXPECT_NE(source->filterList()[0].get(), dup->filterList()[0].get());
        EXPECT_EQ(add ? parent.get() : nullptr, dup->parent());
        if (add) {
            // The last index is the front of the stacking order, so the duplicate covers the
            // source where they overlap.
            EXPECT_EQ(dup.get(), parent->getChildAt(parent->numChildren() - 1));
        }
    }
}

TEST(ClipClassLookup, FindsRegisteredClassesOnly) {
    EXPECT_EQ(&Sprite::staticClass(), Clip::getClass(Clip::PLAIN_CONTAINER));
    EXPECT_EQ(&platform::Clip::staticClass(), Clip::getClass(Clip::EDITOR_CLIP));
    // The name written with dots throughout is accepted too, and leads to the same class as the
    // constant above.
    auto made = Clip::makeInstance("platform.display.Sprite");
    EXPECT_TRUE(platform::cast<Sprite>(made));

    platform::LogCapture log;
    // An unknown name is reported in the log and answered with null, so callers have to check the
    // result. makeInstance passes this on as an empty reference.
    EXPECT_EQ(nullptr, Clip::getClass("no.such::Thing"));
    EXPECT_TRUE(log.contains("Clip - getClass - no class named no.such::Thing"));
    EXPECT_FALSE(Clip::makeInstance("no.such::Thing"));
}

TEST(ClipCache3d, TurnsOnBitmapCaching) {
    Ref<Sprite> s = platform::make<Sprite>();
    Clip::cache3d(s.get());
    EXPECT_TRUE(s->cacheAsBitmap());
    Clip::cache3d(nullptr);  // nothing to do, and no failure
}

namespace {

// A text handler that records its calls and answers with a bag holding a fresh clip.
struct TextHandler {
    std::vector<std::string> keys;
    std::vector<DisplayObject*> fields;
    Ref<platform::Function> fn() {
        // The function keeps a pointer to this handler, so the handler must outlive each call made
        // through it. The tests hold it as a local variable declared before the call.
        return platform::Function::of([this](const std::string& key, platform::TextField* field) {
            keys.push_back(key);
            fields.push_back(field);
            Ref<Sprite> shown = platform::make<Sprite>();
            shown->setName("text_of_" + field->name());
            // The clip under this key is what the rasterized result shows in place of the field.
            // Its name carries the field's name, so a test can tell which field it stands for.
            return Value(platform::Bag::of({{"clip", Value(shown)}}));
        });
    }
};

Ref<platform::Clip> clipWithRect(const std::string& name) {
    // A container with a drawing of its own, unlike the Shapes of filledRect. The difference
    // matters one level down: such a clip is copied there, while a bare shape is passed over.
    Ref<platform::Clip> c = platform::make<platform::Clip>();
    c->setName(name);
    c->graphics()->beginFill(0x00FF00);
    c->graphics()->drawRect(0, 0, 10, 10);
    c->graphics()->endFill();
    return c;
}

}  // namespace

TEST(ClipRasterize, ChildrenOneLevel) {
    Ref<Sprite> source = platform::make<Sprite>();
    source->setName("box");
    source->setX(5);
    source->setY(6);
    source->addChild(clipWithRect("c1"));
    Ref<Shape> shape = filledRect(0, 0, 3, 3);
    source->addChild(shape);
    Ref<platform::TextField> field = platform::make<platform::TextField>();
    field->setName("t");
    source->addChild(field);

    TextHandler handler;
    // One level, with replace, a text handler, smoothing and a drawing scale of 2. The clip
    // becomes a copy, the field becomes what the handler returns, and the shape is left out, so
    // three children give two.
    auto result = Clip::rasterizeClipAndContent(source.get(), 1, true, handler.fn(), true, 2);
    ASSERT_TRUE(result);
    EXPECT_EQ("box", result->name());
    EXPECT_DOUBLE_EQ(5, result->x());
    EXPECT_DOUBLE_EQ(6, result->y());
    // Although the children are replaced, the result is a new container that belongs to no parent;
    // it has the source's name and position, and the caller places it.
    EXPECT_EQ(nullptr, result->parent());
    ASSERT_EQ(2, result->numChildren());
    // The clip, drawn at twice its scale with a border of 4, shown at its old scale.
    DisplayContainer* copy = dynamic_cast<DisplayContainer*>(result->getChildAt(0));
    ASSERT_TRUE(copy);
    EXPECT_EQ("c1", copy->name());
    // The picture is drawn at 2, so the copy is shown at 1 / 2 to keep its size on screen while
    // having more pixels.
    EXPECT_DOUBLE_EQ(0.5, copy->scaleX());
    Bitmap* bitmap = bitmapOf(*copy);
    // Drawn size plus border: 10 * 2 + 4 = 24.
    EXPECT_EQ(24, bitmap->bitmapData()->width());
    EXPECT_TRUE(bitmap->smoothing());
    EXPECT_EQ("text_of_t", result->getChildAt(1)->name());
    // The key joins the name of the source and that of the field with two underscores, which keeps
    // fields of the same name in different clips apart.
    EXPECT_EQ(std::vector<std::string>{"box__t"}, handler.keys);
    EXPECT_EQ(std::vector<DisplayObject*>{field.get()}, handler.fields);
    // The source lost the copied clip; the shape stayed.
    EXPECT_EQ(nullptr, source->getChildByName("c1"));
    EXPECT_EQ(source.get(), shape->parent());
}

TEST(ClipRasterize, DeeperLevelsAndOtherSources) {
    Ref<Sprite> source = platform::make<Sprite>();
    source->setName("outer");
    Ref<Sprite> inner = platform::make<Sprite>();
    inner->setName("inner");
    inner->setX(30);
    inner->addChild(clipWithRect("deep"));
    source->addChild(inner);
    Ref<Shape> shape = filledRect(0, 0, 3, 3);
    shape->setName("sh");
    source->addChild(shape);

    // With two levels, inner is not copied as one picture: it becomes a container with its own
    // name and place, and the copying happens among its children. No text handler is needed, as
    // there are no fields.
    auto result = Clip::rasterizeClipAndContent(source.get(), 2, false);
    ASSERT_EQ(2, result->numChildren());
    auto* innerResult = dynamic_cast<DisplayContainer*>(result->getChildAt(0));
    ASSERT_TRUE(innerResult);
    EXPECT_EQ("inner", innerResult->name());
    EXPECT_DOUBLE_EQ(30, innerResult->x());
    ASSERT_EQ(1, innerResult->numChildren());
    EXPECT_EQ("cached_copy_clip_deep", innerResult->getChildAt(0)->name());
    // A shape one level down is a source of its own: copied as itself.
    EXPECT_EQ("cached_copy_clip_sh", result->getChildAt(1)->name());
    // The prefixed names above belong to copies made without replace, and the originals are all
    // still in the source.
    EXPECT_EQ(2, source->numChildren());  // without replace nothing moves

    // A text field as the source: its bitmap text's clip, keyed by its name.
    TextHandler handler;
    Ref<platform::TextField> field = platform::make<platform::TextField>();
    field->setName("solo");
    auto shown = Clip::rasterizeClipAndContent(field.get(), 1, true, handler.fn());
    ASSERT_TRUE(shown);
    EXPECT_EQ("text_of_solo", shown->name());
    // A field that is itself the source has no parent name in its key, so there is no underscore
    // part.
    EXPECT_EQ(std::vector<std::string>{"solo"}, handler.keys);
}

TEST(ClipRasterize, TextFieldsBecomeBitmapTexts) {
    Ref<Sprite> source = platform::make<Sprite>();
    source->setName("card");
    Ref<platform::TextField> field = platform::make<platform::TextField>();
    field->setName("t");
    field->setAutoSize("left");
    field->setText("Hi");
    field->setX(12);
    source->addChild(filledRect(0, 0, 3, 3));
    source->addChild(field);

    // All arguments are left to their defaults, so the field goes through the standard replacer
    // and not through a handler of the test.
    auto result = Clip::rasterizeClipAndContent(source.get());
    // The bare shape is passed over at this level, so the text is the result's single child.
    ASSERT_EQ(1, result->numChildren());
    auto* row = dynamic_cast<DisplayContainer*>(result->getChildAt(0));
    ASSERT_TRUE(row);
    // One picture per character, at the field's place; the field left the source.
    ASSERT_EQ(2, row->numChildren());
    EXPECT_TRUE(dynamic_cast<Bitmap*>(row->getChildAt(0)));
    EXPECT_DOUBLE_EQ(12, row->x());
    EXPECT_EQ(nullptr, field->parent());
    // What remains in the source is the shape, which was neither copied nor moved.
    EXPECT_EQ(1, source->numChildren());
}

TEST(ClipRasterize, WithoutATextReplacerAFieldIsCopiedAsAPlainBitmap) {
    // The replacer is shared by the whole program, so the old one is kept here and put back after
    // the call.
    auto previous = std::exchange(Clip::text_replacer, nullptr);
    Ref<Sprite> source = platform::make<Sprite>();
    Ref<platform::TextField> field = platform::make<platform::TextField>();
    field->setName("t");
    field->setAutoSize("left");
    field->setText("Hi");
    source->addChild(field);
    auto result = Clip::rasterizeClipAndContent(source.get());
    // This must come before the ASSERT lines: a failing ASSERT leaves the test at once, and later
    // tests would then run without a replacer.
    Clip::text_replacer = previous;
    ASSERT_EQ(1, result->numChildren());
    auto* copy = dynamic_cast<DisplayContainer*>(result->getChildAt(0));
    ASSERT_TRUE(copy);
    EXPECT_EQ("cached_copy_clip_t", copy->name());
    EXPECT_TRUE(bitmapOf(*copy));
    // A copy, not a replacement: the field stays where it was.
    EXPECT_EQ(source.get(), field->parent());
}

TEST(ClipCachedCopy, TheStageKeepsItsAlpha) {
    Ref<Stage> stage = platform::make<Stage>();
    stage->addChild(filledRect(0, 0, 10, 10));
    stage->setAlpha(0.5);
    // Replacing is the default, but the stage has no parent to swap in, so the copy stays free and
    // the stage keeps its child.
    auto copy = Clip::cachedCopy(stage.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(nullptr, copy->parent());
    // Not lent full opacity: the picture carries the stage's alpha.
    EXPECT_NEAR(128, bitmapOf(*copy)->bitmapData()->getPixel32(15, 15) >> 24, 1);
    EXPECT_DOUBLE_EQ(0.5, stage->alpha());
    EXPECT_EQ(1, stage->numChildren());
}
