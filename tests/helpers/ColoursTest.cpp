/*
 * Checks how colour numbers become channel records, packed integers, text and 256-entry gradient
 * maps, and how an instance looks colours up in such a map. Colours often travel as doubles so
 * that NaN can stand for a missing value, and many cases pin what NaN, fractions and out-of-range
 * numbers turn into. The gradient tests share one path: colours get percentages, percentages
 * become positions out of 256, and entries between two stops are interpolated. Colours keeps
 * static tables that outlive a single test, so several tests clear them, restore them or use a
 * colour of their own.
 */
#include "helpers/Colours.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using helpers::ChannelRecord;
using helpers::Colours;
using helpers::GradientMap;

namespace {

// Marks a missing value. NaN is unequal to itself, so EXPECT_EQ cannot confirm it and the tests
// below call std::isnan instead.
constexpr double NaN = Colours::NaN;

// Alpha comes last so that it can be left out, while expectRecord takes it first. A left-out alpha
// is NaN, which is not the same as alpha 0: argbToHex packs the former as 255 and the latter as 0.
ChannelRecord rec(double r, double g, double b, double a = NaN) {
    ChannelRecord c;
    c.pRed = r;
    c.pGreen = g;
    c.pBlue = b;
    c.pAlpha = a;
    return c;
}

// Compares exactly, in the order alpha, red, green, blue. A NaN channel fails here even where NaN
// is wanted, so records without alpha are checked field by field instead.
void expectRecord(const ChannelRecord& got, double a, double r, double g, double b) {
    EXPECT_EQ(got.pAlpha, a);
    EXPECT_EQ(got.pRed, r);
    EXPECT_EQ(got.pGreen, g);
    EXPECT_EQ(got.pBlue, b);
}

}  // namespace

TEST(HelpersColours, ConstantsAndRainbow) {
    EXPECT_EQ(Colours::VERY_DARK_GREY, 0x010101u);
    EXPECT_EQ(Colours::ORANGE, 0xFF8000u);
    EXPECT_EQ(Colours::MAGENTA, 0xFF00FFu);
    std::vector<uint32_t> rainbow = {0xFF0000, 0xFF8000, 0xFFFF00, 0x00FF00, 0x0000FF, 0x8000FF, 0xFF00FF};
    EXPECT_EQ(Colours::RAINBOW, rainbow);
    // A later change of the variables leaves the rainbow as it was made.
    uint32_t saved = Colours::ORANGE;
    // The named colours are assignable statics, while RAINBOW holds copies of their values, so its
    // second entry must not follow this assignment.
    Colours::ORANGE = 0x123456;
    EXPECT_EQ(Colours::RAINBOW[1], 0xFF8000u);
    // Other tests in the same process read this static too. The check above is an EXPECT, which
    // carries on after a failure, so the value is put back either way.
    Colours::ORANGE = saved;
}

// Reads each channel by three routes (by name, as a whole record, and alpha alone) and expects
// them to agree on inputs that are not plain 32-bit integers.
TEST(HelpersColours, ChannelsFromColours) {
    struct Case {
        double colour;
        int a, r, g, b;
    } cases[] = {
        {0x80336699, 0x80, 0x33, 0x66, 0x99},
        {0x336699, 0, 0x33, 0x66, 0x99},        // a 24-bit colour has alpha 0
        {NaN, 0, 0, 0, 0},                      // NaN reads 0
        {4294967295.75, 255, 255, 255, 255},    // the fraction is dropped
        {0x1FF336699, 0xFF, 0x33, 0x66, 0x99},  // only the low 32 bits count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(Colours::seperateHexChannel(c.colour, "alpha"), c.a);
        EXPECT_EQ(Colours::seperateHexChannel(c.colour, "red"), c.r);
        EXPECT_EQ(Colours::seperateHexChannel(c.colour, "green"), c.g);
        EXPECT_EQ(Colours::seperateHexChannel(c.colour, "blue"), c.b);
        // Channel names are case-sensitive, and an unknown name reads as 0 whatever the colour is.
        EXPECT_EQ(Colours::seperateHexChannel(c.colour, "Red"), 0);
        EXPECT_EQ(Colours::getAlphaFromHex(c.colour), c.a);
        // Passing false keeps these colours out of the shared hex_to_argb table, so the cases
        // neither depend on stored records nor leave any behind.
        expectRecord(Colours::hexToArgb(c.colour, false), c.a, c.r, c.g, c.b);
        // The three-channel form leaves alpha as NaN even when the colour has an alpha byte, as
        // 0x80336699 does.
        ChannelRecord rgb = Colours::hexToRgb(c.colour);
        EXPECT_TRUE(std::isnan(rgb.pAlpha));
        EXPECT_EQ(rgb.pRed, c.r);
    }
    EXPECT_EQ(Colours::getAlphaFrom32Colour(0xC80000FF), 200);
}

TEST(HelpersColours, SharedRecordsAreKeptByDecimalText) {
    // 0x7A123456 is 2048013398 in decimal, and that text is the table key. The first check needs
    // the key to be absent, so no other test may store this colour.
    double colour = 0x7A123456;
    EXPECT_FALSE(Colours::hex_to_argb.count("2048013398"));
    Colours::hexToArgb(colour, false);
    EXPECT_FALSE(Colours::hex_to_argb.count("2048013398"));  // without use existing nothing is stored
    expectRecord(Colours::hexToArgb(colour), 0x7A, 0x12, 0x34, 0x56);
    // Stops the test if the key is missing, because operator[] on the next line would otherwise
    // insert an empty record and hide the failure.
    ASSERT_TRUE(Colours::hex_to_argb.count("2048013398"));
    // The kept record is what later calls get.
    Colours::hex_to_argb["2048013398"].pRed = 1;
    EXPECT_EQ(Colours::hexToArgb(colour).pRed, 1);
    // The stored record now has a wrong red. Removing it keeps that out of later lookups and lets
    // the test run again in the same process.
    Colours::hex_to_argb.erase("2048013398");
}

// Pins how channels that are not whole numbers from 0 to 255 are packed. Only a missing alpha
// becomes 255; an alpha of 12.5 is present but fractional, so it packs as 0. A red of 256 shifted
// left by 16 is 0x1000000, which lands in the alpha byte and vanishes there when alpha is already
// 0xFF.
TEST(HelpersColours, Packing) {
    struct Case {
        ChannelRecord record;
        uint32_t rgb, argb;
    } cases[] = {
        {rec(0x12, 0x34, 0x56), 0x123456, 0xFF123456},  // no alpha: opaque
        {rec(0x12, 0x34, 0x56, 0x80), 0x123456, 0x80123456},
        {rec(12.5, 0, 0), 0, 0xFF000000},                     // a fraction packs as 0
        {rec(256, 0, 0), 0x1000000, 0xFF000000 | 0x1000000},  // not masked: runs into the channel above
        {rec(-3, NaN, 7, 0), 7, 7},                           // negative and NaN are 0
        {rec(0, 0, 0, 12.5), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Colours::rgbToHex(c.record), c.rgb);
        EXPECT_EQ(Colours::argbToHex(c.record), c.argb);
    }
    EXPECT_EQ(Colours::stripAlphaFromHex(0xFF336699), 0x336699u);
    // Each colour channel becomes 255 minus itself: 0x33 gives 0xCC, 0x66 gives 0x99 and 0x99
    // gives 0x66. The alpha byte is dropped rather than inverted.
    EXPECT_EQ(Colours::invertColour(0xFF336699), 0xCC9966u);
    EXPECT_EQ(Colours::invertColour(0), 0xFFFFFFu);
}

TEST(HelpersColours, PackingTableKeysOnTheRecordsOwnChannels) {
    // The table is shared, so it is emptied first; the entries found below must then come from the
    // two calls made here.
    Colours::argb_hex_map.clear();
    EXPECT_EQ(Colours::argbToHex(rec(1, 2, 3, 4)), 0x04010203u);
    // The key is decimal with red first and alpha last, and the channels after red take three
    // digits each: 1, 002, 003, 004. at() throws for an absent key, which fails the test.
    EXPECT_EQ(Colours::argb_hex_map.at("1002003004"), 0x04010203u);
    EXPECT_EQ(Colours::argbToHex(rec(1, 2, 3)), 0xFF010203u);
    // The missing alpha is replaced by 255 before the key is built, so this record shares its
    // entry with one that gives alpha 255 outright.
    EXPECT_EQ(Colours::argb_hex_map.at("1002003255"), 0xFF010203u);
}

// Here a top byte of 0 means "no alpha given" and reads as 255, whereas getAlphaFromHex reports 0
// for the same colour. The smallest alpha that survives is therefore 1, as in 0x01FFFFFF.
TEST(HelpersColours, AlphaAndColourRecord) {
    struct Case {
        double colour;
        int alpha;
        uint32_t colour24;
    } cases[] = {{0x336699, 255, 0x336699}, {0x80336699, 128, 0x336699}, {0, 255, 0}, {0x01FFFFFF, 1, 0xFFFFFF}};
    for (const auto& c : cases) {
        auto r = Colours::seperateAlphaAndColourFromHex(c.colour);
        EXPECT_EQ(r.alpha, c.alpha);
        EXPECT_EQ(r.colour, c.colour24);
    }
}

// The two convert functions pad with zeros to a fixed width and write lower-case digits, so 10
// gives "0a" and a 24-bit colour gets a leading "00".
TEST(HelpersColours, TextForms) {
    EXPECT_EQ(Colours::convert2DigitHexToString(0), "00");
    EXPECT_EQ(Colours::convert2DigitHexToString(10), "0a");
    EXPECT_EQ(Colours::convert2DigitHexToString(255), "ff");
    EXPECT_EQ(Colours::convert8DigitHexToString(0xFF336699), "ff336699");
    EXPECT_EQ(Colours::convert8DigitHexToString(0x336699), "00336699");
    EXPECT_EQ(Colours::convert8DigitHexToString(NaN), "00000000");
    EXPECT_EQ(Colours::as3HexToHTMLHex(0x0000FF), "#ff");
    EXPECT_EQ(Colours::as3HexToHTMLHex(0x00FF00), "#ff00");
    EXPECT_EQ(Colours::as3HexToHTMLHex(0xFF336699), "#ff336699");
    EXPECT_EQ(Colours::as3HexToHTMLHex(0), "#0");
}

// Entry i of n sits at i x 100 / (n - 1), rounded to a whole number. With four entries the steps
// are 33.33 and 66.67, which give 33 and 67.
TEST(HelpersColours, EvenGradientPercentages) {
    struct Case {
        size_t n;
        std::vector<double> percents;
    } cases[] = {
        {2, {0, 100}},
        {3, {0, 50, 100}},
        {4, {0, 33, 67, 100}},
        {5, {0, 25, 50, 75, 100}},
        {6, {0, 20, 40, 60, 80, 100}},
        {7, {0, 17, 33, 50, 67, 83, 100}},
    };
    for (const auto& c : cases) {
        std::vector<ChannelRecord> entries;
        // Red carries the entry's index, so the loop below can tell that each colour stayed with
        // its own percentage.
        for (size_t i = 0; i < c.n; ++i) entries.push_back(rec(static_cast<double>(i), 0, 0));
        auto gradient = Colours::createEvenGradient(entries);
        ASSERT_EQ(gradient.size(), c.n);
        for (size_t i = 0; i < c.n; ++i) {
            EXPECT_EQ(gradient[i].percent, c.percents[i]);
            EXPECT_EQ(gradient[i].colour.pRed, static_cast<double>(i));
        }
    }
    EXPECT_TRUE(Colours::createEvenGradient({}).empty());
    // With one entry the division is 0 / 0, so its percentage is NaN. The stop is still returned,
    // and a map made from it has no filled entries, as a later test shows.
    auto one = Colours::createEvenGradient({rec(1, 2, 3)});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(std::isnan(one[0].percent));
}

TEST(HelpersColours, EvenGradientLaterEntryWinsASharedPercentage) {
    // 102 entries: i x 100 / 101 rounds to the same whole percentage for two neighbours somewhere.
    std::vector<ChannelRecord> entries;
    for (int i = 0; i < 102; ++i) entries.push_back(rec(i, 0, 0));
    auto gradient = Colours::createEvenGradient(entries);
    // Whole percentages from 0 to 100 allow 101 stops. Entries 50 and 51 both land on 50, so one
    // of the 102 is replaced.
    EXPECT_EQ(gradient.size(), 101u);
    std::set<double> seen;
    // insert() reports false for a value already in the set, so a repeated percentage fails here.
    for (const auto& stop : gradient) EXPECT_TRUE(seen.insert(stop.percent).second);
    // 51 x 100 / 101 = 50.495 and 50 x 100 / 101 = 49.5: entry 51 is the later one at 50.
    auto at50 = std::find_if(gradient.begin(), gradient.end(), [](auto& s) { return s.percent == 50; });
    // Stops before the iterator is dereferenced if no stop sits at 50.
    ASSERT_NE(at50, gradient.end());
    EXPECT_EQ(at50->colour.pRed, 51);
}

// Percentages scale to positions out of 256, so 50 becomes 128 and 100 becomes 256. Between black
// and white, entry i is 255 x i / 256, rounded: entry 127 is 126.5, giving 0x7F, and entry 255 is
// 254.004, giving 0xFE. In the last case the first colour has alpha 0, which is not read as opaque
// here, so halfway to 0x80 gives 0x40.
TEST(HelpersColours, MapEntriesOfEvenlySpreadColours) {
    struct Case {
        std::vector<double> colours;
        size_t index;
        uint32_t entry;
    } cases[] = {
        {{0xFF000000, 0xFFFFFFFF}, 0, 0xFF000000},
        {{0xFF000000, 0xFFFFFFFF}, 127, 0xFF7F7F7F},
        {{0xFF000000, 0xFFFFFFFF}, 128, 0xFF808080},
        {{0xFF000000, 0xFFFFFFFF}, 255, 0xFFFEFEFE},  // the last stop is at 256, one past the end
        {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, 0, 0xFFFF0000},
        {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, 127, 0xFF02FD00},
        {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, 128, 0xFF00FF00},
        {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, 255, 0xFF0002FD},
        {{0x000000, 0x80FFFFFF}, 128, 0x40808080},  // alpha runs like the other channels
    };
    for (const auto& c : cases) {
        GradientMap map = Colours::convertHexColoursToMap(c.colours);
        ASSERT_EQ(map.size(), 256u);
        // An entry can be empty, so it is tested before it is dereferenced.
        ASSERT_TRUE(map[c.index]) << c.index;
        EXPECT_EQ(*map[c.index], c.entry) << c.index;
    }
}

TEST(HelpersColours, MapEntriesOutsideTheStopsStayEmpty) {
    helpers::GradientDescription gradient = {{20, rec(255, 0, 0, 255)}, {100, rec(0, 0, 255, 255)}};
    GradientMap map = Colours::createMap(gradient);
    // 20 percent of 256 is 51.2, so the first stop sits at entry 51 and nothing fills the entries
    // before it.
    for (size_t i = 0; i <= 50; ++i) EXPECT_FALSE(map[i]) << i;
    ASSERT_TRUE(map[51]);
    EXPECT_EQ(*map[51], 0xFFFF0000u);
    EXPECT_TRUE(map[255]);

    // Stops given out of order are sorted; a stop with a missing alpha is opaque.
    GradientMap reversed = Colours::createMap({{100, rec(0, 0, 255)}, {0, rec(255, 0, 0)}});
    EXPECT_EQ(*reversed[0], 0xFFFF0000u);

    // A lone colour has a NaN percentage and no second stop to run toward, so the whole map stays
    // empty.
    GradientMap single = Colours::convertHexColoursToMap({0xFFFF0000});
    for (const auto& e : single) EXPECT_FALSE(e);
    GradientMap none = Colours::convertHexColoursToMap({});
    for (const auto& e : none) EXPECT_FALSE(e);
}

TEST(HelpersColours, MapStopWithAFractionalKeyDoesNotFindItsColour) {
    // 50.5 is read as 50, where no stop is: that stop reads as opaque black.
    GradientMap map = Colours::createMap({{0, rec(255, 255, 255, 255)}, {50.5, rec(0, 255, 0, 255)}});
    ASSERT_TRUE(map[127]);
    EXPECT_EQ(*map[0], 0xFFFFFFFFu);
    // With the second stop read as position 128, entry 127 is 255 x 1 / 128 = 1.99, which rounds
    // to 2 in the green byte.
    EXPECT_EQ(*map[127] & 0x00FF00u, 0x000200u);  // green runs down toward 0, not toward 255
}

TEST(HelpersColours, ConvertingColoursLeavesTheCallersListAlone) {
    std::vector<double> colours = {0xFF000000, 0xFFFFFFFF};
    Colours::convertHexColoursToMap(colours);
    EXPECT_EQ(colours, (std::vector<double>{0xFF000000, 0xFFFFFFFF}));
}

// The direct blend cuts fractions off where the gradient map rounds: halfway from 0 to 255 is
// 127.5, giving 0x7F, and a quarter of the way from red to blue is 191.25 and 63.75, giving 0xBF
// and 0x3F.
TEST(HelpersColours, DirectBlend) {
    struct Case {
        uint32_t start, tint;
        double amount;
        uint32_t want;
    } cases[] = {
        {0x000000, 0xFFFFFF, 0.5, 0x7F7F7F},  {0x000000, 0xFFFFFF, 1, 0xFFFFFF},
        {0x000000, 0xFFFFFF, 0, 0x000000},    {0xFF0000, 0x0000FF, 0.5, 0x7F007F},
        {0xFF0000, 0x0000FF, 0.25, 0xBF003F}, {0xFF112233, 0x80FFFFFF, 0, 0x112233},  // alpha bytes dropped
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Colours::blend(c.start, c.tint, c.amount), c.want) << std::hex << c.start << " " << c.tint;
        EXPECT_EQ(Colours::blend(c.start, c.tint, c.amount, false), c.want);
    }
    EXPECT_EQ(Colours::blend(0x000000, 0xFFFFFF), 0xFFFFFFu);  // amount defaults to 1
}

// The amount is scaled by 255 and cut to a whole index into the map of the two colours. 0.5 gives
// 127.5, so entry 127, and 1 gives entry 255, which is 0xFEFEFE because the end colour lies at
// 256. Larger amounts stop at 255 and NaN reads entry 0.
TEST(HelpersColours, BlendThroughMap) {
    struct Case {
        double start, tint, amount, want;
    } cases[] = {
        {0x000000, 0xFFFFFF, 0.5, 0x7F7F7F},        {0x000000, 0xFFFFFF, 1, 0xFEFEFE},
        {0x000000, 0xFFFFFF, 2, 0xFEFEFE},          {0xFF0000, 0x0000FF, 0.5, 0x80007F},
        {0xFF0000, 0x0000FF, 0.25, 0xC0003F},       {0x000000, 0xFFFFFF, NaN, 0x000000},
        {0x000000, 0xFFFFFF, -0.5 / 255, 0x000000},
    };
    for (bool useExisting : {true, false}) {
        for (const auto& c : cases) {
            EXPECT_EQ(Colours::blendOld(c.start, c.tint, c.amount, useExisting), c.want) << c.amount;
        }
        // Cutting goes toward zero, so an amount of -0.5 / 255 still reaches entry 0 in the table
        // above, while -1 / 255 gives index -1, which has no entry and returns NaN. That is why
        // the function returns a double.
        EXPECT_TRUE(std::isnan(Colours::blendOld(0x000000, 0xFFFFFF, -0.5, useExisting)));
        EXPECT_TRUE(std::isnan(Colours::blendOld(0x000000, 0xFFFFFF, -1.0 / 255, useExisting)));
    }
    // The key joins the start and tint colours in decimal: 16777215 is 0xFFFFFF and 16711680 is
    // 0xFF0000.
    EXPECT_TRUE(Colours::gradients.count("0_16777215"));
    EXPECT_TRUE(Colours::gradients.count("16711680_255"));
}

// Splits each colour into a 24-bit colour and an alpha from 0 to 1, with a top byte of 0 read as
// opaque. Ratios run from 0 to 255, so the middle of three colours at 50 percent is 127.5, rounded
// to 128.
TEST(HelpersColours, GradientFillDescriptor) {
    auto fill = Colours::createGradientFillObject({0x000000, 0x80FFFFFF, 0xFF0000}, 200, 100, 10, 20);
    EXPECT_EQ(fill.pFillType, "linear");
    EXPECT_EQ(fill.pSpreadMethod, "pad");
    EXPECT_EQ(fill.pRatios, (std::vector<double>{0, 128, 255}));
    ASSERT_EQ(fill.pAlphas.size(), 3u);
    EXPECT_EQ(fill.pAlphas[0], 1);
    EXPECT_DOUBLE_EQ(fill.pAlphas[1], 128.0 / 255);
    EXPECT_EQ(fill.pAlphas[2], 1);
    EXPECT_EQ(fill.pColours, (std::vector<uint32_t>{0x000000, 0xFFFFFF, 0xFF0000}));
    const auto boxRef = platform::make<platform::Matrix>();
    platform::Matrix& box = *boxRef;
    // Builds the expected matrix from the same width, height and offsets, without rotation, so the
    // test does not repeat the matrix arithmetic.
    box.createGradientBox(200, 100, 0, 10, 20);
    ASSERT_TRUE(fill.pMatrix);
    EXPECT_TRUE(fill.pMatrix->equals(box));

    // The NaN percentage of a lone colour carries through to its ratio.
    auto one = Colours::createGradientFillObject({0x123456}, 1, 1, 0, 0);
    ASSERT_EQ(one.pRatios.size(), 1u);
    EXPECT_TRUE(std::isnan(one.pRatios[0]));
    auto none = Colours::createGradientFillObject({}, 1, 1, 0, 0);
    EXPECT_TRUE(none.pRatios.empty() && none.pAlphas.empty() && none.pColours.empty());
}

// Draws from both generators in turn. No channel may reach 255, so there are 255 x 255 x 255
// possible colours and a few repeats in 3000 draws are tolerated. The bound on the highest red
// shows that the draws cover the range nearly up to 254.
TEST(HelpersColours, RandomColoursNeverReach255) {
    std::set<uint32_t> seen;
    int maxRed = 0;
    for (int i = 0; i < 3000; ++i) {
        uint32_t c = i % 2 ? Colours::randomHex() : Colours::random_hex();
        EXPECT_LE(c, 0xFFFFFFu);
        EXPECT_NE(c >> 16, 0xFFu);
        EXPECT_NE((c >> 8) & 0xFF, 0xFFu);
        EXPECT_NE(c & 0xFF, 0xFFu);
        maxRed = std::max<int>(maxRed, c >> 16);
        seen.insert(c);
    }
    EXPECT_GT(seen.size(), 2900u);  // drawn, not fixed
    EXPECT_GE(maxRed, 240);
}

// Amounts are limited first, to 0..1 for warmer and cooler and to no less than -1 for saturation,
// and the alpha byte is dropped. Warmer closes the gap of red to 255 by the amount and of green by
// half of it: at 0.5, red 51 becomes 153 and green 102 becomes 140. The greys fit the weights
// 0.299, 0.587 and 0.114: pure red gives 76, or 0x4C.
TEST(HelpersColours, SingleColourAdjustments) {
    struct Case {
        const char* name;
        uint32_t (*fn)(uint32_t, double);
        uint32_t colour;
        double amount;
        uint32_t want;
    } cases[] = {
        {"warmer black", Colours::makeWarmer, 0x000000, 1, 0xFF8000},
        {"warmer half", Colours::makeWarmer, 0x336699, 0.5, 0x998C99},
        {"warmer over 1", Colours::makeWarmer, 0x000000, 2, 0xFF8000},
        {"warmer negative", Colours::makeWarmer, 0xFF336699, -1, 0x336699},
        {"cooler white", Colours::makeCooler, 0xFFFFFF, 1, 0x7FFFFF},
        {"cooler half", Colours::makeCooler, 0x336699, 0.5, 0x2666CC},
        {"intense half", Colours::increaseIntensity, 0x000000, 0.5, 0x808080},
        {"intense full", Colours::increaseIntensity, 0x102030, 1, 0xFFFFFF},
        {"grey of red", Colours::changeSaturation, 0xFF0000, -1, 0x4C4C4C},
        {"grey", Colours::changeSaturation, 0x336699, -1, 0x5D5D5D},
        {"grey beyond -1", Colours::changeSaturation, 0x336699, -5, 0x5D5D5D},
        {"toward white", Colours::changeSaturation, 0x336699, 0.5, 0x99B3CC},
        {"unchanged", Colours::changeSaturation, 0xAA336699, 0, 0x336699},
    };
    for (const auto& c : cases) EXPECT_EQ(c.fn(c.colour, c.amount), c.want) << c.name;
    // A call through a function pointer cannot use default arguments, so the defaults (1 for
    // warmer, -1 for saturation) need direct calls.
    EXPECT_EQ(Colours::makeWarmer(0x000000), 0xFF8000u);
    EXPECT_EQ(Colours::changeSaturation(0xFF0000), 0x4C4C4Cu);
}

class HelpersColoursInstance : public ::testing::Test {
protected:
    // Gives each test a fresh instance whose entry i is the grey 255 x i / 256, rounded, so an
    // expected channel can be worked out from its index.
    void SetUp() override { colours.pGradientMap = Colours::convertHexColoursToMap({0xFF000000, 0xFFFFFFFF}); }
    Colours colours;
};

TEST_F(HelpersColoursInstance, LookupsByPercentAndGrey) {
    expectRecord(colours.getColourAtPercent(0), 255, 0, 0, 0);
    expectRecord(colours.getColourAtPercent(50), 255, 128, 128, 128);  // position 128
    expectRecord(colours.getColourAtPercent(99), 255, 252, 252, 252);  // position 253 (252 is 251)
    // Positions without an entry give a record of four zeros, told apart from opaque black by
    // alpha 0. The same holds for negative percentages, an instance without a map, and an empty
    // entry inside a map.
    expectRecord(colours.getColourAtPercent(100), 0, 0, 0, 0);         // position 256, past the end
    expectRecord(colours.getColourAtPercent(-10), 0, 0, 0, 0);
    // A grey value is used directly as the index, with no scaling to 256 as for percentages.
    expectRecord(colours.getMappedColourAtGreyValue(127), 255, 127, 127, 127);
    expectRecord(colours.getMappedColourAtGreyValue(255), 255, 254, 254, 254);
    expectRecord(colours.getMappedColourAtGreyValue(256), 0, 0, 0, 0);

    Colours unset;
    expectRecord(unset.getColourAtPercent(0), 0, 0, 0, 0);
    // The first stop is at entry 51, so index 10 is within the map but was left empty.
    unset.pGradientMap = Colours::createMap({{20, rec(1, 2, 3)}, {100, rec(4, 5, 6)}});
    expectRecord(unset.getMappedColourAtGreyValue(10), 0, 0, 0, 0);  // an empty entry
}

TEST_F(HelpersColoursInstance, ConvertColoursToMapLeavesTheInstanceMapAlone) {
    Colours fresh;
    GradientMap map = fresh.convertColoursToMap({rec(0, 0, 0, 255), rec(255, 255, 255, 255)});
    EXPECT_EQ(*map[128], 0xFF808080u);
    // The new map is only returned; a caller who wants lookups to use it must assign it to
    // pGradientMap, as SetUp does.
    EXPECT_FALSE(fresh.pGradientMap);
}

TEST_F(HelpersColoursInstance, TraceOfAPercentLookup) {
    platform::LogCapture cap;
    colours.getColourAtPercent(50, true);
    // Lines are compared in full and in order, including the empty last one. HEX shows the packed
    // entry as a signed 32-bit number: 0xFF808080 is 4286611584, and less 4294967296 that is
    // -8355712.
    std::vector<std::string> want = {
        std::string(34, '*'),
        "INFO ABOUT GRADIENT MAP",
        std::string(34, '*'),
        "Percent Point = 50",
        "Gradient Point = 128",
        "HEX: -8355712",
        "ALPHA: 255",
        "RED: 128",
        "GREEN: 128",
        "BLUE: 128",
        "",
    };
    EXPECT_EQ(cap.lines(), want);
}

TEST_F(HelpersColoursInstance, TraceOfAGreyLookupAndAnEmptyEntry) {
    platform::LogCapture cap;
    colours.getMappedColourAtGreyValue(64, true);
    std::vector<std::string> want = {
        std::string(34, '*'),
        "INFO ABOUT GRADIENT MAP",
        std::string(34, '*'),
        "Grey Value = 64",
        "Percentage Point = 25",
        "Gradient Point = 64",
        "HEX: -12566464",
        "ALPHA: 255",
        "RED: 64",
        "GREEN: 64",
        "BLUE: 64",
        "",
    };
    EXPECT_EQ(cap.lines(), want);
    // Drops the earlier trace, so the matches below can only come from the lookup that follows.
    cap.clear();
    colours.getColourAtPercent(100, true);
    EXPECT_TRUE(cap.contains("HEX: NaN"));
    EXPECT_TRUE(cap.contains("ALPHA: 0"));
    cap.clear();
    // Without the second argument a lookup logs nothing.
    colours.getColourAtPercent(100);
    EXPECT_TRUE(cap.lines().empty());
}

// A known name whose field was not set gives an empty result, as does an unknown name. A set field
// is returned as eight hex digits with alpha first, so alpha 1 shows as "01".
TEST(HelpersColoursNamed, OnlySetFieldsOfTheTwentyNamesAnswer) {
    Colours colours;
    EXPECT_FALSE(colours.getColourFromName("RedA"));
    colours.RedA = rec(255, 0, 0, 1);
    colours.Blank = rec(0, 0, 0);  // no alpha: opaque
    EXPECT_EQ(colours.getColourFromName("RedA"), "01ff0000");
    EXPECT_EQ(colours.getColourFromName("Blank"), "ff000000");
    EXPECT_FALSE(colours.getColourFromName("Red"));  // a name of the other colour class only
    EXPECT_FALSE(colours.getColourFromName("pGradient"));
    EXPECT_EQ(colours.myAlpha, 255);
    EXPECT_EQ(colours.myLighten, 0);
}
