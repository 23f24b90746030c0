/*
 * Registers the touch notice's class and binds its point id, primary flag and both coordinate
 * pairs directly as fields, without getters or setters.
 */
#include "platform/display/TouchNotice.h"

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(TouchNotice, "platform.events", "TouchNotice")

void TouchNotice::bindMembers(ClassBuilder<TouchNotice>& b) {
    b.field<&TouchNotice::touchPointID>("touchPointID");
    b.field<&TouchNotice::isPrimaryTouchPoint>("isPrimaryTouchPoint");
    b.field<&TouchNotice::localX>("localX");
    b.field<&TouchNotice::localY>("localY");
    b.field<&TouchNotice::stageX>("stageX");
    b.field<&TouchNotice::stageY>("stageY");
}

}  // namespace platform
