#pragma once
// The framework's static toolbox for colour values: constants, channels split
// and packed, gradient maps of 256 entries, blends, tints, inversions and
// colour-matrix adjustments of display objects and bitmaps, random colours,
// text forms, colour analysis of bitmaps and adjustments of single colours;
// plus a small instance part with a gradient map and named colours.
//
// A colour is a real holding 0xRRGGBB or 0xAARRGGBB; its channels are read
// from its low 32 bits (a fraction dropped, NaN reads 0). A 24-bit colour read
// as 32 bits has alpha 0. "Rounded" is to the nearest whole number with halves
// up; "truncated" is toward zero.

#include "platform/core/Ref.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {
class DisplayObject;
class PixelBuffer;
class ColorMatrixFilter;
}  // namespace platform

namespace helpers {

// Channels 0 to 255 each. A NaN alpha stands for "no alpha": packed and read as a stop it counts as 255.
struct ChannelRecord {
    double pRed = 0;
    double pGreen = 0;
    double pBlue = 0;
    double pAlpha = std::numeric_limits<double>::quiet_NaN();
};

// One colour stop of a gradient description: a percentage 0 to 100 and its colour.
struct GradientStop {
    double percent;
    ChannelRecord colour;
};
// Stops in the order they were given; createMap sorts them.
using GradientDescription = std::vector<GradientStop>;
// 256 packed 0xAARRGGBB entries; an entry no stop reached is empty.
using GradientMap = std::vector<std::optional<uint32_t>>;

// The arguments of a linear gradient fill.
struct GradientFill {
    std::string pFillType;
    std::vector<uint32_t> pColours;  // 24-bit
    std::vector<double> pAlphas;     // 0 to 1
    std::vector<double> pRatios;     // 0 to 255 (NaN for a single colour)
    platform::Ref<platform::Matrix> pMatrix;
    std::string pSpreadMethod;
};

class Colours {
public:
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    static constexpr uint32_t BLACK = 0x000000;
    static constexpr uint32_t WHITE = 0xFFFFFF;
    static constexpr uint32_t RED = 0xFF0000;
    static constexpr uint32_t YELLOW = 0xFFFF00;
    static constexpr uint32_t GREEN = 0x00FF00;
    static constexpr uint32_t LIGHT_GREEN = 0x80FF80;
    static constexpr uint32_t AQUA = 0x00FFFF;
    static constexpr uint32_t BLUE = 0x0000FF;
    static constexpr uint32_t PINK = 0xFF8080;
    static constexpr uint32_t PURPLE = 0x8000FF;
    static constexpr uint32_t VERY_LIGHT_GREY = 0xEFEFEF;
    static constexpr uint32_t LIGHT_GREY = 0xCCCCCC;
    static constexpr uint32_t GREY = 0x888888;
    static constexpr uint32_t DARK_GREY = 0x444444;
    static constexpr uint32_t VERY_DARK_GREY = 0x010101;
    // Callers may change these two; RAINBOW keeps the values they had at start.
    static uint32_t MAGENTA;
    static uint32_t ORANGE;
    static const std::vector<uint32_t> RAINBOW;

    // Process-wide caches, never emptied.
    static std::unordered_map<std::string, GradientMap> gradients;      // blendOld: "start_tint"
    static std::unordered_map<std::string, ChannelRecord> hex_to_argb;  // colour's decimal text
    static std::unordered_map<std::string, uint32_t> argb_hex_map;      // channel key

    // Channels and packing.
    // "alpha", "red", "green" or "blue"; 0 for any other name.
    static int seperateHexChannel(double colour, std::string_view channel);
    static int getAlphaFromHex(double colour);
    static int getAlphaFrom32Colour(uint32_t colour);
    static ChannelRecord hexToRgb(double colour);
    // With useExisting the record is the one kept in hex_to_argb.
    static ChannelRecord hexToArgb(double colour, bool useExisting = true);
    // A whole channel from 0 up packs as itself, anything else as 0; channels
    // are not masked, so one above 255 runs into the channel above it.
    static uint32_t rgbToHex(const ChannelRecord& record);
    static uint32_t argbToHex(const ChannelRecord& record);
    static uint32_t stripAlphaFromHex(double colour);
    struct AlphaAndColour {
        int alpha;        // the alpha byte, 255 when it is 0
        uint32_t colour;  // 24-bit
    };
    static AlphaAndColour seperateAlphaAndColourFromHex(double colour);
    static uint32_t invertColour(double colour);

    // Text forms.
    static std::string convert2DigitHexToString(int value);
    static std::string convert8DigitHexToString(double colour);
    // "#" and lower-case hexadecimal digits without leading zeros.
    static std::string as3HexToHTMLHex(double colour);

    // Gradients and blends.
    static GradientDescription createEvenGradient(const std::vector<ChannelRecord>& entries);
    static GradientMap createMap(const GradientDescription& gradient);
    static GradientMap convertHexColoursToMap(const std::vector<double>& colours);
    // Channel by channel, truncated; alpha bytes ignored, the result has alpha 0.
    static uint32_t blend(uint32_t start, uint32_t tint, double amount = 1, bool useExisting = true);
    // The entry of the map from start to tint at 255 x amount; NaN where no entry is.
    static double blendOld(double start, double tint, double amount = 1, bool useExisting = true);
    static GradientFill createGradientFillObject(const std::vector<double>& colours, int width, int height, int x,
                                                 int y);

    // Transforms of display objects and bitmaps. Setting a colour transform
    // replaces all of it, so the object is fully opaque afterwards.
    static platform::Ref<platform::ColorTransform> tintTransform(double colour, double amount);
    // A NaN colour clears the tint; a null object or bitmap is ignored by these members.
    static void tintClip(platform::DisplayObject* clip, double colour = NaN, double amount = 1);
    // Brings the object's "_saturation" to the amount at once (1: as drawn, 0: grey).
    static void saturation(platform::DisplayObject* clip, double amount = 1);
    // Registers "_saturation" with the tweening engine: a colour-matrix filter
    // of the object keeps the colours at that saturation.
    static void installTweenProperties();
    static platform::PixelBuffer* tintData(platform::PixelBuffer* data, double colour, double amount = 1,
                                           double alphaMultiplier = 1);
    // A new inverting transform at each call.
    static platform::Ref<platform::ColorTransform> invert_transform();
    static platform::Ref<platform::ColorTransform> invertClip(platform::DisplayObject* clip, bool apply = true);
    static platform::Ref<platform::ColorMatrixFilter> makeAdjustmentFilter(double brightness, double contrast = 0,
                                                                           double saturation = 0, double hue = 0);
    static void adjustData(platform::PixelBuffer* data, double brightness, double contrast = 0, double saturation = 0,
                           double hue = 0);
    // The object's filters become exactly this one adjustment.
    static void adjustClip(platform::DisplayObject* clip, double brightness, double contrast = 0, double saturation = 0,
                           double hue = 0);

    // Random colours: each channel 0 to 254.
    static uint32_t randomHex();
    static uint32_t random_hex() { return randomHex(); }

    // Colour analysis of a bitmap on a grid of samples (columns outer, rows
    // inner); dividers outside 1..size-1 sample every pixel.
    static uint32_t averageColour(const platform::PixelBuffer& data, int xDividers = -1, int yDividers = -1);
    static uint32_t majorityColourSlow(const platform::PixelBuffer& data, int xDividers = -1, int yDividers = -1);
    static uint32_t majorityColour(const platform::PixelBuffer& data, int xDividers = -1, int yDividers = -1,
                                   int minimumAlpha = 25);
    // Pixel value to count, of the samples whose alpha is above the minimum; steps at least 1.
    static std::unordered_map<uint32_t, int> collectColours(const platform::PixelBuffer& data, int xStep, int yStep,
                                                            int minimumAlpha = 25);

    // Adjustments of one colour; each returns a 24-bit colour.
    static uint32_t makeWarmer(uint32_t colour, double intensity = 1);
    static uint32_t makeCooler(uint32_t colour, double intensity = 1);
    static uint32_t increaseIntensity(uint32_t colour, double intensity = 1);
    // Toward the colour's grey for a factor below 0, toward white from 0 up.
    static uint32_t changeSaturation(uint32_t colour, double factor = -1);
    static uint32_t adjustSaturation(uint32_t colour, double adjustment);

    // Instance part.
    GradientDescription pGradient;
    std::optional<GradientMap> pGradientMap;
    double myAlpha = 255;
    double myLighten = 0;
    std::optional<ChannelRecord> g220Orange, g190Orange, g160Orange, g130Orange, g120Orange, g105, g112, g100, g100A,
        g160, g160A, g190, g190A, g220, g220A, RedA, GreenA, BlueA, MagentaA, Blank;

    GradientMap convertColoursToMap(const std::vector<ChannelRecord>& entries) const;
    ChannelRecord getColourAtPercent(int percent, bool trace = false) const;
    ChannelRecord getMappedColourAtGreyValue(int greyValue, bool trace = false) const;
    // Eight hexadecimal digits of a named colour that is set; nothing otherwise.
    std::optional<std::string> getColourFromName(std::string_view name) const;
};

// Pieces the older colour class of the Tools folder shares.
namespace colours_detail {
using Packer = uint32_t (*)(const ChannelRecord&);
using Reader = ChannelRecord (*)(double colour);
// argbToHex without the table: a missing or NaN alpha packs as 255.
uint32_t packArgb(const ChannelRecord& record);
GradientMap createMap(const GradientDescription& gradient, Packer pack);
// Index 255 x min(1, amount), truncated; NaN where the map has no entry.
double mapEntryAt(const GradientMap& map, double amount);
GradientFill gradientFill(const std::vector<double>& colours, int width, int height, int x, int y,
                          double (*alphaOf)(double colour));
ChannelRecord colourAtPercent(const std::optional<GradientMap>& map, int percent, bool trace, Reader read);
ChannelRecord colourAtGreyValue(const std::optional<GradientMap>& map, int greyValue, bool trace, Reader read);
std::optional<std::string> namedColour(const std::optional<ChannelRecord>& field, Packer pack);
}  // namespace colours_detail

}  // namespace helpers
