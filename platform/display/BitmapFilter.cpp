/*
 * Registers the abstract filter base by name, with no script members.
 */
#include "platform/display/BitmapFilter.h"

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED_NO_MEMBERS(BitmapFilter, "platform.filters", "BitmapFilter")

}  // namespace platform
