#pragma once
// Calendar days: real month lengths with leap years, days counted from the
// epoch, the local calendar day of an instant and local midnight of a day,
// and whole years between two days.
//
// "Local" is the process's time zone unless a zone is put in its place, so
// that tests can see any zone with any clock (see setEpochSource).

#include <cstdint>
#include <functional>

namespace platform {

struct CalendarDay {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to the month's length
    auto operator<=>(const CalendarDay&) const = default;
};

bool isLeapYear(int year);
// 0 for a month outside 1 to 12.
int daysInMonth(int year, int month);
bool isCalendarDay(int year, int month, int day);

// Days since 1 January 1970 (negative before), and back.
int64_t daysFromCivil(int year, int month, int day);
CalendarDay civilFromDays(int64_t days);

// The local zone's offset from UTC in minutes at a UTC instant (ms since the
// epoch), east positive.
using ZoneOffsetSource = std::function<double(double utcMs)>;
// Replaces the local zone; an empty function restores the process's zone.
void setTimeZoneSource(ZoneOffsetSource source);
double zoneOffsetMinutes(double utcMs);

// The local calendar day of an instant.
CalendarDay localDay(double utcMs);
// The instant of local midnight at the start of a day (the day may overflow
// its month: 30 February is 2 March).
double localMidnightMs(int year, int month, int day);

// Whole years from `birth` to `today`: a birthday counts on its day; a
// 29 February birthday counts on 1 March in a common year.
int wholeYearsBetween(const CalendarDay& birth, const CalendarDay& today);

}  // namespace platform
