#pragma once
// TEMPORARY local stand-in until the GPU screen template lands.
#include "ui/ScreenGPU.h"

namespace view::templates::screen {

class ScreenCustom : public ui::ScreenGPU {
    PLATFORM_CLASS(ScreenCustom, ui::ScreenGPU)
protected:
    using ScreenGPU::ScreenGPU;
    template <class T, class... A>
    friend platform::Ref<T> platform::make(A&&... args);
};

}  // namespace view::templates::screen
