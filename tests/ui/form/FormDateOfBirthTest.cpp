// The date-of-birth rule against a fixed clock in two time zones: calendar
// checks, the year range, two-digit years and ages counted from calendar days.
#include "FormFixture.h"

#include "platform/date/Calendar.h"
#include "platform/date/Date.h"

using namespace formtest;

namespace {

// Builds epoch milliseconds from a whole day count plus hours, so 1 January 1970 at hour 1 gives
// 3600000 and dates before 1970 come out negative.
double utc(int y, int m, int d, int hour) {
    return static_cast<double>(platform::daysFromCivil(y, m, d)) * 86400000.0 + hour * 3600000.0;
}

// The three fields stay off the stage and live as long as the fixture; each check registers the
// same fields with a new form and asks the rule directly, without focus or keys.
struct DateOfBirth : FormStage {
    Ref<TextField> d = field("d", 10), m = field("m", 40), y = field("y", 70);
    void TearDown() override {
        // The clock and the zone are set through platform functions, not on the fixture, so they
        // would reach later tests if they were not cleared here.
        platform::setEpochSource(nullptr);
        platform::setTimeZoneSource(nullptr);
        FormStage::TearDown();
    }
    // Minutes count positive to the east: 300 turns 20:00 UTC into 01:00 of the next day. The
    // lambdas hold copies, since they are called after this method has returned.
    void at(double utcMs, double zoneMinutes) {
        platform::setEpochSource([utcMs] { return utcMs; });
        platform::setTimeZoneSource([zoneMinutes](double) { return zoneMinutes; });
    }
    // Returns the rule's message, empty when the date passes. The old form is destroyed before its
    // fields are registered again, and the texts are emptied first so that addDOB does not meet
    // the previous case's entries.
    std::string check(const char* day, const char* month, const char* year, int minAge, int yearDigits = 4) {
        if (form) form->destroy();
        makeForm();
        for (auto* f : {d.get(), m.get(), y.get()}) f->setText("");
        form->addDOB(d.get(), m.get(), y.get(), minAge, nullptr, yearDigits);
        d->setText(day);
        m->setText(month);
        y->setText(year);
        return form->validDOB(form->year_item());
    }
};

TEST_F(DateOfBirth, TheAgeTurnsWithTheLocalDayInEachZone) {
    // 20:00 UTC on 31 December 2026: already 2027 five hours east, still 2026 five hours west.
    struct Case {
        double zone;
        const char *day, *month, *year;
        const char* message;
    };
    // Born on 1 January 2009, the same person is eighteen at +300, where it is 1 January 2027, and
    // seventeen at -300, where it is still 31 December 2026. A birth date equal to the local day
    // is a valid date of age 0, so it fails on age and not as a date.
    const Case cases[] = {
        {300, "01", "01", "2009", ""},
        {-300, "01", "01", "2009", "Sorry, You are too young"},
        {-300, "31", "12", "2008", ""},  // eighteen on the birthday itself
        {300, "02", "01", "2009", "Sorry, You are too young"},
        {300, "01", "01", "2027", "Sorry, You are too young"},
        {-300, "01", "01", "2027", "Please enter a valid date."},  // a year still to come
        {300, "02", "01", "2027", "Please enter a valid date."},   // a day still to come
        {300, "01", "01", "1899", "Please enter a valid date."},
    };
    for (const Case& c : cases) {
        at(utc(2026, 12, 31, 20), c.zone);
        EXPECT_EQ(check(c.day, c.month, c.year, 18), c.message)
            << c.day << "/" << c.month << "/" << c.year << " zone " << c.zone;
    }
}

TEST_F(DateOfBirth, CalendarChecksAndFieldLengths) {
    at(utc(2026, 6, 15, 12), 0);
    struct Case {
        const char *day, *month, *year;
        const char* message;
    };
    // The minimum age of 0 keeps age out of these results. Day and month need both digits and the
    // year all four, so 5 and 200 fail although they read as numbers.
    const Case cases[] = {
        {"29", "02", "2008", ""},
        {"29", "02", "2009", "Please enter a valid date."},
        {"31", "04", "2000", "Please enter a valid date."},
        {"30", "04", "2000", ""},
        {"5", "04", "2000", "Please enter a valid date."},
        {"05", "13", "2000", "Please enter a valid date."},
        {"00", "04", "2000", "Please enter a valid date."},
        {"", "04", "2000", "Please enter a valid date."},
        {"05", "04", "200", "Please enter a valid date."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check(c.day, c.month, c.year, 0), c.message) << c.day << "/" << c.month << "/" << c.year;
    // The capture starts after the table, so the text found comes from the next check alone. The
    // strings must match the log's wording letter for letter.
    platform::LogCapture log;
    check("05", "4", "2000", 0);
    EXPECT_TRUE(log.contains("month"));
    EXPECT_TRUE(log.contains("VAID DATA= false"));
}

TEST_F(DateOfBirth, TwoDigitYearsSplitAtThisYearOfTheCentury) {
    at(utc(2025, 3, 1, 12), 0);
    // With a minimum age of 18: 2024 is too young, 1925 and 1999 pass.
    struct Case {
        const char* year;
        const char* message;
    };
    // On 1 March 2025 the entry 24 means 2024, aged one, while 25 already means 1925, aged a
    // hundred; 20 means 2020, aged five.
    const Case cases[] = {
        {"24", "Sorry, You are too young"}, {"25", ""}, {"99", ""}, {"20", "Sorry, You are too young"}};
    for (const Case& c : cases) EXPECT_EQ(check("01", "01", c.year, 18, 2), c.message) << c.year;
    // 25 reads as 1925: a hundred years old passes a minimum of 100, not of 101.
    EXPECT_EQ(check("01", "01", "25", 100, 2), "");
    EXPECT_EQ(check("01", "01", "25", 101, 2), "Sorry, You are too young");
}

TEST(Calendar, MonthLengthsDayCountsAndYears) {
    EXPECT_EQ(platform::daysInMonth(2024, 2), 29);
    EXPECT_EQ(platform::daysInMonth(1900, 2), 28);
    EXPECT_EQ(platform::daysInMonth(2000, 2), 29);
    EXPECT_EQ(platform::daysInMonth(2023, 13), 0);
    EXPECT_EQ(platform::daysFromCivil(1970, 1, 1), 0);
    EXPECT_EQ(platform::daysFromCivil(1969, 12, 31), -1);
    // Each count must survive the trip to a civil date and back. The values lie on both sides of
    // day 0 and next to it; 59 is 1 March 1970 and 10957 is 1 January 2000.
    for (int64_t days : {-800000, -1, 0, 59, 10957, 20000, 2932896}) {
        auto c = platform::civilFromDays(days);
        EXPECT_EQ(platform::daysFromCivil(c.year, c.month, c.day), days);
    }
    // Someone born on 29 February has no birthday in 2026, so the year is completed on 1 March and
    // not on 28 February.
    EXPECT_EQ(platform::wholeYearsBetween({2008, 2, 29}, {2026, 2, 28}), 17);
    EXPECT_EQ(platform::wholeYearsBetween({2008, 2, 29}, {2026, 3, 1}), 18);
    // Ninety minutes west, 01:00 UTC on 1 January is 23:30 on 31 December, and local midnight
    // comes at 01:30 UTC, hence the added 90 minutes.
    platform::setTimeZoneSource([](double) { return -90.0; });
    EXPECT_EQ(platform::localDay(utc(2027, 1, 1, 1)), (platform::CalendarDay{2026, 12, 31}));
    EXPECT_EQ(platform::localMidnightMs(2027, 1, 1), utc(2027, 1, 1, 0) + 90 * 60000.0);
    // This test has no fixture to clear the zone, so it must do so itself. The checks above are
    // EXPECTs, which let the test run on to this line after a failure.
    platform::setTimeZoneSource(nullptr);
}

}  // namespace
