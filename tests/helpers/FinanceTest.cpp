/*
 * Pins the money helpers to worked figures: number formatting, tax and duty brackets, mortgage
 * insurance, loan payments and growth over time. Most tests run a table of inputs through static
 * functions that keep the tests independent of each other. Bracket inputs sit on or near the
 * thresholds, where a wrong comparison or base amount would show. The last test reaches the number
 * formatter through the memory formatter in Misc.
 */
#include "helpers/Finance.h"

#include "helpers/Misc.h"
#include "helpers/Time.h"

#include <gtest/gtest.h>

using helpers::Finance;

namespace {

TEST(Finance, PrettyNumberTable) {
    struct Row {
        double n;
        const char* delimiter;
        bool dollar, cents;
        const char* expected;
    };
    // With cents off the figure is rounded to a whole, so -1234.5 becomes 1,235 with the sign
    // ahead of the dollar. With cents on, a trailing zero is not padded in (1.5 stays "$1.5"), but
    // a zero after the point is kept (1.05).
    for (Row r : {Row{-1234.5, ",", true, false, "-$1,235"}, Row{999, ",", true, false, "$999"},
                  Row{1000, " ", false, false, "1 000"}, Row{1234567, ",", true, false, "$1,234,567"},
                  Row{1.5, ",", true, true, "$1.5"}, Row{1.05, ",", true, true, "$1.05"},
                  Row{2.25, ",", false, true, "2.25"}, Row{0.4, ",", true, false, "$0"},
                  // A fraction rounding to a whole carries instead of leaving "$1."
                  Row{1.999, ",", true, true, "$2.0"}, Row{1000.001, ",", true, true, "$1,000.0"}}) {
        EXPECT_EQ(Finance::prettyNumber(r.n, r.delimiter, r.dollar, r.cents), r.expected) << r.n;
    }
}

// Each row: an operation, its input and the pinned value.
TEST(Finance, BracketTablesAtAndAroundTheirThresholds) {
    struct Row {
        const char* what;
        // A plain function pointer lets one loop cover all the bracket functions.
        double (*fn)(double);
        double in, expected;
    };
    // Duty is cumulative too: 30000 gives 175 for the first 14000 plus 1.5 % of 16000, so 415. The
    // discounted form is 0 at 550000, half of the full 22490 at 600000, and the full duty at
    // 650000.
    for (Row r : {
             // Each bracket taxes only the part above its threshold: 37000 gives 19 % of 18800 =
             // 3572, and 80000 adds 32.5 % of 43000 to reach 17547.
             Row{"tax", Finance::getTax, 18200, 0},
             Row{"tax", Finance::getTax, 18201, 0.19},
             Row{"tax", Finance::getTax, 37000, 3572},
             Row{"tax", Finance::getTax, 80000, 17547},
             Row{"tax", Finance::getTax, 100000, 24947},
             Row{"tax", Finance::getTax, 180000, 54547},
             Row{"tax", Finance::getTax, 200000, 63547},
             Row{"after tax", Finance::getAfterTax, 100000, 75053},
             Row{"stamp", Finance::stampDuty, 10000, 125},
             Row{"stamp", Finance::stampDuty, 14000, 175},
             Row{"stamp", Finance::stampDuty, 30000, 415},
             Row{"stamp", Finance::stampDuty, 80000, 1290},
             Row{"stamp", Finance::stampDuty, 300000, 8990},
             Row{"stamp", Finance::stampDuty, 600000, 22490},
             Row{"stamp", Finance::stampDuty, 1000000, 40490},
             Row{"stamp", Finance::stampDuty, 1100000, 45990},
             Row{"discounted", Finance::discountedStampDuty, 550000, 0},
             Row{"discounted", Finance::discountedStampDuty, 600000, 11245},
             Row{"discounted", Finance::discountedStampDuty, 650000, 24740},
             Row{"discounted", Finance::discountedStampDuty, 700000, 26990},
             Row{"mortgage duty", Finance::mortgageDuty, 10000, 5},
             Row{"mortgage duty", Finance::mortgageDuty, 16000, 5},
             Row{"mortgage duty", Finance::mortgageDuty, 26000, 45},
         }) {
        EXPECT_NEAR(r.fn(r.in), r.expected, 1e-6) << r.what << " " << r.in;
    }
}

TEST(Finance, MortgageInsuranceTakesTheLoanBandThenTheRatioRow) {
    struct Row {
        double loan, ratio, rate;
    };
    // The loan size picks the band first: at a ratio of 0.95, one unit more than 300000 lifts the
    // rate from 0.021 to 0.0274. Upper limits are inclusive, so a ratio of exactly 0.80 still
    // costs nothing.
    for (Row r :
         {Row{300000, 0.80, 0}, Row{300000, 0.81, 0.0041}, Row{300000, 0.95, 0.021}, Row{300001, 0.95, 0.0274},
          Row{600000, 0.85, 0.0099}, Row{600001, 0.85, 0.0125}, Row{700000, 0.91, 0.0331}, Row{100000, 0.5, 0}}) {
        // The functions take a property value, so it is worked back from the wanted ratio: 300000
        // / 0.80 = 375000.
        double value = r.loan / r.ratio;
        EXPECT_DOUBLE_EQ(Finance::mortgageInsuranceRate(r.loan, value), r.rate) << r.loan << " at " << r.ratio;
        EXPECT_DOUBLE_EQ(Finance::mortgageInsuranceAmount(r.loan, value), r.rate * r.loan);
    }
    EXPECT_DOUBLE_EQ(Finance::lvr(80, 100), 0.8);
}

TEST(Finance, InterestAndRepayments) {
    // The yearly rate is split over monthly payments: 0.5 % a month over 300 months.
    EXPECT_NEAR(Finance::amortizationPayment(100000, 0.06, 25), 644.30, 0.005);
    // Passing NaN for the optional argument acts the same as leaving it out.
    EXPECT_NEAR(Finance::amortizationPayment(100000, 0.06, 25, Finance::NaN), 644.30, 0.005);
    // The default is one year compounded monthly: 1000 times 1.01 to the power 12.
    EXPECT_NEAR(Finance::compoundInterestYears(1000, 0.12), 1126.83, 0.005);
    // A yearly period compounds once a year.
    EXPECT_NEAR(Finance::compoundInterestYears(1000, 0.12, 2, helpers::Time::YEAR), 1254.4, 1e-9);
    // Inflation shrinks the amount by the rate: 1000 * 0.88.
    EXPECT_NEAR(Finance::compoundInflationYears(1000, 0.12, 1, helpers::Time::YEAR), 880, 1e-9);
    EXPECT_NEAR(Finance::compoundInterest(100, 0.1, 2), 121, 1e-9);
    EXPECT_NEAR(Finance::compoundInlfation(100, 0.1, 2), 81, 1e-9);
    EXPECT_DOUBLE_EQ(Finance::addInterest(200, 0.05), 210);
    EXPECT_DOUBLE_EQ(Finance::getInterestComponentOfAmortizationPayment(120000, 0.06), 600);
    // The principal part is what the payment leaves after a month's interest: 644.3 - 600.
    EXPECT_NEAR(Finance::getPrincipalComponentOfAmortizationPayment(120000, 0.06, 644.3), 44.3, 1e-9);
}

TEST(Finance, TrendLoopsCountAFractionalYearAsAWholeStep) {
    // 2.5 years: three steps of 10 %, the rate growing by half each step.
    EXPECT_NEAR(Finance::compoundInterestTrend(1000, 0.1, 2.5, 1.5), 1000 * 1.1 * 1.15 * 1.225, 1e-9);
    // With no growth factor given the rate stays level, so this is 1000 times 1.1 cubed.
    EXPECT_NEAR(Finance::compoundInterestTrend(1000, 0.1, 3), 1331, 1e-9);
    EXPECT_NEAR(Finance::compoundInterestTrend(1000, 0.1, 0), 1000, 1e-9);
    // Simple interest adds the starting amount times each step's rate.
    EXPECT_NEAR(Finance::simpleInterestTrend(1000, 0.1, 2.5, 1.5), 1000 + 100 + 150 + 225, 1e-9);
    EXPECT_NEAR(Finance::simpleInterestTrend(1000, 0.1, 3, 1), 1300, 1e-9);
}

TEST(Finance, MemoryFiguresGoThroughThePrettyForm) {
    // The amount is 3.5 units of 1048576 bytes; the defaults round it to a whole and put a dollar
    // sign in front.
    EXPECT_EQ(helpers::Misc::formatMemory(3 * 1048576.0 + 524288), "$4");
    EXPECT_EQ(helpers::Misc::formatMemory(3 * 1048576.0 + 524288, 1048576, 2, false), "3.5");
}

}  // namespace
