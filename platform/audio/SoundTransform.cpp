/*
 * Registers the transform's class and exposes volume and pan as plain fields.
 */
#include "platform/audio/SoundTransform.h"

namespace platform {

PLATFORM_DEFINE_CLASS(SoundTransform, "platform.media")

void SoundTransform::bindMembers(ClassBuilder<SoundTransform>& b) {
    b.field<&SoundTransform::volume>("volume");
    b.field<&SoundTransform::pan>("pan");
}

}  // namespace platform
