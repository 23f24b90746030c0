#pragma once
// Pointer, touch and key notices of the display tree. Each is built by the
// stage's input entry points (Stage.h) and delivered through the tree.

#include "platform/core/Notifier.h"

#include <cstdint>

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

// "focusIn" to the object that takes the stage's focus, "focusOut" to the
// one that loses it (both bubble).
class FocusNotice : public Notice {
    PLATFORM_CLASS(FocusNotice, Notice)
public:
    explicit FocusNotice(std::string type = "", bool bubbles = true) : Notice(std::move(type), bubbles, false) {}

    // The other object of the change (may be null).
    Ref<DisplayObject> relatedObject;
};

// "keyDown", "keyUp".
class KeyNotice : public Notice {
    PLATFORM_CLASS(KeyNotice, Notice)
public:
    explicit KeyNotice(std::string type = "", bool bubbles = true) : Notice(std::move(type), bubbles, false) {}

    uint32_t keyCode = 0;
    uint32_t charCode = 0;
    bool shiftKey = false;
};

// "textInput" to an input field before typed text goes in (cancelable:
// preventing it keeps the text out); `text` is what would go in, after the
// field's allowed characters and maximum length.
class TextNotice : public Notice {
    PLATFORM_CLASS(TextNotice, Notice)
public:
    explicit TextNotice(std::string type = "", bool bubbles = true, bool cancelable = true)
        : Notice(std::move(type), bubbles, cancelable) {}

    std::string text;
};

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
