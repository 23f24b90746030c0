#pragma once
// The base of bitmap filters: applied to display objects that carry them (on the
// drawn object's pixels, before its blend) and to pixel buffers (applyFilter).
// Blur sizes are in pixels of the surface the filter runs on.

#include "platform/core/ClassInfo.h"

#include <cstdint>

namespace platform {

class BitmapFilter : public Object {
    PLATFORM_CLASS(BitmapFilter, Object)
public:
    virtual Ref<BitmapFilter> cloneFilter() const = 0;
    // How far the filter's output reaches beyond its input, in pixels.
    struct Margins {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    virtual Margins margins() const { return {}; }
    // Filters premultiplied 0xAARRGGBB pixels in place (stride in pixels).
    virtual void applyPremultiplied(uint32_t* px, int width, int height, int stride) const = 0;
};

}  // namespace platform
