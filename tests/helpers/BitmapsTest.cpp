// Bitmaps: buffers trimmed, made opaque and inverted on small buffers with
// known pixels; bitmaps from classes and display objects; decoding from
// bytes; the placeholder picture.
#include "helpers/Bitmaps.h"

#include "helpers/Create.h"
#include "helpers/Numbers.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Clip.h"
#include "platform/display/Graphics.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Stage.h"
#include "platform/loop/FrameLoop.h"
#include "platform/net/Loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using helpers::Bitmaps;
using platform::Bitmap;
using platform::PixelBuffer;
using platform::Ref;
using platform::Sprite;
using platform::Value;

namespace {

// A buffer from rows of pixels.
Ref<PixelBuffer> bufferOf(const std::vector<std::vector<uint32_t>>& rows, bool transparent = true) {
    // The first row sets the width, so there must be at least one row and no later row may be
    // longer. Pixels of a shorter row that are not given stay 0.
    auto b = platform::make<PixelBuffer>(int(rows[0].size()), int(rows.size()), transparent, 0);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) b->setPixel32(int(x), int(y), rows[y][x]);
    return b;
}

// Nested vectors let one EXPECT_EQ compare size and pixels together: a result of the wrong width
// or height differs in the vector lengths.
std::vector<std::vector<uint32_t>> rowsOf(const PixelBuffer& b) {
    std::vector<std::vector<uint32_t>> rows(size_t(b.height()), std::vector<uint32_t>(size_t(b.width())));
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) rows[size_t(y)][size_t(x)] = b.getPixel32(x, y);
    return rows;
}

// Works channel by channel, since a gap between packed numbers would weigh the high bytes far more
// than the low ones. With tolerance 1, 0xFF8080FF and 0xFF7F80FF match: one byte differs, by 1.
void expectPixelNear(uint32_t expected, uint32_t actual, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8)
        EXPECT_LE(std::abs(int((expected >> shift) & 0xFF) - int((actual >> shift) & 0xFF)), tolerance)
            << std::hex << expected << " vs " << actual;
}

// The box of the pixels of exactly that value, as x, y, width, height.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};
// The mask takes in the four channels, so a pixel counts only if its alpha matches too. With no
// such pixel the width is 0, which LabelWiderThanTheSquare relies on.
Box boxOf(const PixelBuffer& b, uint32_t value) {
    auto r = b.getColorBoundsRect(0xFFFFFFFFu, value, true);
    return {int(r->x), int(r->y), int(r->width), int(r->height)};
}

constexpr uint32_t kRed = 0xFFFF0000, kClear = 0;

// A library image: a 3 x 2 buffer of opaque blue.
class TestImage : public PixelBuffer {
    PLATFORM_CLASS(TestImage, PixelBuffer)
public:
    // Takes no arguments, so the helpers can create it when they hold nothing but the class. The
    // sides differ, so swapping them would show.
    TestImage() : PixelBuffer(3, 2, true, 0xFF0000FF) {}
};
// A library clip: a 30 x 10 green block.
class TestBadge : public platform::Clip {
    PLATFORM_CLASS(TestBadge, platform::Clip)
public:
    // Drawn from its own origin with no stroke, so the bounds are exactly 30 x 10; the expected
    // bitmap sizes in the tests are worked out from these.
    TestBadge() {
        graphics()->beginFill(0x00FF00);
        graphics()->drawRect(0, 0, 30, 10);
        graphics()->endFill();
    }
};
// A bitmap class that makes its own picture.
class TestPicture : public Bitmap {
    PLATFORM_CLASS(TestPicture, Bitmap)
public:
    TestPicture() : Bitmap(platform::make<PixelBuffer>(4, 4, true, kRed)) {}
};

}  // namespace

// The text is the package. FromClasses looks the class up as tests.bitmaps::TestImage and expects
// that name in the log, so a change here has to be made there as well.
PLATFORM_DEFINE_CLASS_NO_MEMBERS(TestImage, "tests.bitmaps")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(TestBadge, "tests.bitmaps")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(TestPicture, "tests.bitmaps")

TEST(BitmapsBuffers, TrimTransparency) {
    const uint32_t half = 0x80FF0000, white = 0xFFFFFFFF, green = 0xFF00FF00;
    struct Case {
        const char* what;
        std::vector<std::vector<uint32_t>> input;
        std::vector<std::vector<uint32_t>> expected;
    };
    // In the first case the visible pixels lie at x 2, y 1 and x 4, y 2, so the cut runs over
    // columns 2 to 4 and rows 1 to 2: 3 x 2 pixels. With nothing visible the result is one clear
    // pixel, not an empty buffer.
    const std::vector<Case> cases = {
        {"two pixels",
         {{kClear, kClear, kClear, kClear, kClear},
          {kClear, kClear, kRed, kClear, kClear},
          {kClear, kClear, kClear, kClear, half},
          {kClear, kClear, kClear, kClear, kClear}},
         {{kRed, kClear, kClear}, {kClear, kClear, half}}},
        // With the default checker a full green byte reads as background.
        {"green bytes are background",
         {{green, kClear, kClear}, {kClear, kRed, white}, {kClear, kClear, kClear}},
         {{kRed}}},
        {"nothing to trim",
         {{0xFF102030, 0xFF405060}, {0xFF708090, 0xFFA0B0C0}},
         {{0xFF102030, 0xFF405060}, {0xFF708090, 0xFFA0B0C0}}},
        {"nothing visible", {{kClear, kClear}, {kClear, kClear}}, {{kClear}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<PixelBuffer> input = bufferOf(c.input);
        Ref<PixelBuffer> out = Bitmaps::trimTransparencyData(input.get());
        ASSERT_TRUE(out);
        // Holds for the case with nothing to trim as well: the caller gets a separate buffer even
        // when the pixels are equal.
        EXPECT_NE(input.get(), out.get());
        EXPECT_TRUE(out->transparent());
        EXPECT_EQ(c.expected, rowsOf(*out));
        EXPECT_EQ(c.input, rowsOf(*input));  // the input is not changed
    }

    // Another checker colour: here pixels with a full red byte are background.
    Ref<PixelBuffer> input = bufferOf({{kRed, kClear, 0xFF0000FF}, {kClear, kClear, kClear}});
    // The opaque red pixel now falls away as background and only the blue one at x 2 is left,
    // which gives 1 x 1.
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{0xFF0000FF}}),
              rowsOf(*Bitmaps::trimTransparencyData(input.get(), 0x00FF0000)));

    // The bitmap form gives the bitmap the new buffer and leaves the old one alone.
    Ref<PixelBuffer> shown = bufferOf({{kClear, kRed}, {kClear, kClear}});
    auto bitmap = platform::make<Bitmap>(shown);
    EXPECT_EQ(bitmap.get(), Bitmaps::trimTransparency(bitmap.get()));
    EXPECT_NE(shown.get(), bitmap->bitmapData());
    // The one visible pixel sits at x 1, so the new buffer is 1 wide while the old one keeps its
    // 2.
    EXPECT_EQ(1, bitmap->bitmapData()->width());
    EXPECT_EQ(2, shown->width());
}

TEST(BitmapsBuffers, MakeOpaque) {
    const uint32_t background = 0xFF0000FF;
    Ref<PixelBuffer> given = bufferOf({{kClear, kRed, 0x80FFFFFF}});
    Ref<PixelBuffer> made = Bitmaps::makeOpaqueData(given.get(), background, false);
    ASSERT_TRUE(made);
    EXPECT_NE(given.get(), made.get());
    EXPECT_FALSE(made->transparent());
    EXPECT_EQ(background, made->getPixel32(0, 0));  // the background shows where nothing was
    EXPECT_EQ(kRed, made->getPixel32(1, 0));
    // Alpha 0x80 is 128 of 255, so white brings red and green to about 128 while blue stays at
    // 255. The tolerance of 1 leaves room for rounding.
    expectPixelNear(0xFF8080FF, made->getPixel32(2, 0), 1);  // half white over blue
    EXPECT_EQ(kClear, given->getPixel32(0, 0));

    // With replace the given buffer holds the opaque picture and is returned.
    Ref<PixelBuffer> replaced = Bitmaps::makeOpaqueData(given.get(), background);
    EXPECT_EQ(given.get(), replaced.get());
    // The first call left the given pixels alone, so both modes started from the same picture and
    // must end in the same rows.
    EXPECT_EQ(rowsOf(*made), rowsOf(*given));

    // The default background is opaque white.
    Ref<PixelBuffer> clear = bufferOf({{kClear}});
    auto bitmap = platform::make<Bitmap>(clear);
    // 4294967295 is 0xFFFFFFFF; the background has to be written out to reach the replace argument
    // behind it.
    Bitmaps::makeOpaque(bitmap.get(), 4294967295u, false);
    EXPECT_NE(clear.get(), bitmap->bitmapData());
    EXPECT_EQ(0xFFFFFFFFu, bitmap->bitmapData()->getPixel32(0, 0));
    EXPECT_EQ(kClear, clear->getPixel32(0, 0));
}

TEST(BitmapsBuffers, Invert) {
    const std::vector<std::vector<uint32_t>> pixels = {{0xFFFFFFFF, 0xFF123456, 0x80FF8000, kClear}};
    // A colour channel becomes 255 minus itself and alpha stays: 0x12 turns into 0xED, and
    // 0x80FF8000 into 0x80007FFF. The fourth pixel has no entry, as only its alpha is checked.
    const std::vector<uint32_t> inverted = {0xFF000000, 0xFFEDCBA9, 0x80007FFF};
    for (bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "new buffer" : "in place");
        Ref<PixelBuffer> given = bufferOf(pixels);
        Ref<PixelBuffer> out = Bitmaps::invertData(given.get(), fresh);
        ASSERT_TRUE(out);
        EXPECT_EQ(fresh, out.get() != given.get());
        for (size_t x = 0; x < inverted.size(); ++x) expectPixelNear(inverted[x], out->getPixel32(int(x), 0), 1);
        EXPECT_EQ(0u, out->getPixel32(3, 0) >> 24);  // a clear pixel stays clear
        if (fresh) {
            // Checked for the new buffer only: in place, the given buffer holds the result.
            EXPECT_EQ(pixels, rowsOf(*given));
        }
    }

    // Opaque buffers stay opaque.
    Ref<PixelBuffer> opaque = bufferOf({{0xFF00FF00}}, false);
    Ref<PixelBuffer> made = Bitmaps::invertData(opaque.get(), true);
    EXPECT_FALSE(made->transparent());
    EXPECT_EQ(0xFFFF00FFu, made->getPixel32(0, 0));

    // The bitmap form: a new bitmap takes the snapping and smoothing.
    Ref<PixelBuffer> shown = bufferOf({{0xFFFFFFFF}});
    // Snapping and smoothing are set by hand so that the new bitmap can be seen to take them over.
    auto bitmap = platform::make<Bitmap>(shown, "always", true);
    Ref<Bitmap> other = Bitmaps::invert(bitmap.get(), true);
    EXPECT_NE(bitmap.get(), other.get());
    EXPECT_EQ("always", other->pixelSnapping());
    EXPECT_TRUE(other->smoothing());
    EXPECT_EQ(0xFF000000u, other->bitmapData()->getPixel32(0, 0));
    EXPECT_EQ(shown.get(), bitmap->bitmapData());
    EXPECT_EQ(0xFFFFFFFFu, shown->getPixel32(0, 0));
    // Without the second argument the same bitmap comes back and its buffer is inverted in place.
    // The check just above shows that the buffer was still white until this call.
    EXPECT_EQ(bitmap.get(), Bitmaps::invert(bitmap.get()).get());
    EXPECT_EQ(0xFF000000u, shown->getPixel32(0, 0));
}

TEST(BitmapsMaking, FromClasses) {
    // Added before the lookup by name that follows; the later calls pass the class itself.
    platform::ClassRegistry::instance().add<TestImage>();
    Ref<Bitmap> named = Bitmaps::instance("tests.bitmaps::TestImage");
    ASSERT_TRUE(named && named->bitmapData());
    EXPECT_EQ(3, named->bitmapData()->width());
    EXPECT_EQ(0xFF0000FFu, named->bitmapData()->getPixel32(0, 0));

    EXPECT_EQ(2, Bitmaps::fromClass(TestImage::staticClass())->bitmapData()->height());
    // A class that is neither a picture nor a bitmap still yields a bitmap, but one without a
    // buffer, so a caller must test bitmapData() and not just the bitmap.
    EXPECT_EQ(nullptr, Bitmaps::fromClass(Sprite::staticClass())->bitmapData());

    Ref<Sprite> wrapped = Bitmaps::toSprite(TestImage::staticClass());
    ASSERT_EQ(1, wrapped->numChildren());
    auto* inside = dynamic_cast<Bitmap*>(wrapped->getChildAt(0));
    ASSERT_TRUE(inside && inside->bitmapData());
    EXPECT_EQ(3, inside->bitmapData()->width());
    // With true the class itself is created and added as the child, so it must be a display
    // object. The cast below shows that it was not replaced by a plain Bitmap.
    Ref<Sprite> embedded = Bitmaps::toSprite(TestPicture::staticClass(), true);
    ASSERT_EQ(1, embedded->numChildren());
    EXPECT_TRUE(dynamic_cast<TestPicture*>(embedded->getChildAt(0)));

    Ref<Sprite> badge = Bitmaps::fromMovieClipClassToBitmapSprite(TestBadge::staticClass());
    ASSERT_EQ(1, badge->numChildren());
    auto* badgeBitmap = dynamic_cast<Bitmap*>(badge->getChildAt(0));
    ASSERT_TRUE(badgeBitmap);
    // The default margin adds 20 to both lengths: 30 + 20 = 50 and 10 + 20 = 30.
    EXPECT_EQ(50, badgeBitmap->bitmapData()->width());
    EXPECT_EQ(30, badgeBitmap->bitmapData()->height());
    EXPECT_TRUE(badgeBitmap->smoothing());
    // The margin counts once per length, not once per edge: 30 + 4 = 34, not 38.
    EXPECT_EQ(34, Bitmaps::fromMovieClipClass(TestBadge::staticClass(), 4)->bitmapData()->width());

    platform::LogCapture log;
    EXPECT_EQ(nullptr, Bitmaps::instance("no.such::Image")->bitmapData());
    // A pixel buffer cannot be a child, so with true the sprite comes back empty and the log names
    // the class.
    EXPECT_EQ(0, Bitmaps::toSprite(TestImage::staticClass(), true)->numChildren());
    EXPECT_TRUE(log.contains("Bitmaps - toSprite - not a display object class: tests.bitmaps::TestImage"));
}

TEST(BitmapsMaking, FromMovieClipWithAFactor) {
    Ref<TestBadge> badge = platform::make<TestBadge>();
    badge->setScaleX(1.5);
    badge->setScaleY(0.5);
    Ref<Bitmap> once = Bitmaps::fromMovieClip(badge.get(), 0);
    // With margin 0 the clip's own scale decides the size: 30 * 1.5 = 45 and 10 * 0.5 = 5.
    EXPECT_EQ(45, once->bitmapData()->width());
    EXPECT_EQ(5, once->bitmapData()->height());
    // The third argument multiplies both lengths on top of that scale: 45 * 2 = 90 and 5 * 2 = 10.
    Ref<Bitmap> twice = Bitmaps::fromMovieClip(badge.get(), 0, 2);
    EXPECT_EQ(90, twice->bitmapData()->width());
    EXPECT_EQ(10, twice->bitmapData()->height());
    // Drawing must leave the clip as it was: the scale does not keep the factor, and no parent is
    // left holding it.
    EXPECT_DOUBLE_EQ(1.5, badge->scaleX());
    EXPECT_DOUBLE_EQ(0.5, badge->scaleY());
    EXPECT_EQ(nullptr, badge->parent());
}

TEST(BitmapsMaking, LoadFromBytes) {
    auto image = platform::make<PixelBuffer>(2, 2, true, kRed);
    std::vector<uint8_t> png;
    ASSERT_TRUE(image->encodePNG(png));
    auto bytesOf = [](const std::vector<uint8_t>& v) {
        auto b = platform::make<platform::ByteArray>();
        b->writeRaw(v.data(), v.size());
        // Back to the first byte after the write, so that reading starts at the beginning of the
        // data.
        b->setPosition(0);
        return b;
    };
    // Both listeners capture this list by reference, so it must outlive the frames run below. One
    // list for both also records their order.
    std::vector<std::string> heard;
    auto complete = platform::Function::of([&](platform::Notice* n) { heard.push_back("complete " + n->type); });
    auto failure = platform::Function::of([&](platform::Notice* n) { heard.push_back("failure " + n->type); });

    Ref<platform::Loader> good = Bitmaps::loadFromBytes(bytesOf(png), complete, failure);
    Ref<platform::Loader> bad = Bitmaps::loadFromBytes(bytesOf({1, 2, 3}), complete, failure);
    // Started without listeners: this load fails too, but must add nothing to the list.
    Ref<platform::Loader> unheard = Bitmaps::loadFromBytes(bytesOf({1, 2, 3}));
    // Nothing is reported during the calls themselves; results arrive once the frame loop runs, so
    // a caller can store the returned loader first.
    EXPECT_TRUE(heard.empty());
    platform::FrameLoop::instance().runFrames(2);
    EXPECT_EQ((std::vector<std::string>{"complete complete", "failure ioError"}), heard);
    auto* shown = dynamic_cast<Bitmap*>(good->content());
    ASSERT_TRUE(shown && shown->bitmapData());
    EXPECT_EQ(kRed, shown->bitmapData()->getPixel32(1, 1));
    EXPECT_EQ(nullptr, unheard->content());
}

namespace {

// The picture the placeholder's label makes of a text on its own.
Box labelBox(const std::string& text) {
    // Only the size matters to the tests, so x and y stay 0. The cut to int drops a fraction, one
    // reason to allow a difference of 1 when comparing.
    auto label = helpers::Create::button(text);
    return {0, 0, int(label->width()), int(label->height())};
}

}  // namespace

TEST(BitmapsDummy, PlaceholderPicture) {
    const uint32_t black = 0xFF000000, grey = 0xFFCCCCCC;
    // Other tests may already have moved this shared counter, so the test counts from whatever
    // value it finds.
    const int32_t first = helpers::Numbers::pDynamicId;
    Ref<Bitmap> one = Bitmaps::dummy(1080, 1920);
    Ref<Bitmap> two = Bitmaps::dummy(1080, 1920);
    ASSERT_TRUE(one && one->bitmapData() && two && two->bitmapData());
    for (Bitmap* b : {one.get(), two.get()}) {
        PixelBuffer* px = b->bitmapData();
        EXPECT_EQ(1080, px->width());
        EXPECT_EQ(1920, px->height());
        EXPECT_EQ(black, px->getPixel32(0, 0));
        EXPECT_EQ(black, px->getPixel32(1079, 1919));
        EXPECT_EQ(nullptr, b->parent());
        EXPECT_DOUBLE_EQ(0, b->x());
        EXPECT_DOUBLE_EQ(1, b->alpha());
        EXPECT_TRUE(b->smoothing());
    }
    // Each took the next running number: its label is as wide as that text's.
    EXPECT_EQ(first + 2, helpers::Numbers::pDynamicId);
    const Box expected = labelBox("Temp image " + std::to_string(first));
    // The grey reaches the label's outer edges, so the box of that exact colour gives the label's
    // place and size even where text covers part of it.
    const Box grey1 = boxOf(*one->bitmapData(), grey);
    EXPECT_NEAR(expected.w, grey1.w, 1);
    EXPECT_NEAR(expected.h, grey1.h, 1);
    EXPECT_NEAR(540, grey1.x + grey1.w / 2.0, 1);  // centred
    EXPECT_NEAR(960, grey1.y + grey1.h / 2.0, 1);

    // No number: the text ends in the blank.
    Ref<Bitmap> plain = Bitmaps::dummy(200, 100, "", false);
    // Still first + 2: with false the number is neither shown nor used up.
    EXPECT_EQ(first + 2, helpers::Numbers::pDynamicId);
    EXPECT_NEAR(labelBox("Temp image ").w, boxOf(*plain->bitmapData(), grey).w, 1);
    EXPECT_NE(labelBox("Temp image ").w, labelBox("Temp image 0").w);  // the fixture tells them apart
}

TEST(BitmapsDummy, ColourRule) {
    struct Case {
        const char* what;
        platform::Ref<platform::Bag> props;
        // Signed and 64 bits wide, so that -1 stays apart from real colours, of which 0, black, is
        // one.
        int64_t colour;  // -1: random
    };
    // The rows part 0 from false: a given 0 is used as a colour, while false counts as no colour,
    // just like an empty bag.
    const Case cases[] = {
        {"colour 0", platform::Bag::of({{"colour", Value(0)}}), 0x000000},
        {"colour red", platform::Bag::of({{"colour", Value(0xFF0000)}}), 0xFF0000},
        {"no colour in the bag", platform::Bag::of({}), -1},
        {"a false colour", platform::Bag::of({{"colour", Value(false)}}), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<Bitmap> b = Bitmaps::dummy(300, 200, "Title", false, c.props);
        // Close to the corner the background lies bare, as the label stands in the middle.
        const uint32_t corner = b->bitmapData()->getPixel32(1, 1);
        EXPECT_EQ(0xFFu, corner >> 24);
        if (c.colour >= 0) {
            EXPECT_EQ(0xFF000000u | uint32_t(c.colour), corner);
        } else {
            // Random channels run 0 to 254, so never pure white.
            EXPECT_NE(0xFFFFFFFFu, corner);
            // Two random colours may be equal by chance, so the check fails only if three in a row
            // are the same.
            const Ref<Bitmap> again = Bitmaps::dummy(300, 200, "Title", false, c.props);
            const Ref<Bitmap> third = Bitmaps::dummy(300, 200, "Title", false, c.props);
            EXPECT_FALSE(corner == again->bitmapData()->getPixel32(1, 1) &&
                         corner == third->bitmapData()->getPixel32(1, 1));
        }
        EXPECT_NEAR(labelBox("Title").w, boxOf(*b->bitmapData(), 0xFFCCCCCC).w, 1);
    }
}

TEST(BitmapsDummy, LabelWiderThanTheSquare) {
    const std::string title = "A title much wider than fifty units";
    Ref<Bitmap> b = Bitmaps::dummy(50, 20, title, false, platform::Bag::of({{"colour", Value(0xFF0000)}}));
    const Box label = labelBox(title);
    // The 50 x 20 asked for is too small for the label, so the picture grows to the label's size.
    EXPECT_EQ(label.w, b->bitmapData()->width());
    EXPECT_EQ(label.h, b->bitmapData()->height());
    // The square stands in the middle, under the label: none of its red shows.
    EXPECT_EQ(0, boxOf(*b->bitmapData(), 0xFFFF0000).w);
    EXPECT_EQ(0xFFCCCCCCu, b->bitmapData()->getPixel32(1, 1));
}
