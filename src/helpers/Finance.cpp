/*
 * Works out income tax, duties, interest, loan payments and money texts from the arguments alone,
 * keeping no state between calls. Income tax and stamp duty share one band lookup, while the
 * yearly interest and inflation functions turn a yearly rate into a rate per period and hand over
 * to the per-interval functions. A loan payment and its interest and principal parts agree only
 * when they are given the same rate and period.
 */
#include "helpers/Finance.h"

#include "helpers/Numbers.h"
#include "platform/core/Convert.h"

#include <cmath>
#include <initializer_list>
#include <iterator>

namespace helpers {

namespace {

// Periods in a year for a period length; NaN means a month.
double periodsPerYear(double period) { return Time::YEAR / (std::isnan(period) ? Time::MONTH : period); }

// base is the charge already built up at the threshold, and rate applies only to the part over it.
// Each base must equal what the next lower band reaches at that threshold, or the charge jumps
// there.
struct Band {
    double above, base, rate;
};

// The first band whose threshold the amount is strictly above.
double byBands(double amount, std::initializer_list<Band> bands, double otherwise) {
    // The first match wins, so a table must run from the highest threshold down.
    for (const Band& b : bands)
        if (amount > b.above) return b.base + b.rate * (amount - b.above);
    return otherwise;
}

}  // namespace

double Finance::getTax(double income) {
    // 50,000 falls in the 37,000 band: 3,572 + 0.325 x 13,000 = 7,797.
    return byBands(income, {{180000, 54547, 0.45}, {80000, 17547, 0.37}, {37000, 3572, 0.325}, {18200, 0, 0.19}}, 0);
}

double Finance::getAfterTax(double income) { return income - getTax(income); }

double Finance::addInterest(double amount, double rate) { return amount + amount * rate; }

// 1,000 at 0.1 for 2 years with a trend of 0.5 grows to 1,100 and then 1,155; the simple form
// gives 1,150, since its second step charges 0.05 on the starting 1,000.
double Finance::compoundInterestTrend(double amount, double rate, double years, double trend) {
    for (double i = 0; i < years; ++i) {
        amount += amount * rate;
        rate *= trend;
    }
    return amount;
}

double Finance::simpleInterestTrend(double amount, double rate, double years, double trend) {
    const double start = amount;
    for (double i = 0; i < years; ++i) {
        amount += start * rate;
        rate *= trend;
    }
    return amount;
}

double Finance::compoundInterest(double amount, double rate, double intervals) {
    return amount * std::pow(1 + rate, intervals);
}

double Finance::compoundInterestYears(double principal, double rate, double years, double period) {
    double n = periodsPerYear(period);
    return compoundInterest(principal, rate / n, years * n);
}

double Finance::compoundInlfation(double amount, double rate, double intervals) {
    return amount * std::pow(1 - rate, intervals);
}

double Finance::compoundInflationYears(double principal, double rate, double years, double period) {
    double n = periodsPerYear(period);
    return compoundInlfation(principal, rate / n, years * n);
}

// The level payment that clears the loan after years x n periods: 1,000 at 0.12 over one year of
// 12 periods has r = 0.01 and pays about 88.85. The rate must not be 0, where this is 0 / 0.
double Finance::amortizationPayment(double principal, double rate, double years, double period) {
    double n = periodsPerYear(period);
    double r = rate / n;
    return principal * r / (1 - std::pow(1 + r, -years * n));
}

double Finance::getInterestComponentOfAmortizationPayment(double remaining, double rate, double period) {
    return remaining * rate / periodsPerYear(period);
}

double Finance::getPrincipalComponentOfAmortizationPayment(double remaining, double rate, double payment,
                                                           double period) {
    return payment - getInterestComponentOfAmortizationPayment(remaining, rate, period);
}

double Finance::lvr(double loan, double value) { return loan / value; }

double Finance::mortgageInsuranceRate(double loan, double value) {
    // Row i of kRates belongs to kRatios[i], so both tables must keep the same length and
    // descending order.
    static constexpr double kRatios[] = {0.94, 0.92, 0.90, 0.88, 0.86, 0.84, 0.82, 0.80};
    // Columns: loans up to 300,000, up to 600,000, above.
    static constexpr double kRates[][3] = {{0.021, 0.0274, 0.0376},  {0.0189, 0.0247, 0.0356}, {0.0168, 0.022, 0.0331},
                                           {0.0122, 0.016, 0.0202},  {0.0091, 0.0118, 0.015},  {0.0075, 0.0099, 0.0125},
                                           {0.0061, 0.0078, 0.0101}, {0.0041, 0.0052, 0.0072}};
    const int column = loan <= 300000 ? 0 : loan <= 600000 ? 1 : 2;
    const double ratio = lvr(loan, value);
    // A loan of 450,000 on 500,000 has a ratio of 0.90, which is not above 0.90, so the 0.88 row
    // and middle column give 0.016.
    for (size_t i = 0; i < std::size(kRatios); ++i)
        if (ratio > kRatios[i]) return kRates[i][column];
    return 0;
}

double Finance::mortgageInsuranceAmount(double loan, double value) { return mortgageInsuranceRate(loan, value) * loan; }

double Finance::stampDuty(double value) {
    return byBands(value,
                   {{1000000, 40490, 0.055},
                    {300000, 8990, 0.045},
                    {80000, 1290, 0.035},
                    {30000, 415, 0.0175},
                    {14000, 175, 0.015}},
                   0.0125 * value);
}

double Finance::discountedStampDuty(double value) {
    constexpr double start = 550000, end = 650000;
    if (value <= start) return 0;
    // At 600,000 half of the full duty of 22,490 is due, 11,245.
    if (value < end) return stampDuty(value) * (value - start) / (end - start);
    return stampDuty(value);
}

double Finance::mortgageDuty(double loan) { return loan > 16000 ? 5 + 0.004 * (loan - 16000) : 5; }

std::string Finance::prettyNumber(double number, const std::string& delimiter, bool addDollar, bool showCents) {
    if (!std::isfinite(number)) return platform::numberToText(number);
    bool negative = number < 0;
    // Rounding and grouping work on the magnitude; the sign goes back on last, in front of the
    // dollar sign.
    double n = std::fabs(number);
    double whole = showCents ? std::floor(n) : Numbers::round(n);
    std::string fraction;
    if (showCents) {
        double cents = Numbers::roundTo(n - whole, 2);
        // A fraction that rounds up to a whole carries into the whole part, and
        // one that rounds to nothing is written as 0, so the text never ends in ".".
        if (cents >= 1) {
            whole += 1;
            cents = 0;
        }
        // Only the digits after the point are kept, so 0.05 gives "05" and 0.5 gives "5".
        std::string text = platform::numberToText(cents);
        auto point = text.find('.');
        fraction = point == std::string::npos ? "0" : text.substr(point + 1);
    }
    std::string digits = platform::numberToText(whole);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A delimiter goes in wherever a multiple of three digits is left, except at the very
        // start: "1235" gets one before the 2, "123456" only before the 4.
        if (i && (digits.size() - i) % 3 == 0) grouped += delimiter;
        grouped += digits[i];
    }
    std::string out = (addDollar ? "$" : "") + grouped;
    if (showCents) out += "." + fraction;
    return negative ? "-" + out : out;
}

}  // namespace helpers
