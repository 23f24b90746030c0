/*
 * Registers the notice class and binds its number and text as fields by name.
 */
#include "platform/gpu/GpuErrorNotice.h"

namespace platform {

PLATFORM_DEFINE_CLASS(GpuErrorNotice, "platform.gpu")

void GpuErrorNotice::bindMembers(ClassBuilder<GpuErrorNotice>& b) {
    b.field<&GpuErrorNotice::errorID>("errorID");
    b.field<&GpuErrorNotice::text>("text");
}

}  // namespace platform
