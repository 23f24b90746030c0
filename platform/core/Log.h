#pragma once
// The debug log: plain lines, no levels. Lines go to stderr unless a file, a
// capture or no sink at all is set; tests capture them to assert on the lines
// the system writes. What a user must see goes by tellUser, never by the log.

#include "platform/core/Convert.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

void logLine(std::string_view line);

// The language's trace: the texts of its arguments joined by a blank.
template <class... A>
void trace(const A&... args) {
    std::string line;
    bool first = true;
    ((line += (first ? "" : " "), line += toText(Value(args)), first = false), ...);
    logLine(line);
}

// A line for the user, whatever the log's sink: "halvorine: TEXT" on stderr,
// and the same line in the log file when there is one.
void tellUser(std::string_view text);

enum class LogFileStart { Append, Fresh };

// Sends the log to a file, added to or emptied first; "" sends it back to
// stderr. False when the file cannot be opened (the log is then on stderr).
bool setLogFile(const std::string& path, LogFileStart start = LogFileStart::Append);

// The log goes nowhere until the next setLogFile; captures still see it.
void setLogOff();

// Captures every line written while it lives; lines still reach the earlier
// sink only when `echo` is set.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view text) const;      // some line equals text
    size_t count(std::string_view text) const;       // lines equal to text
    bool containsPart(std::string_view part) const;  // some line contains part
    void clear() { lines_.clear(); }

private:
    friend void logLine(std::string_view);
    std::vector<std::string> lines_;
    bool echo_;
    LogCapture* previous_;
};

}  // namespace platform
