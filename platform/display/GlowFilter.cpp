/*
 * Exposes the glow's settings by name and hands the pixel work to the shared glow kernel. margins
 * and applyPremultiplied pass on the same blur sizes and quality, so the reserved space matches
 * the blur's reach.
 */
#include "platform/display/GlowFilter.h"

#include "platform/display/FilterKernels.h"

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(GlowFilter, "platform.filters", "GlowFilter")

void GlowFilter::bindMembers(ClassBuilder<GlowFilter>& b) {
    b.field<&GlowFilter::color>("color");
    b.field<&GlowFilter::alpha>("alpha");
    b.field<&GlowFilter::blurX>("blurX");
    b.field<&GlowFilter::blurY>("blurY");
    b.field<&GlowFilter::strength>("strength");
    b.field<&GlowFilter::quality>("quality");
    b.field<&GlowFilter::inner>("inner");
    b.field<&GlowFilter::knockout>("knockout");
}

Ref<BitmapFilter> GlowFilter::cloneFilter() const {
    return make<GlowFilter>(color, alpha, blurX, blurY, strength, quality, inner, knockout);
}
BitmapFilter::Margins GlowFilter::margins() const {
    // An inner glow is scaled by the object's own alpha, so it never reaches past the input.
    return inner ? Margins{} : filters::blurMargins(blurX, blurY, quality);
}
void GlowFilter::applyPremultiplied(uint32_t* px, int width, int height, int stride) const {
    filters::glow(px, width, height, stride, color, alpha, blurX, blurY, strength, quality, inner, knockout, false, 0,
                  0);
}

}  // namespace platform
