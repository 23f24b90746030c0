/*
 * Registers the screen template's class under its package name, without members.
 */
#include "view/templates/screen/ScreenCustom.h"

namespace view::templates::screen {

PLATFORM_DEFINE_CLASS_NO_MEMBERS(ScreenCustom, "com.trevalon.view.templates.screen")

}  // namespace view::templates::screen
