/*
 * Sets a colour transform from a tint or a brightness, fills one from XML attributes, and mixes
 * two transforms or two packed colours. Tint and brightness write the same red, green and blue
 * multipliers and offsets, so the later call wins. The remembered tint changes only in setTint, so
 * after setBrightness it no longer describes the transform in force.
 */
#include "Tools/Color.h"

#include "platform/core/Convert.h"

#include <algorithm>
#include <cmath>

namespace Tools {

PLATFORM_DEFINE_CLASS(Color, "com.trevalon.Tools")

void Color::bindMembers(platform::ClassBuilder<Color>& b) {
    b.property<&Color::tintColor, &Color::setTintColor>("tintColor");
    b.property<&Color::tintMultiplier, &Color::setTintMultiplier>("tintMultiplier");
    b.property<&Color::brightness, &Color::setBrightness>("brightness");
}

namespace {

// Nearest whole number, halves toward positive infinity (without the error of floor(v + 0.5)).
double roundHalfUp(double v) {
    double r = std::floor(v);
    // For 0.49999999999999994 the fraction is below 0.5 and the result is 0, where adding 0.5
    // first would give 1. -2.5 becomes -2, and NaN comes out as NaN.
    return v - r >= 0.5 ? r + 1 : r;
}

}  // namespace

Color::Color(double rm, double gm, double bm, double am, double ro, double go, double bo, double ao)
    : ColorTransform(rm, gm, bm, am, ro, go, bo, ao) {}

// Colour 0xFF8000 at 0.5 gives multipliers of 0.5 and offsets 128 (from 127.5), 64 and 0. The
// strength is not clamped.
void Color::setTint(uint32_t colour, double m) {
    tintColor_ = colour;
    tintMultiplier_ = m;
    redMultiplier = greenMultiplier = blueMultiplier = 1 - m;
    redOffset = roundHalfUp(((colour >> 16) & 0xFF) * m);
    greenOffset = roundHalfUp(((colour >> 8) & 0xFF) * m);
    blueOffset = roundHalfUp((colour & 0xFF) * m);
}

// The red offset alone decides between lightened and darkened. Brightness 0.5 is stored as
// multiplier 0.5 with offset 127.5 and reads back as 0.5; a full tint of 0x00FF00 has red offset 0
// and reads as -1.
double Color::brightness() const { return redOffset != 0 ? 1 - redMultiplier : redMultiplier - 1; }

void Color::setBrightness(double v) {
    // NaN skips the clamp and ends up in the multipliers, while the offsets become 0 because NaN >
    // 0 is false.
    if (!std::isnan(v)) v = std::clamp(v, -1.0, 1.0);
    redMultiplier = greenMultiplier = blueMultiplier = 1 - std::abs(v);
    double offset = v > 0 ? v * 255 : 0;
    redOffset = greenOffset = blueOffset = offset;
}

Color::FromXmlResult Color::fromXML(const XmlAttributes* attributes) {
    auto color = platform::make<Color>();
    // Having no attributes counts as success and gives the default transform.
    if (!attributes) return {color, {}};
    using Setter = void (*)(Color&, double);
    // These members take the parsed number as it is; tintColor is handled apart because it must
    // first become a 32-bit integer.
    static const std::pair<const char*, Setter> members[] = {
        {"redMultiplier", [](Color& c, double v) { c.redMultiplier = v; }},
        {"greenMultiplier", [](Color& c, double v) { c.greenMultiplier = v; }},
        {"blueMultiplier", [](Color& c, double v) { c.blueMultiplier = v; }},
        {"alphaMultiplier", [](Color& c, double v) { c.alphaMultiplier = v; }},
        {"redOffset", [](Color& c, double v) { c.redOffset = v; }},
        {"greenOffset", [](Color& c, double v) { c.greenOffset = v; }},
        {"blueOffset", [](Color& c, double v) { c.blueOffset = v; }},
        {"alphaOffset", [](Color& c, double v) { c.alphaOffset = v; }},
        {"brightness", [](Color& c, double v) { c.setBrightness(v); }},
        {"tintMultiplier", [](Color& c, double v) { c.setTintMultiplier(v); }},
    };
    // The order counts: a brightness followed by a tintColor alone runs setTint with strength 0,
    // which puts the multipliers back to 1 and the offsets to 0.
    for (const auto& attribute : *attributes) {
        // Named, not bound: the search lambda below captures the name.
        const std::string& name = attribute.first;
        double number = platform::textToNumber(attribute.second);
        if (name == "tintColor") {
            // Converting a negative, too large or NaN double to uint32_t is undefined, so the
            // range is checked first; such values and fractions give colour 0.
            bool whole = number >= 0 && number <= 4294967295.0 && std::floor(number) == number;
            color->setTintColor(whole ? static_cast<uint32_t>(number) : 0);
            continue;
        }
        auto it = std::find_if(std::begin(members), std::end(members), [&](const auto& m) { return name == m.first; });
        // The partly filled colour is dropped here, so a caller gets either every attribute
        // applied or none.
        if (it == std::end(members)) return {nullptr, "Color.fromXML: no member \"" + name + "\""};
        it->second(*color, number);
    }
    return {color, {}};
}

platform::Ref<platform::ColorTransform> Color::interpolateTransform(const platform::ColorTransform& from,
                                                                    const platform::ColorTransform& to, double p) {
    // p is not clamped, so values outside 0 to 1 run past the two ends.
    auto mix = [p](double a, double b) { return a * (1 - p) + b * p; };
    return platform::make<platform::ColorTransform>(
        mix(from.redMultiplier, to.redMultiplier), mix(from.greenMultiplier, to.greenMultiplier),
        mix(from.blueMultiplier, to.blueMultiplier), mix(from.alphaMultiplier, to.alphaMultiplier),
        mix(from.redOffset, to.redOffset), mix(from.greenOffset, to.greenOffset), mix(from.blueOffset, to.blueOffset),
        mix(from.alphaOffset, to.alphaOffset));
}

uint32_t Color::interpolateColor(uint32_t from, uint32_t to, double p) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        double a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        // The mask keeps a channel from spilling into its neighbour: 0 to 200 at progress 1.5
        // gives 300, kept as 44.
        result |= (platform::toUint32(a * (1 - p) + b * p) & 0xFF) << shift;
    }
    return result;
}

Color::FromXmlResult Color::fromXML(const platform::XML* xml) {
    // The cast picks the attribute overload; a bare nullptr would fit both.
    if (!xml) return fromXML(static_cast<const XmlAttributes*>(nullptr));
    auto children = xml->elements();
    if (children.empty()) return fromXML(static_cast<const XmlAttributes*>(nullptr));
    XmlAttributes attributes;
    for (auto& a : children.front()->attributes()) attributes.emplace_back(a.name, a.value);
    return fromXML(&attributes);
}

}  // namespace Tools
