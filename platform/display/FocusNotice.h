#pragma once
// The focus notice of the display tree. It is built by the stage's input entry
// points (Stage.h) and delivered through the tree.

#include "platform/core/Notifier.h"

#include <string>

namespace platform {

class DisplayObject;

// "focusIn" to the object that takes the stage's focus, "focusOut" to the
// one that loses it (both bubble).
class FocusNotice : public Notice {
    PLATFORM_CLASS(FocusNotice, Notice)
public:
    explicit FocusNotice(std::string type = "", bool bubbles = true) : Notice(std::move(type), bubbles, false) {}

    // The other object of the change (may be null).
    Ref<DisplayObject> relatedObject;
};

}  // namespace platform
