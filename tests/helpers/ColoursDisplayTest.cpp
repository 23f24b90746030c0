/*
 * Checks colour helpers by drawing small squares and reading back a pixel, and by running the
 * bitmap functions on a few pixels of known value. The clip helpers change a shape's colour
 * transform or filter list; the shape sits in a holder, and drawing the holder makes the change
 * visible. The bitmap functions either rewrite the pixels in place or sum and count them over a
 * sampling grid. Some tests also run the class of the same name from Tools, whose arguments and
 * treatment of alpha differ in places.
 */
#include "helpers/Colours.h"

#include "Tools/ColorMatrix.h"
#include "Tools/Colours.h"
#include "platform/display/BlurFilter.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

using helpers::Colours;
using platform::make;
using platform::PixelBuffer;
using platform::Ref;

namespace {

// Stands for "no colour": tintClip given this value clears the transform. It compares unequal even
// to itself, so it can't be detected with ==.
constexpr double NaN = Colours::NaN;

// A square of one colour inside a holder, drawn through the square's own colour transform.
struct Square {
    // The members declared below are initialised before this body runs, so shape and holder
    // already exist here.
    explicit Square(uint32_t colour) {
        shape->graphics()->beginFill(colour);
        shape->graphics()->drawRect(0, 0, 8, 8);
        shape->graphics()->endFill();
        holder->addChild(shape);
    }
    uint32_t drawnPixel() const {
        // The buffer is new and fully clear on each call, so nothing from an earlier drawing shows
        // through. Pixel (4, 4) lies well inside the 8 x 8 square, away from its edges.
        auto buffer = make<PixelBuffer>(8, 8, true, 0);
        buffer->draw(holder);
        return buffer->getPixel32(4, 4);
    }
    Ref<platform::Shape> shape = make<platform::Shape>();
    Ref<platform::Sprite> holder = make<platform::Sprite>();
};

// Fills column by column: for 2 x 2 the list {a, b, c, d} puts a and b in the left column, top to
// bottom, and c and d in the right. With a height of 1 it reads left to right. The list must hold
// at least width x height values, since the iterator is not checked.
Ref<PixelBuffer> bitmapOf(int width, int height, std::initializer_list<uint32_t> columnMajor) {
    auto b = make<PixelBuffer>(width, height, true, 0);
    auto it = columnMajor.begin();
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) b->setPixel32(x, y, *it++);
    return b;
}

}  // namespace

TEST(HelpersColoursDisplay, TintOfADrawnSquare) {
    struct Case {
        uint32_t fill, tint;
        double amount;
        // In the second row red gives 0x80 and blue 0x7F though both are half of 255: the tint's
        // offset of 127.5 is rounded up to 128, while the product of fill and multiplier is cut.
        // Green is 128 x 0.5 = 64, or 0x40.
        uint32_t pixel;
    } cases[] = {
        {0xFF0000, 0xFFFFFF, 0.2, 0xFFFF3333},  // 0 x 0.8 + 51
        {0x0000FF, 0xFF8000, 0.5, 0xFF80407F},  // blue 255 x 0.5 = 127.5, cut to 127
        {0x336699, 0x000000, 1, 0xFF000000},    // amount 1 paints the colour over everything
        {0x336699, 0x00FF00, 0, 0xFF336699},    // amount 0 changes nothing
    };
    for (const auto& c : cases) {
        Square square(c.fill);
        // A half-clear shape shows that its alpha goes too: had it survived, the drawn pixel would
        // not be fully opaque.
        square.shape->setAlpha(0.5);
        Colours::tintClip(square.shape.get(), c.tint, c.amount);
        EXPECT_EQ(square.shape->alpha(), 1);  // the whole transform was replaced
        EXPECT_EQ(square.drawnPixel(), c.pixel) << std::hex << c.fill << " " << c.tint;
    }
}

TEST(HelpersColoursDisplay, TintTransformNumbersAndClearing) {
    Square square(0x336699);
    Colours::tintClip(square.shape.get(), 0xFFFFFF, 0.2);
    const auto& t = square.shape->colorTransformRef();
    // An amount of 0.2 leaves 1 - 0.2 = 0.8 of the old colour and adds 255 x 0.2 = 51 of the
    // white.
    EXPECT_DOUBLE_EQ(t.redMultiplier, 0.8);
    EXPECT_DOUBLE_EQ(t.blueMultiplier, 0.8);
    EXPECT_EQ(t.redOffset, 51);
    EXPECT_EQ(t.blueOffset, 51);
    EXPECT_EQ(t.alphaMultiplier, 1);
    // Confirms that the tint is visible, so the original colour coming back below proves the
    // clearing.
    EXPECT_NE(square.drawnPixel(), 0xFF336699u);

    Colours::tintClip(square.shape.get(), NaN);
    EXPECT_TRUE(square.shape->colorTransformRef().isIdentity());
    EXPECT_EQ(square.drawnPixel(), 0xFF336699u);

    Colours::tintClip(nullptr, 0xFFFFFF, 1);  // ignored
    Tools::Colours::tintClip(square.shape.get(), 0xFFFFFF, 0.2);
    EXPECT_EQ(square.shape->colorTransformRef().redOffset, 51);
    Tools::Colours::tintClip(square.shape.get());
    EXPECT_TRUE(square.shape->colorTransformRef().isIdentity());
}

TEST(HelpersColoursDisplay, Inversion) {
    // Two calls give two objects, so a caller can alter its own without affecting another's. Each
    // colour channel becomes 255 minus its value and alpha is left alone.
    auto a = Colours::invert_transform();
    auto b = Colours::invert_transform();
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->redMultiplier, -1);
    EXPECT_EQ(a->alphaMultiplier, 1);
    EXPECT_EQ(a->blueOffset, 255);
    EXPECT_EQ(a->alphaOffset, 0);

    Square square(0x336699);
    // With false the transform is handed back but not applied, so the pixel stays as it was.
    auto kept = Colours::invertClip(square.shape.get(), false);
    EXPECT_EQ(kept->greenMultiplier, -1);
    EXPECT_EQ(square.drawnPixel(), 0xFF336699u);
    square.shape->setAlpha(0.3);
    Colours::invertClip(square.shape.get());
    // 0x33 turns into 0xCC, 0x66 into 0x99 and 0x99 into 0x66. The alpha of 0.3 is lost with the
    // replaced transform.
    EXPECT_EQ(square.drawnPixel(), 0xFFCC9966u);
    EXPECT_EQ(square.shape->alpha(), 1);
    // A null clip still yields a transform, so the result can be used without a check.
    EXPECT_TRUE(Colours::invertClip(nullptr));
}

TEST(HelpersColoursDisplay, TintDataOfBothClasses) {
    auto bitmap = bitmapOf(2, 1, {0x800000FF, 0xFF00FF00});
    // The tint works in place and returns the same bitmap. Alpha 0x80 x 0.5 gives 0x40, and 0xFF x
    // 0.5 = 127.5 is cut to 0x7F.
    EXPECT_EQ(Colours::tintData(bitmap.get(), 0xFF0000, 1, 0.5), bitmap.get());
    EXPECT_EQ(bitmap->getPixel32(0, 0), 0x40FF0000u);  // alpha multiplied by 0.5
    EXPECT_EQ(bitmap->getPixel32(1, 0), 0x7FFF0000u);

    auto older = bitmapOf(2, 1, {0x800000FF, 0x2000FF00});
    Tools::Colours::tintData(older.get(), 0xFF0000, 0.5);
    EXPECT_EQ(older->getPixel32(0, 0), 0x8080007Fu);  // alpha as it was
    EXPECT_EQ(older->getPixel32(1, 0), 0x20807F00u);
    EXPECT_EQ(Colours::tintData(nullptr, 0xFF0000), nullptr);
}

TEST(HelpersColoursDisplay, AdjustmentFilterFollowsTheMatrix) {
    auto filter = Colours::makeAdjustmentFilter(20, 50, -30, 45);
    Tools::ColorMatrix matrix;
    matrix.adjustColor(20, 50, -30, 45);
    EXPECT_EQ(filter->values(), matrix.toArray());
    // One argument of 0 and the defaults for the rest leave the matrix equal to a fresh one.
    EXPECT_EQ(Colours::makeAdjustmentFilter(0)->values(), Tools::ColorMatrix().toArray());
}

TEST(HelpersColoursDisplay, AdjustDataInPlace) {
    auto bitmap = bitmapOf(2, 1, {0xFF102030, 0x80102030});
    Colours::adjustData(bitmap.get(), 20);
    // Brightness 20 is added to each channel: 16 + 20 = 36 (0x24), 32 + 20 = 52 (0x34) and 48 + 20
    // = 68 (0x44).
    EXPECT_EQ(bitmap->getPixel32(0, 0), 0xFF243444u);
    EXPECT_EQ(bitmap->getPixel32(1, 0) >> 24, 0x80u);

    auto grey = bitmapOf(1, 1, {0xFF336699});
    // Full desaturation must make the three channels equal; which grey results is left open.
    Tools::Colours::adjustData(grey.get(), 0, 0, -100);
    uint32_t p = grey->getPixel32(0, 0);
    EXPECT_EQ((p >> 16) & 0xFF, p & 0xFF);
    EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF);
    Colours::adjustData(nullptr, 20);  // ignored
}

TEST(HelpersColoursDisplay, AdjustClipReplacesTheFilters) {
    Square square(0x102030);
    // Two filters are set beforehand, so a list of one afterwards shows replacement and not
    // appending.
    square.shape->setFilterList({make<platform::BlurFilter>(), make<platform::GlowFilter>()});
    Colours::adjustClip(square.shape.get(), 20);
    ASSERT_EQ(square.shape->filterList().size(), 1u);
    auto* filter = dynamic_cast<platform::ColorMatrixFilter*>(square.shape->filterList()[0].get());
    ASSERT_NE(filter, nullptr);
    // Index 4 is the fifth entry of the red row, the amount added to red.
    EXPECT_EQ(filter->values()[4], 20);
    EXPECT_EQ(square.drawnPixel(), 0xFF243444u);
}

TEST(HelpersColoursAnalysis, SamplingGrid) {
    // Columns 0, 33, 66 and 99 of 100 carry red 4, 8, 12, 16; column 1 a red of 200.
    auto bitmap = make<PixelBuffer>(100, 1, true, 0);
    bitmap->setPixel32(0, 0, 0xFF040000);
    bitmap->setPixel32(33, 0, 0xFF080000);
    bitmap->setPixel32(66, 0, 0xFF0C0000);
    bitmap->setPixel32(99, 0, 0xFF100000);
    bitmap->setPixel32(1, 0, 0xFFC80000);
    // 3 dividers over 100 columns give a step of 33, and (4 + 8 + 12 + 16) / 4 = 10, or 0x0A.
    // Column 1 falls between the samples.
    EXPECT_EQ(Colours::averageColour(*bitmap, 3), 0x0A0000u);
    // All four values end in a step of 1, so column 1 joins in: (40 + 200) / 5 = 48, or 0x30. The
    // 95 clear pixels are left out of the divisor as well as the sum.
    for (int dividers : {0, -1, 100, 150}) EXPECT_EQ(Colours::averageColour(*bitmap, dividers), 0x300000u) << dividers;
    // The same steps for the counting members.
    auto counts = Colours::collectColours(*bitmap, 33, 1);
    EXPECT_EQ(counts.size(), 4u);
    EXPECT_FALSE(counts.count(0xFFC80000));
    EXPECT_EQ(counts.at(0xFF100000), 1);
    EXPECT_EQ(Colours::collectColours(*bitmap, 1, 1).size(), 5u);
}

TEST(HelpersColoursAnalysis, AverageColour) {
    EXPECT_EQ(Colours::averageColour(*bitmapOf(2, 1, {0xFF000000, 0xFFFFFFFF})), 0x7F7F7Fu);
    // No pixel counts here, so the answer is black instead of a division by zero.
    EXPECT_EQ(Colours::averageColour(*bitmapOf(2, 1, {0x00FFFFFF, 0x00FFFFFF})), 0x000000u);
    // Alpha does not weight the sums: a sample of alpha 1 counts fully.
    EXPECT_EQ(Colours::averageColour(*bitmapOf(2, 1, {0x01FFFFFF, 0xFF000000})), 0x7F7F7Fu);
    EXPECT_EQ(Colours::averageColour(*bitmapOf(3, 1, {0xFF0000FF, 0xFF0000FF, 0xFF000000})), 0x0000AAu);
}

TEST(HelpersColoursAnalysis, MajorityColour) {
    auto faint = bitmapOf(5, 1, {0x14FF0000, 0x14FF0000, 0x14FF0000, 0xC80000FF, 0xC80000FF});
    // The faint red is more frequent, three against two, but its alpha of 20 is not above the
    // default minimum of 25. With a minimum of 0 on the next call it wins.
    EXPECT_EQ(Colours::majorityColour(*faint), 0xC80000FFu);
    EXPECT_EQ(Colours::majorityColour(*faint, -1, -1, 0), 0x14FF0000u);
    // Every pixel at or below the minimum: the second count takes them all.
    auto allFaint = bitmapOf(3, 1, {0x19112233, 0x01445566, 0x01445566});
    EXPECT_EQ(Colours::majorityColour(*allFaint), 0x01445566u);
    EXPECT_EQ(Colours::majorityColour(*bitmapOf(2, 1, {0, 0})), 0u);

    auto counts = Colours::collectColours(*bitmapOf(3, 1, {0x19000000, 0x1A000000, 0x1A000000}), 1, 1);
    EXPECT_EQ(counts.size(), 1u);  // alpha 25 is not above 25
    EXPECT_EQ(counts.at(0x1A000000), 2);
}

TEST(HelpersColoursAnalysis, MajorityColourSlowTiesGoToTheFirstMetInColumnOrder) {
    // Column 0 top to bottom: clear, B; column 1: A, clear. Row order would meet A first.
    auto bitmap = bitmapOf(2, 2, {0x00000000, 0xFF0000BB, 0xFF0000AA, 0x00000000});
    // Both colours occur once, so the scan order decides, and going down column 0 meets 0xFF0000BB
    // first.
    EXPECT_EQ(Colours::majorityColourSlow(*bitmap), 0xFF0000BBu);
    auto counted = bitmapOf(3, 1, {0xFF0000AA, 0x800000BB, 0x800000BB});
    // A higher count beats being met first, and the winner keeps its alpha byte.
    EXPECT_EQ(Colours::majorityColourSlow(*counted), 0x800000BBu);
    EXPECT_EQ(Colours::majorityColourSlow(*bitmapOf(1, 1, {0x00FFFFFF})), 0u);
}

TEST(HelpersColoursAnalysis, SaturationMatrixOfOneColour) {
    // An amount of 0 keeps the colour, but the alpha byte is dropped from the result.
    EXPECT_EQ(Colours::adjustSaturation(0x80336699, 0), 0x336699u);
    EXPECT_EQ(Colours::adjustSaturation(0x336699, -1), 0x5A5A5Au);  // 0.3086 x 51 + 0.6094 x 102 + 0.082 x 153
    EXPECT_EQ(Colours::adjustSaturation(0xFF0000, 1), 0xFF0000u);   // pushed apart, then clamped
    uint32_t vivid = Colours::adjustSaturation(0x336699, 1);
    EXPECT_LT(vivid >> 16, 0x33u);
    EXPECT_GT(vivid & 0xFF, 0x99u);
}

namespace {

// On this scale 0 is grey and 1 is unchanged, whereas adjustSaturation above uses -1 for grey and
// 0 for unchanged.
TEST(ColoursSaturation, ZeroTurnsADrawnRedGreyAndOneBringsItBack) {
    auto holder = platform::make<platform::Sprite>();
    auto shape = platform::make<platform::Shape>();
    shape->graphics()->beginFill(0xFF0000, 1);
    shape->graphics()->drawRect(0, 0, 10, 10);
    holder->addChild(shape);
    // Draws afresh on each call, so it picks up whatever filter the shape has at that moment.
    auto pixelAt = [&] {
        auto buf = platform::make<platform::PixelBuffer>(10, 10, true, 0);
        buf->draw(holder);
        return buf->getPixel32(5, 5);
    };
    helpers::Colours::saturation(shape.get(), 0);
    uint32_t grey = pixelAt();
    int r = (grey >> 16) & 0xFF, g = (grey >> 8) & 0xFF, b = grey & 0xFF;
    EXPECT_NEAR(r, 79, 2);  // red's share of the luminance
    EXPECT_NEAR(g, r, 1);
    EXPECT_NEAR(b, r, 1);
    helpers::Colours::saturation(shape.get(), 1);
    EXPECT_EQ(pixelAt() & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shape->filterList().size(), 1u);  // replaced, not stacked
    helpers::Colours::saturation(nullptr, 0);   // ignored
}

}  // namespace
