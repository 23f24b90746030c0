#pragma once
// The soft keyboard notice of the display tree. It is built by the stage's
// input entry points (Stage.h) and delivered through the tree.

#include "platform/core/Notifier.h"

#include <string>

namespace platform {

class DisplayObject;

// "softKeyboardActivate" to an input field as it takes the focus,
// "softKeyboardDeactivate" as it loses it (both bubble). keyboardHeight is the
// height in stage pixels the keyboard covers: 0 where there is none on screen.
class SoftKeyboardNotice : public Notice {
    PLATFORM_CLASS(SoftKeyboardNotice, Notice)
public:
    explicit SoftKeyboardNotice(std::string type = "", bool bubbles = true) : Notice(std::move(type), bubbles, false) {}

    double keyboardHeight = 0;
    // The other field of the focus change (may be null).
    Ref<DisplayObject> relatedObject;
};

}  // namespace platform
