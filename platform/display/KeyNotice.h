#pragma once
// The key notice of the display tree. It is built by the stage's input entry
// points (Stage.h) and delivered through the tree.

#include "platform/core/Notifier.h"

#include <cstdint>
#include <string>

namespace platform {

// "keyDown", "keyUp".
class KeyNotice : public Notice {
    PLATFORM_CLASS(KeyNotice, Notice)
public:
    explicit KeyNotice(std::string type = "", bool bubbles = true) : Notice(std::move(type), bubbles, false) {}

    uint32_t keyCode = 0;
    uint32_t charCode = 0;
    bool shiftKey = false;
};

}  // namespace platform
