#pragma once
// The pointer notice of the display tree. It is built by the stage's input
// entry points (Stage.h) and delivered through the tree.

#include "platform/core/Notifier.h"

#include <string>

namespace platform {

class DisplayObject;

// "mouseDown", "mouseUp", "click", "doubleClick", "mouseOver", "mouseOut",
// "mouseMove", "releaseOutside", "mouseWheel" (all bubble), "rollOver" and
// "rollOut" (do not bubble).
class PointerNotice : public Notice {
    PLATFORM_CLASS(PointerNotice, Notice)
public:
    explicit PointerNotice(std::string type = "", bool bubbles = true) : Notice(std::move(type), bubbles, false) {}

    // Position in the target's own space, set when the notice is built.
    double localX = 0, localY = 0;
    double stageX = 0, stageY = 0;
    bool buttonDown = false;
    int delta = 0;  // wheel steps, "mouseWheel" only
    // Over/out: the object the pointer came from or went to (may be null).
    Ref<DisplayObject> relatedObject;
};

}  // namespace platform
