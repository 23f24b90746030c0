/*
 * Registers the notice's class and exposes its buffer and position as fields under those names.
 */
#include "platform/audio/SampleDataNotice.h"

namespace platform {

PLATFORM_DEFINE_CLASS(SampleDataNotice, "platform.events")

void SampleDataNotice::bindMembers(ClassBuilder<SampleDataNotice>& b) {
    b.field<&SampleDataNotice::data>("data");
    b.field<&SampleDataNotice::position>("position");
}

}  // namespace platform
