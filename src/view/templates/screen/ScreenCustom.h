#pragma once
// The template of the app's screens: a GPU screen with nothing of its own,
// so that the app's screens share one place to change.

#include "ui/ScreenGPU.h"

namespace view::templates::screen {

class ScreenCustom : public ui::ScreenGPU {
    PLATFORM_CLASS(ScreenCustom, ui::ScreenGPU)
protected:
    ScreenCustom(ui::Page* thisPage, const platform::ClassInfo* thisClipClass = nullptr,
                 std::string thisName = "BLANK SCREEN")
        : ScreenGPU(thisPage, thisClipClass, std::move(thisName)) {}
};

}  // namespace view::templates::screen
