/*
 * Describes a drop shadow as a glow shifted by a distance along an angle: margins tells how much
 * room it needs around the object and applyPremultiplied draws it through the shared glow kernel.
 */
#include "platform/display/DropShadowFilter.h"

#include "platform/display/FilterKernels.h"

#include <cmath>

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(DropShadowFilter, "platform.filters", "DropShadowFilter")

void DropShadowFilter::bindMembers(ClassBuilder<DropShadowFilter>& b) {
    b.field<&DropShadowFilter::distance>("distance");
    b.field<&DropShadowFilter::angle>("angle");
    b.field<&DropShadowFilter::color>("color");
    b.field<&DropShadowFilter::alpha>("alpha");
    b.field<&DropShadowFilter::blurX>("blurX");
    b.field<&DropShadowFilter::blurY>("blurY");
    b.field<&DropShadowFilter::strength>("strength");
    b.field<&DropShadowFilter::quality>("quality");
    b.field<&DropShadowFilter::inner>("inner");
    b.field<&DropShadowFilter::knockout>("knockout");
    b.field<&DropShadowFilter::hideObject>("hideObject");
}

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

Ref<BitmapFilter> DropShadowFilter::cloneFilter() const {
    return make<DropShadowFilter>(distance, angle, color, alpha, blurX, blurY, strength, quality, inner, knockout,
                                  hideObject);
}
BitmapFilter::Margins DropShadowFilter::margins() const {
    // An inner shadow stays within the object's own pixels and asks for no extra room.
    if (inner) return {};
    // The angle is in degrees, and distance 4 at 90 gives a shift of about (0, 4).
    // applyPremultiplied has to derive the same shift, or the room reserved here would not match
    // the shadow drawn.
    double r = angle * kPi / 180;
    return filters::blurMargins(blurX, blurY, quality, distance * std::cos(r), distance * std::sin(r));
}
void DropShadowFilter::applyPremultiplied(uint32_t* px, int width, int height, int stride) const {
    double r = angle * kPi / 180;
    filters::glow(px, width, height, stride, color, alpha, blurX, blurY, strength, quality, inner, knockout, hideObject,
                  distance * std::cos(r), distance * std::sin(r));
}

}  // namespace platform
