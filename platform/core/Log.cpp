/*
 * Hands each log line down a chain of captures, newest first, and then, unless a silent capture
 * stops it, to one sink: the open file, stderr or nothing. Lines for the user skip both the
 * captures and the off switch.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace platform {

namespace {
LogCapture* currentCapture = nullptr;
std::FILE* logFile = nullptr;
bool logOff = false;

void writeTo(std::FILE* out, std::string_view prefix, std::string_view line) {
    std::fwrite(prefix.data(), 1, prefix.size(), out);
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    // Flushed per line, so a crash later in the run loses none already written.
    std::fflush(out);
}

void closeLogFile() {
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
    // Cleared here so that setLogFile ends an earlier setLogOff, which must therefore set its flag
    // after this call.
    logOff = false;
}
}  // namespace

void logLine(std::string_view line) {
    // An echoing capture hands the line on to the sink that was there before it.
    for (LogCapture* c = currentCapture; c; c = c->previous_) {
        c->lines_.emplace_back(line);
        // With an echoing capture inside a silent one, both store the line and the sink gets
        // nothing.
        if (!c->echo_) return;
    }
    if (logOff) return;
    writeTo(logFile ? logFile : stderr, "", line);
}

void tellUser(std::string_view text) {
    writeTo(stderr, "halvorine: ", text);
    // A log file then reads as the whole run, the user's lines among the trace.
    if (logFile) writeTo(logFile, "halvorine: ", text);
}

bool setLogFile(const std::string& path, LogFileStart start) {
    closeLogFile();
    if (path.empty()) return true;
    logFile = std::fopen(path.c_str(), start == LogFileStart::Fresh ? "w" : "a");
    return logFile != nullptr;
}

void setLogOff() {
    closeLogFile();
    logOff = true;
}

LogCapture::LogCapture(bool echo) : echo_(echo), previous_(currentCapture) { currentCapture = this; }

// Captures must end in reverse order of their creation, or currentCapture would point at a
// destroyed one.
LogCapture::~LogCapture() { currentCapture = previous_; }

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

size_t LogCapture::count(std::string_view text) const {
    size_t n = 0;
    for (auto& l : lines_)
        if (l == text) ++n;
    return n;
}

bool LogCapture::containsPart(std::string_view part) const {
    for (auto& l : lines_)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace platform
