/*
 * Scales and shifts colour channels, and packs the three colour offsets into one RGB value. concat
 * folds another transform into this one in place, while clone returns a separate object to keep or
 * change apart. applyChannel works on its arguments alone, not on the object's fields.
 */
#include "platform/geom/ColorTransform.h"

#include "platform/core/Convert.h"

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(ColorTransform, "platform.geom", "ColorTransform")

void ColorTransform::bindMembers(ClassBuilder<ColorTransform>& b) {
    b.field<&ColorTransform::redMultiplier>("redMultiplier");
    b.field<&ColorTransform::greenMultiplier>("greenMultiplier");
    b.field<&ColorTransform::blueMultiplier>("blueMultiplier");
    b.field<&ColorTransform::alphaMultiplier>("alphaMultiplier");
    b.field<&ColorTransform::redOffset>("redOffset");
    b.field<&ColorTransform::greenOffset>("greenOffset");
    b.field<&ColorTransform::blueOffset>("blueOffset");
    b.field<&ColorTransform::alphaOffset>("alphaOffset");
    b.property<&ColorTransform::color, &ColorTransform::setColor>("color");
}

// Keeps the low eight bits of each offset without clamping, so a red offset of -1 reads back as
// 255.
uint32_t ColorTransform::color() const {
    auto ch = [](double v) { return static_cast<uint32_t>(toInt32(v)) & 0xFF; };
    return (ch(redOffset) << 16) | (ch(greenOffset) << 8) | ch(blueOffset);
}

// Both alpha fields stay as they were, and bits above the low 24 of rgb are ignored.
void ColorTransform::setColor(uint32_t rgb) {
    redMultiplier = greenMultiplier = blueMultiplier = 0;
    redOffset = (rgb >> 16) & 0xFF;
    greenOffset = (rgb >> 8) & 0xFF;
    blueOffset = rgb & 0xFF;
}

void ColorTransform::concat(const ColorTransform& s) {
    // Offsets go first because they need the old multipliers: multiplier 2 and offset 10 with a
    // second offset of 5 give 10 + 2 x 5 = 20.
    redOffset += redMultiplier * s.redOffset;
    greenOffset += greenMultiplier * s.greenOffset;
    blueOffset += blueMultiplier * s.blueOffset;
    alphaOffset += alphaMultiplier * s.alphaOffset;
    redMultiplier *= s.redMultiplier;
    greenMultiplier *= s.greenMultiplier;
    blueMultiplier *= s.blueMultiplier;
    alphaMultiplier *= s.alphaMultiplier;
}

bool ColorTransform::isIdentity() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
           redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
}

Ref<ColorTransform> ColorTransform::clone() const {
    return make<ColorTransform>(redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier, redOffset, greenOffset,
                                blueOffset, alphaOffset);
}

int ColorTransform::applyChannel(int value, double multiplier, double offset) {
    double v = value * multiplier + offset;
    // The negated test also turns NaN into 0. Both limits come before the cast, which is undefined
    // for values an int can't hold; it drops fractions, so 12.5 gives 12.
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<int>(v);
}

std::string ColorTransform::toText() const {
    return "(redMultiplier=" + numberToText(redMultiplier) + ", greenMultiplier=" + numberToText(greenMultiplier) +
           ", blueMultiplier=" + numberToText(blueMultiplier) + ", alphaMultiplier=" + numberToText(alphaMultiplier) +
           ", redOffset=" + numberToText(redOffset) + ", greenOffset=" + numberToText(greenOffset) +
           ", blueOffset=" + numberToText(blueOffset) + ", alphaOffset=" + numberToText(alphaOffset) + ")";
}

}  // namespace platform
