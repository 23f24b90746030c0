#pragma once
// Bitmap filters: applied to display objects that carry them (on the drawn
// object's pixels, before its blend) and to pixel buffers (applyFilter).
// Blur sizes are in pixels of the surface the filter runs on.

#include "platform/core/ClassInfo.h"
#include "platform/core/Containers.h"

#include <cstdint>
#include <vector>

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

// A blurred, coloured copy of the object's alpha, outside it (or inside it when inner).
class GlowFilter : public BitmapFilter {
    PLATFORM_CLASS(GlowFilter, BitmapFilter)
public:
    explicit GlowFilter(uint32_t color = 0xFF0000, double alpha = 1, double blurX = 6, double blurY = 6,
                        double strength = 2, int quality = 1, bool inner = false, bool knockout = false)
        : color(color), alpha(alpha), blurX(blurX), blurY(blurY), strength(strength), quality(quality),
          inner(inner), knockout(knockout) {}
    uint32_t color;
    double alpha, blurX, blurY, strength;
    int quality;
    bool inner, knockout;
    Ref<BitmapFilter> cloneFilter() const override;
    Margins margins() const override;
    void applyPremultiplied(uint32_t* px, int width, int height, int stride) const override;
};

// A glow moved by distance at angle (degrees, clockwise from the x axis).
class DropShadowFilter : public BitmapFilter {
    PLATFORM_CLASS(DropShadowFilter, BitmapFilter)
public:
    explicit DropShadowFilter(double distance = 4, double angle = 45, uint32_t color = 0, double alpha = 1,
                              double blurX = 4, double blurY = 4, double strength = 1, int quality = 1,
                              bool inner = false, bool knockout = false, bool hideObject = false)
        : distance(distance), angle(angle), color(color), alpha(alpha), blurX(blurX), blurY(blurY),
          strength(strength), quality(quality), inner(inner), knockout(knockout), hideObject(hideObject) {}
    double distance, angle;
    uint32_t color;
    double alpha, blurX, blurY, strength;
    int quality;
    bool inner, knockout, hideObject;
    Ref<BitmapFilter> cloneFilter() const override;
    Margins margins() const override;
    void applyPremultiplied(uint32_t* px, int width, int height, int stride) const override;
};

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
