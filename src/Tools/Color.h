#pragma once
// A colour transform that remembers its tint (a colour and how strongly it
// covers the object's own colours), with a brightness setting, interpolation
// and reading from XML. Every tint of the colour helpers is built here.

#include "platform/geom/ColorTransform.h"
#include "platform/xml/XML.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tools {

class Color : public platform::ColorTransform {
    PLATFORM_CLASS(Color, platform::ColorTransform)
public:
    explicit Color(double redMultiplier = 1, double greenMultiplier = 1, double blueMultiplier = 1,
                   double alphaMultiplier = 1, double redOffset = 0, double greenOffset = 0, double blueOffset = 0,
                   double alphaOffset = 0);

    // Colour multipliers 1 - m; colour offsets the colour's channels x m,
    // rounded halves up. The top byte of the colour and the alpha are ignored.
    void setTint(uint32_t tintColor, double tintMultiplier);
    uint32_t tintColor() const { return tintColor_; }
    void setTintColor(uint32_t v) { setTint(v, tintMultiplier_); }
    double tintMultiplier() const { return tintMultiplier_; }
    void setTintMultiplier(double v) { setTint(tintColor_, v); }

    // -1 (black) to 1 (white). Reading interprets any transform, tinted ones included.
    double brightness() const;
    void setBrightness(double v);

    // The attributes of an element's first child element, in document order;
    // null when there is no XML or the element has no child element.
    using XmlAttributes = std::vector<std::pair<std::string, std::string>>;
    struct FromXmlResult {
        platform::Ref<Color> color;  // null when the reading failed
        std::string error;           // why it failed
    };
    // A new Color with the attributes applied in order. An attribute that names
    // none of the transform's members fails the reading.
    static FromXmlResult fromXML(const XmlAttributes* firstChildAttributes);
    // The same from an element: its first child element's attributes.
    static FromXmlResult fromXML(const platform::XML* xml);

    static platform::Ref<platform::ColorTransform> interpolateTransform(const platform::ColorTransform& fromColor,
                                                                        const platform::ColorTransform& toColor,
                                                                        double progress);
    // Channel by channel (alpha included), each cut toward zero; a channel
    // outside 0..255 (progress outside 0..1) keeps only its low 8 bits.
    static uint32_t interpolateColor(uint32_t fromColor, uint32_t toColor, double progress);

private:
    uint32_t tintColor_ = 0;
    double tintMultiplier_ = 0;
};

}  // namespace Tools
