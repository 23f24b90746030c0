#include "ui/DialogBackground.h"

namespace ui {

PLATFORM_DEFINE_CLASS(DialogBackground, "com.trevalon.ui", )

}  // namespace ui
