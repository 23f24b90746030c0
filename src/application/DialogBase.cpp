#include "application/DialogBase.h"

namespace application {

PLATFORM_DEFINE_CLASS(DialogBase, "com.trevalon.application", )

}  // namespace application
