#pragma once
// The glow filter. Its blur sizes are in pixels of the surface the filter runs
// on.

#include "platform/display/BitmapFilter.h"

#include <cstdint>

namespace platform {

// A blurred, coloured copy of the object's alpha, outside it (or inside it when inner).
class GlowFilter : public BitmapFilter {
    PLATFORM_CLASS(GlowFilter, BitmapFilter)
public:
    explicit GlowFilter(uint32_t color = 0xFF0000, double alpha = 1, double blurX = 6, double blurY = 6,
                        double strength = 2, int quality = 1, bool inner = false, bool knockout = false)
        : color(color),
          alpha(alpha),
          blurX(blurX),
          blurY(blurY),
          strength(strength),
          quality(quality),
          inner(inner),
          knockout(knockout) {}
    uint32_t color;
    double alpha, blurX, blurY, strength;
    int quality;
    bool inner, knockout;
    Ref<BitmapFilter> cloneFilter() const override;
    Margins margins() const override;
    void applyPremultiplied(uint32_t* px, int width, int height, int stride) const override;
};

}  // namespace platform
