/*
 * Checks the linear mapping between values and ratios, including values outside the ends, ends
 * that coincide, and ends changed through reflection.
 */
#include "base/Range.h"

#include "platform/core/Convert.h"

#include <gtest/gtest.h>

#include <cmath>

using base::Range;

namespace {

TEST(Range, MapsBetweenValuesAndRatios) {
    auto r = platform::make<Range>(10, 20);
    EXPECT_EQ(r->range(), 10);
    EXPECT_EQ(r->mid(), 15);
    EXPECT_EQ(r->valueFromRatio(0), 10);
    EXPECT_EQ(r->valueFromRatio(1), 20);
    EXPECT_EQ(r->valueFromRatio(0.25), 12.5);
    // Ratios are not clamped: 10 + -0.5 * 10 = 5, and (25 - 10) / 10 = 1.5 below.
    EXPECT_EQ(r->valueFromRatio(-0.5), 5);
    EXPECT_EQ(r->ratioFromValue(25), 1.5);
    EXPECT_EQ(r->ratioFromValue(10), 0);
    EXPECT_EQ(r->type, "Number");
}

TEST(Range, EqualEndsGiveARatioThatIsNotFinite) {
    auto r = platform::make<Range>(3, 3);
    // 0 / 0 is NaN, and 1 / 0 on the next line is infinite.
    EXPECT_FALSE(std::isfinite(r->ratioFromValue(3)));
    EXPECT_FALSE(std::isfinite(r->ratioFromValue(4)));
    EXPECT_EQ(r->valueFromRatio(0.7), 3);
}

TEST(Range, ReflectionReachesTheEndsAndMapping) {
    auto r = platform::make<Range>(-1, 1);
    EXPECT_EQ(platform::setMember(*r, "max", 3), platform::SetResult::Ok);
    // Computed from the current ends: (-1 + 3) / 2 = 1, and 3 - (-1) = 4.
    EXPECT_EQ(platform::toNumber(platform::getMember(*r, "mid")), 1);
    EXPECT_EQ(platform::toNumber(platform::getMember(*r, "range")), 4);
}

}  // namespace
