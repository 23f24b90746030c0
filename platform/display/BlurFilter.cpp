/*
 * Exposes the blur's sizes and quality to the class system and hands the work to the shared
 * kernels. Margins and blurring must get the same three values, or the reserved border would not
 * match the output.
 */
#include "platform/display/BlurFilter.h"

#include "platform/display/FilterKernels.h"

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(BlurFilter, "platform.filters", "BlurFilter")

void BlurFilter::bindMembers(ClassBuilder<BlurFilter>& b) {
    b.field<&BlurFilter::blurX>("blurX");
    b.field<&BlurFilter::blurY>("blurY");
    b.field<&BlurFilter::quality>("quality");
}

Ref<BitmapFilter> BlurFilter::cloneFilter() const { return make<BlurFilter>(blurX, blurY, quality); }
BitmapFilter::Margins BlurFilter::margins() const { return filters::blurMargins(blurX, blurY, quality); }
void BlurFilter::applyPremultiplied(uint32_t* px, int width, int height, int stride) const {
    // The stride arrives in pixels and is passed on in bytes: 100 becomes 400.
    filters::blurPlane(reinterpret_cast<uint8_t*>(px), width, height, stride * 4, 4, blurX, blurY, quality);
}

}  // namespace platform
