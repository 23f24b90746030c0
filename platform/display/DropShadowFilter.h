#pragma once
// The drop shadow filter. Its distance and blur sizes are in pixels of the
// surface the filter runs on.

#include "platform/display/BitmapFilter.h"

#include <cstdint>

namespace platform {

// A glow moved by distance at angle (degrees, clockwise from the x axis).
class DropShadowFilter : public BitmapFilter {
    PLATFORM_CLASS(DropShadowFilter, BitmapFilter)
public:
    explicit DropShadowFilter(double distance = 4, double angle = 45, uint32_t color = 0, double alpha = 1,
                              double blurX = 4, double blurY = 4, double strength = 1, int quality = 1,
                              bool inner = false, bool knockout = false, bool hideObject = false)
        : distance(distance),
          angle(angle),
          color(color),
          alpha(alpha),
          blurX(blurX),
          blurY(blurY),
          strength(strength),
          quality(quality),
          inner(inner),
          knockout(knockout),
          hideObject(hideObject) {}
    double distance, angle;
    uint32_t color;
    double alpha, blurX, blurY, strength;
    int quality;
    bool inner, knockout, hideObject;
    Ref<BitmapFilter> cloneFilter() const override;
    Margins margins() const override;
    void applyPremultiplied(uint32_t* px, int width, int height, int stride) const override;
};

}  // namespace platform
