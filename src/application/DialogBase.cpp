/*
 * Defines the class information that the dialog manager tests dialog classes against.
 */
#include "application/DialogBase.h"

namespace application {

PLATFORM_DEFINE_CLASS_NO_MEMBERS(DialogBase, "com.trevalon.application")

}  // namespace application
