#pragma once
// The typed-text notice of the display tree. It is built by the stage's input
// entry points (Stage.h) and delivered through the tree.

#include "platform/core/Notifier.h"

#include <string>

namespace platform {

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

}  // namespace platform
