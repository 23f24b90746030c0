#pragma once
// Time constants in milliseconds, plain-millisecond date arithmetic, the clock
// texts a countdown shows, and a few date texts.
//
// Date arithmetic adds milliseconds and nothing else: no calendar or
// daylight-saving rule applies, so a day is always 86,400,000 ms.

#include "platform/date/Date.h"

#include <cstdint>
#include <optional>
#include <string>

namespace helpers {

class Time {
public:
    static constexpr uint32_t SECOND = 1000;
    static constexpr uint32_t MINUTE = 60000;
    static constexpr uint32_t HOUR = 3600000;
    static constexpr uint32_t DAY = 86400000;
    static constexpr uint32_t WEEK = 604800000;
    static constexpr double YEAR = 31536000000.0;
    static constexpr double QUARTER = YEAR / 4;
    static constexpr double WEEKS_IN_YEAR = 365.0 / 7;
    static constexpr double MONTH = YEAR / 12;
    static constexpr const char* RESOLUTIONS_HOURS = "resolution_hours";
    static constexpr const char* RESOLUTIONS_MINUTES = "resolution_minutes";
    static constexpr const char* RESOLUTIONS_SECONDS = "resolution_seconds";

    using Date = platform::Date;

    static Date addSeconds(const Date& date, double seconds);
    static Date addMinutes(const Date& date, double minutes);
    static Date addHours(const Date& date, double hours);
    static Date addDays(const Date& date, double days);
    static Date addWeeks(const Date& date, double weeks);

    // "hh:mm:ss" or "mm:ss", with the hundredths after a further delimiter
    // when asked; an unknown resolution gives the letter "O".
    static std::string timeToString(double milliseconds, const std::string& resolution = RESOLUTIONS_HOURS,
                                    const std::string& delimiter = ":", bool showFraction = false);
    // The number's text with "0" in front until it has at least `digits` characters.
    static std::string numberString(double number, int32_t digits = 2);

    static double now();
    static std::string prettyNow(bool datePart = true, bool timePart = true);
    static std::string presentDate(const Date& date, const std::string& pattern = "dd/MM/yy");
    // Uniform between the start (the epoch when none) and the end (now when none).
    static Date randomDate(std::optional<Date> start = std::nullopt, std::optional<Date> end = std::nullopt);
    static std::string timeToPrettyDate(double milliseconds);
};

}  // namespace helpers
