/*
 * Checks the number helpers with fixed tables of input and expected output, mostly at the edges:
 * NaN, infinity, halves, negative zero, empty ranges and the ends of 32-bit integers. Helpers that
 * draw random numbers are run on a scripted list of draws, so each result can be worked out by
 * hand. Those tests depend on the order of the calls, because each draw is used up by the call
 * that takes it and the list starts again when it runs out. The id counter is static and is left
 * no lower than it was found.
 */
#include "helpers/Numbers.h"

#include "support/ScriptedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

using helpers::Numbers;
using platform::Value;
using testing_support::ScriptedRandom;

namespace {

// NaN is not equal to itself, so results expected to be NaN are tested with std::isnan and not
// with EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Turns a list of untyped values into plain doubles, so a whole result can be compared in one
// line.
std::vector<double> numbersOf(const platform::Array& a) {
    std::vector<double> out;
    for (auto& v : a.items) out.push_back(platform::toNumber(v));
    return out;
}

TEST(NumbersIds, OneSequenceForEveryCaller) {
    // The counter is shared by the whole program; resetting it without a saved value could hand
    // out the same id twice.
    const int32_t saved = Numbers::pDynamicId;
    Numbers::resetDynamicId();
    EXPECT_EQ(Numbers::pDynamicId, 0);
    EXPECT_EQ(Numbers::getDynamicId(), 0);
    // A caller of another kind draws from the same counter.
    std::vector<int32_t> other = {Numbers::getDynamicId(), Numbers::getDynamicId()};
    // The braces above evaluate from left to right, so the first call gives 1 and the second 2.
    // Each call returns the counter and then raises it, which leaves 3.
    EXPECT_EQ(other, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Numbers::pDynamicId, 3);
    // Ids handed out before this test must never come again.
    Numbers::pDynamicId = std::max(saved, Numbers::pDynamicId);
}

TEST(NumbersRounding, HalvesGoUpTowardsPositiveInfinity) {
    struct Case {
        double value;
        int32_t precision;
        double out;
    };
    // The value is scaled, rounded and scaled back: 1234.5678 at 3 places becomes 1234567.8, then
    // 1234568, then 1234.568. Halves go up and not away from zero, so -2.5 gives -2.
    const Case cases[] = {
        {0.5, 0, 1},
        {-1.5, 0, -1},
        {2.5, 0, 3},
        {-2.5, 0, -2},
        {1.2345, 2, 1.23},
        {1.235, 1, 1.2},
        {-0.4, 0, -0.0},
        {1234.5678, 3, 1234.568},
        {7, 0, 7},
        {0.49999999999999994, 0, 0},  // a naive floor(x + 0.5) gives 1
        {123.456, 9, 123.456},
    };
    // EXPECT_EQ takes -0.0 and 0.0 as equal, so the row for -0.4 checks the value and not the sign
    // of the zero.
    for (const Case& c : cases)
        EXPECT_EQ(Numbers::roundTo(c.value, c.precision), c.out) << c.value << " @" << c.precision;
    EXPECT_EQ(Numbers::roundTo(1.2345), 1.23);           // default precision 2
    EXPECT_TRUE(std::isnan(Numbers::roundTo(1.5, -1)));  // the multiplier becomes 0
    EXPECT_TRUE(std::isnan(Numbers::roundTo(kNaN, 2)));
    // A ratio is multiplied by 100 before rounding: 0.256 becomes 25.6 and then 26. With one
    // place, 0.12345 becomes 12.345 and then 12.3.
    EXPECT_EQ(Numbers::ratioToPercent(0.256), 26);
    EXPECT_EQ(Numbers::ratioToPercent(0.12345, 1), 12.3);
    EXPECT_EQ(Numbers::round(-0.5), 0);
    EXPECT_EQ(Numbers::round(kInf), kInf);
}

TEST(NumbersClamp, TheThreeForms) {
    // clamp turns a NaN value into the lower bound, while clampOrig below passes it on. The two
    // are not interchangeable where NaN can occur.
    EXPECT_EQ(Numbers::clamp(kNaN, 0, 1), 0);
    // With the bounds crossed the upper one wins: 5 in 3..1 gives 1.
    EXPECT_EQ(Numbers::clamp(5, 3, 1), 1);
    EXPECT_EQ(Numbers::clamp(0.5, 0, 1), 0.5);
    EXPECT_EQ(Numbers::clamp(-4, 0, 1), 0);
    EXPECT_TRUE(std::isnan(Numbers::clamp(0.5, 0, kNaN)));
    // A NaN lower bound is passed over here and the upper one still holds.
    EXPECT_EQ(Numbers::clampOrig(5, kNaN, 3), 3);
    EXPECT_EQ(Numbers::clampOrig(-5, 0), 0);
    EXPECT_EQ(Numbers::clampOrig(5), 5);
    EXPECT_TRUE(std::isnan(Numbers::clampOrig(kNaN, 0, 1)));
    // signedClamp limits the size and puts the sign back: -7 becomes 7, is cut to 5 and returns as
    // -5. In the same way -2 is raised to 3 and returns as -3.
    EXPECT_EQ(Numbers::signedClamp(-7, 0, 5), -5);
    EXPECT_EQ(Numbers::signedClamp(7, 0, 5), 5);
    EXPECT_EQ(Numbers::signedClamp(-2, 3, 5), -3);
    EXPECT_EQ(Numbers::signedClamp(-1e9), -1e9);     // no upper bound by default
    EXPECT_EQ(Numbers::signedClamp(kNaN, 1, 5), 1);  // NaN counts as positive
}

TEST(NumbersWrap, FoldsIntoTheClosedRange) {
    struct Case {
        double value, min, max, out;
    };
    // Both ends are legal results, so a value a whole number of spans away could land on either.
    // The rows pin which: in 0..360, 720 gives 360 and -360 gives 0; in 10..20, 0 gives 20 and -10
    // gives 10.
    const Case cases[] = {
        {370, 0, 360, 10}, {-10, 0, 360, 350}, {720, 0, 360, 360}, {-360, 0, 360, 0}, {360, 0, 360, 360},
        {0, 0, 360, 0},    {180, 0, 360, 180}, {25, 10, 20, 15},   {5, 10, 20, 15},   {30, 10, 20, 20},
        {0, 10, 20, 20},   {-10, 10, 20, 10},  {20, 10, 20, 20},   {10.5, 0, 1, 0.5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Numbers::wrap(c.value, c.min, c.max), c.out) << c.value << " in " << c.min << ".." << c.max;
    EXPECT_TRUE(std::isnan(Numbers::wrap(5, 3, 3)));  // empty range, value outside
    // A value already in the range comes back as it is, even when the range has no width.
    EXPECT_EQ(Numbers::wrap(3, 3, 3), 3);
}

TEST(NumbersPowerOfTwo, BitSmearingInUnsigned32) {
    // Powers of two map to themselves and others go up, as 600 does to 1024. Above 0x80000000 the
    // next power does not fit in 32 bits and the result is 0, the same as for 0.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0},           {1, 1},           {2, 2},       {3, 4},
        {600, 1024},      {1024, 1024},     {1025, 2048}, {0x80000000u, 0x80000000u},
        {0x80000001u, 0}, {0xFFFFFFFFu, 0},
    };
    for (auto [in, out] : cases) EXPECT_EQ(Numbers::upperPowerOfTwo(in), out) << in;
}

TEST(NumbersFactors, LargestFactorAndSquareGrids) {
    struct Case {
        int32_t n;
        bool roundPrime;
        int32_t out;
    };
    // The factor is the largest divisor not above the square root: 12 gives 3, 30 gives 5. A prime
    // gives 1, or with roundPrime its square root rounded up: 7 has a root of about 2.65 and gives
    // 3.
    const Case cases[] = {{12, false, 3}, {16, false, 4}, {30, false, 5}, {7, false, 1}, {7, true, 3},
                          {2, false, 1},  {2, true, 2},   {3, true, 2},   {4, false, 2}, {1, true, 1},
                          {0, true, 0},   {49, false, 7}, {35, false, 5}};
    for (const Case& c : cases) EXPECT_EQ(Numbers::largestFactor(c.n, c.roundPrime), c.out) << c.n;
    // By default both calls give the smaller factor, 3 for 12. The other side, 12 / 3 = 4, comes
    // from asking for "horizontal" rows or "vertical" columns.
    EXPECT_EQ(Numbers::squareRows(12), 3);
    EXPECT_EQ(Numbers::squareCols(12), 3);
    EXPECT_EQ(Numbers::squareRows(12, "horizontal"), 4);
    EXPECT_EQ(Numbers::squareCols(12, "vertical"), 4);
    EXPECT_EQ(Numbers::squareRows(7, "sideways"), 3);   // f = 3 (prime rounded), ceil(7 / 3)
    EXPECT_EQ(Numbers::squareCols(10, "vertical"), 5);  // f = 2, ceil(10 / 2)
}

TEST(NumbersText, DigitsAndLeadingZeros) {
    EXPECT_EQ(Numbers::stripLeading0s("0009"), 9);
    EXPECT_EQ(Numbers::stripLeading0s("007"), 7);
    // An empty text counts as 0, but a text that is no number gives NaN.
    EXPECT_EQ(Numbers::stripLeading0s(""), 0);
    EXPECT_TRUE(std::isnan(Numbers::stripLeading0s("abc")));
    EXPECT_EQ(Numbers::addLeading0s(5, 3), "005");
    // The default width is 2. It is a minimum: 123 is longer and is not cut.
    EXPECT_EQ(Numbers::addLeading0s(7), "07");
    EXPECT_EQ(Numbers::addLeading0s(123), "123");
    EXPECT_EQ(Numbers::addLeading0s(-5, 3), "0-5");  // the sign counts and the zeros go in front of it
    EXPECT_EQ(Numbers::getDigitCount(0), 1);
    EXPECT_EQ(Numbers::getDigitCount(12345), 5);
    EXPECT_EQ(Numbers::getDigitCount(-12), 3);
    // The count is of characters with the sign, 11 for -2147483648. This value has no positive
    // counterpart in 32 bits, so a count based on negating it would overflow.
    EXPECT_EQ(Numbers::getDigitCount(INT32_MIN), 11);
}

TEST(NumbersSmall, SignsRangesAndMaps) {
    EXPECT_TRUE(Numbers::isEven(-4));
    EXPECT_FALSE(Numbers::isEven(-3));
    EXPECT_TRUE(Numbers::isEven(0));
    EXPECT_EQ(Numbers::dir(0.1), 1);
    EXPECT_EQ(Numbers::dir(-3), -1);
    EXPECT_EQ(Numbers::dir(0), 0);
    EXPECT_EQ(Numbers::dir(kNaN), 0);
    // Rounding goes away from zero on both sides: -1.2 gives -2, where a plain ceiling would give
    // -1.
    EXPECT_EQ(Numbers::roundUpSigned(-1.2), -2);
    EXPECT_EQ(Numbers::roundUpSigned(1.2), 2);
    EXPECT_EQ(Numbers::roundUpSigned(-3), -3);
    EXPECT_EQ(Numbers::roundUpSigned(kNaN), 0);
    EXPECT_TRUE(Numbers::isWithin(1, 1, 2));
    // The last argument decides whether the bounds themselves belong to the range.
    EXPECT_FALSE(Numbers::isWithin(1, 1, 2, false));
    EXPECT_TRUE(Numbers::isWithin(1.5, 1, 2, false));
    EXPECT_FALSE(Numbers::isWithin(kNaN, 0, 1));
    // The two maps undo each other: 0.25 x 2 - 1 = -0.5, and (-0.5 + 1) / 2 = 0.25.
    EXPECT_EQ(Numbers::zeroToOneToMinusOneToOne(0.25), -0.5);
    EXPECT_EQ(Numbers::minusOneToOneToZeroToOne(-0.5), 0.25);
}

TEST(NumbersIsSet, PresenceRules) {
    struct Case {
        Value value;
        bool allowZero, allowNegative, out;
    };
    // A value is set when it reads as a number and passes the two flags. Blank texts are refused,
    // although conversion alone would make them 0; true is set and false is not, even with zero
    // allowed.
    const Case cases[] = {
        {5, true, false, true},
        {0, true, false, true},
        {"12", true, false, true},
        {true, true, false, true},
        {-1, true, false, false},
        {"abc", true, false, false},
        {"", true, false, false},
        {" ", true, false, false},
        {"false", true, false, false},
        {"NaN", true, false, false},
        {"null", true, false, false},
        {Value::null(), true, false, false},
        {Value(), true, false, false},
        {false, true, false, false},
        {kNaN, true, false, false},
        {0, false, false, false},
        {"0", false, false, false},
        {-1, true, true, true},
        {"-3", true, true, true},
        {"-0", true, false, false},  // a text with a minus sign, though it reads as 0
        {"5-", true, true, false},   // not a number
        {Value(platform::Bag::of({})), true, false, false},
        {"  7 ", true, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Numbers::isSet(c.value, c.allowZero, c.allowNegative), c.out)
            << platform::toText(c.value) << " zero:" << c.allowZero << " negative:" << c.allowNegative;
}

TEST(NumbersRandom, RangesFromScriptedDraws) {
    // The three draws repeat, so the calls below must keep their order. Adding or removing one
    // shifts the draw that each later call gets.
    ScriptedRandom draws({0.0, 0.5, 0.999999});
    EXPECT_EQ(Numbers::getRandInRange(10, 20), 10);
    EXPECT_EQ(Numbers::getRandInRange(10, 20), 15);
    EXPECT_LT(Numbers::getRandInRange(10, 20), 20);
    // This call uses up a draw as well, the 0.0, which is why the next one gets 0.5 and gives 2.
    EXPECT_TRUE(std::isnan(Numbers::getRandInRange(kNaN, 1)));
    EXPECT_EQ(Numbers::getRandInRangeNaN(0, 4), 2);
    EXPECT_NEAR(Numbers::randomSigned(2), 2, 1e-5);  // -2 + 0.999999 x 4
    EXPECT_EQ(Numbers::deviation(4), -4);            // draw 0: centred gives -max
    EXPECT_EQ(Numbers::deviation(4, false), 2);      // draw 0.5
    // The comparison is exact, so the expected value is written as the same steps of arithmetic
    // and not as a rounded decimal.
    EXPECT_EQ(Numbers::deviate(10, 2), 10 + (0.999999 * 2 - 1) * 2);
    EXPECT_EQ(Numbers::deviateDown(10, 0.5), 10 - 2.5 - 0.25);  // draw 0: deviation(0.25) = -0.25
    EXPECT_EQ(Numbers::random_dir(), -1);                       // draw 0.5 is not above 0.5
    EXPECT_EQ(Numbers::random_dir(), 1);
}

TEST(NumbersRandom, IntInRangeIncludesBothEndsAtHalfWeight) {
    // In 0..2 the draw is doubled and rounded: 0.24 gives 0.48 and so 0, 0.25 gives 0.5 and so 1,
    // 0.75 gives 1.5 and so 2. Each end gets a quarter of the draws and the middle gets half.
    ScriptedRandom draws({0.0, 0.24, 0.25, 0.5, 0.74, 0.75, 0.999});
    std::vector<int32_t> got;
    for (int i = 0; i < 7; ++i) got.push_back(Numbers::getRandIntInRange(0, 2));
    EXPECT_EQ(got, (std::vector<int32_t>{0, 0, 1, 1, 1, 2, 2}));
    // The list has started again and this call takes its 0.0, although only one result is
    // possible. The next call therefore gets 0.24.
    EXPECT_EQ(Numbers::getRandIntInRange(3, 3), 3);
    EXPECT_EQ(Numbers::getRandIntInRange(-2, 2), -1);  // draw 0.24: -1.04 rounds to -1
}

TEST(NumbersRandom, IntInRangeZeroToOneIsEven) {
    // A fixed seed keeps the counts the same from run to run. Each side is expected near 2000 of
    // 4000, and the limit leaves 200 to spare.
    platform::seedRandom(12345);
    std::map<int32_t, int> seen;
    for (int i = 0; i < 4000; ++i) ++seen[Numbers::getRandIntInRange(0, 1)];
    // The size is checked first, because reading seen[0] or seen[1] would add a missing key.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_GT(seen[0], 1800);
    EXPECT_GT(seen[1], 1800);
}

TEST(NumbersDivisions, EvenSharesWithoutVariation) {
    // The two flags after the range choose whether the start and the end are listed. With no
    // variation each step is 100 / 4 = 25.
    auto d = Numbers::getRandDivisions(4, 0, 100, false, true, 0, false);
    EXPECT_EQ(numbersOf(*d), (std::vector<double>{25, 50, 75, 100}));
    auto withStart = Numbers::getRandDivisions(4, 0, 100, true, false, 0, false);
    EXPECT_EQ(numbersOf(*withStart), (std::vector<double>{0, 25, 50, 75}));
    EXPECT_TRUE(Numbers::getRandDivisions(0, 0, 1, false, true)->empty());
    EXPECT_TRUE(Numbers::getRandDivisions(0, 0, 1, true, false)->empty());
    // With no divisions the list is empty if only one end is asked for, but holds the start alone
    // if both are.
    EXPECT_EQ(numbersOf(*Numbers::getRandDivisions(0, 3, 9, true, true)), std::vector<double>{3});
}

TEST(NumbersDivisions, RandomStepsAscendRoundAndEndOnTheEnd) {
    // Each step is share x (1 - variation) + draw x share x 2 x variation.
    ScriptedRandom draws({1.0 - 1e-12, 0.0});
    auto d = Numbers::getRandDivisions(3, 0, 10, false, true, 0.5, true);
    // share 10/3: step ~ 5 -> p = 5; share 5/2 = 2.5: step 1.25 -> p = 6.25 -> 6; last step lands on 10.
    EXPECT_EQ(numbersOf(*d), (std::vector<double>{5, 6, 10}));
    EXPECT_EQ(draws.taken(), 2u);  // the last step draws nothing
}

}  // namespace

namespace {

TEST(NumbersShortNames, MaxAndMinPassNaNOn) {
    // A comparison with NaN is false, so std::max(1, NaN) would return 1. The helper must give NaN
    // instead.
    EXPECT_TRUE(std::isnan(helpers::Numbers::max(1, helpers::Numbers::NaN)));
    EXPECT_TRUE(std::isnan(helpers::Numbers::min(helpers::Numbers::NaN, 1)));
    EXPECT_EQ(helpers::Numbers::max(-1, 2), 2);
    EXPECT_EQ(helpers::Numbers::min(-1, 2), -1);
    EXPECT_EQ(helpers::Numbers::pow(2, 10), 1024);
    EXPECT_EQ(helpers::Numbers::abs(-3), 3);
}

}  // namespace
