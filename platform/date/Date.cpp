/*
 * Supplies the current instant and turns instants into local text. formatDate breaks the instant
 * into calendar fields once, then walks the pattern and has each run of a pattern letter written
 * from those fields; the two fixed texts are patterns passed to it. The current instant comes from
 * one process-wide replaceable function, or from the system clock while that function is empty.
 */
#include "platform/date/Date.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace platform {

namespace {

std::function<double()>& source() {
    static std::function<double()> s;
    return s;
}

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

struct Local {
    std::tm tm{};
    int ms = 0;
};

Local local(const Date& date) {
    double t = date.getTime();
    // NaN and infinity have no defined conversion to time_t, so such a date is written as the
    // epoch.
    if (!std::isfinite(t)) t = 0;
    // Floor, not truncation, keeps the milliseconds in 0 to 999 before the epoch: -1 ms becomes
    // second -1 plus 999 ms.
    double seconds = std::floor(t / 1000);
    Local l;
    l.ms = static_cast<int>(t - seconds * 1000);
    std::time_t s = static_cast<std::time_t>(seconds);
    ::localtime_r(&s, &l.tm);
    return l;
}

std::string padded(int value, size_t digits) {
    std::string s = std::to_string(value);
    while (s.size() < digits) s.insert(s.begin(), '0');
    return s;
}

int hour12(int h) { return h % 12 == 0 ? 12 : h % 12; }

// One run of a pattern letter, written for the date.
std::string field(char letter, size_t count, const Local& l) {
    const std::tm& tm = l.tm;
    switch (letter) {
        case 'd':
            return padded(tm.tm_mday, count);
        case 'M':
            if (count >= 4) return kMonths[tm.tm_mon];
            if (count == 3) return std::string(kMonths[tm.tm_mon]).substr(0, 3);
            return padded(tm.tm_mon + 1, count);
        case 'y': {
            int year = tm.tm_year + 1900;
            // The remainder keeps the sign of the year, so 100 is added back: -1 gives 99.
            if (count == 2) return padded(((year % 100) + 100) % 100, 2);
            return padded(year, count);
        }
        case 'H':
            return padded(tm.tm_hour, count);
        case 'h':
            return padded(hour12(tm.tm_hour), count);
        case 'm':
            return padded(tm.tm_min, count);
        case 's':
            return padded(tm.tm_sec, count);
        case 'S':
            // The run takes leading digits of the three-digit value: 45 ms is "045", so S writes
            // "0" and SS "04".
            return padded(l.ms, 3).substr(0, std::min<size_t>(count, 3));
        case 'a':
            return tm.tm_hour < 12 ? "AM" : "PM";
        case 'E':
            if (count >= 4) return kDays[tm.tm_wday];
            return std::string(kDays[tm.tm_wday]).substr(0, 3);
        default:
            return std::string(count, letter);
    }
}

bool isPatternLetter(char c) {
    // Through a string_view the loop stops before the literal's closing NUL, which a loop over the
    // bare array would accept as a letter. Keep the list in step with the cases in field.
    for (char p : std::string_view("dMyHhmsSaE"))
        if (c == p) return true;
    return false;
}

}  // namespace

double epochMs() {
    if (source()) return source()();
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

Date currentDate() { return Date(epochMs()); }

void setEpochSource(std::function<double()> s) { source() = std::move(s); }

std::string dateText(const Date& date) { return formatDate(date, "EEE MMM d yyyy"); }

std::string timeOfDayText(const Date& date) { return formatDate(date, "hh:mm:ss a"); }

std::string formatDate(const Date& date, const std::string& pattern, const std::string&) {
    Local l = local(date);
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        if (c == '\'') {
            // A doubled quote must be tested first, or it would read as an empty quoted section
            // and write nothing.
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                out += '\'';
                i += 2;
                continue;
            }
            size_t end = pattern.find('\'', i + 1);
            // An unclosed quote runs to the end of the pattern; i then passes the size by one,
            // which still ends the loop.
            if (end == std::string::npos) end = pattern.size();
            out += pattern.substr(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        out += isPatternLetter(c) ? field(c, run, l) : pattern.substr(i, run);
        i += run;
    }
    return out;
}

}  // namespace platform
