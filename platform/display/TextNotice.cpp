/*
 * Registers the typed-text notice's class and binds its text as a field.
 */
#include "platform/display/TextNotice.h"

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(TextNotice, "platform.events", "TextNotice")

void TextNotice::bindMembers(ClassBuilder<TextNotice>& b) { b.field<&TextNotice::text>("text"); }

}  // namespace platform
