#pragma once
// The app's embedded sound effects: one class per sound, made by class name
// through the class registry (the runtime registers them), each decoding <assets>/sounds/<class name>.wav.

#include "platform/audio/Sound.h"

namespace platform::sounds {

#define PLATFORM_EMBEDDED_SOUND(Name)                     \
    class Name : public ::platform::Sound {               \
        PLATFORM_CLASS(Name, ::platform::Sound)           \
    public:                                               \
        Name() : ::platform::Sound(std::string(#Name)) {} \
    };

PLATFORM_EMBEDDED_SOUND(s_button_press_1)
PLATFORM_EMBEDDED_SOUND(s_tripple_up)
PLATFORM_EMBEDDED_SOUND(s_swirl)
PLATFORM_EMBEDDED_SOUND(s_bubble_low)
PLATFORM_EMBEDDED_SOUND(s_escape)

#undef PLATFORM_EMBEDDED_SOUND

}  // namespace platform::sounds
