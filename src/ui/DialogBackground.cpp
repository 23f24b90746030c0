/*
 * Defines class information for the background base; no members are bound.
 */
#include "ui/DialogBackground.h"

namespace ui {

PLATFORM_DEFINE_CLASS_NO_MEMBERS(DialogBackground, "com.trevalon.ui")

}  // namespace ui
