/*
 * Registers the soft keyboard notice's class name and binds its keyboard height and related object
 * as plain fields, with no accessors between.
 */
#include "platform/display/SoftKeyboardNotice.h"

#include "platform/display/DisplayObject.h"

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(SoftKeyboardNotice, "platform.events", "SoftKeyboardNotice")

void SoftKeyboardNotice::bindMembers(ClassBuilder<SoftKeyboardNotice>& b) {
    b.field<&SoftKeyboardNotice::keyboardHeight>("keyboardHeight");
    b.field<&SoftKeyboardNotice::relatedObject>("relatedObject");
}

}  // namespace platform
