#pragma once
// The blur filter. Its sizes are in pixels of the surface the filter runs on.

#include "platform/display/BitmapFilter.h"

#include <cstdint>

namespace platform {

// Box blur passes (quality 1..15, each pass one box), approaching a Gaussian from 3 passes.
class BlurFilter : public BitmapFilter {
    PLATFORM_CLASS(BlurFilter, BitmapFilter)
public:
    explicit BlurFilter(double blurX = 4, double blurY = 4, int quality = 1)
        : blurX(blurX), blurY(blurY), quality(quality) {}
    double blurX, blurY;
    int quality;
    Ref<BitmapFilter> cloneFilter() const override;
    Margins margins() const override;
    void applyPremultiplied(uint32_t* px, int width, int height, int stride) const override;
};

}  // namespace platform
