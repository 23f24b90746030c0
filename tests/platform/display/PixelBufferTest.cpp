// Pixel buffer operations: straight storage, copies, bounds searches,
// colour transforms, filters, disposal, limits, read-out and PNG.
#include "platform/display/BlurFilter.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/PixelTestSupport.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include <unistd.h>

using namespace platform;
using displaytest::pixelNear;

// Builds small buffers with known 0xAARRGGBB values, runs one operation on each, and compares
// single pixels with numbers worked out by hand. Comparisons are exact except where blending or
// blurring may round, and there pixelNear allows a difference of 1 per channel. Colours are held
// unmultiplied by alpha, so many cases use low or zero alpha, where a needless conversion would
// show. Each test makes its own buffers and shares no state with the others. The later tests turn
// to large buffers, where resident memory is measured as well as pixels.
TEST(PixelBuffer, MadeWithAFillAndSizeLimits) {
    auto t = make<PixelBuffer>(3, 2, true, 0x12345678);
    EXPECT_EQ(t->getPixel32(2, 1), 0x12345678u);
    EXPECT_EQ(t->getPixel(2, 1), 0x345678u);
    auto o = make<PixelBuffer>(3, 2, false, 0x12345678);
    EXPECT_EQ(o->getPixel32(0, 0), 0xFF345678u) << "opaque buffers keep alpha 0xFF";
    struct Case {
        int w, h;
        bool valid;
    } cases[] = {{1, 1, true},
                 {0, 5, false},
                 {5, -1, false},
                 {PixelBuffer::maxSide, 1, true},
                 {PixelBuffer::maxSide + 1, 1, false},
                 {4096, 4096, true},
                 {4097, 4096, false}};
    for (auto& c : cases) EXPECT_EQ(PixelBuffer::validSize(c.w, c.h), c.valid) << c.w << "x" << c.h;
    // A refused size still yields an object, not null: it starts out disposed, has width 0 and
    // reads 0 despite the white fill.
    auto refused = make<PixelBuffer>(0, 10, true, 0xFFFFFFFF);
    EXPECT_TRUE(refused->disposed());
    EXPECT_EQ(refused->width(), 0);
    EXPECT_EQ(refused->getPixel32(0, 0), 0u);
}

TEST(PixelBuffer, TransparentPixelsKeepTheirColour) {
    auto b = make<PixelBuffer>(2, 2, true, 0);
    // Alpha 0 with a colour behind it: multiplying by alpha on storage would turn this into plain
    // 0.
    b->setPixel32(0, 0, 0x00FF8040);
    EXPECT_EQ(b->getPixel32(0, 0), 0x00FF8040u);
    b->setPixel(1, 0, 0xABCDEF);
    EXPECT_EQ(b->getPixel32(1, 0), 0x00ABCDEFu) << "setPixel keeps the alpha";
    auto c = b->clone();
    EXPECT_EQ(c->getPixel32(0, 0), 0x00FF8040u);
    b->setPixel32(0, 0, 0);
    EXPECT_EQ(c->getPixel32(0, 0), 0x00FF8040u) << "a clone is independent";
    // Out of range reads and writes do nothing.
    b->setPixel32(5, 5, 0xFFFFFFFF);
    EXPECT_EQ(b->getPixel32(-1, 0), 0u);
}

TEST(PixelBuffer, FillRectIsClippedToTheBuffer) {
    auto b = make<PixelBuffer>(4, 4, true, 0);
    // The rectangle spans x -2 to 1 and y 2 to 11, so only columns 0 and 1 of rows 2 and 3 are
    // filled. The checks stand on both sides of that edge.
    b->fillRect(Rectangle::of(-2, 2, 4, 10), 0xFF00FF00);
    EXPECT_EQ(b->getPixel32(0, 3), 0xFF00FF00u);
    EXPECT_EQ(b->getPixel32(1, 2), 0xFF00FF00u);
    EXPECT_EQ(b->getPixel32(2, 2), 0u);
    EXPECT_EQ(b->getPixel32(0, 1), 0u);
}

TEST(PixelBuffer, CopyPixelsReplacesOrMerges) {
    auto src = make<PixelBuffer>(2, 2, true, 0x80FF0000);
    struct Case {
        bool merge;
        // Merging puts red at alpha 0x80 over opaque blue: red gives 255 * 128/255 = 128, blue
        // keeps 255 * 127/255 = 127, and alpha stays 0xFF. The expected blue of 0x80 is one off,
        // within the tolerance.
        uint32_t expected;
    } cases[] = {{false, 0x80FF0000}, {true, 0xFF800080}};
    for (auto& c : cases) {
        auto dst = make<PixelBuffer>(4, 4, true, 0xFF0000FF);
        dst->copyPixels(src.get(), Rectangle::of(0, 0, 2, 2), Point::at(1, 1), c.merge);
        EXPECT_TRUE(pixelNear(dst->getPixel32(1, 1), c.expected, 1)) << c.merge;
        EXPECT_EQ(dst->getPixel32(0, 0), 0xFF0000FFu);
        EXPECT_EQ(dst->getPixel32(3, 3), 0xFF0000FFu);
    }
    // Clipped at the destination's edge and from a source rectangle partly outside.
    auto dst = make<PixelBuffer>(3, 3, true, 0);
    auto pattern = make<PixelBuffer>(3, 3, true, 0);
    pattern->setPixel32(2, 2, 0xFFABCDEF);
    // Source (1, 1) lands on (-1, -1) and is cut, so source (2, 2) lands on (0, 0). Clipping must
    // move source and destination together, or the wrong pixel arrives.
    dst->copyPixels(pattern.get(), Rectangle::of(1, 1, 5, 5), Point::at(-1, -1));
    EXPECT_EQ(dst->getPixel32(0, 0), 0xFFABCDEFu);
    // Within one buffer, overlapping.
    auto strip = make<PixelBuffer>(4, 1, true, 0);
    for (int x = 0; x < 4; ++x) strip->setPixel32(x, 0, 0xFF000000u | static_cast<uint32_t>(x));
    // The strip 0, 1, 2, 3 must become 0, 0, 1, 2. Copying left to right in place would read
    // pixels already overwritten and smear 0 along the strip; the 2 expected at x = 3 catches
    // that.
    strip->copyPixels(strip.get(), Rectangle::of(0, 0, 3, 1), Point::at(1, 0));
    EXPECT_EQ(strip->getPixel32(1, 0), 0xFF000000u);
    EXPECT_EQ(strip->getPixel32(3, 0), 0xFF000002u);
}

TEST(PixelBuffer, ColorBoundsRect) {
    auto b = make<PixelBuffer>(10, 10, true, 0);
    b->setPixel32(2, 3, 0xFF112233);
    b->setPixel32(6, 8, 0x80112233);
    struct Case {
        uint32_t mask, colour;
        bool find;
        double x, y, w, h;
    } cases[] = {
        {0xFF000000, 0x00000000, false, 2, 3, 5, 6},  // visible pixels
        {0xFF000000, 0xFF000000, true, 2, 3, 1, 1},   // fully opaque ones
        {0xFFFFFFFF, 0x12345678, true, 0, 0, 0, 0},   // none
    };
    // With find false, the bounds enclose pixels whose masked value differs from the colour: x 2
    // to 6 and y 3 to 8 give 5 by 6. With find true they enclose the equal ones, and no match
    // gives an empty rectangle at the origin.
    for (auto& c : cases) {
        auto r = b->getColorBoundsRect(c.mask, c.colour, c.find);
        EXPECT_TRUE(r->equals(*Rectangle::of(c.x, c.y, c.w, c.h))) << r->toText();
    }
}

TEST(PixelBuffer, ColorTransformOnARectangle) {
    auto b = make<PixelBuffer>(2, 1, true, 0xFF804020);
    // Four multipliers come first, then four offsets, in the order red, green, blue, alpha. Red
    // 128 * 2 = 256 is cut to 255, green 64 * 0.5 = 32, blue 32 + 10 = 42 (0x2A), and alpha 127.5
    // drops to 127 (0x7F).
    b->colorTransform(Rectangle::of(0, 0, 1, 1), make<ColorTransform>(2, 0.5, 1, 0.5, 0, 0, 10, 0));
    EXPECT_EQ(b->getPixel32(0, 0), 0x7FFF202Au);
    EXPECT_EQ(b->getPixel32(1, 0), 0xFF804020u);
}

TEST(PixelBuffer, ApplyFilterInPlaceAndToAnotherBuffer) {
    auto b = make<PixelBuffer>(2, 1, true, 0xFF336699);
    // Four rows of five: weights for red, green, blue and alpha, then an offset. The three colour
    // rows are equal, which makes grey, and the last row passes alpha through.
    std::vector<double> grey = {0.3, 0.59, 0.11, 0, 0, 0.3, 0.59, 0.11, 0, 0, 0.3, 0.59, 0.11, 0, 0, 0, 0, 0, 1, 0};
    // Source and destination are the same buffer, so the filter must not read back pixels it has
    // already changed.
    b->applyFilter(b.get(), b->rect(), Point::at(0, 0), make<ColorMatrixFilter>(grey));
    // 15.3 + 60.18 + 16.83 = 92.31, which rounds to 92 (0x5C) for each colour channel.
    uint32_t v = static_cast<uint32_t>(std::lround(0.3 * 0x33 + 0.59 * 0x66 + 0.11 * 0x99));
    EXPECT_EQ(b->getPixel32(1, 0), 0xFF000000u | (v << 16) | (v << 8) | v);

    auto dot = make<PixelBuffer>(9, 1, true, 0);
    dot->setPixel32(4, 0, 0xFFFFFFFF);
    auto out = make<PixelBuffer>(9, 1, true, 0);
    out->applyFilter(dot.get(), dot->rect(), Point::at(0, 0), make<BlurFilter>(3, 0, 1));
    // A 3-wide box spreads the dot over three pixels at a third each, keeping its colour.
    EXPECT_TRUE(pixelNear(out->getPixel32(3, 0), 0x55FFFFFF, 1));
    EXPECT_TRUE(pixelNear(out->getPixel32(4, 0), 0x55FFFFFF, 1));
    // Two pixels from the dot, beyond the single pixel the box reaches to each side.
    EXPECT_EQ(out->getPixel32(2, 0), 0u);
    EXPECT_EQ(dot->getPixel32(4, 0), 0xFFFFFFFFu) << "the source is untouched";
}

TEST(PixelBuffer, ColorMatrixReadsAndWritesItsEntries) {
    const auto fRef = platform::make<ColorMatrixFilter>();
    ColorMatrixFilter& f = *fRef;
    EXPECT_EQ(f.matrix()->size(), 20u);
    // An array shorter than 20 is accepted; the matrix keeps its full length and its last entry
    // reads 0.
    f.setMatrix(Array::of({1, 2, 3}));
    auto m = f.matrix();
    EXPECT_EQ(m->at(2).asNumber(), 3);
    EXPECT_EQ(m->at(19).asNumber(), 0);
}

TEST(PixelBuffer, DisposedIsSafeToUse) {
    auto b = make<PixelBuffer>(4, 4, true, 0xFFFFFFFF);
    b->dispose();
    auto other = make<PixelBuffer>(4, 4, true, 0xFFFFFFFF);
    EXPECT_EQ(b->width(), 0);
    EXPECT_EQ(b->getPixel32(0, 0), 0u);
    // From here to the draw, the calls on the disposed buffer must return without touching pixels
    // that no longer exist.
    b->setPixel32(0, 0, 1);
    b->fillRect(Rectangle::of(0, 0, 4, 4), 1);
    b->copyPixels(other.get(), other->rect(), Point::at(0, 0));
    b->colorTransform(other->rect(), make<ColorTransform>());
    b->applyFilter(other.get(), other->rect(), Point::at(0, 0), make<BlurFilter>());
    b->draw(make<Shape>());
    // A disposed source copies nothing, so the destination stays white instead of being cleared.
    other->copyPixels(b.get(), other->rect(), Point::at(0, 0));
    EXPECT_EQ(other->getPixel32(0, 0), 0xFFFFFFFFu);
    // Mask 0 with colour 0 would match whatever pixel there was, so the empty result comes from
    // the disposal and not from a failed search.
    EXPECT_TRUE(b->getColorBoundsRect(0, 0, true)->isEmpty());
    std::vector<uint8_t> png;
    EXPECT_FALSE(b->encodePNG(png));
    EXPECT_TRUE(b->clone()->disposed());
    // A second dispose must do no harm.
    b->dispose();
}

TEST(PixelBuffer, DrawAnotherBufferThroughAMatrix) {
    auto src = make<PixelBuffer>(2, 2, true, 0xFFFF0000);
    auto dst = make<PixelBuffer>(8, 8, true, 0);
    auto m = make<Matrix>();
    // Order matters: scaling first and then moving puts the 2 by 2 source on pixels 2 to 5. The
    // other way round the move would be doubled and the image would start at 4.
    m->scale(2, 2);
    m->translate(2, 2);
    dst->draw(src, m);
    EXPECT_EQ(dst->getPixel32(2, 2), 0xFFFF0000u);
    EXPECT_EQ(dst->getPixel32(5, 5), 0xFFFF0000u);
    EXPECT_EQ(dst->getPixel32(6, 6), 0u);
    // With a clip rectangle and a colour transform.
    auto clipped = make<PixelBuffer>(8, 8, true, 0);
    // Red is multiplied by 0 and blue raised by 255, so red turns blue. The clip ends before x =
    // 4, which the scaled image would otherwise cover.
    clipped->draw(src, m, make<ColorTransform>(0, 1, 1, 1, 0, 0, 255, 0), "normal", Rectangle::of(0, 0, 4, 8));
    EXPECT_EQ(clipped->getPixel32(3, 3), 0xFF0000FFu);
    EXPECT_EQ(clipped->getPixel32(4, 3), 0u);
}

// A draw converts runs of one colour once; alternating and repeated colours,
// and colours hidden at alpha 0, must come out as a pixel drawn alone does.
TEST(PixelBuffer, DrawingOverRunsAndAlternationsMatchesEachPixelDrawnAlone) {
    const uint32_t row[] = {0x80FF0000, 0x80FF0000, 0x00FF8040, 0x80FF0000, 0x00123456,
                            0x00123456, 0xFF00FF00, 0x40FFFFFF, 0x00FF8040, 0x40FFFFFF};
    // The cover reaches the first six columns. The other four, including a hidden colour at alpha
    // 0, must stay as stored.
    constexpr int w = sizeof(row) / sizeof(row[0]), h = 2, drawn = 6;
    auto dst = make<PixelBuffer>(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dst->setPixel32(x, y, row[x]);
    auto cover = [](double width, double height) {
        auto s = make<Shape>();
        // Half-transparent, so the result still depends on the colour beneath and a wrong
        // conversion of it would show.
        s->graphics()->beginFill(0x0000FF, 0.5);
        s->graphics()->drawRect(0, 0, width, height);
        return s;
    };
    dst->draw(cover(drawn, h));
    for (int x = 0; x < w; ++x) {
        // A buffer of one pixel has no neighbours, so its conversion can't borrow a result from a
        // run.
        auto alone = make<PixelBuffer>(1, 1, true, row[x]);
        alone->draw(cover(1, 1));
        uint32_t expected = x < drawn ? alone->getPixel32(0, 0) : row[x];
        for (int y = 0; y < h; ++y) EXPECT_EQ(dst->getPixel32(x, y), expected) << x << "," << y;
    }
}

// A draw changes only what its source reaches (its extents, antialiasing
// and its filters' spread) and leaves every other pixel exactly as stored;
// the "alpha" mode reaches the whole buffer.
TEST(PixelBuffer, ADrawChangesWhatItsSourceReachesAndNothingElse) {
    // Blue shows the loss: 65 * 64/255 is about 16, and 16 * 255/64 comes back as 64, not 65.
    constexpr uint32_t kBackground = 0x40FF8041;  // straight, not kept by a premultiplied round trip
    struct Case {
        const char* what;
        bool glow;
        const char* blend;
        int x, y;
        bool changed;
    };
    // Moved by 20, the square covers pixels 20 to 23 on both axes. Pixel 27 is therefore clear of
    // it without a glow, while 30 is changed only by the glow.
    const Case cases[] = {
        {"inside the square", false, "normal", 22, 22, true},
        {"just outside it", false, "normal", 27, 22, false},
        {"far away", false, "normal", 2, 2, false},
        {"in the glow beside it", true, "normal", 30, 22, true},
        {"beyond the glow", true, "normal", 50, 50, false},
        {"anywhere, in the alpha mode", false, "alpha", 2, 2, true},
    };
    for (const Case& c : cases) {
        auto dst = make<PixelBuffer>(64, 64, true, kBackground);
        auto square = make<Shape>();
        square->graphics()->beginFill(0x0000FF, 1);
        square->graphics()->drawRect(0, 0, 4, 4);
        if (c.glow) square->setFilters(Array::of({Value(make<GlowFilter>(0xFF0000, 1, 16, 16, 8))}));
        // The square hangs under a parent, so its filter is met on a child and not on the object
        // passed to draw.
        auto holder = make<Sprite>();
        holder->addChild(square);
        auto m = make<Matrix>();
        m->translate(20, 20);
        dst->draw(holder, m, nullptr, c.blend);
        EXPECT_EQ(dst->getPixel32(c.x, c.y) != kBackground, c.changed) << c.what;
    }
}

TEST(PixelBuffer, BGRAReadOutForUpload) {
    auto b = make<PixelBuffer>(2, 1, true, 0);
    b->setPixel32(0, 0, 0x80FF8040);
    b->setPixel32(1, 0, 0xFF102030);
    uint8_t straight[8], premul[8];
    b->copyToBGRA(straight, false);
    b->copyToBGRA(premul, true);
    // Bytes run blue, green, red, alpha. Multiplied by 0x80/0xFF, the first pixel's 0x40, 0x80,
    // 0xFF become 0x20, 0x40, 0x80; the opaque second pixel is the same in both forms.
    const uint8_t expectStraight[8] = {0x40, 0x80, 0xFF, 0x80, 0x30, 0x20, 0x10, 0xFF};
    const uint8_t expectPremul[8] = {0x20, 0x40, 0x80, 0x80, 0x30, 0x20, 0x10, 0xFF};
    EXPECT_EQ(std::memcmp(straight, expectStraight, 8), 0);
    EXPECT_EQ(std::memcmp(premul, expectPremul, 8), 0);
}

TEST(PixelBuffer, PngRoundTripKeepsStraightPixels) {
    auto b = make<PixelBuffer>(3, 2, true, 0);
    // Alpha 0 and 1 are the hard cases: colour 2 at alpha 1 would round to 0 if multiplied on the
    // way.
    const uint32_t values[] = {0x00FF0000, 0x01020304, 0x80FFFFFF, 0xFF000000, 0x7F123456, 0xFFABCDEF};
    for (int i = 0; i < 6; ++i) b->setPixel32(i % 3, i / 3, values[i]);
    std::vector<uint8_t> png;
    ASSERT_TRUE(b->encodePNG(png));
    EXPECT_EQ(png[1], 'P');
    auto back = PixelBuffer::decodePNG(png.data(), png.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->height(), 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back->getPixel32(i % 3, i / 3), values[i]) << i;
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_FALSE(PixelBuffer::decodePNG(junk, sizeof junk));
    // Twenty bytes end inside the PNG header chunk, after the width and before the height.
    EXPECT_FALSE(PixelBuffer::decodePNG(png.data(), 20)) << "truncated";
}

TEST(PixelBuffer, PngOfNoiseComesBackWhole) {
    // Noise does not compress: the encoding is at its largest, and must still
    // come out whole and exact, opaque or not.
    for (bool transparent : {true, false}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        auto b = make<PixelBuffer>(301, 157, transparent, 0);
        // A fixed seed gives the same noise on each run; the unsigned arithmetic wraps at 32 bits
        // by definition.
        uint32_t seed = 12345;
        uint32_t* px = b->data();
        for (int i = 0; i < b->width() * b->height(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            // Writing through the raw pointer bypasses setPixel32, so the alpha of 0xFF that
            // opaque buffers keep has to be set here.
            px[i] = transparent ? seed : (seed | 0xFF000000u);
        }
        // Follows the direct writes and comes before the encoding, as the buffer can't see what is
        // stored through its pointer.
        b->changed();
        std::vector<uint8_t> png;
        ASSERT_TRUE(b->encodePNG(png));
        // Three bytes for each of 47,257 pixels, 141,771 in all. This confirms that the noise
        // really did not compress, so the large case is the one being tested.
        EXPECT_GT(png.size(), static_cast<size_t>(b->width()) * b->height() * 3);
        auto back = PixelBuffer::decodePNG(png.data(), png.size());
        ASSERT_TRUE(back);
        ASSERT_EQ(back->width(), b->width());
        ASSERT_EQ(back->height(), b->height());
        EXPECT_EQ(std::memcmp(back->data(), b->data(), static_cast<size_t>(b->width()) * b->height() * 4), 0);
    }
}

// The address checker's shadow memory would be counted as the process's own.
#if defined(__SANITIZE_ADDRESS__)
#define PIXELBUFFER_MEMORY_IS_MEASURED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The check is nested because a preprocessor without __has_feature could not parse the call, even
// behind a defined() test on the same line.
#define PIXELBUFFER_MEMORY_IS_MEASURED 0
#endif
#endif
#ifndef PIXELBUFFER_MEMORY_IS_MEASURED
#define PIXELBUFFER_MEMORY_IS_MEASURED 1
#endif

namespace {
// The process's resident size in bytes.
long residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        // The first field, the total size, is read only to get to the second.
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}
}  // namespace

// A 4096 sheet is 64 MiB: a corner of it drawn on is all that may be backed,
// and its memory goes back to the system when the sheet goes.
TEST(PixelBuffer, ALargeSheetIsBackedWhereDrawnAndHandedBackWhenItGoes) {
    constexpr long kMiB = 1 << 20;
    const long before = residentBytes();
    auto sheet = make<PixelBuffer>(4096, 4096, true, 0);
    // 1024 by 1024 pixels: one 4 KiB page of each of 1024 rows.
    sheet->fillRect(Rectangle::of(0, 0, 1024, 1024), 0xFF336699);
    EXPECT_EQ(sheet->getPixel32(1023, 1023), 0xFF336699u);
    EXPECT_EQ(sheet->getPixel32(4095, 4095), 0u);
    EXPECT_EQ(sheet->getPixel32(1024, 0), 0u);
    const long drawn = residentBytes();
    // Drops the only reference, so the sheet is destroyed before the next reading.
    sheet = nullptr;
    const long after = residentBytes();
    // An ordinary if keeps the readings in use in both builds, and the pixel checks above run
    // either way.
    if (PIXELBUFFER_MEMORY_IS_MEASURED) {
        // The corner needs 1024 pages of 4 KiB, or 4 MiB. The limit leaves room for other
        // allocations yet stays far below the 64 MiB of a fully backed sheet.
        EXPECT_LT(drawn - before, 8 * kMiB) << "resident bytes taken by the drawn corner";
        // Below the 4 MiB the corner took, so holding on to it would fail here.
        EXPECT_LT(after - before, 2 * kMiB) << "resident bytes kept after the sheet went";
    }
}

// Large buffers made with a colour, and their copies, hold it everywhere.
TEST(PixelBuffer, LargeBuffersKeepTheirFillAndCopyWhole) {
    struct Case {
        bool transparent;
        // A zero fill, a nonzero one, and an opaque buffer whose given alpha 0 must become 0xFF.
        uint32_t fill, expected;
    } cases[] = {{true, 0, 0}, {true, 0x80112233, 0x80112233}, {false, 0x00445566, 0xFF445566}};
    for (const auto& c : cases) {
        auto big = make<PixelBuffer>(2048, 1024, c.transparent, c.fill);
        auto copy = big->clone();
        // Original and clone are both read at the first pixel, the last pixel and one between, so
        // a fill or copy that stops short is noticed.
        for (const PixelBuffer* b : {big.get(), copy.get()})
            for (auto [x, y] : {std::pair{0, 0}, std::pair{2047, 1023}, std::pair{1000, 500}})
                EXPECT_EQ(b->getPixel32(x, y), c.expected) << std::hex << c.fill << " at " << std::dec << x << "," << y;
    }
}
