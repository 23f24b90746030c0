#include "ui/DialogButton.h"

namespace ui {

PLATFORM_DEFINE_CLASS(DialogButton, "com.trevalon.ui", )

}  // namespace ui
