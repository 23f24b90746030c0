/*
 * Defines class information for the button base; no members are bound.
 */
#include "ui/DialogButton.h"

namespace ui {

PLATFORM_DEFINE_CLASS_NO_MEMBERS(DialogButton, "com.trevalon.ui")

}  // namespace ui
