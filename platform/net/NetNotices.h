#pragma once
// Notices of web requests and loaders.

#include "platform/core/Notifier.h"

#include <string>

namespace platform {

// "progress": bytes received so far and in all (0 while the total is unknown).
class ProgressNotice : public Notice {
    PLATFORM_CLASS(ProgressNotice, Notice)
public:
    explicit ProgressNotice(std::string type = "progress", double loaded = 0, double total = 0)
        : Notice(std::move(type)), bytesLoaded(loaded), bytesTotal(total) {}
    double bytesLoaded;
    double bytesTotal;
};

// "ioError" (the transfer failed) and "securityError" (the address was refused).
class ErrorNotice : public Notice {
    PLATFORM_CLASS(ErrorNotice, Notice)
public:
    explicit ErrorNotice(std::string type = "ioError", std::string text = "", int errorID = 0)
        : Notice(std::move(type)), text(std::move(text)), errorID(errorID) {}
    std::string text;
    // The HTTP status for an answer of 400 or more; 0 otherwise.
    int errorID;
};

// "httpStatus": the answer's HTTP status, sent before "complete" or "ioError".
class HTTPStatusNotice : public Notice {
    PLATFORM_CLASS(HTTPStatusNotice, Notice)
public:
    explicit HTTPStatusNotice(std::string type = "httpStatus", int status = 0)
        : Notice(std::move(type)), status(status) {}
    int status;
};

}  // namespace platform
