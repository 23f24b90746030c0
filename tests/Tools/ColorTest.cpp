/*
 * Checks a colour transform that also remembers a tint, comparing the three colour channels after
 * each way of writing it: tint, brightness, interpolation, attributes and members set by name.
 * Tint and brightness write the same multipliers and offsets, so the later call decides the
 * transform, while the remembered tint changes only through the tint setters. The tables hold
 * worked results, and expectColours compares them channel by channel. Alpha is checked apart,
 * where it matters.
 */
#include "Tools/Color.h"

#include "platform/core/ClassInfo.h"

#include <gtest/gtest.h>

#include <cmath>

using Tools::Color;

namespace {

// Multipliers for red, green and blue, then the offsets in the same order.
struct Channels {
    double rm, gm, bm, ro, go, bo;
};

void expectColours(const platform::ColorTransform& t, Channels want) {
    EXPECT_DOUBLE_EQ(t.redMultiplier, want.rm);
    EXPECT_DOUBLE_EQ(t.greenMultiplier, want.gm);
    EXPECT_DOUBLE_EQ(t.blueMultiplier, want.bm);
    EXPECT_DOUBLE_EQ(t.redOffset, want.ro);
    EXPECT_DOUBLE_EQ(t.greenOffset, want.go);
    EXPECT_DOUBLE_EQ(t.blueOffset, want.bo);
}

}  // namespace

TEST(Color, SetTintTable) {
    // A tint of strength m sets each multiplier to 1 - m and each offset to the channel times m,
    // rounded: 0xFF x 0.5 = 127.5 becomes 128, and 0x80 x 0.5 is 64.
    struct Case {
        uint32_t colour;
        double m;
        Channels want;
    } cases[] = {
        {0xFF8000, 1, {0, 0, 0, 255, 128, 0}},
        {0xFF8000, 0.5, {0.5, 0.5, 0.5, 128, 64, 0}},    // 127.5 rounds up
        {0x80FF8000, 0.5, {0.5, 0.5, 0.5, 128, 64, 0}},  // the top byte is ignored
        {0xFFFFFF, 0.2, {0.8, 0.8, 0.8, 51, 51, 51}},
        {0x010101, 0.5, {0.5, 0.5, 0.5, 1, 1, 1}},  // 0.5 rounds up
        {0x123456, 0, {1, 1, 1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        // Starting with 0.4 and 7 for alpha, not the neutral values, shows whether setTint really
        // leaves them alone.
        auto t = platform::make<Color>(1, 1, 1, 0.4, 0, 0, 0, 7);
        t->setTint(c.colour, c.m);
        expectColours(*t, c.want);
        EXPECT_EQ(t->alphaMultiplier, 0.4);  // alpha untouched
        EXPECT_EQ(t->alphaOffset, 7);
        // The colour is remembered as given, so 0x80FF8000 reads back with its top byte although
        // the offsets ignore it.
        EXPECT_EQ(t->tintColor(), c.colour);
        EXPECT_EQ(t->tintMultiplier(), c.m);
    }
}

TEST(Color, TintAccessorsKeepTheOtherHalf) {
    auto t = platform::make<Color>();
    // A new transform has tint strength 0, so a colour alone changes nothing visible.
    t->setTintColor(0x0000FF);
    expectColours(*t, {1, 1, 1, 0, 0, 0});
    t->setTintMultiplier(0.25);
    // The blue offset is 255 x 0.25 = 63.75, rounded to 64, from the colour remembered in the step
    // before.
    expectColours(*t, {0.75, 0.75, 0.75, 0, 0, 64});
    EXPECT_EQ(t->tintColor(), 0x0000FFu);
}

TEST(Color, BrightnessWriteAndRead) {
    // Brightness b above 0 gives multipliers 1 - b and offsets 255 x b; below 0 it gives 1 + b and
    // no offset. It is limited to -1..1, so 2 reads back as 1. Unlike a tint, the offset 127.5 is
    // not rounded.
    struct Case {
        double write;
        Channels want;
        double reads;
    } cases[] = {
        {0.5, {0.5, 0.5, 0.5, 127.5, 127.5, 127.5}, 0.5},
        {-0.5, {0.5, 0.5, 0.5, 0, 0, 0}, -0.5},
        {2, {0, 0, 0, 255, 255, 255}, 1},
        {-3, {0, 0, 0, 0, 0, 0}, -1},
        {0, {1, 1, 1, 0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.write);
        auto t = platform::make<Color>();
        // The earlier tint must leave no trace in the channels, only in the remembered colour.
        t->setTint(0x112233, 0.3);
        t->setBrightness(c.write);
        expectColours(*t, c.want);
        EXPECT_DOUBLE_EQ(t->brightness(), c.reads);
        EXPECT_EQ(t->tintColor(), 0x112233u);  // the remembered tint is not touched
    }
}

TEST(Color, BrightnessReadsATintAsDarkening) {
    auto t = platform::make<Color>();
    t->setTint(0x00FF00, 0.5);
    // The green offset of 128 does not count here: the reading is the multiplier less one, 0.5 -
    // 1.
    EXPECT_DOUBLE_EQ(t->brightness(), -0.5);
}

TEST(Color, InterpolateColorPerChannel) {
    // Halfway between 0xFF and 0 is 127.5, cut to 0x7F rather than rounded, and the top byte is
    // mixed like the others.
    EXPECT_EQ(Color::interpolateColor(0xFF000000, 0x00FFFFFF, 0.5), 0x7F7F7F7Fu);
    EXPECT_EQ(Color::interpolateColor(0x12345678, 0x9ABCDEF0, 0), 0x12345678u);
    EXPECT_EQ(Color::interpolateColor(0x12345678, 0x9ABCDEF0, 1), 0x9ABCDEF0u);
    // Outside 0..1 a channel keeps its low byte and leaves its neighbours alone: 0 -> 255 at 2 is 510.
    EXPECT_EQ(Color::interpolateColor(0x00000000, 0x000000FF, 2), 0x000000FEu);
}

TEST(Color, InterpolateTransformMixesAllEight) {
    // The Ref keeps the transform alive for as long as the plain reference below is used.
    const auto fromRef = platform::make<platform::ColorTransform>(1, 1, 1, 1, 0, 0, 0, 0);
    platform::ColorTransform& from = *fromRef;
    const auto toRef = platform::make<platform::ColorTransform>(0, 0.5, 2, 0, 255, -100, 10, 20);
    platform::ColorTransform& to = *toRef;
    // Each member is from + (to - from) x 0.25: the green multiplier is 1 - 0.5 x 0.25 = 0.875 and
    // the green offset -100 x 0.25 = -25. Multipliers above 1 and negative offsets pass through
    // without limits.
    auto mid = Color::interpolateTransform(from, to, 0.25);
    EXPECT_EQ(mid->classInfo().name, "ColorTransform");  // a plain transform, not a Color
    EXPECT_DOUBLE_EQ(mid->redMultiplier, 0.75);
    EXPECT_DOUBLE_EQ(mid->greenMultiplier, 0.875);
    EXPECT_DOUBLE_EQ(mid->blueMultiplier, 1.25);
    EXPECT_DOUBLE_EQ(mid->alphaMultiplier, 0.75);
    EXPECT_DOUBLE_EQ(mid->redOffset, 63.75);
    EXPECT_DOUBLE_EQ(mid->greenOffset, -25);
    EXPECT_DOUBLE_EQ(mid->blueOffset, 2.5);
    EXPECT_DOUBLE_EQ(mid->alphaOffset, 5);
}

TEST(Color, FromXmlAppliesAttributesInOrder) {
    using A = Color::XmlAttributes;
    // Colour and multiplier may come in either order because each setter keeps the other half.
    // Brightness overwrites the channels, so coming last it turns the tint black. Decimal text
    // works as well: 65280 is 0x00FF00. A negative or fractional colour counts as black, which at
    // strength 1 leaves every channel 0.
    struct Case {
        const char* name;
        A attributes;
        Channels want;
    } cases[] = {
        {"tint colour first", {{"tintColor", "0xFF0000"}, {"tintMultiplier", "0.5"}}, {0.5, 0.5, 0.5, 128, 0, 0}},
        {"multiplier first", {{"tintMultiplier", "0.5"}, {"tintColor", "0xFF0000"}}, {0.5, 0.5, 0.5, 128, 0, 0}},
        {"then black",
         {{"tintColor", "0xFF0000"}, {"tintMultiplier", "0.5"}, {"brightness", "-1"}},
         {0, 0, 0, 0, 0, 0}},
        {"decimal colour", {{"tintMultiplier", "1"}, {"tintColor", "65280"}}, {0, 0, 0, 0, 255, 0}},
        {"colour out of range", {{"tintMultiplier", "1"}, {"tintColor", "-5"}}, {0, 0, 0, 0, 0, 0}},
        {"fractional colour", {{"tintMultiplier", "1"}, {"tintColor", "255.5"}}, {0, 0, 0, 0, 0, 0}},
        {"plain members", {{"redMultiplier", "0.25"}, {"blueOffset", "-12"}}, {0.25, 1, 1, 0, 0, -12}},
        {"no attributes", {}, {1, 1, 1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = Color::fromXML(&c.attributes);
        ASSERT_TRUE(result.color);
        EXPECT_TRUE(result.error.empty());
        expectColours(*result.color, c.want);
    }
}

TEST(Color, FromXmlEdgeCases) {
    // The cast chooses between the overloads for an attribute list and an XML element; a bare
    // nullptr would fit both.
    auto none = Color::fromXML(static_cast<const Color::XmlAttributes*>(nullptr));
    ASSERT_TRUE(none.color);
    EXPECT_TRUE(none.color->isIdentity());

    Color::XmlAttributes notANumber = {{"alphaOffset", "lots"}};
    // Text that is no number still gives a transform, with NaN in that member and no failure.
    auto nan = Color::fromXML(&notANumber);
    ASSERT_TRUE(nan.color);
    EXPECT_TRUE(std::isnan(nan.color->alphaOffset));

    Color::XmlAttributes unknown = {{"redOffset", "5"}, {"colour", "1"}, {"blueOffset", "9"}};
    // One unknown name fails the whole read: no transform comes back, not even with the valid
    // redOffset before it, and the error names the culprit.
    auto failed = Color::fromXML(&unknown);
    EXPECT_FALSE(failed.color);
    EXPECT_NE(failed.error.find("colour"), std::string::npos);
}

TEST(Color, IsAColourTransformWithReflectedTint) {
    auto t = platform::make<Color>();
    EXPECT_TRUE(t->classInfo().isA(platform::ColorTransform::staticClass()));
    // Setting by name must reach the tint setters, not just store a value: strength 1 and then
    // 0x336699 leave the red offset at 0x33 and the multiplier at 0.
    EXPECT_EQ(platform::setMember(*t, "tintMultiplier", 1.0), platform::SetResult::Ok);
    EXPECT_EQ(platform::setMember(*t, "tintColor", 0x336699u), platform::SetResult::Ok);
    EXPECT_DOUBLE_EQ(t->redOffset, 0x33);
    EXPECT_DOUBLE_EQ(platform::toNumber(platform::getMember(*t, "redMultiplier")), 0);
    EXPECT_DOUBLE_EQ(platform::toNumber(platform::getMember(*t, "brightness")), 1);  // offset 0x33, multiplier 0
}

namespace {

// The attributes come from the first child, not from the root, and the second child is ignored.
// 16711680 is 0xFF0000 in decimal.
TEST(ColorFromElement, ReadsTheFirstChildsAttributes) {
    auto xml = platform::XML::parse("<color><tint tintColor=\"16711680\" tintMultiplier=\"0.5\"/><other/></color>");
    ASSERT_TRUE(xml);
    auto r = Tools::Color::fromXML(xml.get());
    ASSERT_TRUE(r.color) << r.error;
    EXPECT_EQ(r.color->tintColor(), 0xFF0000u);
    EXPECT_DOUBLE_EQ(r.color->tintMultiplier(), 0.5);
    // No child element reads as no XML at all: a neutral transform.
    auto empty = Tools::Color::fromXML(platform::XML::parse("<color/>").get());
    ASSERT_TRUE(empty.color);
    EXPECT_TRUE(empty.color->isIdentity());
    // An unknown attribute fails here just as it does in a plain attribute list.
    auto bad = Tools::Color::fromXML(platform::XML::parse("<color><tint nonsense=\"1\"/></color>").get());
    EXPECT_FALSE(bad.color);
}

}  // namespace
