#pragma once
// Money formulas: income tax, interest, inflation, loan repayments, loan to
// value, mortgage insurance, stamp and mortgage duty; and money texts.
//
// Rates are fractions a year unless named per interval. A period is a length
// in milliseconds; NaN means the default, a month (a twelfth of 365 days).
// Bracket tables test "strictly above" each threshold, so an amount exactly at
// a threshold falls in the band below.

#include "helpers/Time.h"

#include <string>

namespace helpers {

class Finance {
public:
    static constexpr double NaN = __builtin_nan("");

    static double getTax(double taxableIncome);
    static double getAfterTax(double taxableIncome);
    static double addInterest(double amount, double rate);
    // Yearly steps while the count is below years (a fraction counts as a
    // whole step): compound adds amount x rate, simple the starting amount x
    // rate; the rate is multiplied by the trend after each step.
    static double compoundInterestTrend(double amount, double rate, double years, double trend = 1);
    static double simpleInterestTrend(double amount, double rate, double years, double trend);
    static double compoundInterest(double amount, double ratePerInterval, double intervals);
    static double compoundInterestYears(double principal, double rate, double years = 1, double period = NaN);
    // The misspelt name is the one callers use.
    static double compoundInlfation(double amount, double ratePerInterval, double intervals);
    static double compoundInflationYears(double principal, double rate, double years = 1, double period = NaN);
    static double amortizationPayment(double principal, double rate, double years, double period = NaN);
    static double getInterestComponentOfAmortizationPayment(double remaining, double rate, double period = NaN);
    static double getPrincipalComponentOfAmortizationPayment(double remaining, double rate, double payment,
                                                             double period = NaN);
    static double lvr(double loan, double value);
    static double mortgageInsuranceRate(double loan, double value);
    static double mortgageInsuranceAmount(double loan, double value);
    static double stampDuty(double value);
    // None up to 550,000, phased in to the full duty at 650,000.
    static double discountedStampDuty(double value);
    static double mortgageDuty(double loan);

    // The number rounded (halves up) and grouped in threes ("$1,235"); with
    // cents, the whole part and then "." and the fraction's digits to two
    // places ("$1.5" for 1.5).
    static std::string prettyNumber(double number, const std::string& delimiter = ",", bool addDollar = true,
                                    bool showCents = false);
};

}  // namespace helpers
