#include "view/templates/screen/ScreenCustom.h"

namespace view::templates::screen {

PLATFORM_DEFINE_CLASS(ScreenCustom, "com.trevalon.view.templates.screen", )

}  // namespace view::templates::screen
