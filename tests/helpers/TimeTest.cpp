/*
 * Checks how spans and dates become text, how date arithmetic shifts an instant, and how random
 * dates keep to their limits. Results that depend on the clock or the zone use a fixture that sets
 * TZ to UTC, and tests in it may replace the epoch source. Its teardown restores both, since they
 * are shared by the whole process.
 */
#include "helpers/Time.h"

#include "platform/date/Date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using helpers::Time;
using platform::Date;

namespace {

TEST(Time, ConstantsAreMillisecondsOfTheirSpans) {
    EXPECT_EQ(Time::WEEK, 7u * Time::DAY);
    EXPECT_EQ(Time::DAY, 24u * Time::HOUR);
    EXPECT_DOUBLE_EQ(Time::YEAR, 365.0 * Time::DAY);
    // A quarter is 365 / 4 = 91.25 days and a month 365 / 12 days, about 30.42, so neither follows
    // the calendar.
    EXPECT_DOUBLE_EQ(Time::QUARTER, 7884000000.0);
    EXPECT_DOUBLE_EQ(Time::MONTH, 2628000000.0);
    EXPECT_DOUBLE_EQ(Time::WEEKS_IN_YEAR, 52.142857142857146);
}

// 3723456 ms splits into 1 h, 2 min, 3 s and 456 ms; the fraction is 456 / 10 cut to 45. In 61070
// ms the remaining 70 ms give a 7 without padding. A resolution that is not hours or minutes
// yields the letter O.
TEST(Time, TimeToStringTable) {
    struct Row {
        double ms;
        const char* resolution;
        const char* delimiter;
        bool fraction;
        const char* expected;
    };
    for (Row r : {
             Row{75000, Time::RESOLUTIONS_HOURS, ":", false, "00:01:15"},
             Row{75000, Time::RESOLUTIONS_MINUTES, ":", false, "01:15"},
             Row{3723456, Time::RESOLUTIONS_HOURS, ":", true, "01:02:03:45"},
             Row{61070, Time::RESOLUTIONS_MINUTES, ":", true, "01:01:7"},
             Row{999.5, Time::RESOLUTIONS_HOURS, ":", false, "00:00:01"},
             Row{999.4, Time::RESOLUTIONS_HOURS, ":", false, "00:00:00"},
             Row{5000, Time::RESOLUTIONS_SECONDS, ":", false, "O"},
             Row{5000, "resolution_days", ":", false, "O"},
             // Hours are not cut to two digits; minutes are not cut to 59.
             Row{100 * 3600000.0, Time::RESOLUTIONS_HOURS, ":", false, "100:00:00"},
             Row{125 * 60000.0, Time::RESOLUTIONS_MINUTES, ":", false, "125:00"},
             Row{3723456, Time::RESOLUTIONS_HOURS, ".", false, "01.02.03"},
             // Negative inputs: each remainder keeps the sign of the milliseconds.
             Row{-75000, Time::RESOLUTIONS_HOURS, ":", false, "00:-1:-15"},
             Row{-61070, Time::RESOLUTIONS_MINUTES, ":", true, "-1:-1:-7"},
             Row{-3723456, Time::RESOLUTIONS_HOURS, ":", true, "-1:-2:-3:-45"},
             // Halves round up, towards positive infinity.
             Row{-1000.5, Time::RESOLUTIONS_HOURS, ":", false, "00:00:-1"},
             Row{-999.5, Time::RESOLUTIONS_HOURS, ":", false, "00:00:00"},
         }) {
        // Rounding to whole milliseconds comes before the split: 999.5 becomes 1000 and shows one
        // second, while -999.5 becomes -999 and shows none. A part such as -1 already fills two
        // places and gets no zero.
        EXPECT_EQ(Time::timeToString(r.ms, r.resolution, r.delimiter, r.fraction), r.expected)
            << r.ms << " " << r.resolution;
    }
}

TEST(Time, NumberStringPadsToTheDigitCount) {
    EXPECT_EQ(Time::numberString(5), "05");
    EXPECT_EQ(Time::numberString(123), "123");
    EXPECT_EQ(Time::numberString(7, 3), "007");
    EXPECT_EQ(Time::numberString(7, 0), "7");
    // The width counts every character, the decimal point too, so 1.5 needs one zero to reach
    // four.
    EXPECT_EQ(Time::numberString(1.5, 4), "01.5");
}

TEST(Time, DateArithmeticAddsPlainMilliseconds) {
    Date d(1000);
    EXPECT_EQ(Time::addSeconds(d, 2.5).getTime(), 3500);
    EXPECT_EQ(Time::addMinutes(d, 1).getTime(), 61000);
    EXPECT_EQ(Time::addHours(d, -1).getTime(), 1000 - 3600000.0);
    // Fractions are kept: 1.5 days add 36 hours.
    EXPECT_EQ(Time::addDays(d, 1.5).getTime(), 1000 + 36 * 3600000.0);
    EXPECT_EQ(Time::addWeeks(d, 2).getTime(), 1000 + 14 * 86400000.0);
    EXPECT_EQ(d.getTime(), 1000);  // a new date each time
}

// Date texts in UTC, whatever zone the machine is in.
class TimeTexts : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Copies the text, because changing the environment may invalidate the pointer from
        // getenv.
        saved_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        platform::setEpochSource(nullptr);
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    // Empty means TZ was not set at all, which teardown restores by unsetting it rather than by
    // setting an empty text.
    std::optional<std::string> saved_;
};

// 2026-03-04 17:05:09.250 UTC, a Wednesday.
constexpr double kInstant = 1772643909250;

TEST_F(TimeTexts, PresentDatePatterns) {
    Date d(kInstant);
    EXPECT_EQ(Time::presentDate(d), "04/03/26");
    EXPECT_EQ(Time::timeToPrettyDate(kInstant), "04/03/26");
    EXPECT_EQ(Time::presentDate(d, "yyyy-MM-dd HH:mm:ss.SSS"), "2026-03-04 17:05:09.250");
    EXPECT_EQ(Time::presentDate(d, "EEEE d MMMM, h:mm a"), "Wednesday 4 March, 5:05 PM");
    // Single quotes enclose literal words, and two in a row print one quote, hence '26.
    EXPECT_EQ(Time::presentDate(d, "'day' d 'of' MMM ''yy"), "day 4 of Mar '26");
    // Before the epoch: the instant rounds down to its second.
    EXPECT_EQ(Time::presentDate(Date(-1), "dd/MM/yyyy HH:mm:ss.SSS"), "31/12/1969 23:59:59.999");
}

TEST_F(TimeTexts, NowAndPrettyNowFollowTheCurrentInstant) {
    platform::setEpochSource([] { return kInstant; });
    EXPECT_EQ(Time::now(), kInstant);
    EXPECT_EQ(Time::prettyNow(), "Wed Mar 4 2026 05:05:09 PM");
    EXPECT_EQ(Time::prettyNow(true, false), "Wed Mar 4 2026");
    // The space before the time belongs to the time part, so it stays when the date is left out.
    EXPECT_EQ(Time::prettyNow(false, true), " 05:05:09 PM");
    EXPECT_EQ(Time::prettyNow(false, false), "");
}

TEST_F(TimeTexts, RandomDatesFallBetweenTheirEndsInWholeMilliseconds) {
    // Fixes the present at 5000, which is the upper end when no dates are given.
    platform::setEpochSource([] { return 5000.0; });
    for (int i = 0; i < 200; ++i) {
        double t = Time::randomDate().getTime();
        EXPECT_GE(t, 0);
        EXPECT_LE(t, 5000);
        double u = Time::randomDate(Date(10.25), Date(20.75)).getTime();
        EXPECT_GE(u, 10);
        // The fractional ends 10.25 and 20.75 may round outwards to whole milliseconds, hence the
        // limits 10 and 21.
        EXPECT_LE(u, 21);
        EXPECT_EQ(u, static_cast<double>(static_cast<int64_t>(u)));
    }
}

}  // namespace
