/*
 * Checks a 5 x 5 colour matrix by its numbers, kept row after row: entry r * 5 + c, with column 4
 * holding the offset. The tests start from the identity, apply adjustments and compare whole rows
 * through expectRow, or send a pixel through apply(). Since each adjustment is multiplied into
 * what is already there, the order of calls is part of the result, and several tests pin it.
 */
#include "Tools/ColorMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Tools::ColorMatrix;

namespace {

// Stands for a missing adjustment value in the tests below.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Row r (0 red, 1 green, 2 blue, 3 alpha) as five numbers.
std::array<double, 5> row(const ColorMatrix& m, int r) {
    return {m[r * 5], m[r * 5 + 1], m[r * 5 + 2], m[r * 5 + 3], m[r * 5 + 4]};
}

// The tolerance absorbs rounding in the products; the message names the row and entry, as several
// callers loop over rows.
void expectRow(const ColorMatrix& m, int r, std::array<double, 5> want, double tolerance = 1e-9) {
    auto got = row(m, r);
    for (int c = 0; c < 5; ++c) EXPECT_NEAR(got[c], want[c], tolerance) << "row " << r << " entry " << c;
}

// The filter's sum for one output channel on an input pixel (r, g, b, a).
double apply(const ColorMatrix& m, int outRow, std::array<double, 4> px) {
    double v = m[outRow * 5 + 4];
    for (int c = 0; c < 4; ++c) v += m[outRow * 5 + c] * px[c];
    return v;
}

}  // namespace

TEST(ColorMatrix, NewMatrixIsIdentityWithFilterFormAndText) {
    ColorMatrix m;
    EXPECT_EQ(m.entries(), ColorMatrix::IDENTITY_MATRIX);
    // The filter form has 20 numbers, four rows of five, while the text below shows all 25 with
    // the constant row.
    std::vector<double> want = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(m.toArray(), want);
    EXPECT_EQ(m.toString(),
              "ColorMatrix [ 1 , 0 , 0 , 0 , 0 , 0 , 1 , 0 , 0 , 0 , 0 , 0 , 1 , 0 , 0 , 0 , 0 , 0 , 1 , 0 , 0 , 0 , "
              "0 , 0 , 1 ]");
}

TEST(ColorMatrix, ShortListsAreCompletedFromIdentityAndLongOnesCut) {
    // Ten numbers fill the red and green rows; from entry 10 on, the identity's values stand.
    std::vector<double> ten(10, 7);
    ColorMatrix a(ten);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a[i], 7);
    for (int i = 10; i < 25; ++i) EXPECT_EQ(a[i], ColorMatrix::IDENTITY_MATRIX[i]) << i;

    // Entries 25 to 29 have no place in the matrix and are dropped.
    std::vector<double> thirty(30);
    for (int i = 0; i < 30; ++i) thirty[i] = i;
    ColorMatrix b(thirty);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(b[i], i);

    ColorMatrix c(std::vector<double>{});
    EXPECT_EQ(c.entries(), ColorMatrix::IDENTITY_MATRIX);
}

TEST(ColorMatrix, NoChangeCases) {
    ColorMatrix m;
    m.adjustColor(0, 0, 0, 0);
    // NaN must be caught before the arithmetic, since one NaN factor would spread through the
    // product. An empty list changes nothing either.
    m.adjustBrightness(NaN);
    m.adjustContrast(NaN);
    m.adjustSaturation(NaN);
    m.adjustHue(NaN);
    m.concat(ColorMatrix());
    m.concat(std::vector<double>{});
    EXPECT_EQ(m.entries(), ColorMatrix::IDENTITY_MATRIX);
}

TEST(ColorMatrix, BrightnessOffsetsAreLimitedTo100) {
    ColorMatrix a, b;
    a.adjustBrightness(150);
    b.adjustBrightness(100);
    EXPECT_EQ(a, b);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(a[r * 5 + 4], 100);
    // Entry 19 is the alpha row's offset: brightness leaves alpha alone.
    EXPECT_EQ(a[19], 0);
    ColorMatrix c;
    c.adjustBrightness(-250);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(c[r * 5 + 4], -100);
}

TEST(ColorMatrix, ContrastScalesAboutTheMiddle) {
    // The offset follows from the scale as 63.5 x (1 - scale), which keeps a channel of 63.5 where
    // it is: scale 2 gives -63.5, and 11 gives -635. For 25.5 the scale is 1 + 0.35, halfway
    // between two table entries.
    struct Case {
        double value, scale, offset;
    } cases[] = {
        {50, 2, -63.5},         // table entry 1
        {100, 11, -635},        // table entry 10
        {-100, 0, 63.5},        // everything becomes 63.5
        {-50, 0.5, 31.75},      // x = 63.5
        {25.5, 1.35, -22.225},  // between 0.34 and 0.36
        {150, 11, -635},        // limited to 100
    };
    for (const auto& c : cases) {
        ColorMatrix m;
        m.adjustContrast(c.value);
        for (int r = 0; r < 3; ++r) {
            std::array<double, 5> want = {0, 0, 0, 0, c.offset};
            want[r] = c.scale;
            expectRow(m, r, want);
        }
        expectRow(m, 3, {0, 0, 0, 1, 0});
    }
    ColorMatrix flat;
    flat.adjustContrast(-100);
    // With scale 0 only the offset is left, whatever the pixel: 0 x 200 + 63.5.
    EXPECT_DOUBLE_EQ(apply(flat, 0, {200, 10, 30, 255}), 63.5);
}

TEST(ColorMatrix, SaturationRows) {
    ColorMatrix grey;
    grey.adjustSaturation(-100);
    // x = 0: every row is the weights, so every channel becomes the same weighted sum.
    for (int r = 0; r < 3; ++r) expectRow(grey, r, {0.3086, 0.6094, 0.082, 0, 0});
    // The sum is 61.72 + 60.94 + 4.1 = 126.76 in all three channels.
    std::array<double, 4> px = {200, 100, 50, 255};
    double want = 0.3086 * 200 + 0.6094 * 100 + 0.082 * 50;
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(apply(grey, r, px), want, 1e-9);

    ColorMatrix vivid;
    // Each weight is multiplied by 1 - x = -3, and the row's own channel gets x on top: red on red
    // is -0.9258 + 4 = 3.0742. The weights add up to 1, so every row does too and greys stay as
    // they are.
    vivid.adjustSaturation(100);  // x = 4
    expectRow(vivid, 0, {0.3086 * -3 + 4, 0.6094 * -3, 0.082 * -3, 0, 0});
    expectRow(vivid, 1, {0.3086 * -3, 0.6094 * -3 + 4, 0.082 * -3, 0, 0});
    expectRow(vivid, 2, {0.3086 * -3, 0.6094 * -3, 0.082 * -3 + 4, 0, 0});

    ColorMatrix half;
    half.adjustSaturation(-50);  // x = 0.5
    expectRow(half, 0, {0.3086 * 0.5 + 0.5, 0.6094 * 0.5, 0.082 * 0.5, 0, 0});
}

TEST(ColorMatrix, HueRotation) {
    ColorMatrix half;
    half.adjustHue(180);
    // c = -1, s practically 0.
    expectRow(half, 0, {0.213 - (1 - 0.213), 0.715 + 0.715, 0.072 + 0.072, 0, 0}, 1e-12);
    expectRow(half, 1, {0.213 + 0.213, 0.715 - (1 - 0.715), 0.072 + 0.072, 0, 0}, 1e-12);
    expectRow(half, 2, {0.213 + 0.213, 0.715 + 0.715, 0.072 - (1 - 0.072), 0, 0}, 1e-12);

    ColorMatrix over;
    over.adjustHue(200);
    // 200 is limited to 180 rather than wrapped round to -160, hence the exact equality.
    EXPECT_EQ(over, half);

    ColorMatrix quarter;
    quarter.adjustHue(90);  // c = 0, s = 1
    // The red row comes out as 0, 0, 1: the new red is the old blue.
    expectRow(quarter, 0, {0.213 - 0.213, 0.715 - 0.715, 0.072 + (1 - 0.072), 0, 0}, 1e-12);
    expectRow(quarter, 1, {0.213 + 0.143, 0.715 + 0.140, 0.072 - 0.283, 0, 0}, 1e-12);
    expectRow(quarter, 2, {0.213 - (1 - 0.213), 0.715 + 0.715, 0.072 + 0.072, 0, 0}, 1e-12);
}

TEST(ColorMatrix, LastFactorMultipliedInActsFirst) {
    ColorMatrix m;
    m.adjustBrightness(20);
    m.adjustContrast(50);
    // Contrast acts on the pixel first: 2v - 63.5, then 20 is added, which makes 2v - 43.5.
    expectRow(m, 0, {2, 0, 0, 0, -43.5});

    // The other order: contrast first multiplied in, so brightness acts first.
    ColorMatrix n;
    n.adjustContrast(50);
    n.adjustBrightness(20);
    // Here 20 is added before the doubling: 2(v + 20) - 63.5 = 2v - 23.5.
    expectRow(n, 0, {2, 0, 0, 0, -23.5});
}

TEST(ColorMatrix, AdjustColorMultipliesHueContrastBrightnessSaturation) {
    ColorMatrix combined;
    // The arguments run brightness, contrast, saturation, hue, which is not the order of
    // multiplication. Saturation is multiplied in last and so acts on a pixel first.
    combined.adjustColor(20, 50, -100, 90);
    ColorMatrix stepwise;
    stepwise.adjustHue(90);
    stepwise.adjustContrast(50);
    stepwise.adjustBrightness(20);
    stepwise.adjustSaturation(-100);
    EXPECT_EQ(combined, stepwise);

    ColorMatrix otherOrder;
    otherOrder.adjustSaturation(-100);
    otherOrder.adjustBrightness(20);
    otherOrder.adjustContrast(50);
    otherOrder.adjustHue(90);
    // The same four adjustments in reverse give another matrix, so the order inside adjustColor
    // cannot be changed freely.
    EXPECT_NE(combined, otherOrder);
}

TEST(ColorMatrix, ConcatUsesTheWholeFiveByFiveProduct) {
    // A given matrix whose constant row moves the offset column.
    std::vector<double> given(25, 0);
    given[0] = 2;  // red x 2
    given[6] = 1;
    given[12] = 1;
    given[18] = 1;
    given[24] = 3;  // constant row scaled
    ColorMatrix m;
    m.adjustBrightness(10);  // red offset 10
    m.concat(given);
    // (i, j) = sum over k of old(i, k) x given(k, j): red row = [2, 0, 0, 0, 10 x 3].
    expectRow(m, 0, {2, 0, 0, 0, 30});
    // The constant row takes part like the others: 1 x 3 = 3. A product of four rows only would
    // leave this at 1 and the red offset at 10.
    EXPECT_EQ(m[24], 3);
}

TEST(ColorMatrix, CloneIsIndependentAndResetRestores) {
    ColorMatrix m;
    m.adjustBrightness(40);
    ColorMatrix copy = m.clone();
    m.adjustBrightness(10);
    EXPECT_EQ(copy[4], 40);
    // Offsets add up over calls, 40 + 10, while the copy taken between them keeps 40.
    EXPECT_EQ(m[4], 50);
    m.reset();
    EXPECT_EQ(m.entries(), ColorMatrix::IDENTITY_MATRIX);
}

TEST(ColorMatrix, TextUsesShortestDecimals) {
    ColorMatrix m(std::vector<double>{0.1, -2.5, 1e21});
    // The 42 characters cover the first five entries: the three given and two zeros filled in from
    // the identity.
    EXPECT_EQ(m.toString().substr(0, 42), "ColorMatrix [ 0.1 , -2.5 , 1e+21 , 0 , 0 ,");
}
