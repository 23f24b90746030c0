#pragma once
// The base of a dialog's button class: when a dialog's `button_class` is of
// this kind, its OK and Cancel buttons are instances of it, each created
// with its label and the dialog's `button_font_size`, in place of the
// framework's buttons.

#include "platform/display/Sprite.h"

#include <string>

namespace ui {

class DialogButton : public platform::Sprite {
    PLATFORM_CLASS(DialogButton, platform::Sprite)
public:
    // The constructor's work with the label and its size.
    virtual void construct(const std::string& label, double fontSize) = 0;
};

}  // namespace ui
