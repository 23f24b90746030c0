/*
 * Converts colours between packed numbers and channel records, builds gradient maps, and looks
 * colours up by percentage, grey value or name. Much of the work is done in
 * helpers::colours_detail, which is given this class's own argbToHex or hexToArgb where it has to
 * pack or unpack. Maps made from packed colours are shared through hex_maps, while the lookups by
 * percentage and grey value read the instance's pGradientMap, which its owner assigns. The named
 * colours stay empty until createColours has run.
 */
#include "Tools/Colours.h"

#include "platform/core/Convert.h"

namespace Tools {

// Callers hold references into this map. Adding entries leaves those valid, but erasing or
// clearing would break them.
std::unordered_map<std::string, Colours::GradientMap> Colours::hex_maps;

// Pairs each name with a pointer to its field, so one table serves every instance. A new colour
// needs a field, a row here, a line in createColours and a higher count in the header.
const Colours::Named Colours::named_[28] = {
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
    {"Black", &Colours::Black},
    {"White", &Colours::White},
    {"RedA", &Colours::RedA},
    {"Red", &Colours::Red},
    {"Yellow", &Colours::Yellow},
    {"Green", &Colours::Green},
    {"GreenA", &Colours::GreenA},
    {"Aqua", &Colours::Aqua},
    {"Blue", &Colours::Blue},
    {"BlueA", &Colours::BlueA},
    {"Magenta", &Colours::Magenta},
    {"MagentaA", &Colours::MagentaA},
    {"Blank", &Colours::Blank},
};

Colours::GradientMap Colours::createMap(const GradientDescription& gradient) {
    return helpers::colours_detail::createMap(gradient, &Colours::argbToHex);
}

Colours::ChannelRecord Colours::hexToArgb(double colour) { return helpers::Colours::hexToArgb(colour, false); }

uint32_t Colours::argbToHex(const ChannelRecord& c) { return helpers::colours_detail::packArgb(c); }

Colours::AlphaAndColour Colours::seperateAlphaAndColourFromHex(double colour) {
    // 0x80FF0000 splits into alpha 128 and colour 0xFF0000.
    return {getAlphaFromHex(colour), platform::toUint32(colour) & 0xFFFFFF};
}

const Colours::GradientMap& Colours::convertHexColoursToMap(const std::vector<double>& colours) {
    std::string key;
    // The separator keeps lists apart that would otherwise run together: 1, 23 gives "1_23" and
    // 12, 3 gives "12_3". The order of the colours is part of the key, so a reversed list gets its
    // own map.
    for (size_t i = 0; i < colours.size(); ++i) key += (i ? "_" : "") + platform::numberToText(colours[i]);
    if (auto it = hex_maps.find(key); it != hex_maps.end()) return it->second;
    std::vector<ChannelRecord> records;
    records.reserve(colours.size());
    for (double c : colours) records.push_back(hexToArgb(c));
    // The new map stays for the life of the process, so callers that keep producing new colours
    // make the cache grow.
    return hex_maps.emplace(std::move(key), createMap(createEvenGradient(records))).first->second;
}

double Colours::blend(double start, double tint, double amount) {
    // The amount is not part of the key: fading one pair of colours through many amounts builds a
    // single map, while changing either colour builds another.
    return helpers::colours_detail::mapEntryAt(convertHexColoursToMap({start, tint}), amount);
}

Colours::GradientFill Colours::createGradientFillObject(const std::vector<double>& colours, int width, int height,
                                                        int x, int y) {
    // The helper receives this class's own reading of alpha, so 0xFFFF0000 goes in with 255 but
    // 0xFF0000 with 0.
    return helpers::colours_detail::gradientFill(colours, width, height, x, y, [](double colour) -> double {
        return seperateAlphaAndColourFromHex(colour).pAlpha;
    });
}

platform::PixelBuffer* Colours::tintData(platform::PixelBuffer* data, double colour, double amount) {
    return helpers::Colours::tintData(data, colour, amount, 1);
}

// Lighten fills the channels that a pure colour leaves empty: with 40, Red is 255, 40, 40 and
// Yellow 255, 255, 40. The greys, the Orange rows, Black, White and Blank ignore it. Both
// arguments are stored unchecked, and myAlpha and myLighten are neither read nor set.
void Colours::createColours(double a, double l) {
    g220Orange = ChannelRecord{220, 210, 210, a};
    g190Orange = ChannelRecord{190, 190, 190, a};
    g160Orange = ChannelRecord{160, 150, 150, a};
    g130Orange = ChannelRecord{130, 95, 95, a};
    g120Orange = ChannelRecord{120, 90, 90, a};
    g105 = ChannelRecord{105, 75, 75, a};
    g112 = ChannelRecord{110, 80, 65, a};
    g100 = ChannelRecord{100, 100, 100, a};
    g100A = ChannelRecord{100, 100, 100, 1};
    g160 = ChannelRecord{160, 160, 160, a};
    g160A = ChannelRecord{160, 160, 160, 1};
    g190 = ChannelRecord{190, 190, 190, a};
    g190A = ChannelRecord{190, 190, 190, 1};
    g220 = ChannelRecord{220, 220, 220, a};
    g220A = ChannelRecord{220, 220, 220, 1};
    Black = ChannelRecord{0, 0, 0, a};
    White = ChannelRecord{255, 255, 255, a};
    RedA = ChannelRecord{255, l, l, 1};
    Red = ChannelRecord{255, l, l, a};
    Yellow = ChannelRecord{255, 255, l, a};
    Green = ChannelRecord{l, 255, l, a};
    GreenA = ChannelRecord{l, 255, l, 1};
    Aqua = ChannelRecord{l, 255, 255, a};
    Blue = ChannelRecord{l, l, 255, a};
    BlueA = ChannelRecord{l, l, 255, 1};
    Magenta = ChannelRecord{255, l, 255, a};
    MagentaA = ChannelRecord{255, l, 255, 1};
    Blank = ChannelRecord{0, 0, 0, 1};
}

Colours::GradientMap Colours::convertColoursToMap(const std::vector<ChannelRecord>& entries) const {
    // Nothing is cached here: every call builds a new map that the caller owns and may change,
    // unlike the shared ones of convertHexColoursToMap.
    return createMap(createEvenGradient(entries));
}

Colours::ChannelRecord Colours::getColourAtPercent(int percent, bool trace) const {
    // The map was packed with argbToHex, so hexToArgb goes along to turn the entry found back into
    // a record.
    return helpers::colours_detail::colourAtPercent(pGradientMap, percent, trace, &Colours::hexToArgb);
}

Colours::ChannelRecord Colours::getMappedColourAtGreyValue(int greyValue, bool trace) const {
    return helpers::colours_detail::colourAtGreyValue(pGradientMap, greyValue, trace, &Colours::hexToArgb);
}

std::optional<std::string> Colours::getColourFromName(std::string_view name) const {
    for (const auto& n : named_)
        if (n.name == name) return helpers::colours_detail::namedColour(this->*n.field, &Colours::argbToHex);
    return std::nullopt;
}

}  // namespace Tools
