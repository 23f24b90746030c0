/*
 * Converts between civil dates and day counts from 1970-01-01, and places local days on the UTC
 * millisecond scale. Local time is UTC plus a zone offset, taken from an installed source or else
 * from the process's time zone.
 */
#include "platform/date/Calendar.h"

#include <cmath>
#include <ctime>

namespace platform {

namespace {

ZoneOffsetSource& zone() {
    static ZoneOffsetSource z;
    return z;
}

constexpr double kDayMs = 86400000.0;

double processOffsetMinutes(double utcMs) {
    if (!std::isfinite(utcMs)) return 0;
    // Floor keeps instants before 1970 in their own second: -1 ms belongs to second -1, where
    // truncation would give 0.
    std::time_t s = static_cast<std::time_t>(std::floor(utcMs / 1000));
    std::tm tm{};
    ::localtime_r(&s, &tm);
    return static_cast<double>(tm.tm_gmtoff) / 60.0;
}

}  // namespace

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static const int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kLengths[month - 1];
}

bool isCalendarDay(int year, int month, int day) { return day >= 1 && day <= daysInMonth(year, month); }

// The proleptic Gregorian count, by eras of 400 years.
int64_t daysFromCivil(int year, int month, int day) {
    // Years run from March here, so the leap day comes last and January and February count with
    // the year before.
    int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t mp = (month + 9) % 12;
    // Five months from March span 153 days; 1 April has mp 1 and gives (153 + 2) / 5 = 31.
    int64_t doy = (153 * mp + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CalendarDay civilFromDays(int64_t days) {
    int64_t z = days + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // Leap days are taken out before dividing, so the era's last day, 146096, gives 145999 / 365 =
    // 399 and not 400.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    CalendarDay c;
    c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    c.year = static_cast<int>(yoe + era * 400 + (c.month <= 2 ? 1 : 0));
    return c;
}

void setTimeZoneSource(ZoneOffsetSource source) { zone() = std::move(source); }

double zoneOffsetMinutes(double utcMs) { return zone() ? zone()(utcMs) : processOffsetMinutes(utcMs); }

CalendarDay localDay(double utcMs) {
    double local = utcMs + zoneOffsetMinutes(utcMs) * 60000.0;
    return civilFromDays(static_cast<int64_t>(std::floor(local / kDayMs)));
}

double localMidnightMs(int year, int month, int day) {
    // Days past the month's end roll into the next, and day 0 is the last of the month before; the
    // month itself must be 1 to 12.
    double wall = static_cast<double>(daysFromCivil(year, month, 1) + (day - 1)) * kDayMs;
    // The offset depends on the instant; two rounds settle it across a change of offset.
    double guess = wall - zoneOffsetMinutes(wall) * 60000.0;
    return wall - zoneOffsetMinutes(guess) * 60000.0;
}

int wholeYearsBetween(const CalendarDay& birth, const CalendarDay& today) {
    int years = today.year - birth.year;
    // A birth on 29 February 2000 gives 0 years on 28 February 2001 and 1 on 1 March.
    if (today.month < birth.month || (today.month == birth.month && today.day < birth.day)) --years;
    return years;
}

}  // namespace platform
