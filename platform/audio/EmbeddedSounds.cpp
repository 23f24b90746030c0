#include "platform/audio/EmbeddedSounds.h"

#include "platform/core/ClassInfo.h"

namespace platform::sounds {

// Library symbols of the app: no package.
PLATFORM_DEFINE_CLASS_NO_MEMBERS(s_button_press_1, "")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(s_tripple_up, "")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(s_swirl, "")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(s_bubble_low, "")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(s_escape, "")

}  // namespace platform::sounds
