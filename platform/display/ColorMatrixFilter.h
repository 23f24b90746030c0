#pragma once
// The colour matrix filter, a bitmap filter on each pixel's straight colour.

#include "platform/core/Containers.h"
#include "platform/display/BitmapFilter.h"

#include <cstdint>
#include <vector>

namespace platform {

// A 4 x 5 matrix on straight colour: each output channel (R, G, B, A) is
// m[5i] R + m[5i+1] G + m[5i+2] B + m[5i+3] A + m[5i+4] (offsets in 0..255 units).
class ColorMatrixFilter : public BitmapFilter {
    PLATFORM_CLASS(ColorMatrixFilter, BitmapFilter)
public:
    ColorMatrixFilter();
    explicit ColorMatrixFilter(const std::vector<double>& m);
    // The language's `matrix`: a copy of the 20 entries; a write of fewer
    // entries fills the rest with 0.
    Ref<Array> matrix() const;
    void setMatrix(const Ref<Array>& m);
    const std::vector<double>& values() const { return m_; }
    Ref<BitmapFilter> cloneFilter() const override;
    void applyPremultiplied(uint32_t* px, int width, int height, int stride) const override;

private:
    std::vector<double> m_;
};

}  // namespace platform
