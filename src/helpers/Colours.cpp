/*
 * Splits colours into channels, packs them back, and builds 256-entry gradient maps, tints,
 * filters and bitmap colour statistics from them. A colour travels either as a number with alpha
 * in bits 24 to 31, then red, green and blue, or as a ChannelRecord with one value per channel.
 * Gradient work runs from records to percentage stops to a map of packed colours, which the lookup
 * methods read and split again. The colours_detail functions take the packing and reading step as
 * a parameter, so a different caller can share them. Static caches and a list of saturation states
 * are shared by the whole program.
 */
#include "helpers/Colours.h"

#include "helpers/Animate.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/tween/Tweener.h"

#include "Tools/Color.h"
#include "Tools/ColorMatrix.h"
#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Transform.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace helpers {

uint32_t Colours::MAGENTA = 0xFF00FF;
uint32_t Colours::ORANGE = 0xFF8000;
// The colours are copied in when the list is built, so assigning a new value to ORANGE or MAGENTA
// later leaves this list as it was.
const std::vector<uint32_t> Colours::RAINBOW = {0xFF0000, Colours::ORANGE, 0xFFFF00,        0x00FF00,
                                                0x0000FF, 0x8000FF,        Colours::MAGENTA};

// Keyed by the two colours' number texts joined with an underscore; blendOld fills it on a miss.
// Nothing here evicts from these three maps, so they grow with each distinct colour or pair.
std::unordered_map<std::string, GradientMap> Colours::gradients;
std::unordered_map<std::string, ChannelRecord> Colours::hex_to_argb;
std::unordered_map<std::string, uint32_t> Colours::argb_hex_map;

namespace {

// Nearest whole number, halves toward positive infinity (without the error of floor(v + 0.5)).
double roundHalfUp(double v) {
    // Flooring first makes halves go up for negatives too: -2.5 floors to -3, the difference is
    // 0.5, and the result is -2. NaN fails the comparison and comes back as NaN.
    double r = std::floor(v);
    return v - r >= 0.5 ? r + 1 : r;
}

// The colour's low 32 bits; NaN reads 0.
uint32_t bitsOf(double colour) { return platform::toUint32(colour); }

// For 0x80FF8000 a shift of 24 gives 0x80, 16 gives 0xFF, 8 gives 0x80 and 0 gives 0.
uint32_t channelAt(double colour, int shift) { return (bitsOf(colour) >> shift) & 0xFF; }

// A channel as packing reads it: a whole number from 0 up is kept, anything else is 0.
uint32_t packable(double v) {
    // The negated comparison also catches NaN. A fraction becomes 0 rather than being cut, so
    // 127.5 packs as 0, and callers must round or truncate first.
    if (!(v >= 0) || !std::isfinite(v) || std::floor(v) != v) return 0;
    return platform::toUint32(v);
}

// The parts are combined without masking, so each channel must be at most 255 or its high bits run
// into the channel above it.
uint32_t packChannels(double a, double r, double g, double b) {
    return (packable(a) << 24) | (packable(r) << 16) | (packable(g) << 8) | packable(b);
}

// NaN stands for an alpha that was not given, which counts as opaque. An explicit 0 is kept as 0.
double alphaOrOpaque(double alpha) { return std::isnan(alpha) ? 255 : alpha; }

// A stop's channel as a whole number; a fraction is dropped.
int wholeChannel(double v) { return platform::toInt32(v); }

// 0 to max - 1, as a random real in [0, 1) times max rounded down.
int randomBelow(int max) {
    // Static, so the generator is seeded once, on the first call, and later calls continue the
    // same sequence.
    static std::mt19937_64 generator{std::random_device{}()};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    return static_cast<int>(std::floor(unit(generator) * max));
}

std::string hexDigits(uint64_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // The loop body runs before the test so that 0 gives "0" and not an empty string.
    do {
        text.insert(text.begin(), digits[v & 0xF]);
        v >>= 4;
    } while (v);
    return text;
}

// Unlike packChannels this does not turn fractions or negatives into 0, so callers pass whole
// channels from 0 to 255.
uint32_t pack24(double r, double g, double b) {
    return (platform::toUint32(r) << 16) | (platform::toUint32(g) << 8) | platform::toUint32(b);
}

void traceHeader() {
    const std::string stars(34, '*');
    platform::logLine(stars);
    platform::logLine("INFO ABOUT GRADIENT MAP");
    platform::logLine(stars);
}

// Shared end of the percent and grey lookups. An absent map, a position outside it and an empty
// slot all lead to NaN being handed to the reader, so the caller still gets a record.
ChannelRecord lookUp(const std::optional<GradientMap>& map, double position, bool trace, colours_detail::Reader read) {
    std::optional<uint32_t> entry;
    // The range is tested on the double before the cast, because converting a negative or NaN
    // value to size_t is undefined. A NaN position fails the first comparison.
    if (map && position >= 0 && position < static_cast<double>(map->size()))
        entry = (*map)[static_cast<size_t>(position)];
    double value = entry ? static_cast<double>(*entry) : Colours::NaN;
    ChannelRecord record = read(value);
    if (trace) {
        // The entry is printed as a signed number, so opaque black, 0xFF000000, appears as
        // -16777216.
        platform::logLine("HEX: " + (entry ? std::to_string(static_cast<int32_t>(*entry)) : std::string("NaN")));
        platform::logLine("ALPHA: " + platform::numberToText(record.pAlpha));
        platform::logLine("RED: " + platform::numberToText(record.pRed));
        platform::logLine("GREEN: " + platform::numberToText(record.pGreen));
        platform::logLine("BLUE: " + platform::numberToText(record.pBlue));
        platform::logLine("");
    }
    return record;
}

}  // namespace

// --- Channels and packing ---

int Colours::seperateHexChannel(double colour, std::string_view channel) {
    // The names are matched exactly, in lower case; an unknown name falls through to 0, which
    // can't be told from a channel that is really 0.
    if (channel == "alpha") return static_cast<int>(channelAt(colour, 24));
    if (channel == "red") return static_cast<int>(channelAt(colour, 16));
    if (channel == "green") return static_cast<int>(channelAt(colour, 8));
    if (channel == "blue") return static_cast<int>(channelAt(colour, 0));
    return 0;
}

int Colours::getAlphaFromHex(double colour) { return seperateHexChannel(colour, "alpha"); }

int Colours::getAlphaFrom32Colour(uint32_t colour) { return static_cast<int>(colour >> 24); }

// Leaves pAlpha at the record's default; hexToArgb calls this and then fills the alpha in.
ChannelRecord Colours::hexToRgb(double colour) {
    ChannelRecord r;
    r.pRed = seperateHexChannel(colour, "red");
    r.pGreen = seperateHexChannel(colour, "green");
    r.pBlue = seperateHexChannel(colour, "blue");
    return r;
}

ChannelRecord Colours::hexToArgb(double colour, bool useExisting) {
    std::string key;
    if (useExisting) {
        // The key is the number's text, so NaN can be cached and found again, which a NaN key
        // compared as a double could not.
        key = platform::numberToText(colour);
        if (auto it = hex_to_argb.find(key); it != hex_to_argb.end()) return it->second;
    }
    ChannelRecord r = hexToRgb(colour);
    r.pAlpha = seperateHexChannel(colour, "alpha");
    if (useExisting) hex_to_argb.emplace(std::move(key), r);
    return r;
}

// The top byte is 0 whatever pAlpha holds, so the result is a plain 24-bit colour.
uint32_t Colours::rgbToHex(const ChannelRecord& c) { return packChannels(0, c.pRed, c.pGreen, c.pBlue); }

uint32_t Colours::argbToHex(const ChannelRecord& c) {
    // Alpha is resolved before the key is made, so a record without alpha and one with 255 share a
    // cache entry.
    double alpha = alphaOrOpaque(c.pAlpha);
    // Each channel gets three decimal digits: alpha 4, red 1, green 2 and blue 3 give 1002003004.
    // Keys are distinct for whole channels from 0 to 255; values of 1000 or more, or negative
    // ones, could meet another colour's key.
    std::string key = platform::numberToText(c.pRed * 1e9 + c.pGreen * 1e6 + c.pBlue * 1e3 + alpha);
    if (auto it = argb_hex_map.find(key); it != argb_hex_map.end()) return it->second;
    uint32_t value = colours_detail::packArgb(c);
    argb_hex_map.emplace(std::move(key), value);
    return value;
}

uint32_t Colours::stripAlphaFromHex(double colour) { return rgbToHex(hexToRgb(colour)); }

Colours::AlphaAndColour Colours::seperateAlphaAndColourFromHex(double colour) {
    int alpha = getAlphaFromHex(colour);
    // An alpha of 0 is read as 255, so a 24-bit colour such as 0xFF8000 counts as opaque. A fully
    // transparent colour therefore can't be expressed through this method.
    return {alpha == 0 ? 255 : alpha, bitsOf(colour) & 0xFFFFFF};
}

// Each channel is subtracted from 255 and the alpha is dropped: 0xFF8000 becomes 0x007FFF.
uint32_t Colours::invertColour(double colour) {
    return ((255 - channelAt(colour, 16)) << 16) | ((255 - channelAt(colour, 8)) << 8) | (255 - channelAt(colour, 0));
}

// --- Text forms ---

std::string Colours::convert2DigitHexToString(int value) {
    // Widening to 64 bits before negating keeps the smallest int from overflowing.
    std::string text = value < 0 ? "-" + hexDigits(static_cast<uint64_t>(-static_cast<int64_t>(value)))
                                 : hexDigits(static_cast<uint64_t>(value));
    // Only a single character is padded: 5 gives "05", while -5 gives "-5" because the sign
    // already makes it two characters long.
    return text.size() == 1 ? "0" + text : text;
}

// Gives eight lower-case digits in the order alpha, red, green, blue, since each channel is at
// most 255 and is padded to two digits: 0xFF8000 becomes "00ff8000".
std::string Colours::convert8DigitHexToString(double colour) {
    return convert2DigitHexToString(seperateHexChannel(colour, "alpha")) +
           convert2DigitHexToString(seperateHexChannel(colour, "red")) +
           convert2DigitHexToString(seperateHexChannel(colour, "green")) +
           convert2DigitHexToString(seperateHexChannel(colour, "blue"));
}

std::string Colours::as3HexToHTMLHex(double colour) {
    // Below 2 to the power 53 a whole double converts to an integer exactly. Negative, fractional,
    // NaN and larger values go through the low 32 bits instead.
    bool whole = colour >= 0 && colour < 9007199254740992.0 && std::floor(colour) == colour;
    return "#" + hexDigits(whole ? static_cast<uint64_t>(colour) : bitsOf(colour));
}

// --- Gradients and blends ---

GradientDescription Colours::createEvenGradient(const std::vector<ChannelRecord>& entries) {
    GradientDescription gradient;
    const double last = static_cast<double>(entries.size()) - 1;
    for (size_t i = 0; i < entries.size(); ++i) {
        // One entry gives 0 / 0: a stop at NaN per cent, which no map position reaches.
        double percent = roundHalfUp(static_cast<double>(i) * 100 / last);
        // With more than 101 entries the rounded percentages repeat, and the later entry replaces
        // the colour of the earlier stop, so stops stay unique. Comparing texts lets NaN match
        // NaN.
        auto same = std::find_if(gradient.begin(), gradient.end(), [&](const GradientStop& s) {
            return platform::numberToText(s.percent) == platform::numberToText(percent);
        });
        if (same != gradient.end())
            same->colour = entries[i];
        else
            gradient.push_back({percent, entries[i]});
    }
    return gradient;
}

// Packs through argbToHex, so building a map also fills the argb_hex_map cache.
GradientMap Colours::createMap(const GradientDescription& gradient) {
    return colours_detail::createMap(gradient, &Colours::argbToHex);
}

// The alpha is taken from the number as it stands, so a 24-bit colour enters the map with alpha 0,
// not 255.
GradientMap Colours::convertHexColoursToMap(const std::vector<double>& colours) {
    std::vector<ChannelRecord> records;
    records.reserve(colours.size());
    for (double c : colours) records.push_back(hexToArgb(c, true));
    return createMap(createEvenGradient(records));
}

// Mixes the three colour channels directly, without a map, and drops alpha. Fractions are cut:
// 0x00 toward 0xFF at 0.5 is 127.5 and gives 127. Keep the amount between 0 and 1, since the mixed
// channels are neither clamped nor masked before they are joined.
uint32_t Colours::blend(uint32_t start, uint32_t tint, double amount, bool) {
    auto mix = [&](int shift) {
        double s = (start >> shift) & 0xFF, t = (tint >> shift) & 0xFF;
        return platform::toUint32(s + (t - s) * amount);
    };
    return (mix(16) << 16) | (mix(8) << 8) | mix(0);
}

// Reads the blend from a 256-entry map, so the result moves in steps and carries alpha. Amount 1
// reads index 255, which lies 255/256 of the way along: a channel going from 0 to 255 ends at 254.
// Returns NaN when the index falls outside the map.
double Colours::blendOld(double start, double tint, double amount, bool useExisting) {
    std::string key = platform::numberToText(start) + "_" + platform::numberToText(tint);
    if (useExisting) {
        auto it = gradients.find(key);
        // The map is built only on a miss, and emplace returns the iterator to the new entry, so
        // both paths read from the stored map.
        if (it == gradients.end()) it = gradients.emplace(key, convertHexColoursToMap({start, tint})).first;
        return colours_detail::mapEntryAt(it->second, amount);
    }
    return colours_detail::mapEntryAt(convertHexColoursToMap({start, tint}), amount);
}

GradientFill Colours::createGradientFillObject(const std::vector<double>& colours, int width, int height, int x,
                                               int y) {
    // The lambda captures nothing because gradientFill takes a plain function pointer. It uses the
    // reading in which alpha 0 means opaque.
    return colours_detail::gradientFill(colours, width, height, x, y, [](double colour) -> double {
        return seperateAlphaAndColourFromHex(colour).alpha;
    });
}

// --- Transforms of display objects and bitmaps ---

platform::Ref<platform::ColorTransform> Colours::tintTransform(double colour, double amount) {
    // The Color object serves only as a calculator for setTint; its eight values are copied into a
    // plain ColorTransform.
    auto tint = platform::make<Tools::Color>();
    tint->setTint(bitsOf(colour), amount);
    return platform::make<platform::ColorTransform>(tint->redMultiplier, tint->greenMultiplier, tint->blueMultiplier,
                                                    tint->alphaMultiplier, tint->redOffset, tint->greenOffset,
                                                    tint->blueOffset, tint->alphaOffset);
}

void Colours::tintClip(platform::DisplayObject* clip, double colour, double amount) {
    if (!clip) return;
    // NaN stands for no colour and results in a tint of strength 0, whatever amount was passed.
    clip->setColorTransform(std::isnan(colour) ? tintTransform(0, 0) : tintTransform(colour, amount));
}

// Changes the buffer in place and returns the same pointer, or null for null, so that calls can be
// chained; no new buffer is made.
platform::PixelBuffer* Colours::tintData(platform::PixelBuffer* data, double colour, double amount,
                                         double alphaMultiplier) {
    if (!data) return nullptr;
    auto tint = tintTransform(colour, amount);
    // Must follow tintTransform, whose own alpha multiplier it replaces; the alpha offset from the
    // tint stays.
    tint->alphaMultiplier = alphaMultiplier;
    data->colorTransform(data->rect(), tint);
    return data;
}

platform::Ref<platform::ColorTransform> Colours::invert_transform() {
    // Each colour channel becomes 255 minus itself, so 128 turns into 127; alpha has multiplier 1
    // and offset 0 and is kept.
    return platform::make<platform::ColorTransform>(-1, -1, -1, 1, 255, 255, 255, 0);
}

// Returns the transform even when the clip is null or apply is false, so a caller can use it
// elsewhere.
platform::Ref<platform::ColorTransform> Colours::invertClip(platform::DisplayObject* clip, bool apply) {
    auto invert = invert_transform();
    if (clip && apply) clip->setColorTransform(invert);
    return invert;
}

platform::Ref<platform::ColorMatrixFilter> Colours::makeAdjustmentFilter(double brightness, double contrast,
                                                                         double saturation, double hue) {
    Tools::ColorMatrix matrix;
    matrix.adjustColor(brightness, contrast, saturation, hue);
    return platform::make<platform::ColorMatrixFilter>(matrix.toArray());
}

void Colours::adjustData(platform::PixelBuffer* data, double brightness, double contrast, double saturation,
                         double hue) {
    if (!data) return;
    // The buffer is both source and target, with the target point at its origin, so the result
    // overwrites the pixels it was computed from.
    data->applyFilter(data, data->rect(), platform::Point::at(0, 0),
                      makeAdjustmentFilter(brightness, contrast, saturation, hue));
}

void Colours::adjustClip(platform::DisplayObject* clip, double brightness, double contrast, double saturation,
                         double hue) {
    if (!clip) return;
    // Replaces the clip's whole filter list, including a filter set earlier through the
    // _saturation property.
    clip->setFilterList({makeAdjustmentFilter(brightness, contrast, saturation, hue)});
}

// --- Colour analysis ---

namespace {

// Along an axis of the given length: length / dividers truncated when 0 < dividers < length, else 1.
int sampleStep(int length, int dividers) { return dividers > 0 && dividers < length ? length / dividers : 1; }

template <class Visit>
void forEachSample(const platform::PixelBuffer& data, int xStep, int yStep, Visit visit) {
    // Walks column by column, top to bottom. Both steps must be at least 1, or the loops would not
    // end.
    for (int x = 0; x < data.width(); x += xStep)
        for (int y = 0; y < data.height(); y += yStep) visit(data.getPixel32(x, y));
}

}  // namespace

uint32_t Colours::averageColour(const platform::PixelBuffer& data, int xDividers, int yDividers) {
    double red = 0, green = 0, blue = 0, count = 0;
    forEachSample(data, sampleStep(data.width(), xDividers), sampleStep(data.height(), yDividers), [&](uint32_t pixel) {
        ChannelRecord c = hexToArgb(pixel);
        // Fully transparent pixels are left out of both the sums and the count. The others weigh
        // the same whatever their alpha.
        if (!(c.pAlpha > 0)) return;
        red += c.pRed;
        green += c.pGreen;
        blue += c.pBlue;
        ++count;
    });
    if (count == 0) return 0x000000;
    // Truncation is required here, because rgbToHex packs a fractional channel as 0.
    return rgbToHex({std::trunc(red / count), std::trunc(green / count), std::trunc(blue / count)});
}

// Searches its list from the start for each sample, so the time grows with samples times distinct
// colours. The result is the full 32-bit pixel, alpha included, or 0 when no sample is visible.
uint32_t Colours::majorityColourSlow(const platform::PixelBuffer& data, int xDividers, int yDividers) {
    // Counts by the colour's decimal text, in the order each colour was first met.
    std::vector<std::pair<std::string, int>> counter;
    forEachSample(data, sampleStep(data.width(), xDividers), sampleStep(data.height(), yDividers), [&](uint32_t pixel) {
        if (!(hexToArgb(pixel).pAlpha > 0)) return;
        std::string name = std::to_string(pixel);
        auto it = std::find_if(counter.begin(), counter.end(), [&](auto& e) { return e.first == name; });
        if (it == counter.end())
            counter.emplace_back(std::move(name), 1);
        else
            ++it->second;
    });
    const std::pair<std::string, int>* best = nullptr;
    for (const auto& entry : counter)
        if (!best || entry.second > best->second) best = &entry;
    return best ? static_cast<uint32_t>(std::stoul(best->first)) : 0;
}

// Same aim as majorityColourSlow but with a hash map, so the winner among tied colours depends on
// the map's iteration order.
uint32_t Colours::majorityColour(const platform::PixelBuffer& data, int xDividers, int yDividers, int minimumAlpha) {
    const int xStep = sampleStep(data.width(), xDividers), yStep = sampleStep(data.height(), yDividers);
    auto counts = collectColours(data, xStep, yStep, minimumAlpha);
    // When no sample exceeds the minimum, a second pass accepts all but fully transparent pixels.
    // A minimum of 255 always ends up here.
    if (counts.empty()) counts = collectColours(data, xStep, yStep, 0);
    uint32_t best = 0;
    int bestCount = 0;
    for (const auto& [colour, count] : counts)
        if (count > bestCount) {
            best = colour;
            bestCount = count;
        }
    return best;
}

std::unordered_map<uint32_t, int> Colours::collectColours(const platform::PixelBuffer& data, int xStep, int yStep,
                                                          int minimumAlpha) {
    std::unordered_map<uint32_t, int> counts;
    // A step below 1 would never leave its column or row.
    forEachSample(data, std::max(1, xStep), std::max(1, yStep), [&](uint32_t pixel) {
        // The limit is exclusive: a minimum of 128 counts pixels from alpha 129 up. Shades that
        // differ only in alpha are counted apart.
        if (getAlphaFrom32Colour(pixel) > minimumAlpha) ++counts[pixel];
    });
    return counts;
}

// Adjustment 0 leaves the colour as it is and -1 turns it grey. The work is done by filtering a 1
// by 1 bitmap, so the platform's own matrix filter does the arithmetic.
uint32_t Colours::adjustSaturation(uint32_t colour, double adjustment) {
    const double s = 1 + adjustment;
    const double wR = 0.3086, wG = 0.6094, wB = 0.082;
    // The weights add up to 1, so each matrix row does too and greys keep their value. With s at 1
    // the shared terms vanish and the matrix is the identity; with s at 0 all three rows are
    // equal.
    const double r = wR * (1 - s), g = wG * (1 - s), b = wB * (1 - s);
    std::vector<double> matrix = {
        r + s, g,     b,     0, 0,  //
        r,     g + s, b,     0, 0,  //
        r,     g,     b + s, 0, 0,  //
        0,     0,     0,     1, 0,
    };
    auto pixel = platform::make<platform::PixelBuffer>(1, 1, false, 0xFF000000u | (colour & 0xFFFFFF));
    pixel->applyFilter(pixel.get(), pixel->rect(), platform::Point::at(0, 0),
                       platform::make<platform::ColorMatrixFilter>(matrix));
    return pixel->getPixel(0, 0);
}

// --- Random colours ---

uint32_t Colours::randomHex() {
    // Each channel is drawn separately from 0 to 254.
    ChannelRecord r;
    r.pRed = randomBelow(255);
    r.pGreen = randomBelow(255);
    r.pBlue = randomBelow(255);
    return rgbToHex(r);
}

// --- Adjustments of one colour ---

namespace {
// Working copy of a colour's three channels as doubles, so the adjustments below can compute with
// fractions. The alpha is not kept, so pack returns a 24-bit colour.
struct Rgb {
    double r, g, b;
    explicit Rgb(uint32_t c) : r((c >> 16) & 0xFF), g((c >> 8) & 0xFF), b(c & 0xFF) {}
    uint32_t pack() const { return pack24(r, g, b); }
};
// Math.min / Math.max of the language: NaN wins.
double clampUnit(double v, double low) { return std::isnan(v) ? v : std::clamp(v, low, 1.0); }
// Covers the given share of the distance to 255: channel 100 at 0.5 is 177.5 and rounds to 178.
double towardWhite(double c, double intensity) { return std::min(255.0, roundHalfUp(c + (255 - c) * intensity)); }
}  // namespace

// Red rises at full strength, green at half, and blue stays: 0x646464 at 0.5 becomes 0xB28B64.
uint32_t Colours::makeWarmer(uint32_t colour, double intensity) {
    intensity = clampUnit(intensity, 0);
    Rgb c(colour);
    c.r = towardWhite(c.r, intensity);
    c.g = towardWhite(c.g, intensity * 0.5);
    return c.pack();
}

uint32_t Colours::makeCooler(uint32_t colour, double intensity) {
    intensity = clampUnit(intensity, 0);
    Rgb c(colour);
    // Red loses at most half its value: 100 at intensity 0.5 loses 25 and becomes 75. Green is not
    // touched.
    c.r = std::max(0.0, c.r - roundHalfUp(c.r * intensity * 0.5));
    c.b = towardWhite(c.b, intensity);
    return c.pack();
}

// Moves all three channels toward 255, so 0 keeps the colour and 1 gives white.
uint32_t Colours::increaseIntensity(uint32_t colour, double intensity) {
    intensity = clampUnit(intensity, 0);
    Rgb c(colour);
    c.r = towardWhite(c.r, intensity);
    c.g = towardWhite(c.g, intensity);
    c.b = towardWhite(c.b, intensity);
    return c.pack();
}

uint32_t Colours::changeSaturation(uint32_t colour, double factor) {
    factor = clampUnit(factor, -1);
    Rgb c(colour);
    const double grey = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    auto move = [&](double v) {
        // A negative factor pulls each channel toward the shared grey, a positive one toward 255,
        // so 1 gives white. At -1, 0xFF0000 has grey 76.245 and becomes 0x4C4C4C.
        return factor < 0 ? v + roundHalfUp((grey - v) * std::abs(factor)) : v + roundHalfUp((255 - v) * factor);
    };
    c.r = move(c.r);
    c.g = move(c.g);
    c.b = move(c.b);
    return c.pack();
}

// --- Instance part ---

GradientMap Colours::convertColoursToMap(const std::vector<ChannelRecord>& entries) const {
    return createMap(createEvenGradient(entries));
}

ChannelRecord Colours::getColourAtPercent(int percent, bool trace) const {
    return colours_detail::colourAtPercent(pGradientMap, percent, trace, [](double c) { return hexToArgb(c, true); });
}

ChannelRecord Colours::getMappedColourAtGreyValue(int greyValue, bool trace) const {
    return colours_detail::colourAtGreyValue(pGradientMap, greyValue, trace,
                                             [](double c) { return hexToArgb(c, true); });
}

std::optional<std::string> Colours::getColourFromName(std::string_view name) const {
    using Field = std::optional<ChannelRecord> Colours::*;
    // Pointers to members let one static table serve every instance; the field is read from this
    // object at the call. An unknown name and a field without a value both return nullopt.
    static const std::pair<std::string_view, Field> fields[] = {
        {"g220Orange", &Colours::g220Orange},
        {"g190Orange", &Colours::g190Orange},
        {"g160Orange", &Colours::g160Orange},
        {"g130Orange", &Colours::g130Orange},
        {"g120Orange", &Colours::g120Orange},
        {"g105", &Colours::g105},
        {"g112", &Colours::g112},
        {"g100", &Colours::g100},
        {"g100A", &Colours::g100A},
        {"g160", &Colours::g160},
        {"g160A", &Colours::g160A},
        {"g190", &Colours::g190},
        {"g190A", &Colours::g190A},
        {"g220", &Colours::g220},
        {"g220A", &Colours::g220A},
        {"RedA", &Colours::RedA},
        {"GreenA", &Colours::GreenA},
        {"BlueA", &Colours::BlueA},
        {"MagentaA", &Colours::MagentaA},
        {"Blank", &Colours::Blank},
    };
    for (const auto& [fieldName, field] : fields)
        if (fieldName == name) return colours_detail::namedColour(this->*field, &Colours::argbToHex);
    return std::nullopt;
}

// --- Shared with the Tools colour class ---

namespace colours_detail {

// The packing without a cache; argbToHex calls it on a miss.
uint32_t packArgb(const ChannelRecord& c) { return packChannels(alphaOrOpaque(c.pAlpha), c.pRed, c.pGreen, c.pBlue); }

GradientMap createMap(const GradientDescription& gradient, Packer pack) {
    // Stop keys are whole percentages; a fraction is dropped from the key,
    // after which the key no longer finds its own stop.
    std::vector<double> keys;
    // Casts no light on colours yet: only the positions are gathered, so that stops may be given
    // in any order.
    for (const auto& stop : gradient) keys.push_back(std::trunc(stop.percent));
    // NaN is sorted last explicitly, because a plain less-than with NaN would break the ordering
    // std::sort requires.
    std::sort(keys.begin(), keys.end(), [](double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); });
    auto stopAt = [&](double key) -> ChannelRecord {
        for (const auto& stop : gradient)
            if (stop.percent == key) return stop.colour;
        return ChannelRecord{};  // missing: channels 0, alpha 255
    };
    // All 256 slots start empty. Only slots between two stops get a colour: stops at 0 and 50 fill
    // 0 to 127, and a single stop fills none.
    GradientMap map(256);
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const double p = keys[i], q = keys[i + 1];
        // Skips repeated keys, which span no slots, and pairs that contain NaN.
        if (!(p < q)) continue;
        // The end is exclusive, so the next segment writes its own stop's slot. Stops at 0, 50 and
        // 100 give the ranges 0 to 127 and 128 to 255.
        const double start = roundHalfUp(p * 256 / 100), end = roundHalfUp(q * 256 / 100);
        const double steps = end - start;
        const ChannelRecord a = stopAt(p), b = stopAt(q);
        const double from[4] = {static_cast<double>(wholeChannel(a.pRed)), static_cast<double>(wholeChannel(a.pGreen)),
                                static_cast<double>(wholeChannel(a.pBlue)),
                                static_cast<double>(wholeChannel(alphaOrOpaque(a.pAlpha)))};
        const double to[4] = {static_cast<double>(wholeChannel(b.pRed)), static_cast<double>(wholeChannel(b.pGreen)),
                              static_cast<double>(wholeChannel(b.pBlue)),
                              static_cast<double>(wholeChannel(alphaOrOpaque(b.pAlpha)))};
        for (double k = 0; k < steps; ++k) {
            const double position = start + k;
            // Stops outside 0 to 100 per cent still shape the interpolation, but their slots
            // beyond the map are passed over.
            if (position < 0 || position >= 256) continue;
            ChannelRecord entry;
            double* channels[4] = {&entry.pRed, &entry.pGreen, &entry.pBlue, &entry.pAlpha};
            // Rounding is needed because the packer may turn fractions into 0. From 0 to 255 over
            // 256 steps, k = 128 gives 127.5 and so 128.
            for (int c = 0; c < 4; ++c) *channels[c] = roundHalfUp(from[c] + (to[c] - from[c]) / steps * k);
            map[static_cast<size_t>(position)] = pack(entry);
        }
    }
    return map;
}

double mapEntryAt(const GradientMap& map, double amount) {
    // The language's Math.min: a NaN amount stays NaN and truncates to index 0.
    double scaled = (static_cast<double>(map.size()) - 1) * (std::isnan(amount) ? amount : std::min(1.0, amount));
    int index = platform::toInt32(scaled);
    // Casting comes after the sign test, so a negative index can't wrap into a large one. An empty
    // slot reads as NaN too.
    if (index < 0 || static_cast<size_t>(index) >= map.size() || !map[static_cast<size_t>(index)]) return Colours::NaN;
    return *map[static_cast<size_t>(index)];
}

GradientFill gradientFill(const std::vector<double>& colours, int width, int height, int x, int y,
                          double (*alphaOf)(double colour)) {
    GradientFill fill;
    fill.pFillType = "linear";
    fill.pSpreadMethod = "pad";
    fill.pMatrix = platform::make<platform::Matrix>();
    fill.pMatrix->createGradientBox(width, height, 0, x, y);
    const double last = static_cast<double>(colours.size()) - 1;
    for (size_t i = 0; i < colours.size(); ++i) {
        // Ratios run from 0 to 255: three colours get 0, 128 and 255, the middle one rounded up
        // from 127.5.
        fill.pRatios.push_back(roundHalfUp(static_cast<double>(i) * 255 / last));
        // alphaOf works on the 0 to 255 scale, while the fill holds alpha as a share of 1. The
        // colour pushed next has its alpha bits removed.
        fill.pAlphas.push_back(alphaOf(colours[i]) / 255);
        fill.pColours.push_back(bitsOf(colours[i]) & 0xFFFFFF);
    }
    return fill;
}

ChannelRecord colourAtPercent(const std::optional<GradientMap>& map, int percent, bool trace, Reader read) {
    // Percent 50 gives slot 128 and 99 gives 253. 100 gives 256, past the last slot of a 256-entry
    // map, so lookUp treats it as no entry.
    double position = roundHalfUp(static_cast<double>(percent) * 256 / 100);
    if (trace) {
        traceHeader();
        platform::logLine("Percent Point = " + std::to_string(percent));
        platform::logLine("Gradient Point = " + platform::numberToText(position));
    }
    return lookUp(map, position, trace, read);
}

ChannelRecord colourAtGreyValue(const std::optional<GradientMap>& map, int greyValue, bool trace, Reader read) {
    if (trace) {
        traceHeader();
        platform::logLine("Grey Value = " + std::to_string(greyValue));
        platform::logLine("Percentage Point = " + platform::numberToText(static_cast<double>(greyValue) / 256 * 100));
        platform::logLine("Gradient Point = " + std::to_string(greyValue));
    }
    // The grey value is itself the slot number; the percentage is computed for the trace only,
    // where 128 shows as 50.
    return lookUp(map, greyValue, trace, read);
}

std::optional<std::string> namedColour(const std::optional<ChannelRecord>& field, Packer pack) {
    if (!field) return std::nullopt;
    return Colours::convert8DigitHexToString(pack(*field));
}

}  // namespace colours_detail

}  // namespace helpers

namespace helpers {

namespace {
// Remembers which filter the _saturation property put on an object. The target is held weakly, so
// the entry doesn't keep the object alive.
struct SaturationState {
    platform::Weak<platform::Object> target;
    double amount;
    platform::Ref<platform::ColorMatrixFilter> filter;
};
std::vector<SaturationState>& saturationStates() {
    static std::vector<SaturationState> states;
    return states;
}
SaturationState* saturationOf(const platform::Object& o) {
    auto& states = saturationStates();
    // Dropping expired entries first keeps the list from growing with dead objects. The erase and
    // any later push_back can move entries, so use the returned pointer before the list changes
    // again.
    std::erase_if(states, [](const SaturationState& s) { return s.target.expired(); });
    for (auto& s : states)
        if (s.target.get() == &o) return &s;
    return nullptr;
}
// Here s is the saturation itself: 1 gives the identity and 0 gives grey, whereas adjustSaturation
// adds 1 to its argument first.
std::vector<double> saturationMatrix(double s) {
    const double r = (1 - s) * 0.3086, g = (1 - s) * 0.6094, b = (1 - s) * 0.0820;
    return {r + s, g, b, 0, 0, r, g + s, b, 0, 0, r, g, b + s, 0, 0, 0, 0, 0, 1, 0};
}
}  // namespace

void Colours::installTweenProperties() {
    static bool installed = false;
    // Makes repeated calls harmless, so saturation can call this each time.
    if (installed) return;
    installed = true;
    // A tint tween ends at this class's full tint of the colour (a colour that
    // is not a number ends neutral), channel by channel.
    platform::Tweener::registerSpecialPropertySplitter("_color", [](platform::Object&, const platform::Value& v) {
        double colour = platform::toNumber(v);
        auto t = std::isnan(colour) ? tintTransform(0, 0) : tintTransform(colour, 1);
        // The alpha multiplier and alpha offset are not among the parts, so the tint tween has no
        // alpha target.
        return std::vector<std::pair<std::string, platform::Value>>{
            {"_color_redMultiplier", t->redMultiplier},   {"_color_greenMultiplier", t->greenMultiplier},
            {"_color_blueMultiplier", t->blueMultiplier}, {"_color_redOffset", t->redOffset},
            {"_color_greenOffset", t->greenOffset},       {"_color_blueOffset", t->blueOffset}};
    });
    platform::Tweener::registerSpecialProperty(
        "_saturation",
        [](platform::Object& o, const platform::Value&) {
            SaturationState* s = saturationOf(o);
            // An object with no stored state reports 1, the identity, so its first tween starts
            // from unchanged colours.
            return s ? s->amount : 1.0;
        },
        [](platform::Object& o, double amount, const platform::Value&) {
            auto* d = dynamic_cast<platform::DisplayObject*>(&o);
            if (!d) return;
            SaturationState* s = saturationOf(o);
            auto list = d->filterList();
            // Removes just the filter this property added before, matched by identity. Without it
            // each tween step would stack another filter; the clip's other filters stay in place.
            if (s) std::erase_if(list, [s](const platform::Ref<platform::BitmapFilter>& f) { return f == s->filter; });
            auto filter = platform::make<platform::ColorMatrixFilter>(saturationMatrix(amount));
            list.push_back(filter);
            d->setFilterList(std::move(list));
            if (s) {
                s->amount = amount;
                s->filter = filter;
            } else {
                saturationStates().push_back({platform::Weak<platform::Object>(&o), amount, filter});
            }
        });
}

void Colours::saturation(platform::DisplayObject* clip, double amount) {
    if (!clip) return;
    // Registration has to come before the tween, which names the _saturation property.
    installTweenProperties();
    Animate::tween(clip, platform::Bag::of({{"_saturation", amount}}), 0);
}

}  // namespace helpers
