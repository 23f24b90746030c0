/*
 * Registers the key notice class under its package name and exposes its key fields by string name.
 */
#include "platform/display/KeyNotice.h"

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(KeyNotice, "platform.events", "KeyNotice")

void KeyNotice::bindMembers(ClassBuilder<KeyNotice>& b) {
    b.field<&KeyNotice::keyCode>("keyCode");
    b.field<&KeyNotice::charCode>("charCode");
    b.field<&KeyNotice::shiftKey>("shiftKey");
}

}  // namespace platform
