#include "platform/core/Log.h"

#include <cstdio>

namespace platform {

namespace {
LogCapture* currentCapture = nullptr;
std::FILE* logFile = nullptr;

void writeOut(std::string_view line) {
    std::FILE* out = logFile ? logFile : stderr;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}
}  // namespace

void logLine(std::string_view line) {
    // An echoing capture hands the line on to the sink that was there before it.
    for (LogCapture* c = currentCapture; c; c = c->previous_) {
        c->lines_.emplace_back(line);
        if (!c->echo_) return;
    }
    writeOut(line);
}

bool setLogFile(const std::string& path) {
    if (logFile) {
        std::fclose(logFile);
        logFile = nullptr;
    }
    if (path.empty()) return true;
    logFile = std::fopen(path.c_str(), "a");
    return logFile != nullptr;
}

LogCapture::LogCapture(bool echo) : echo_(echo), previous_(currentCapture) { currentCapture = this; }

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
