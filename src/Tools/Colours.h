#pragma once
// The older of the framework's two colour classes. Most members give the
// results of their namesakes in helpers::Colours; this one blends through
// cached gradient maps, reports a 24-bit colour's alpha as 0, keeps no record
// or packing tables, and can fill a set of 28 named colours.

#include "helpers/Colours.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Tools {

class Colours {
public:
    using ChannelRecord = helpers::ChannelRecord;
    using GradientDescription = helpers::GradientDescription;
    using GradientMap = helpers::GradientMap;
    using GradientFill = helpers::GradientFill;
    static constexpr double NaN = helpers::Colours::NaN;

    // List key (the colours' decimal texts joined by "_") to map; never emptied.
    static std::unordered_map<std::string, GradientMap> hex_maps;

    // Shared with the helpers class.
    static std::string convert8DigitHexToString(double colour) {
        return helpers::Colours::convert8DigitHexToString(colour);
    }
    static std::string convert2DigitHexToString(int value) { return helpers::Colours::convert2DigitHexToString(value); }
    static GradientMap createMap(const GradientDescription& gradient);
    static GradientDescription createEvenGradient(const std::vector<ChannelRecord>& entries) {
        return helpers::Colours::createEvenGradient(entries);
    }
    static ChannelRecord hexToRgb(double colour) { return helpers::Colours::hexToRgb(colour); }
    static int seperateHexChannel(double colour, std::string_view channel) {
        return helpers::Colours::seperateHexChannel(colour, channel);
    }
    static uint32_t rgbToHex(const ChannelRecord& record) { return helpers::Colours::rgbToHex(record); }
    static int getAlphaFromHex(double colour) { return helpers::Colours::getAlphaFromHex(colour); }
    static uint32_t stripAlphaFromHex(double colour) { return helpers::Colours::stripAlphaFromHex(colour); }
    static platform::Ref<platform::ColorTransform> tintTransform(double colour, double amount) {
        return helpers::Colours::tintTransform(colour, amount);
    }
    static void tintClip(platform::DisplayObject* clip, double colour = NaN, double amount = 1) {
        helpers::Colours::tintClip(clip, colour, amount);
    }
    static void adjustData(platform::PixelBuffer* data, double brightness, double contrast = 0, double saturation = 0,
                           double hue = 0) {
        helpers::Colours::adjustData(data, brightness, contrast, saturation, hue);
    }

    // Their own.
    // A new record at every call.
    static ChannelRecord hexToArgb(double colour);
    // The packing of the helpers class without its table.
    static uint32_t argbToHex(const ChannelRecord& record);
    struct AlphaAndColour {
        int pAlpha;        // the alpha byte as it is: 0 for a 24-bit colour
        uint32_t pColour;  // 24-bit
    };
    static AlphaAndColour seperateAlphaAndColourFromHex(double colour);
    // One map per list of colours, shared by every caller: do not change it.
    static const GradientMap& convertHexColoursToMap(const std::vector<double>& colours);
    // The cached map's entry at 255 x amount; NaN where there is none.
    static double blend(double start, double tint, double amount = 1);
    // A 24-bit colour enters the fill transparent.
    static GradientFill createGradientFillObject(const std::vector<double>& colours, int width, int height, int x,
                                                 int y);
    // Every pixel through the tint, alpha unchanged.
    static platform::PixelBuffer* tintData(platform::PixelBuffer* data, double colour, double amount = 1);

    // Instance part.
    GradientDescription pGradient;
    std::optional<GradientMap> pGradientMap;
    double myAlpha = 255;
    double myLighten = 0;
    std::optional<ChannelRecord> g220Orange, g190Orange, g160Orange, g130Orange, g120Orange, g105, g112, g100, g100A,
        g160, g160A, g190, g190A, g220, g220A, Black, White, RedA, Red, Yellow, Green, GreenA, Aqua, Blue, BlueA,
        Magenta, MagentaA, Blank;

    // Fills the 28 named colours; the rows ending in A, and Blank, take alpha 1.
    void createColours(double alpha, double lighten);
    GradientMap convertColoursToMap(const std::vector<ChannelRecord>& entries) const;
    ChannelRecord getColourAtPercent(int percent, bool trace = false) const;
    ChannelRecord getMappedColourAtGreyValue(int greyValue, bool trace = false) const;
    std::optional<std::string> getColourFromName(std::string_view name) const;

private:
    using Field = std::optional<ChannelRecord> Colours::*;
    struct Named {
        std::string_view name;
        Field field;
    };
    static const Named named_[28];
};

}  // namespace Tools
