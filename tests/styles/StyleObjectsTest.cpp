// Style objects: defaults, the typed conversions of addValues, derived
// paddings and gutters, props, and the presets.
#include "styles/BoxedContent.h"
#include "styles/CheckBoxStyleVars.h"
#include "styles/Containers.h"

#include "platform/core/Log.h"
#include "platform/display/TextFormat.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::Bag;
using platform::Value;
using styles::BoxedContentVars;
using styles::CheckBoxStyleVars;
using styles::ContainerStyleVars;
using styles::InputStyleVars;
using styles::StyleBase;

TEST(StyleDefaults, ContainerHasBoxSizesAndNoStrokeColour) {
    auto s = StyleBase::create<ContainerStyleVars>();
    EXPECT_EQ(100, s->width);
    EXPECT_EQ(100, s->height);
    EXPECT_EQ(0xCCCCCC, s->colour);
    EXPECT_EQ(0, s->stroke_width);
    // Not a number stands for no stroke colour, because 0 is a real colour, black. It does not
    // equal itself, hence isnan instead of a comparison.
    EXPECT_TRUE(std::isnan(s->stroke_colour));
    EXPECT_EQ(0, s->corner_radius);
    EXPECT_EQ(5, s->padding);
    EXPECT_EQ("left", s->text_align);
    // Counts the entries of the props bag, so a property added to or dropped from the style
    // changes this number.
    EXPECT_EQ(22u, s->props()->size());
}

TEST(StyleDefaults, BoxedContentIsCentredAndHoldsTheContainerPreset) {
    auto s = StyleBase::create<BoxedContentVars>();
    EXPECT_EQ("center", s->text_align);
    EXPECT_EQ(100, s->width);
    EXPECT_EQ(100, s->height);
    // Four more entries than the 22 of a plain container style.
    EXPECT_EQ(26u, s->props()->size());
    auto c = s->container_vars();
    EXPECT_EQ(3, c->corner_radius);
    EXPECT_EQ(0x35817F, c->colour);
    EXPECT_EQ(0, c->stroke_width);
    EXPECT_EQ(0x4444EE, c->stroke_colour);
    EXPECT_EQ(100, c->width);
    EXPECT_EQ(100, c->height);
}

TEST(StyleDefaults, EachObjectHasItsOwnListAndContainerBag) {
    auto a = StyleBase::create<BoxedContentVars>();
    auto b = StyleBase::create<BoxedContentVars>();
    // Compares addresses, not contents: a list or bag shared between two styles would let a change
    // to one show up in the other.
    EXPECT_NE(a->filters.get(), b->filters.get());
    EXPECT_NE(a->container_props_init.get(), b->container_props_init.get());
}

TEST(StyleValues, ConvertByDeclaredKind) {
    struct Case {
        const char* what;
        const char* key;
        Value given;
        const char* member;
        Value expected;
    };
    // Each row puts one value in a bag under key, builds a style from it and reads member back.
    // Text for a Boolean counts by being empty or not, so even "false" gives true. Null keeps the
    // default of 100, while 0 is a value like others and replaces it.
    const Case cases[] = {
        {"text for a number", "width", Value("120"), "width", Value(120.0)},
        {"non-empty text for a Boolean", "html", Value("false"), "html", Value(true)},
        {"non-empty text for a Boolean", "wordwrap", Value("no"), "wordwrap", Value(true)},
        {"empty text for a Boolean", "html", Value(""), "html", Value(false)},
        {"zero for a Boolean", "multiline", Value(1), "multiline", Value(true)},
        {"number for a text", "font", Value(12), "font", Value("12")},
        {"null leaves the default", "width", Value::null(), "width", Value(100.0)},
        {"zero is set", "width", Value(0), "width", Value(0.0)},
    };
    for (const Case& c : cases) {
        auto bag = Bag::of({{c.key, c.given}});
        auto s = StyleBase::create<ContainerStyleVars>(bag);
        // Strict equality also compares the type, so a width left as the text "120" would fail
        // against the number 120.
        EXPECT_TRUE(platform::strictEquals(c.expected, platform::getMember(*s, c.member)))
            << c.what << ": " << platform::toText(platform::getMember(*s, c.member));
    }
    // A non-number text gives not a number.
    auto s = StyleBase::create<ContainerStyleVars>(Bag::of({{"width", "wide"}}));
    // The failed conversion is stored; the width does not fall back to its default of 100.
    EXPECT_TRUE(std::isnan(s->width));
}

TEST(StyleValues, WithoutTypeCheckingTheTruthWordsApply) {
    // The second argument switches type checking off. The text "false" then gives false, the
    // opposite of the typed conversion in the table above.
    auto s = StyleBase::create<StyleBase>(Bag::of({{"html", "false"}}), false);
    EXPECT_FALSE(s->html);
}

TEST(StyleValues, PaddingRectFromAPlainBagGivesFourPaddings) {
    // The rectangle carries four paddings, not a position and size: x is left, y top, width right
    // and height bottom. The totals are 1 + 3 = 4 across and 2 + 4 = 6 down, which leaves 96 and
    // 94 of the default 100 for the content.
    auto s = StyleBase::create<ContainerStyleVars>(
        Bag::of({{"padding_rect", Bag::of({{"x", 1}, {"y", 2}, {"width", 3}, {"height", 4}})}}));
    ASSERT_TRUE(s->padding_rect);
    EXPECT_EQ(1, s->padding_left());
    EXPECT_EQ(2, s->padding_top());
    EXPECT_EQ(3, s->padding_right());
    EXPECT_EQ(4, s->padding_bottom());
    EXPECT_EQ(4, s->padding_x_total());
    EXPECT_EQ(6, s->padding_y_total());
    EXPECT_EQ(96, s->content_width());
    EXPECT_EQ(94, s->content_height());
}

TEST(StyleValues, GuttersFollowTheirRectOrTheSingleValue) {
    // A single value counts for both sides, so 7 gives 14.
    auto plain = StyleBase::create<BoxedContentVars>(Bag::of({{"gutters", 7}}));
    EXPECT_EQ(14, plain->gutters_x_total());
    // With a rectangle the totals add opposite sides, 1 + 3 and 2 + 4. The key bogus has no
    // counterpart in the rectangle and does not disturb the result.
    auto rect = StyleBase::create<BoxedContentVars>(
        Bag::of({{"gutters_rect", Bag::of({{"x", 1}, {"y", 2}, {"width", 3}, {"height", 4}, {"bogus", 9}})}}));
    EXPECT_EQ(4, rect->gutters_x_total());
    EXPECT_EQ(6, rect->gutters_y_total());
}

TEST(StyleValues, FormatFromAPlainBagSetsOnlyWhatItNames) {
    // The plain bag is turned into a text format. Fields it does not name stay null, which keeps
    // "not set" apart from a set value such as false.
    auto s = StyleBase::create<StyleBase>(Bag::of({{"format", Bag::of({{"bold", true}})}}));
    ASSERT_TRUE(s->format);
    EXPECT_TRUE(platform::strictEquals(Value(true), s->format->bold()));
    EXPECT_TRUE(s->format->align().isNull());
    EXPECT_TRUE(s->format->font().isNull());
    EXPECT_TRUE(s->format->size().isNull());
}

TEST(StyleValues, AValueOfAnotherClassIsRefusedWithOneLine) {
    // The capture must exist before the style is created, since the line is logged during
    // creation.
    platform::LogCapture log;
    // An array is neither a rectangle nor a plain bag. The style is still created, with this
    // property left null.
    auto s = StyleBase::create<StyleBase>(Bag::of({{"padding_rect", Value(platform::Array::of({1, 2}))}}));
    EXPECT_FALSE(s->padding_rect);
    EXPECT_EQ(1u, log.lines().size());
}

TEST(StyleValues, DerivedValuesAreNeverSet) {
    // Both keys name computed values, so the bag's entries have no effect: the left padding comes
    // from padding, 5, and the content width is 100 - 2 * 5 = 90.
    auto s = StyleBase::create<ContainerStyleVars>(Bag::of({{"padding_left", 40}, {"content_width", 3}}));
    EXPECT_EQ(5, s->padding_left());
    EXPECT_EQ(90, s->content_width());
}

TEST(StyleValues, OlderFormLogsEveryFieldTheBagLeavesOut) {
    auto s = StyleBase::create<ContainerStyleVars>();
    // Started after the style is created, so that only lines from addValuesOld are counted.
    platform::LogCapture log;
    // The temporary bag lives until the end of this statement, long enough for the plain pointer
    // passed here.
    s->addValuesOld(Bag::of({{"width", 50}, {"height", Value::null()}}).get());
    EXPECT_EQ(50, s->width);
    // Of the 22 properties only width is given a value. The null height counts as left out, which
    // makes 21 lines.
    EXPECT_EQ(21u, log.count("StyleBase - what's here"));
}

TEST(StyleProps, ContainerVarsAreIndependentOnEveryRead) {
    auto s = StyleBase::create<BoxedContentVars>();
    // Every call builds a new object from container_props_init. A change to one result reaches
    // neither the other result nor the bag, so lasting changes have to be made in the bag.
    auto a = s->container_vars();
    auto b = s->container_vars();
    ASSERT_NE(a.get(), b.get());
    a->colour = 0x123456;
    EXPECT_EQ(0x35817F, b->colour);
    EXPECT_EQ(0x35817F, platform::toNumber(Value(s->container_props_init).asBag()->get("colour")));
}

TEST(StyleProps, ShareListsAndFormatsWithTheStyle) {
    auto s = StyleBase::create<StyleBase>(Bag::of({{"format", Bag::of({{"bold", true}})}}));
    // The bag is new but shallow: objects in it are the style's own. Setting the alignment through
    // the bag therefore changes the style's format as well.
    auto bag = s->props();
    EXPECT_EQ(s->filters.get(), bag->get("filters").asObject());
    bag->get("format").as<platform::TextFormat>()->setAlign(Value("right"));
    EXPECT_TRUE(platform::strictEquals(Value("right"), s->format->align()));
}

TEST(StyleProps, SeedAnEqualStyle) {
    auto s = StyleBase::create<ContainerStyleVars>(Bag::of({{"width", 33}, {"colour", 0x010203}, {"font", "Mono"}}));
    // The props bag is accepted as initial values, so a style can be rebuilt from another one's
    // props.
    auto copy = StyleBase::create<ContainerStyleVars>(s->props());
    EXPECT_EQ(33, copy->width);
    EXPECT_EQ(0x010203, copy->colour);
    EXPECT_EQ("Mono", copy->font);
}

TEST(StylePresets, EveryReadIsANewObject) {
    auto a = styles::BoxedContent::style_1_button();
    a->font_size = 99;
    // Changes the nested bag too, not just a field of the style. If the preset handed out one
    // shared bag, the second read would show colour 1 instead of its own.
    Value(a->container_props_init).asBag()->set("colour", 1);
    auto b = styles::BoxedContent::style_1_button();
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(14, b->font_size);
    EXPECT_EQ(0xD6E8E8, b->container_vars()->colour);
}

TEST(StylePresets, ButtonPresetValues) {
    auto s = styles::BoxedContent::style_1_button();
    EXPECT_EQ(14, s->font_size);
    EXPECT_EQ(8, s->padding);
    // The preset's own size is 0 while its container keeps 100 further down: the two are separate
    // styles with separate sizes and paddings.
    EXPECT_EQ(0, s->width);
    EXPECT_EQ(0, s->height);
    EXPECT_EQ("center", s->text_align);
    ASSERT_TRUE(s->format);
    // The centring comes from text_align; the format object exists but leaves its alignment unset.
    EXPECT_TRUE(s->format->align().isNull());
    auto c = s->container_vars();
    EXPECT_EQ(0xD6E8E8, c->colour);
    EXPECT_EQ(2, c->corner_radius);
    EXPECT_EQ(266, c->width_min);
    EXPECT_EQ(40, c->height_min);
    EXPECT_EQ(100, c->width);
    EXPECT_EQ(100, c->height);
    EXPECT_EQ(5, c->padding);
}

TEST(StylePresets, LabelPresetHasAPlainContainer) {
    // These are the defaults of a bare container style, not the 0x35817F and radius 3 that a
    // default boxed content gives its container.
    auto c = styles::BoxedContent::style_1_label()->container_vars();
    EXPECT_EQ(0xCCCCCC, c->colour);
    EXPECT_EQ(0, c->corner_radius);
}

TEST(InputStyles, HighlightWithoutItsBagCopiesTheStyleItself) {
    // No highlight bag is given, so highlight_style takes its values from the style itself,
    // including those set here.
    auto s = StyleBase::create<InputStyleVars>(
        Bag::of({{"colour", 0x112233}, {"corner_radius", 4}, {"width", 30}, {"font_size", 11}}));
    EXPECT_FALSE(s->highlight_props_init);
    EXPECT_EQ("center", s->text_align);
    auto h = s->highlight_style();
    EXPECT_EQ(0x112233, h->colour);
    EXPECT_EQ(4, h->corner_radius);
    EXPECT_EQ(30, h->width);
    EXPECT_EQ(11, h->font_size);
    // h is still held at this point, so a different address proves that each of the two calls made
    // its own object.
    EXPECT_NE(h.get(), s->highlight_style().get());
}

TEST(InputStyles, SubStylesComeFromTheirBags) {
    auto s = StyleBase::create<CheckBoxStyleVars>(Bag::of({{"use_tick", "false"},
                                                           {"highlight_props_init", Bag::of({{"colour", 7}})},
                                                           {"checkbox_props_init", Bag::of({{"width", 12}})}}));
    // use_tick is converted as a Boolean, so the non-empty text "false" turns it on.
    EXPECT_TRUE(s->use_tick);
    // With a bag present, the highlight takes its colour from there; the checkbox style reads its
    // width from a bag of its own in the same way.
    EXPECT_EQ(7, s->highlight_style()->colour);
    EXPECT_EQ(12, s->checkbox_style()->width);
    EXPECT_EQ(29u, s->props()->size());
}
