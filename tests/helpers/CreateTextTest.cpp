// Text fields and boxed texts made by Create, measured with the installed
// default face: "Hello, World" at 32 pixels is 195.03 wide and lines are
// 37.25 high, both in proportion to the size.
#include "helpers/Create.h"

#include "platform/core/Containers.h"
#include "platform/display/Graphics.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"

#include <gtest/gtest.h>

#include <cmath>

using helpers::Create;
using platform::Bag;
using platform::make;
using platform::Ref;
using platform::TextField;
using platform::TextFormat;
using platform::Value;

namespace {

// Stands for "not given" in the width and height arguments. It differs from 0, which is a real
// size.
constexpr double NaN = Create::NaN;
const std::string kHello = "Hello, World";
// At the default size of 18 this is 195.03 * 18 / 32 = 109.70, the width most tests below build
// on.
double helloWidth(double size) { return 195.03 * size / 32; }
// At size 18 a line is 37.25 * 18 / 32 = 20.95 high.
double lineHeight(double size) { return 37.25 * size / 32; }
// Leaves room for the reference measurements being rounded to two decimals.
constexpr double kTol = 0.05;

// An alignment that is not set comes back as a value that is no string. It is turned into a
// readable word, so a failed comparison shows what was found.
std::string alignOf(const TextField& f) {
    Value a = f.defaultTextFormat()->align();
    return a.isString() ? a.asString() : "(null)";
}

}  // namespace

TEST(CreateFieldObject, BuildsAnAutoSizedDisplayField) {
    Create::FieldRef f = Create::fieldObject();
    EXPECT_EQ(f->autoSize(), "left");
    EXPECT_TRUE(f->multiline());
    EXPECT_FALSE(f->selectable());
    EXPECT_EQ(f->type(), "dynamic");
    EXPECT_FALSE(f->wordWrap());
    EXPECT_FALSE(f->embedFonts());
    // The builder's starting size, which stays as long as no text is set. Wrapping fields that are
    // given no width keep this 5 too, as the tests further down rely on.
    EXPECT_EQ(f->width(), 5);
    EXPECT_EQ(f->height(), 5);
    Ref<TextFormat> fmt = f->defaultTextFormat();
    EXPECT_EQ(fmt->font(), Value("Arial"));
    EXPECT_EQ(platform::toNumber(fmt->size()), 18);
    EXPECT_EQ(f->textColor(), 0u);
}

TEST(CreateFieldObject, ColourArgumentWinsAndBaseFormatOverridesOnlyWhatItSets) {
    auto formatProps = Bag::of({{"color", 0xFF0000}, {"align", "right"}, {"bold", true}});
    // Only the size is set in the base format. Its other settings stay null, and null settings
    // leave the values from the arguments and the format bag alone.
    auto base = make<TextFormat>();
    base->setSize(30);
    Create::FieldRef f = Create::fieldObject(12, 0x00FF00, "Verdana", true, nullptr, formatProps.get(), base.get());
    f->setText("x");
    // The colour argument beats the bag's red, whereas the size argument of 12 loses to the base
    // format.
    EXPECT_EQ(f->textColor(), 0x00FF00u);
    Ref<TextFormat> fmt = f->defaultTextFormat();
    EXPECT_EQ(platform::toNumber(fmt->size()), 30) << "the base format's size";
    EXPECT_EQ(fmt->font(), Value("Verdana")) << "unset in the base, so kept";
    EXPECT_EQ(fmt->bold(), Value(true));
    // The automatic sizing follows the alignment that came in through the format bag, not a fixed
    // "left".
    EXPECT_EQ(f->autoSize(), "right");
    EXPECT_TRUE(f->embedFonts());
}

TEST(CreateFieldObject, PropsApplyToTheFieldLast) {
    // The builder sets multiline to true and selectable to false, so both keys show that the props
    // come after it. The unknown key has to pass without effect.
    auto props = Bag::of({{"multiline", false}, {"selectable", true}, {"no_such_key", 3}, {"textColor", Value()}});
    Create::FieldRef f = Create::fieldObject(18, 0x123456, "Arial", false, props.get());
    EXPECT_FALSE(f->multiline());
    EXPECT_TRUE(f->selectable());
    EXPECT_EQ(f->textColor(), 0x123456u) << "a null value is skipped";
}

TEST(CreateField, SizingByWidthAndHeight) {
    struct Case {
        const char* what;
        double width, height;
        bool wordWrap;
        const char* autoSize;
    };
    // Giving either size turns word wrap on, but the automatic sizing stops only when both are
    // given. With a height alone the field still wraps and grows.
    const Case cases[] = {
        {"neither", NaN, NaN, false, "left"},
        {"width only", 50, NaN, true, "left"},
        {"width and height", 50, 30, true, "none"},
        {"height only", NaN, 30, true, "left"},
    };
    for (const Case& c : cases) {
        Create::FieldRef f = Create::field(kHello, 18, 0, "left", c.width, c.height);
        EXPECT_EQ(f->wordWrap(), c.wordWrap) << c.what;
        EXPECT_EQ(f->autoSize(), c.autoSize) << c.what;
        EXPECT_EQ(f->text(), kHello) << c.what;
    }
}

TEST(CreateField, SizesFollowTheText) {
    Create::FieldRef one = Create::field(kHello);
    EXPECT_NEAR(one->textWidth(), helloWidth(18), kTol);
    // The 4 is the gutter of 2 pixels that a text field keeps on each side of its text: 109.70 + 4
    // = 113.70 wide and 20.95 + 4 = 24.95 high.
    EXPECT_NEAR(one->width(), helloWidth(18) + 4, kTol);
    EXPECT_NEAR(one->height(), lineHeight(18) + 4, kTol);
    EXPECT_EQ(one->numLines(), 1);

    // 60 is less than the 109.70 the text needs, so it breaks at the space. Two lines give a
    // height of 2 * 20.95 + 4 = 45.91.
    Create::FieldRef wrapped = Create::field(kHello, 18, 0, "left", 60);
    EXPECT_EQ(wrapped->width(), 60);
    EXPECT_EQ(wrapped->numLines(), 2);
    EXPECT_NEAR(wrapped->height(), 2 * lineHeight(18) + 4, kTol);

    // With both sizes given the height stays 30, although the two lines would need 45.91.
    Create::FieldRef fixed = Create::field(kHello, 18, 0, "left", 60, 30);
    EXPECT_EQ(fixed->width(), 60);
    EXPECT_EQ(fixed->height(), 30);

    // Word wrap at the builder's width of 5: one character a line, growing downwards.
    Create::FieldRef column = Create::field("Hello", 18, 0, "left", NaN, 30);
    // Five letters make five lines, which need 5 * 20.95 + 4 = 108.77, so the given height of 30
    // does not hold.
    EXPECT_EQ(column->numLines(), 5);
    EXPECT_EQ(column->width(), 5);
    EXPECT_GT(column->height(), 30);
}

TEST(CreateField, AlignmentPrecedence) {
    struct Case {
        const char* what;
        const char* align;
        Ref<Bag> formatProps;
        Ref<Bag> props;
        const char* expectedAlign;
        const char* autoSize;
    };
    auto baseCentred = make<TextFormat>();
    baseCentred->setAlign("center");
    // The last case sets all three sources to different values, so the result shows which one
    // wins. A centred text is still sized from the left, so the field's autoSize is not simply its
    // alignment.
    const Case cases[] = {
        {"argument right", "right", nullptr, nullptr, "right", "right"},
        {"argument center sizes from the left", "center", nullptr, nullptr, "center", "left"},
        {"format bag beats the argument", "left", Bag::of({{"align", "right"}}), nullptr, "right", "right"},
        {"base format beats both", "left", Bag::of({{"align", "right"}}),
         Bag::of({{"text_format", Value(baseCentred)}}), "center", "left"},
    };
    for (const Case& c : cases) {
        Create::FieldRef f =
            Create::field("a", 18, 0, c.align, NaN, NaN, "Arial", false, c.props.get(), c.formatProps.get());
        EXPECT_EQ(alignOf(*f), c.expectedAlign) << c.what;
        EXPECT_EQ(f->autoSize(), c.autoSize) << c.what;
    }
    // The older form reads no base format.
    Ref<Bag> props = Bag::of({{"text_format", Value(baseCentred)}});
    // The props are the same as in the last case above, yet the argument's "right" stands here.
    EXPECT_EQ(alignOf(*Create::fieldOld("a", 18, 0, "right", NaN, NaN, "Arial", false, props.get())), "right");
}

TEST(CreateField, PropsKeysBoldHtmlAndFieldProperties) {
    // The bag mixes two kinds of keys: bold and html steer the building, while autoSize and width
    // are properties of the field. The width of 77 has to replace the argument's 40.
    auto props = Bag::of({{"bold", true}, {"html", true}, {"autoSize", "none"}, {"width", 77}});
    Create::FieldRef f = Create::field("<i>Hi</i> there", 18, 0, "left", 40, NaN, "Arial", false, props.get());
    EXPECT_EQ(f->text(), "Hi there") << "set as HTML";
    // The range from 0 to 1 covers only the "H", which the italic tag encloses.
    EXPECT_EQ(f->getTextFormat(0, 1)->italic(), Value(true));
    EXPECT_EQ(f->defaultTextFormat()->bold(), Value(true));
    EXPECT_EQ(f->autoSize(), "none") << "the props win over the builder's sizing";
    EXPECT_EQ(f->width(), 77);

    // The key's value counts, not its presence: 0 is false, so the tags stay in the text as typed.
    Create::FieldRef plain =
        Create::field("<i>Hi</i>", 18, 0, "left", NaN, NaN, "Arial", false, Bag::of({{"html", 0}}).get());
    EXPECT_EQ(plain->text(), "<i>Hi</i>") << "a false html key sets plain text";

    Create::FieldRef html = Create::htmlText("<b>Bold</b>", 20, 0xFF);
    EXPECT_EQ(html->text(), "Bold");
    EXPECT_EQ(html->getTextFormat(0, 1)->bold(), Value(true));
    EXPECT_EQ(html->textColor(), 0xFFu);
}

TEST(CreateInput, EditableFieldSizedByArguments) {
    Create::FieldRef f = Create::input("abc");
    EXPECT_EQ(f->type(), "input");
    EXPECT_TRUE(f->selectable());
    EXPECT_EQ(f->autoSize(), "none");
    EXPECT_FALSE(f->wordWrap());
    EXPECT_EQ(f->width(), 300);
    EXPECT_EQ(f->height(), 300);
    EXPECT_EQ(f->text(), "abc");

    Create::FieldRef line = Create::input(kHello, 300, NaN);
    // Without a height the field takes one line: 20.95 rounds up to 21. The gutter of 4 is not
    // added here, unlike in the automatically sized fields.
    EXPECT_EQ(line->height(), std::ceil(lineHeight(18))) << "the line's height, rounded up";

    auto expand = Bag::of({{"expand_field_to_text_width", true}});
    Create::FieldRef wide = Create::input(kHello, 10, NaN, 18, 0, "Arial", false, expand.get());
    // The text's width plus 9, rounded up: 109.70 + 9 = 118.70 becomes 119, which replaces the
    // given 10.
    EXPECT_EQ(wide->width(), std::ceil(helloWidth(18) + 9));
    Create::FieldRef kept = Create::input(kHello, 500, NaN, 18, 0, "Arial", false, expand.get());
    EXPECT_EQ(kept->width(), 500) << "never narrower than its width";
}

TEST(CreateTextBox, BackgroundAroundTheFieldByMargin) {
    struct Case {
        const char* what;
        Ref<Bag> props;
        // Values expected in the result. The margin is the one that takes effect, so it is 5 where
        // the bag gives none.
        double margin, dx, dy, alpha;
        uint32_t colour;
    };
    // A margin of 0 is used as it is, but a null margin counts as not given and falls back to 5.
    const Case cases[] = {
        {"defaults", nullptr, 5, 0, 0, 1, 0xEEEEEE},
        {"margin 0", Bag::of({{"margin", 0}}), 0, 0, 0, 1, 0xEEEEEE},
        {"shifts and colour",
         Bag::of({{"margin", 3}, {"vertical_shift", 7}, {"horizontal_shift", -2}, {"background_colour", 0x112233}}), 3,
         -2, 7, 1, 0x112233},
        {"invisible background", Bag::of({{"background_alpha", 0}, {"margin", Value()}}), 5, 0, 0, 0, 0xEEEEEE},
    };
    for (const Case& c : cases) {
        Create::ClipRef box = Create::textBox(kHello, 0x333333, c.props.get());
        ASSERT_EQ(box->numChildren(), 2) << c.what;
        auto* bg = dynamic_cast<platform::Sprite*>(box->getChildAt(0));
        auto* f = dynamic_cast<TextField*>(box->getChildAt(1));
        ASSERT_TRUE(bg && f) << c.what;
        EXPECT_NEAR(f->width(), helloWidth(18) + 4, kTol) << c.what << ": the field fits its text";
        EXPECT_EQ(f->textColor(), 0x333333u) << c.what;
        // The shifts are added to the margin and move the field: with margin 3 and shifts of -2
        // and 7 it lands at (1, 10).
        EXPECT_EQ(f->x(), c.margin + c.dx) << c.what;
        EXPECT_EQ(f->y(), c.margin + c.dy) << c.what;
        // The background's size depends on the field and the margin only, not on the shifts. With
        // the defaults it is 113.70 + 2 * 5 = 123.70 wide.
        EXPECT_NEAR(bg->width(), f->width() + 2 * c.margin, 1e-9) << c.what;
        EXPECT_NEAR(bg->height(), f->height() + 2 * c.margin, 1e-9) << c.what;
        EXPECT_EQ(bg->alpha(), c.alpha) << c.what;
        // The colour is read from the first drawn shape. Alpha belongs to the sprite, so the
        // invisible background still carries its fill colour.
        EXPECT_EQ(bg->graphics()->elements().at(0).fill.color, c.colour) << c.what;
    }
}

TEST(CreateTextArea, WrappingFieldOfTheSettingsWidth) {
    Ref<platform::DisplayObject> area = Create::textArea("one two three four five six", 0x00FF00, nullptr, 60);
    auto* clip = dynamic_cast<platform::Clip*>(area.get());
    ASSERT_TRUE(clip);
    auto* f = dynamic_cast<TextField*>(clip->getChildAt(1));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->width(), 60);
    EXPECT_TRUE(f->wordWrap());
    EXPECT_GT(f->numLines(), 1);
    EXPECT_NEAR(f->height(), f->numLines() * lineHeight(18) + 4, kTol) << "the height follows the text";
    EXPECT_FALSE(f->selectable());
    EXPECT_EQ(f->textColor(), 0x00FF00u);
    EXPECT_EQ(f->x(), 5);
    // The field's 60 plus the margin of 5 on both sides.
    EXPECT_NEAR(clip->getChildAt(0)->width(), 70, 1e-9);

    // A width of 0 in the settings does not make the field 0 wide: it keeps the builder's 5.
    auto settings = Bag::of({{"width", 0}, {"size", 30}, {"font", "Verdana"}, {"embed", true}, {"selectable", true}});
    Ref<platform::DisplayObject> narrowArea = Create::textArea("x", 0, settings.get());
    auto* narrow = dynamic_cast<TextField*>(dynamic_cast<platform::Clip*>(narrowArea.get())->getChildAt(1));
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->width(), 5);
    EXPECT_EQ(platform::toNumber(narrow->defaultTextFormat()->size()), 30);
    EXPECT_EQ(narrow->defaultTextFormat()->font(), Value("Verdana"));
    EXPECT_TRUE(narrow->embedFonts());
    EXPECT_FALSE(narrow->selectable()) << "the caller's props do not reach this field";
}
