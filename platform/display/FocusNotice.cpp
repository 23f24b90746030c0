/*
 * Registers the focus notice's class and exposes its related object to access by name.
 */
#include "platform/display/FocusNotice.h"

#include "platform/display/DisplayObject.h"

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(FocusNotice, "platform.events", "FocusNotice")

void FocusNotice::bindMembers(ClassBuilder<FocusNotice>& b) { b.field<&FocusNotice::relatedObject>("relatedObject"); }

}  // namespace platform
