#include "platform/display/FocusNotice.h"
#include "platform/display/KeyNotice.h"
#include "platform/display/PointerNotice.h"
#include "platform/display/SoftKeyboardNotice.h"
#include "platform/display/TextNotice.h"
#include "platform/display/TouchNotice.h"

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

PLATFORM_DEFINE_CLASS_NAMED(TouchNotice, "platform.events", "TouchNotice")

void TouchNotice::bindMembers(ClassBuilder<TouchNotice>& b) {
    b.field<&TouchNotice::touchPointID>("touchPointID");
    b.field<&TouchNotice::isPrimaryTouchPoint>("isPrimaryTouchPoint");
    b.field<&TouchNotice::localX>("localX");
    b.field<&TouchNotice::localY>("localY");
    b.field<&TouchNotice::stageX>("stageX");
    b.field<&TouchNotice::stageY>("stageY");
}

PLATFORM_DEFINE_CLASS_NAMED(FocusNotice, "platform.events", "FocusNotice")

void FocusNotice::bindMembers(ClassBuilder<FocusNotice>& b) { b.field<&FocusNotice::relatedObject>("relatedObject"); }

PLATFORM_DEFINE_CLASS_NAMED(KeyNotice, "platform.events", "KeyNotice")

void KeyNotice::bindMembers(ClassBuilder<KeyNotice>& b) {
    b.field<&KeyNotice::keyCode>("keyCode");
    b.field<&KeyNotice::charCode>("charCode");
    b.field<&KeyNotice::shiftKey>("shiftKey");
}

PLATFORM_DEFINE_CLASS_NAMED(TextNotice, "platform.events", "TextNotice")

void TextNotice::bindMembers(ClassBuilder<TextNotice>& b) { b.field<&TextNotice::text>("text"); }

PLATFORM_DEFINE_CLASS_NAMED(SoftKeyboardNotice, "platform.events", "SoftKeyboardNotice")

void SoftKeyboardNotice::bindMembers(ClassBuilder<SoftKeyboardNotice>& b) {
    b.field<&SoftKeyboardNotice::keyboardHeight>("keyboardHeight");
    b.field<&SoftKeyboardNotice::relatedObject>("relatedObject");
}

}  // namespace platform
