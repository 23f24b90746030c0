/*
 * Registers the notice class under its package name and binds its coordinates, button flag, wheel
 * delta and related object straight to the data members, with no getter or setter to check or
 * derive a value.
 */
#include "platform/display/PointerNotice.h"

#include "platform/display/DisplayObject.h"

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(PointerNotice, "platform.events", "PointerNotice")

void PointerNotice::bindMembers(ClassBuilder<PointerNotice>& b) {
    b.field<&PointerNotice::localX>("localX");
    b.field<&PointerNotice::localY>("localY");
    b.field<&PointerNotice::stageX>("stageX");
    b.field<&PointerNotice::stageY>("stageY");
    b.field<&PointerNotice::buttonDown>("buttonDown");
    b.field<&PointerNotice::delta>("delta");
    b.field<&PointerNotice::relatedObject>("relatedObject");
}

}  // namespace platform
