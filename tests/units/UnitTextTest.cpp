// Text units: the layout of a text in its field on measured text, the text
// transforms on the way in, the bitmap copy, the fade-in and the simple unit.
#include "ProbeUnit.h"

#include "units/UnitText.h"
#include "units/UnitTextSimple.h"

#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::Bag;
using platform::DisplayContainer;
using platform::Function;
using platform::make;
using platform::Ref;
using platform::TextField;
using platform::Value;
using platform::XML;
using units::UnitText;
using units::UnitTextSimple;

namespace {

// Fade off so the whole life cycle passes in the constructor, unless a test says otherwise.
Ref<Bag> bag(std::initializer_list<Bag::Entry> entries = {}) {
    auto b = make<Bag>(entries);
    if (!b->has("fade")) b->set("fade", false);
    return b;
}

Ref<UnitText> textUnit(const std::string& markup, const Ref<Bag>& props = bag()) {
    return UnitText::create<UnitText>(XML::parse(markup), props);
}

// The measurements of the same text in a bare field, for comparison.
struct Measured {
    double width, height;
};
Measured measure(const std::string& text, bool wrap = false, double width = 0) {
    auto f = make<TextField>();
    f->setWordWrap(wrap);
    if (wrap) f->setWidth(width);
    f->setMultiline(true);
    f->setHtmlText(text);
    return {f->textWidth(), f->textHeight()};
}

// A library clip for text units: its own field, in its own format, over its own background.
class LabelStyle : public platform::Sprite {
    PLATFORM_CLASS(LabelStyle, platform::Sprite)
public:
    LabelStyle() {
        auto back = make<platform::Sprite>();
        back->setName("myBG");
        addChild(back);
        auto field = make<TextField>();
        field->setName("myText");
        auto format = make<platform::TextFormat>();
        format->setSize(Value(28));
        field->setDefaultTextFormat(format);
        addChild(field);
    }
};
PLATFORM_DEFINE_CLASS_NO_MEMBERS(LabelStyle, "com.trevalon.tests")

// A library clip without the field a text unit needs.
class EmptyStyle : public platform::Sprite {
    PLATFORM_CLASS(EmptyStyle, platform::Sprite)
public:
    EmptyStyle() = default;
};
PLATFORM_DEFINE_CLASS_NO_MEMBERS(EmptyStyle, "com.trevalon.tests")

}  // namespace

TEST(UnitTextLayout, MarginsSurroundTheMeasuredField) {
    auto unit = textUnit("<t>Hello there</t>", bag({{"pMargin", 5}}));
    TextField* field = unit->text_field();
    ASSERT_NE(field, nullptr);
    const Measured m = measure("Hello there");
    ASSERT_GT(m.width, 20);
    // The field's auto-sized box (text plus its 2-pixel gutters) plus the margins.
    EXPECT_DOUBLE_EQ(unit->pWidth, m.width + 4 + 10);
    EXPECT_DOUBLE_EQ(unit->pHeight, std::ceil(m.height) + 10);
    EXPECT_DOUBLE_EQ(field->boxHeight(), std::ceil(m.height));
    EXPECT_DOUBLE_EQ(field->x(), 5);
    EXPECT_DOUBLE_EQ(field->y(), 5);
    EXPECT_EQ(field->autoSize(), "none");
    EXPECT_DOUBLE_EQ(field->width(), unit->pWidth);
    // Cropped to the unit's size; the content is the text without the gutter.
    ASSERT_NE(field->scrollRect(), nullptr);
    EXPECT_DOUBLE_EQ(field->scrollRect()->width, unit->pWidth);
    EXPECT_DOUBLE_EQ(field->scrollRect()->height, unit->pHeight);
    EXPECT_DOUBLE_EQ(unit->getContentWidth(), m.width);
    EXPECT_DOUBLE_EQ(unit->getContentHeight(), m.height);
    // The background square follows the laid-out size.
    auto* square = dynamic_cast<DisplayContainer*>(unit->bg())->getChildByName("bg_colour");
    ASSERT_NE(square, nullptr);
    EXPECT_DOUBLE_EQ(square->width(), unit->pWidth);
    EXPECT_DOUBLE_EQ(square->height(), unit->pHeight);
}

TEST(UnitTextLayout, HeightShrinksToTheTextUnlessKept) {
    const std::string twoLines = "first line<br>second line";
    const Measured m = measure(twoLines);
    struct Case {
        bool keepHeight;
        double height;
        double expected;
    };
    for (const Case& c : {Case{false, 500, std::ceil(m.height)}, Case{true, 500, 500},
                          // Smaller than the text: kept, so the text scrolls inside it.
                          Case{false, 12, 12}}) {
        auto unit = textUnit("<t><![CDATA[" + twoLines + "]]></t>",
                             bag({{"pHeight", c.height}, {"pKeepHeight", c.keepHeight}}));
        EXPECT_DOUBLE_EQ(unit->pHeight, c.expected) << c.height << " keep " << c.keepHeight;
        EXPECT_EQ(unit->text_field()->numLines(), 2);
        if (c.keepHeight) {
            EXPECT_DOUBLE_EQ(unit->text_field()->boxHeight(), 500);
        }
        EXPECT_DOUBLE_EQ(unit->text_field()->scrollRect()->height, c.expected);
    }
}

TEST(UnitTextLayout, WidthIsKeptOrFitsTheField) {
    // Kept: the unit stays as wide as asked whatever the text.
    auto kept = textUnit("<t>Hi</t>", bag({{"pWidth", 300}, {"pKeepWidth", true}, {"pMargin", 4}}));
    EXPECT_DOUBLE_EQ(kept->pWidth, 300);
    EXPECT_DOUBLE_EQ(kept->text_field()->width(), 300);

    // Not kept: the field takes the width less the margins and the unit fits the field.
    auto fitted = textUnit("<t>Hi</t>", bag({{"pWidth", 300}, {"pMargin", 4}}));
    EXPECT_DOUBLE_EQ(fitted->pWidth, 300);
    EXPECT_DOUBLE_EQ(fitted->text_field()->x(), 4);

    // Wrapped text breaks at the width less the margins.
    const std::string words = "one two three four five six seven eight nine ten eleven twelve";
    auto wrapped = textUnit("<t>" + words + "</t>", bag({{"pWidth", 120}, {"pMargin", 10}, {"pWrap", true}}));
    const Measured m = measure(words, true, 100);
    EXPECT_GT(wrapped->text_field()->numLines(), 2);
    EXPECT_DOUBLE_EQ(wrapped->pWidth, 120);
    EXPECT_DOUBLE_EQ(wrapped->pHeight, std::ceil(m.height) + 20);
    // The field ends up as wide as the unit and wraps at that width.
    EXPECT_DOUBLE_EQ(wrapped->text_field()->boxWidth(), 120);
    EXPECT_LE(wrapped->getContentWidth(), 120);
}

TEST(UnitTextLayout, OffsetsUnderlineAndReposition) {
    auto unit = textUnit("<t>Under</t>", bag({{"pUnderline", true}, {"offset_x", 3}, {"offset_y", -2}}));
    ASSERT_NE(unit->underline(), nullptr);
    EXPECT_DOUBLE_EQ(unit->underline()->width(), unit->text_field()->textWidth());
    EXPECT_DOUBLE_EQ(unit->underline()->y(), 0) << "the underline is not moved";
    EXPECT_DOUBLE_EQ(unit->text_field()->x(), 3);
    EXPECT_DOUBLE_EQ(unit->text_field()->y(), -2);

    auto given = textUnit("<t>Under</t>", bag({{"pUnderline", true}, {"pUnderlineWidth", 40}}));
    EXPECT_DOUBLE_EQ(given->underline()->width(), 40);

    EXPECT_EQ(textUnit("<t>Plain</t>")->underline(), nullptr) << "removed at the first layout";

    // Without repositioning every new text moves the field by the offsets once more.
    auto drifting = textUnit("<t>a</t>", bag({{"reposition", false}, {"offset_x", 7}}));
    EXPECT_DOUBLE_EQ(drifting->text_field()->x(), 7);
    drifting->updateText("b");
    drifting->updateText("c");
    EXPECT_DOUBLE_EQ(drifting->text_field()->x(), 21);
    EXPECT_EQ(drifting->text(), "c");
}

TEST(UnitTextLayout, UpdateTextStartsFromTheSizeTheBagGave) {
    auto unit = textUnit("<t>short</t>", bag({{"pMargin", 2}}));
    EXPECT_DOUBLE_EQ(unit->pWidthOrig, 0);
    const double shortWidth = unit->pWidth;
    unit->updateText("a much longer text than before");
    EXPECT_GT(unit->pWidth, shortWidth);
    EXPECT_DOUBLE_EQ(unit->pWidth, measure("a much longer text than before").width + 4 + 4);
    unit->updateText("short");
    EXPECT_DOUBLE_EQ(unit->pWidth, shortWidth);
}

struct TransformCase {
    const char* label;
    const char* markup;
    std::vector<Bag::Entry> settings;
    const char* shown;
};
void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.label; }

class UnitTextTransforms : public ::testing::TestWithParam<TransformCase> {};

TEST_P(UnitTextTransforms, ShowTheTransformedText) {
    auto settings = bag();
    for (const auto& [key, value] : GetParam().settings) settings->set(key, value);
    auto unit = textUnit(GetParam().markup, settings);
    EXPECT_EQ(unit->text(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitTextTransforms,
    ::testing::Values(
        TransformCase{"entities", "<t>&amp;eacute;t&amp;eacute;</t>", {}, "\u00e9t\u00e9"},
        // amp and laquo pass the conversion and are left to the field's HTML.
        TransformCase{"left_to_html", "<t>a &amp;amp; b &amp;laquo;</t>", {}, "a & b &laquo;"},
        TransformCase{"entities_off", "<t>&amp;eacute;</t>", {{"pSpecial", false}, {"html", false}}, "&eacute;"},
        TransformCase{"unescape", "<t>caf%E9%20noir</t>", {{"pUnEscape", true}}, "caf\u00e9 noir"},
        TransformCase{"escape", "<t>caf\u00e9 noir</t>", {{"pEscape", true}}, "caf%E9%20noir"},
        // Unescaping runs first, so a text can be read and written back.
        TransformCase{"unescape_then_escape", "<t>a%u20ACb</t>", {{"pUnEscape", true}, {"pEscape", true}}, "a%u20ACb"},
        TransformCase{"uppercase_html",
                      "<t><![CDATA[<b>Hello</b> w\u00f6rld]]></t>",
                      {{"display", "uppercase"}},
                      "HELLO W\u00d6RLD"},
        TransformCase{"lowercase", "<t>MiXeD</t>", {{"display", "lowercase"}}, "mixed"},
        TransformCase{"condensed", "<t><![CDATA[a  \n\t b]]></t>", {}, "a b"},
        TransformCase{"plain_keeps_markup", "<t><![CDATA[<b>x</b>]]></t>", {{"html", false}}, "<b>x</b>"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(UnitTextTransforms, UpperCaseDropsTheMarkup) {
    auto unit = textUnit("<t><![CDATA[<b>bold</b>]]></t>", bag({{"display", "uppercase"}}));
    const Ref<platform::TextFormat> format = unit->text_field()->getTextFormat(0, 1);
    EXPECT_NE(format->bold(), Value(true)) << "set back as plain text";
}

TEST(UnitTextFormats, TheBagsFormatTakesTheSettingsAndTheFieldTakesIt) {
    auto format = make<platform::TextFormat>();
    auto unit = textUnit("<t>Sized</t>",
                         bag({{"default_format", Value(format)}, {"font_size", 30}, {"text_colour", 0x112233}}));
    // The format passed in is changed in place.
    EXPECT_EQ(format->size(), Value(30));
    EXPECT_EQ(unit->text_field()->textColor(), 0x112233u);
    EXPECT_GT(unit->getContentHeight(), measure("Sized").height);
    EXPECT_FALSE(unit->text_field()->selectable());
    EXPECT_TRUE(unit->text_field()->embedFonts());
    EXPECT_EQ(unit->text_field()->type(), "dynamic");
}

TEST(UnitTextLifeCycle, LoadedCallbackRunsInTheConstructorBeforeLoaded) {
    std::vector<std::string> order;
    auto b = bag({{"pLoadedFunc", Value(Function::of([&order](Value u) {
                       order.push_back(u.as<UnitText>() ? "callback with unit" : "callback");
                   }))}});
    auto unit = textUnit("<t>x</t>", b);
    EXPECT_EQ(order, std::vector<std::string>{"callback with unit"});
    EXPECT_TRUE(unit->loaded());
    EXPECT_TRUE(unit->complete()) << "without fade the whole life cycle passed already";
}

TEST(UnitTextLifeCycle, FadeInEndsWithDisplayed) {
    auto unit = textUnit("<t>x</t>", make<Bag>(std::initializer_list<Bag::Entry>{{"fade_length", 0.5}}));
    std::vector<std::string> log;
    unitstest::recordEvents(unit.get(), log);
    EXPECT_TRUE(unit->loaded());
    EXPECT_FALSE(unit->displayed());
    EXPECT_DOUBLE_EQ(unit->clip->alpha(), 0);
    platform::FrameLoop::instance().runFrames(15);
    EXPECT_TRUE(log.empty());
    EXPECT_GT(unit->clip->alpha(), 0.3);
    EXPECT_LT(unit->clip->alpha(), 0.7);
    platform::FrameLoop::instance().runFrames(20);
    EXPECT_DOUBLE_EQ(unit->clip->alpha(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"displayed", "ready", "commenced", "complete"}));
}

TEST(UnitTextCache, TheClipBecomesOneBitmapAndKeepsItsPlace) {
    auto holder = make<platform::Sprite>();
    holder->addChild(make<platform::Sprite>());
    auto unit = textUnit("<t>&amp;eacute;cole</t>", bag({{"cache", true}}));
    auto* copy = dynamic_cast<DisplayContainer*>(unit->clip.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->numChildren(), 1);
    EXPECT_NE(dynamic_cast<platform::Bitmap*>(copy->getChildAt(0)), nullptr);
    EXPECT_EQ(unit->text_field(), nullptr);
    EXPECT_EQ(unit->text(), "&eacute;cole") << "the data element's text";

    // Placed by its owner, then given a new text: a fresh copy in the same place.
    holder->addChild(unit->clip);
    unit->clip->setX(40);
    unit->clip->setY(9);
    const double oldWidth = unit->clip->width();
    unit->updateText("a much longer text this time");
    ASSERT_EQ(holder->numChildren(), 2);
    EXPECT_EQ(holder->getChildAt(1), unit->clip.get());
    EXPECT_DOUBLE_EQ(unit->clip->x(), 40);
    EXPECT_DOUBLE_EQ(unit->clip->y(), 9);
    EXPECT_GT(unit->clip->width(), oldWidth + 20);
    EXPECT_EQ(unit->text_field(), nullptr);
    unit->destroy();
    EXPECT_EQ(holder->numChildren(), 1);
}

TEST(UnitTextStyle, AnUnknownStyleClassFallsBackToTheBuiltClip) {
    platform::LogCapture log;
    auto unit = textUnit("<t>x</t>", bag({{"pStyle", "com.example::NoSuchClip"}}));
    EXPECT_TRUE(log.contains("UnitText - unknown style class: com.example::NoSuchClip"));
    ASSERT_NE(unit->text_field(), nullptr);
    EXPECT_EQ(unit->clip->name(), "mc_clip");
    // A unit class is not a clip, even when data names one.
    log.clear();
    auto notClip = textUnit("<t>x</t>", bag({{"pStyle", "com.trevalon.units::UnitText"}}));
    EXPECT_TRUE(log.containsPart("unknown style class"));
    EXPECT_NE(notClip->text_field(), nullptr);
}

TEST(UnitTextStyle, AStyleClipBringsItsFieldAndFormat) {
    platform::ClassRegistry::instance().add<LabelStyle>();
    platform::ClassRegistry::instance().add<EmptyStyle>();
    auto unit = textUnit("<t>Styled</t>", bag({{"pStyle", "com.trevalon.tests::LabelStyle"}, {"font_size", 9}}));
    ASSERT_NE(dynamic_cast<LabelStyle*>(unit->clip.get()), nullptr);
    ASSERT_NE(unit->text_field(), nullptr);
    EXPECT_EQ(unit->text(), "Styled");
    // The class's format stands: the bag's size goes only into a code-built field.
    EXPECT_GT(unit->getContentHeight(), 1.5 * measure("Styled").height);
    EXPECT_EQ(unit->bg()->name(), "myBG");
    EXPECT_EQ(unit->underline(), nullptr);

    platform::LogCapture log;
    auto fallback = textUnit("<t>x</t>", bag({{"pStyle", "com.trevalon.tests::EmptyStyle"}}));
    EXPECT_TRUE(log.contains("UnitText - style class has no myText: com.trevalon.tests::EmptyStyle"));
    EXPECT_EQ(fallback->clip->name(), "mc_clip");
}

TEST(UnitTextScrolling, ALongTextGetsABarThatANewTextTakesAway) {
    auto unit = textUnit("<t><![CDATA[one<br>two<br>three<br>four<br>five]]></t>",
                         bag({{"pHeight", 20}, {"pScrollBehaviour", "scroll"}}));
    EXPECT_DOUBLE_EQ(unit->pHeight, 20);
    ASSERT_NE(unit->pScrollbar, nullptr);
    const Ref<platform::DisplayObject> bar(unit->pScrollbar->clip());
    EXPECT_EQ(bar->parent(), unit->clip.get());
    EXPECT_EQ(unit->pScrollObject.get(), unit->text_field());

    unit->updateText("short");
    EXPECT_EQ(unit->pScrollbar, nullptr) << "the text fits: no new bar";
    EXPECT_EQ(bar->parent(), nullptr);
}

TEST(UnitTextData, TheBagCanRedirectTheText) {
    auto types = Bag::of({{"text", Value(Bag::of({{"name", "label"}, {"type", "attribute"}}))}});
    auto unit = textUnit("<t label=\"From label\">From text</t>", bag({{"pDataTypes", Value(types)}}));
    EXPECT_EQ(unit->text(), "From label");
    // No text at all shows nothing.
    EXPECT_EQ(textUnit("<t/>")->text(), "");
}

TEST(UnitTextSimpleUnit, OneWordWithNoBag) {
    auto unit = UnitTextSimple::create("Word");
    EXPECT_EQ(unit->text(), "Word");
    EXPECT_EQ(unit->preloader(), nullptr);
    EXPECT_FALSE(unit->text_field()->embedFonts());
    EXPECT_EQ(unit->text_field()->scrollRect(), nullptr) << "no crop";
    EXPECT_EQ(unit->scroll_orientation(), "vertical");
    EXPECT_EQ(unit->pData->name(), "xml");
    // The defaults hold unless the bag sets a true value.
    auto cropped = UnitTextSimple::create("Word", Bag::of({{"crop", "yes"}, {"pTextEmbed", "no"}}));
    EXPECT_NE(cropped->text_field()->scrollRect(), nullptr);
    EXPECT_FALSE(cropped->text_field()->embedFonts());
}

TEST(UnitTextSimpleUnit, AnyTextIsShownAsGiven) {
    // What would end a section of character data stays text.
    auto unit = UnitTextSimple::create("a ]]><b>x</b>", Bag::of({{"html", false}}));
    EXPECT_EQ(unit->text(), "a ]]><b>x</b>");
    ASSERT_EQ(unit->pData->children().size(), 1u);
    EXPECT_TRUE(unit->pData->children()[0]->isText());
    EXPECT_EQ(UnitTextSimple::create("  padded  ")->text(), "padded");
    auto empty = UnitTextSimple::create("");
    EXPECT_EQ(empty->text(), "");
    EXPECT_TRUE(empty->pData->children().empty());
}

TEST(UnitTextSimpleUnit, ScrollOrientationGivenIsKept) {
    auto b = Bag::of({{"scroll_orientation", "horizontal"}});
    auto unit = UnitTextSimple::create("x", b);
    EXPECT_EQ(unit->scroll_orientation(), "horizontal");
    auto emptyGiven = Bag::of({{"scroll_orientation", ""}});
    UnitTextSimple::create("x", emptyGiven);
    EXPECT_EQ(emptyGiven->get("scroll_orientation"), Value("vertical")) << "the bag is changed in place";
}
