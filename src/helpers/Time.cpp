/*
 * Shifts dates by fixed spans, splits durations into clock texts and formats or draws dates. The
 * add methods form a chain, each converting to the next smaller unit until addSeconds builds the
 * new Date in milliseconds. The clock texts peel off the largest unit first and pass the remainder
 * down.
 */
#include "helpers/Time.h"

#include "helpers/Numbers.h"
#include "platform/core/Convert.h"

#include <cmath>

namespace helpers {

using platform::Date;

Date Time::addSeconds(const Date& date, double seconds) { return Date(date.getTime() + seconds * 1000); }
Date Time::addMinutes(const Date& date, double minutes) { return addSeconds(date, minutes * 60); }
Date Time::addHours(const Date& date, double hours) { return addMinutes(date, hours * 60); }
Date Time::addDays(const Date& date, double days) { return addHours(date, days * 24); }
Date Time::addWeeks(const Date& date, double weeks) { return addDays(date, weeks * 7); }

std::string Time::timeToString(double milliseconds, const std::string& resolution, const std::string& delimiter,
                               bool showFraction) {
    double ms = Numbers::round(milliseconds);
    // fmod keeps the sign of ms, as the remainder operator of the language does.
    if (resolution == RESOLUTIONS_HOURS) {
        // Take 3,725,450 ms: 1 hour leaves 125,450, 2 minutes leave 5,450, then 5 seconds and 45
        // hundredths, so "01:02:05:45" with the fraction. Hours are not wrapped at 24.
        double hours = std::trunc(ms / HOUR);
        double rest = std::fmod(ms, HOUR);
        double minutes = std::trunc(rest / MINUTE);
        double rest2 = std::fmod(rest, MINUTE);
        double seconds = std::trunc(rest2 / SECOND);
        std::string text = numberString(hours) + delimiter + numberString(minutes) + delimiter + numberString(seconds);
        if (showFraction) text += delimiter + numberString(std::trunc(std::fmod(rest2, SECOND) / 10));
        return text;
    }
    // Minutes carry the hours here: the same 3,725,450 ms gives "62:05".
    if (resolution == RESOLUTIONS_MINUTES) {
        double minutes = std::trunc(ms / MINUTE);
        double seconds = std::trunc(std::fmod(ms, MINUTE) / SECOND);
        std::string text = numberString(minutes) + delimiter + numberString(seconds);
        if (showFraction) text += delimiter + platform::numberToText(std::trunc(std::fmod(ms, SECOND) / 10));
        return text;
    }
    return "O";
}

std::string Time::numberString(double number, int32_t digits) {
    // Padding only lengthens: 7 becomes "07", while 123 stays whole at two digits.
    std::string text = platform::numberToText(number);
    while (static_cast<int64_t>(text.size()) < digits) text.insert(text.begin(), '0');
    return text;
}

double Time::now() { return platform::epochMs(); }

std::string Time::prettyNow(bool datePart, bool timePart) {
    // Both halves come from a single reading of the clock, so they cannot fall on either side of
    // midnight.
    Date date = platform::currentDate();
    std::string text = datePart ? platform::dateText(date) : "";
    if (timePart) text += " " + platform::timeOfDayText(date);
    return text;
}

std::string Time::presentDate(const Date& date, const std::string& pattern) {
    return platform::formatDate(date, pattern, "i-default");
}

Date Time::randomDate(std::optional<Date> start, std::optional<Date> end) {
    double from = start ? start->getTime() : 0;
    // now() supplies epoch milliseconds, the unit that the Date constructor takes below.
    double to = end ? end->getTime() : now();
    return Date(Numbers::round(Numbers::getRandInRange(from, to)));
}

std::string Time::timeToPrettyDate(double milliseconds) { return presentDate(Date(milliseconds)); }

}  // namespace helpers
