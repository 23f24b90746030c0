#pragma once
// The notice "error" of a GPU slot: a number and a text, when no context can
// be had.

#include "platform/core/Notifier.h"

#include <string>

namespace platform {

class GpuErrorNotice : public Notice {
    PLATFORM_CLASS(GpuErrorNotice, Notice)
public:
    GpuErrorNotice(std::string type, int errorID, std::string text)
        : Notice(std::move(type)), errorID(errorID), text(std::move(text)) {}
    int errorID = 0;
    std::string text;
};

}  // namespace platform
