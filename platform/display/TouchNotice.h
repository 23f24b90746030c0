#pragma once
// The touch notice of the display tree. It is built by the stage's input entry
// points (Stage.h) and delivered through the tree.

#include "platform/core/Notifier.h"

#include <string>

namespace platform {

// "touchBegin", "touchMove", "touchEnd", "touchTap".
class TouchNotice : public Notice {
    PLATFORM_CLASS(TouchNotice, Notice)
public:
    explicit TouchNotice(std::string type = "", bool bubbles = true) : Notice(std::move(type), bubbles, false) {}

    int touchPointID = 0;
    bool isPrimaryTouchPoint = false;
    double localX = 0, localY = 0;
    double stageX = 0, stageY = 0;
};

}  // namespace platform
