#pragma once
// Dates: an instant as milliseconds since 1 January 1970 UTC, the current
// instant, and the texts made from one (a date-only text, a local
// time-of-day text, and a pattern formatter with the usual pattern letters).
//
// The texts use the process's local time zone. The current instant can be
// replaced, so that tests see a fixed clock.

#include <functional>
#include <string>

namespace platform {

class Date {
public:
    explicit Date(double ms = 0) : ms_(ms) {}
    double getTime() const { return ms_; }
    bool operator==(const Date&) const = default;

private:
    double ms_;
};

// Milliseconds of the current instant since the epoch.
double epochMs();
Date currentDate();
// Replaces the source of the current instant; an empty function restores the system clock.
void setEpochSource(std::function<double()> source);

// "Tue Dec 29 2026": the local weekday, month, day and year.
std::string dateText(const Date& date);
// "05:50:37 AM": the local time of day.
std::string timeOfDayText(const Date& date);
// The local date written by a pattern: d dd (day), M MM MMM MMMM (month),
// yy yyyy (year), H HH (0-23), h hh (1-12), m mm, s ss, S (tenths; SS, SSS
// more), a (AM/PM), E EEE EEEE (weekday); text in single quotes is copied,
// '' is a quote, and any other character is copied as it is. Only English
// names are known, so every locale writes them the same way.
std::string formatDate(const Date& date, const std::string& pattern, const std::string& locale = "i-default");

}  // namespace platform
