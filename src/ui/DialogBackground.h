#pragma once
// The base of a dialog background that draws itself at the size it is
// given. When a dialog's `background_class` is of this kind and its
// `send_background_dimensions` is set, the dialog creates it with its width
// and height; any other display class, and this one without the switch, is
// created with nothing. Either way the dialog then stretches it to its size.

#include "platform/display/Sprite.h"

namespace ui {

class DialogBackground : public platform::Sprite {
    PLATFORM_CLASS(DialogBackground, platform::Sprite)
public:
    // The constructor's work with the dialog's dimensions.
    virtual void construct(double width, double height) = 0;
};

}  // namespace ui
