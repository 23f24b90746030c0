#pragma once
// A colour transform. Like every geometry value of the platform it is an
// object (shared by reference and pooled by the framework), with its fields
// open to reflection.

#include "platform/core/ClassInfo.h"

#include <string>

namespace platform {

// Per channel: new = old x multiplier + offset (offsets in -255..255).
class ColorTransform : public Object {
    PLATFORM_CLASS(ColorTransform, Object)
public:
    ColorTransform() = default;
    ColorTransform(double rm, double gm, double bm, double am, double ro = 0, double go = 0, double bo = 0,
                   double ao = 0)
        : redMultiplier(rm),
          greenMultiplier(gm),
          blueMultiplier(bm),
          alphaMultiplier(am),
          redOffset(ro),
          greenOffset(go),
          blueOffset(bo),
          alphaOffset(ao) {}

    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    // Reading gives the offsets as one colour; writing sets the offsets to it
    // and the colour multipliers to 0.
    uint32_t color() const;
    void setColor(uint32_t rgb);
    // this = this applied after second (second first, then this).
    void concat(const ColorTransform& second);
    bool isIdentity() const;
    Ref<ColorTransform> clone() const;
    // One 8-bit channel through the transform, clamped to 0..255.
    static int applyChannel(int value, double multiplier, double offset);
    std::string toText() const override;
};

}  // namespace platform
