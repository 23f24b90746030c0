/*
 * Holds two colour classes against each other, Tools::Colours and helpers::Colours: the same
 * inputs go to both, and the tests pin where the results agree and where they differ, mainly in
 * how a colour without alpha is read. Maps are cached in static tables that outlive a test, so the
 * tests look for keys, compare sizes before and after, or clear entries first. Named colours
 * belong to an instance and exist only after createColours.
 */
#include "Tools/Colours.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>

using Tools::Colours;
using OlderColours = Tools::Colours;
using NewerColours = helpers::Colours;

namespace {
constexpr double NaN = Colours::NaN;
}

TEST(ToolsColours, BlendThroughTheCachedMap) {
    // A full blend stops just short of the tint, 0xFE per channel instead of 0xFF. An amount of 3
    // counts as 1, and NaN gives the start colour. Alpha is blended too: halfway from 0xFF to 0x80
    // is 0xC0.
    struct Case {
        double start, tint, amount, want;
    } cases[] = {
        {0x000000, 0xFFFFFF, 0.5, 0x7F7F7F}, {0x000000, 0xFFFFFF, 1, 0xFEFEFE},
        {0xFF0000, 0x0000FF, 0.5, 0x80007F}, {0xFF000000, 0x80FFFFFF, 0.5, 0xC07F7F7F},
        {0x000000, 0xFFFFFF, NaN, 0x000000}, {0x000000, 0xFFFFFF, 3, 0xFEFEFE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Colours::blend(c.start, c.tint, c.amount), c.want) << c.start << " " << c.amount;
        // The same results as the helpers class's map blend.
        EXPECT_EQ(NewerColours::blendOld(c.start, c.tint, c.amount), c.want);
    }
    // A negative amount gives NaN, which equals nothing, itself included, so it needs isnan
    // instead of a comparison.
    EXPECT_TRUE(std::isnan(Colours::blend(0x000000, 0xFFFFFF, -0.5)));
    EXPECT_EQ(Colours::blend(0x000000, 0xFFFFFF), 0xFEFEFE);
}

TEST(ToolsColours, OneMapPerListOfColours) {
    // The key is the colours in decimal joined by underscores: 0xFFFFFF and 0 make "16777215_0".
    // The function returns the cached map itself, so equal addresses prove that it was reused.
    const auto& first = Colours::convertHexColoursToMap({0xFFFFFF, 0});
    ASSERT_TRUE(Colours::hex_maps.count("16777215_0"));
    EXPECT_EQ(&Colours::hex_maps.at("16777215_0"), &first);
    std::vector<double> again = {0xFFFFFF, 0};
    const auto& second = Colours::convertHexColoursToMap(again);
    EXPECT_EQ(&first, &second);
    // The caller's list comes back unchanged.
    EXPECT_EQ(again, (std::vector<double>{0xFFFFFF, 0}));

    // Other tests may have filled the table already, so only the growth is checked. The amount is
    // no part of the key: two blends of one pair add one map.
    size_t before = Colours::hex_maps.size();
    Colours::blend(0x102030, 0x405060, 0.5);
    Colours::blend(0x102030, 0x405060, 0.7);
    EXPECT_EQ(Colours::hex_maps.size(), before + 1);
    EXPECT_TRUE(Colours::hex_maps.count("1056816_4214880"));
}

TEST(ToolsColours, NoRecordOrPackingTables) {
    // Emptied first, so that finding nothing at the end proves this class does not write to the
    // other's tables. 305419896 is 0x12345678.
    NewerColours::hex_to_argb.erase("305419896");
    NewerColours::argb_hex_map.clear();
    auto record = Colours::hexToArgb(0x12345678);
    EXPECT_EQ(record.pAlpha, 0x12);
    EXPECT_EQ(record.pBlue, 0x78);
    helpers::ChannelRecord r;
    r.pRed = 0x12;
    r.pGreen = 0x34;
    r.pBlue = 0x56;
    // A record whose alpha was never set packs as opaque.
    EXPECT_EQ(Colours::argbToHex(r), 0xFF123456u);
    r.pAlpha = 0x80;
    EXPECT_EQ(Colours::argbToHex(r), 0x80123456u);
    // Red 256 is one bit too wide and runs over into alpha: 0x80 becomes 0x81 and red reads 0.
    r.pRed = 256;  // still unmasked
    EXPECT_EQ(Colours::argbToHex(r), 0x81003456u);
    EXPECT_FALSE(NewerColours::hex_to_argb.count("305419896"));
    EXPECT_TRUE(NewerColours::argb_hex_map.empty());
}

TEST(ToolsColours, AlphaAndColourRecordKeepsAlphaZero) {
    auto plain = Colours::seperateAlphaAndColourFromHex(0x336699);
    EXPECT_EQ(plain.pAlpha, 0);
    EXPECT_EQ(plain.pColour, 0x336699u);
    auto seeThrough = Colours::seperateAlphaAndColourFromHex(0x80336699);
    EXPECT_EQ(seeThrough.pAlpha, 0x80);
    EXPECT_EQ(seeThrough.pColour, 0x336699u);
    // The helpers class reports the same 24-bit colour as opaque.
    EXPECT_EQ(NewerColours::seperateAlphaAndColourFromHex(0x336699).alpha, 255);
}

TEST(ToolsColours, GradientFillOf24BitColoursIsTransparent) {
    // Neither colour carries an alpha byte, so both count as alpha 0 here, while the helpers class
    // below makes them opaque. Two colours take the ends of the ratio range, 0 and 255.
    auto fill = Colours::createGradientFillObject({0x000000, 0xFF0000}, 100, 10, 0, 0);
    EXPECT_EQ(fill.pAlphas, (std::vector<double>{0, 0}));
    EXPECT_EQ(fill.pRatios, (std::vector<double>{0, 255}));
    EXPECT_EQ(fill.pColours, (std::vector<uint32_t>{0x000000, 0xFF0000}));
    auto opaque = NewerColours::createGradientFillObject({0x000000, 0xFF0000}, 100, 10, 0, 0);
    EXPECT_EQ(opaque.pAlphas, (std::vector<double>{1, 1}));
}

TEST(ToolsColours, NamedColours) {
    Colours colours;
    // Before createColours even a known name finds nothing.
    EXPECT_FALSE(colours.getColourFromName("Red"));
    // The first number is the alpha of the plain names; the names here that end in A have alpha 01
    // instead.
    colours.createColours(255, 0);
    struct Case {
        const char* name;
        const char* want;
    } cases[] = {
        {"Red", "ffff0000"},        {"g100A", "01646464"}, {"g112", "ff6e5041"},     {"Blank", "01000000"},
        {"g190Orange", "ffbebebe"}, {"White", "ffffffff"}, {"MagentaA", "01ff00ff"}, {"Aqua", "ff00ffff"},
    };
    for (const auto& c : cases) EXPECT_EQ(colours.getColourFromName(c.name), c.want) << c.name;
    EXPECT_FALSE(colours.getColourFromName("Orange"));

    colours.createColours(128, 100);
    // 128 is the alpha 0x80, and 100 lifts the channel that was 0 to 0x64. GreenA is lifted as
    // well but keeps its alpha of 01.
    EXPECT_EQ(colours.getColourFromName("Yellow"), "80ffff64");
    EXPECT_EQ(colours.getColourFromName("GreenA"), "0164ff64");

    // Stored unchanged, packed by the packing rules: NaN alpha opaque, a fractional lighten 0.
    colours.createColours(NaN, 12.5);
    EXPECT_EQ(colours.getColourFromName("Red"), "ffff0000");
    EXPECT_TRUE(std::isnan(colours.Red->pAlpha));
    EXPECT_EQ(colours.Red->pGreen, 12.5);
}

TEST(ToolsColours, NamedColoursAreAnInstanceMatter) {
    Colours a, b;
    a.createColours(255, 0);
    EXPECT_TRUE(a.getColourFromName("Black"));
    EXPECT_FALSE(b.getColourFromName("Black"));
    // The helpers class has no createColours and only twenty names.
    NewerColours newer;
    // Filling the member by hand is enough for the lookup by name to find it.
    newer.RedA = *a.RedA;
    EXPECT_EQ(newer.getColourFromName("RedA"), a.getColourFromName("RedA"));
}

TEST(ToolsColours, LookupsTraceWordForWord) {
    Colours older;
    NewerColours newer;
    older.pGradientMap = Colours::convertHexColoursToMap({0xFF000000, 0xFFFFFFFF});
    // Both get the same map, so a difference in the lines or colours can only come from the
    // lookups.
    newer.pGradientMap = older.pGradientMap;
    platform::LogCapture olderLines;
    auto a = older.getColourAtPercent(50, true);
    auto g = older.getMappedColourAtGreyValue(7, true);
    auto olderText = olderLines.lines();
    // Cleared between the two runs, so that the second reading holds only the newer class's lines.
    olderLines.clear();
    auto b = newer.getColourAtPercent(50, true);
    auto h = newer.getMappedColourAtGreyValue(7, true);
    EXPECT_EQ(olderText, olderLines.lines());
    EXPECT_EQ(a.pRed, b.pRed);
    // On a map from black to white, grey value 7 gives red 7.
    EXPECT_EQ(g.pRed, 7);
    EXPECT_EQ(h.pRed, 7);
    // At 100 percent the record has alpha 0, although both colours of the map are opaque.
    EXPECT_EQ(older.getColourAtPercent(100).pAlpha, 0);
}

TEST(ToolsColours, SharedMembersGiveTheSameResults) {
    EXPECT_EQ(Colours::convert8DigitHexToString(0x336699), "00336699");
    EXPECT_EQ(Colours::getAlphaFromHex(0x80FFFFFF), 0x80);
    EXPECT_EQ(Colours::stripAlphaFromHex(0x80FFFFFF), 0xFFFFFFu);
    auto map = Colours::createMap(Colours::createEvenGradient(
        {Colours::hexToArgb(0xFFFF0000), Colours::hexToArgb(0xFF00FF00), Colours::hexToArgb(0xFF0000FF)}));
    // Entry 127 lies just before the middle, so a trace of red is left next to nearly full green.
    EXPECT_EQ(*map[127], 0xFF02FD00u);
    // The single call gives the same map as building the gradient and the map step by step.
    EXPECT_EQ(map, NewerColours::convertHexColoursToMap({0xFFFF0000, 0xFF00FF00, 0xFF0000FF}));
}
