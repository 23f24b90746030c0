// Widgets drawn from style bags: sizes worked out from styles, minimums and
// measured text, the presets they start from, and pixels of their boxes.
#include "helpers/Clip.h"
#include "helpers/Create.h"

#include "platform/core/Log.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/PixelTestSupport.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"
#include "styles/ContainerStyleVars.h"

#include <gtest/gtest.h>

#include <cmath>

using displaytest::pixelNear;
using helpers::Create;
using platform::Bag;
using platform::make;
using platform::Ref;
using platform::Value;

namespace {

// Renders the object onto a transparent buffer, moved by (dx, dy). Buffer pixel (x, y) therefore
// shows the object's point (x - dx, y - dy), and a shift is needed to see anything drawn at
// negative coordinates.
Ref<platform::PixelBuffer> drawn(platform::DisplayObject* o, int w, int h, double dx = 0, double dy = 0) {
    auto b = make<platform::PixelBuffer>(w, h, true, 0);
    b->draw(Ref<platform::DisplayObject>(o), make<platform::Matrix>(1, 0, 0, 1, dx, dy));
    return b;
}

// A missing part is recorded as a failure but still returned as null. EXPECT is used because
// ASSERT returns from a void function only, so callers have to guard the result themselves.
platform::DisplayObject* part(const platform::DisplayContainer* c, const char* name) {
    platform::DisplayObject* o = c->getChildByName(name);
    EXPECT_TRUE(o) << name;
    return o;
}

// Null both when the part is missing and when it is not a text field, since dynamic_cast passes
// null through. Callers assert on the result before using it.
platform::TextField* textOf(const platform::DisplayContainer* c) {
    return dynamic_cast<platform::TextField*>(part(c, "txt_text"));
}

// The displayed size of a part, measured in its own space.
struct Size {
    double w, h;
};
// Where the part sits in its parent does not enter into the result, so expected sizes can be
// written without regard to paddings and centring.
Size sizeOf(const platform::DisplayObject* o) {
    auto b = helpers::Clip::boundsSelf(o);
    return {b->width, b->height};
}

}  // namespace

TEST(SquareStyle, DefaultsToTheContainerPreset) {
    auto s = Create::squareStyle();
    Size size = sizeOf(s.get());
    EXPECT_EQ(100, size.w);
    EXPECT_EQ(100, size.h);
    auto grid = s->scale9Grid();
    ASSERT_TRUE(grid);
    // The grid leaves a margin of 3 on every side: 3 + 94 + 3 = 100.
    EXPECT_EQ(3, grid->x);
    EXPECT_EQ(3, grid->y);
    EXPECT_EQ(94, grid->width);
    EXPECT_EQ(94, grid->height);
    auto px = drawn(s.get(), 100, 100);
    EXPECT_TRUE(pixelNear(px->getPixel32(50, 50), 0xFF35817F, 2));
    // The shift leaves the alpha byte alone. Less than 64 of 255 means that the corner pixel is
    // mostly uncovered, while still allowing for a smoothed edge.
    EXPECT_LT(px->getPixel32(0, 0) >> 24, 64u) << "rounded corner";
}

TEST(SquareStyle, MinimumsWidenAndAStylesOwnStrokeColourWins) {
    // The width of 10 is below its minimum and becomes 40. The height has no minimum in the bag
    // and stays 20.
    auto wide = Create::squareStyle(Bag::of({{"width", 10}, {"width_min", 40}, {"height", 20}}).get());
    EXPECT_EQ(40, sizeOf(wide.get()).w);
    EXPECT_EQ(20, sizeOf(wide.get()).h);

    // Over the preset the stroke is its 0x4444EE; a style's props carry a
    // stroke colour that is not a number, which is not null and so replaces
    // it, and draws black.
    auto presetStroke = Create::squareStyle(Bag::of({{"stroke_width", 4}, {"corner_radius", 0}}).get());
    auto own = styles::StyleBase::create<styles::ContainerStyleVars>(Bag::of({{"stroke_width", 4}}));
    auto ownStroke = Create::squareStyle(own->props().get());
    // The shift of 5 puts the box's left edge at x = 5 and keeps the outer half of the 4-wide
    // stroke inside the buffer. Pixel (5, 55) then lies on the stroke and (55, 55) well inside the
    // fill.
    auto a = drawn(presetStroke.get(), 110, 110, 5, 5);
    auto b = drawn(ownStroke.get(), 110, 110, 5, 5);
    EXPECT_TRUE(pixelNear(a->getPixel32(5, 55), 0xFF4444EE, 2));
    EXPECT_TRUE(pixelNear(b->getPixel32(5, 55), 0xFF000000, 2));
    EXPECT_TRUE(pixelNear(b->getPixel32(55, 55), 0xFFCCCCCC, 2)) << "the style's own fill";
}

TEST(FieldObjectStyle, TheBagSetsTheFieldsLookAndProperties) {
    auto f = Create::fieldObjectStyle(Bag::of({{"font_size", 30}, {"font_colour", 0xFF0000}, {"alpha", 0.5}}).get());
    EXPECT_EQ(0.5, f->alpha());
    EXPECT_EQ(0xFF0000u, f->textColor());
    // strictEquals converts nothing, so the size is turned into a number first. The check then
    // holds however the format stores it.
    EXPECT_TRUE(platform::strictEquals(Value(30.0), Value(platform::toNumber(f->defaultTextFormat()->size()))));
    // The nested format_props bag goes to the field's text format, whereas alpha above is set on
    // the field itself.
    auto centred = Create::fieldObjectStyle(Bag::of({{"format_props", Bag::of({{"align", "right"}})}}).get());
    EXPECT_TRUE(platform::strictEquals(Value("right"), centred->defaultTextFormat()->align()));
}

TEST(InputStyle, ThePresetAloneGivesAnEmptySizedInput) {
    // Without a size in the bag the field is 0 wide, yet it still holds its text. Width and height
    // have to come from the caller's bag.
    auto f = Create::inputStyle("typed");
    EXPECT_EQ("input", f->type());
    EXPECT_EQ(0, f->width());
    EXPECT_EQ("typed", f->text());
    auto sized = Create::inputStyle("typed", Bag::of({{"width", 120}, {"height", 30}}).get());
    EXPECT_EQ(120, sized->width());
    EXPECT_EQ(30, sized->height());
}

TEST(TextBoxStyle, SizesTheBoxFromItsContainerAndTheText) {
    // A width of 0 means "work it out". Both the outer and the container's width are 0 here, which
    // leaves the text and width_min to decide, and "Hi" needs less than 80.
    auto shortBox = Create::textBoxStyle(
        "Hi",
        Bag::of({{"width", 0}, {"height", 0}, {"container_props_init", Bag::of({{"width", 0}, {"width_min", 80}})}})
            .get());
    // The bag is the same as for the short box, so any difference in width comes from the text
    // alone.
    auto longBox = Create::textBoxStyle(
        "A much longer label that needs room",
        Bag::of({{"width", 0}, {"height", 0}, {"container_props_init", Bag::of({{"width", 0}, {"width_min", 80}})}})
            .get());
    EXPECT_EQ(80, sizeOf(part(shortBox.get(), "mc_box")).w) << "never narrower than the minimum";
    platform::TextField* longText = textOf(longBox.get());
    ASSERT_TRUE(longText);
    double boxWidth = sizeOf(part(longBox.get(), "mc_box")).w;
    EXPECT_GT(boxWidth, 80);
    // The 10 is a padding of 5 on each side, which is also why the text starts at x = 5.
    EXPECT_EQ(boxWidth, longText->width() + 10) << "the text plus the container's paddings";
    // A field narrower than its measured text would cut it off or wrap it, so the width may not
    // fall below the text's width rounded up.
    EXPECT_GE(longText->width(), std::ceil(longText->textWidth()));
    EXPECT_EQ(5, longText->x());

    // The outer width acts as a lower bound for the text, not as the size of the box: a field of
    // 300 gives a box of 310.
    auto ownWidth = Create::textBoxStyle(
        "Hi", Bag::of({{"width", 300}, {"height", 0}, {"container_props_init", Bag::of({{"width", 0}})}}).get());
    platform::TextField* t = textOf(ownWidth.get());
    ASSERT_TRUE(t);
    EXPECT_GE(t->width(), 300);
    EXPECT_EQ(t->width() + 10, sizeOf(part(ownWidth.get(), "mc_box")).w);

    // With the container's height at 0 the box has to grow with the text, while its width is given
    // as 200.
    auto tall = Create::textBoxStyle("one<br>two<br>three<br>four<br>five<br>six",
                                     Bag::of({{"multiline", true},
                                              {"font_size", 30},
                                              {"container_props_init", Bag::of({{"height", 0}, {"width", 200}})}})
                                         .get());
    platform::TextField* tallText = textOf(tall.get());
    ASSERT_TRUE(tallText);
    double boxHeight = sizeOf(part(tall.get(), "mc_box")).h;
    EXPECT_GT(tallText->height(), 100) << "six lines of 30-point text";
    // The text's height is rounded up before the two paddings of 5 are added: a field 213.5 high
    // gives 214 + 10 = 224.
    EXPECT_EQ(std::ceil(tallText->height()) + 10, boxHeight);
    EXPECT_EQ(5, tallText->y()) << "at the top padding";
}

TEST(ButtonStyle, ThePresetAloneGivesTheCountdownsBox) {
    // The capture has to exist before the button is built, or lines logged during the building
    // would be missed.
    platform::LogCapture log;
    auto b = Create::buttonStyle("10");
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    // Children are drawn in index order, so the box must come first or it would cover the text.
    ASSERT_EQ(2, b->numChildren());
    EXPECT_EQ("mc_box", b->getChildAt(0)->name());
    EXPECT_EQ("txt_text", b->getChildAt(1)->name());
    Size box = sizeOf(part(b.get(), "mc_box"));
    EXPECT_EQ(266, box.w);
    EXPECT_EQ(100, box.h);
    platform::TextField* t = textOf(b.get());
    ASSERT_TRUE(t);
    EXPECT_EQ("10", t->text());
    // The box's width less a padding of 5 on each side: 266 - 10 = 256.
    EXPECT_EQ(256, t->width());
    EXPECT_EQ(5, t->x());
    // The text is centred vertically but never starts above the padding of 5. A field 20 high sits
    // at (100 - 20) / 2 = 40, and one 96 high at 5 instead of 2. The tolerance of 0.5 allows for
    // rounding to a whole pixel.
    EXPECT_NEAR(std::max(5.0, (100 - t->height()) / 2), t->y(), 0.5);
    EXPECT_EQ(14, platform::toNumber(t->defaultTextFormat()->size()));
    EXPECT_TRUE(platform::strictEquals(Value("center"), t->defaultTextFormat()->align()));
    auto px = drawn(b.get(), 266, 100);
    // At x = 2 the pixel is left of the text, which starts at 5, so it shows only the box's fill.
    EXPECT_TRUE(pixelNear(px->getPixel32(2, 50), 0xFFD6E8E8, 2));
}

// The button writes its alignment into the very format it is given, so a caller that shares one
// format between widgets sees it change. The buttons themselves are dropped here, as only the
// format is looked at.
TEST(ButtonStyle, AGivenFormatTakesTheStylesAlignmentInPlace) {
    auto format = make<platform::TextFormat>();
    format->setAlign(Value("left"));
    Create::buttonStyle("x", Bag::of({{"format", Value(format)}}).get());
    EXPECT_TRUE(platform::strictEquals(Value("center"), format->align()));
    // The format still holds "center" from the first button. The bag's text_align replaces it, as
    // it would replace the preset's alignment.
    Create::buttonStyle("x", Bag::of({{"format", Value(format)}, {"text_align", "right"}}).get());
    EXPECT_TRUE(platform::strictEquals(Value("right"), format->align()));
}

TEST(ButtonStyle, OlderFormWithoutABackgroundColourDrawsBlack) {
    auto b = Create::buttonStyleORig("Go");
    auto* bg = part(b.get(), "mc_bg");
    ASSERT_TRUE(bg);
    // The preset's own minimums are 0 (the 266 by 40 belong to its container).
    EXPECT_LT(sizeOf(bg).w, 266);
    auto px = drawn(bg, 300, 60);
    // The same pixel is read for both buttons, so bg_colour is all that can change the result.
    EXPECT_TRUE(pixelNear(px->getPixel32(8, 8), 0xFF000000, 2));
    auto coloured = Create::buttonStyleORig("Go", Bag::of({{"bg_colour", 0x00FF00}}).get());
    px = drawn(part(coloured.get(), "mc_bg"), 300, 60);
    EXPECT_TRUE(pixelNear(px->getPixel32(8, 8), 0xFF00FF00, 2));
}

TEST(CheckStyle, SizesTheBoxAndSquareFromTheirStyles) {
    struct Case {
        const char* what;
        Ref<Bag> bag;
        Size box, unchecked;
    };
    // A size of 0 is filled in from the other styles, with a padding of 5 on each side at every
    // step. From the box inwards, 30 gives a square of 30 - 10 = 20. From the mark outwards, 12 by
    // 8 gives a square of 22 by 18 and a box of 32 by 28. From the surroundings inwards, 60 by 40
    // gives a box of 50 by 30 and a square of 40 by 20.
    const Case cases[] = {
        // Nothing is worked out: the square reaches 5 past the box.
        {"no bag", nullptr, {100, 100}, {100, 100}},
        {"the box gives the size",
         Bag::of({{"width", 0}, {"height", 0}, {"checkbox_props_init", Bag::of({{"width", 30}, {"height", 30}})}}),
         {30, 30},
         {20, 20}},
        {"the mark gives the size",
         Bag::of({{"width", 0},
                  {"height", 0},
                  {"container_props_init", Bag::of({{"width", 0}, {"height", 0}})},
                  {"checkbox_props_init", Bag::of({{"width", 0}, {"height", 0}})},
                  {"highlight_props_init", Bag::of({{"width", 12}, {"height", 8}})}}),
         {32, 28},
         {22, 18}},
        {"the surroundings give the size",
         Bag::of({{"width", 0},
                  {"height", 0},
                  {"container_props_init", Bag::of({{"width", 60}, {"height", 40}})},
                  {"checkbox_props_init", Bag::of({{"width", 0}, {"height", 0}})}}),
         {50, 30},
         {40, 20}},
        // Only 0 and not-a-number count as missing.
        {"a negative width", Bag::of({{"width", -5}}), {100, 100}, {0, 100}},
    };
    for (const Case& c : cases) {
        auto clip = Create::checkStyle("", c.bag.get());
        // An empty title adds no text field. With a title there is a fourth child, as the tick's
        // test shows.
        ASSERT_EQ(3, clip->numChildren()) << c.what;
        auto* box = part(clip.get(), "mc_background");
        auto* unchecked = part(clip.get(), "mc_check_background");
        auto* mark = part(clip.get(), "mc_check");
        Size bs = sizeOf(box), us = sizeOf(unchecked), ms = sizeOf(mark);
        EXPECT_EQ(c.box.w, bs.w) << c.what;
        EXPECT_EQ(c.box.h, bs.h) << c.what;
        EXPECT_EQ(c.unchecked.w, us.w) << c.what;
        EXPECT_EQ(c.unchecked.h, us.h) << c.what;
        EXPECT_EQ(us.w, ms.w) << c.what << ": the square mark takes the square's size";
        EXPECT_EQ(us.h, ms.h) << c.what;
        EXPECT_EQ(5, unchecked->x()) << c.what;
        EXPECT_EQ(5, unchecked->y()) << c.what;
        EXPECT_EQ(unchecked->x(), mark->x()) << c.what;
        // The widget starts unchecked. The mark is hidden by its alpha, not left out, so its size
        // and place can be checked all the same.
        EXPECT_EQ(0, mark->alpha()) << c.what;
    }
}

TEST(CheckStyle, ATickKeepsItsOwnSizeCentredOnTheSquare) {
    auto clip = Create::checkStyle("Yes", Bag::of({{"use_tick", true}}).get());
    ASSERT_EQ(4, clip->numChildren());
    auto* unchecked = part(clip.get(), "mc_check_background");
    auto* mark = part(clip.get(), "mc_check");
    // The centres are compared in a space that both parts share. Sizes from sizeOf would leave out
    // where the parts are placed and how the mark is turned.
    auto ub = helpers::Clip::bounds(unchecked);
    auto mb = helpers::Clip::bounds(mark);
    EXPECT_NEAR(ub->x + ub->width / 2, mb->x + mb->width / 2, 1e-6);
    EXPECT_NEAR(ub->y + ub->height / 2, mb->y + mb->height / 2, 1e-6);
    // Thickness 18 from the mark style's font size: the turned L is
    // (100 + 18) x sin 45 tall, wider than the turned arms alone.
    EXPECT_NEAR(141.42, mb->width, 0.1);
    EXPECT_NEAR((100 + 18) * std::sqrt(0.5), mb->height, 0.1);
    // The mark starts with alpha 0 and would leave no pixels in the buffer.
    mark->setAlpha(1);
    // The tick is wider than the square and reaches left of the clip's origin: 55 - 141.42 / 2 is
    // about -15.7. The shift of 40 brings all of it into the buffer.
    auto px = drawn(clip.get(), 200, 200, 40, 40);
    // The square's centre is at 5 + 100 / 2 = 55. The tick is about 83.4 high around it and ends
    // near 55 + 41.7 = 96.7, so y = 95 is just inside its lowest point.
    EXPECT_TRUE(pixelNear(px->getPixel32(40 + 55, 40 + 95), 0xFFCCCCCC, 2)) << "the tick's point";
    auto* title = dynamic_cast<platform::TextField*>(clip->getChildAt(3));
    ASSERT_TRUE(title);
    EXPECT_EQ(105, title->x()) << "after the box and the surroundings' padding";
}

// Here the square is worked out even without a bag: 100 less 5 on each side is 90. The newer form
// leaves it at 100 in that case.
TEST(CheckStyle, OlderFormDrawsFromTheContainerPreset) {
    auto clip = Create::checkStyleOrig();
    auto* unchecked = part(clip.get(), "mc_check_background");
    EXPECT_EQ(100, sizeOf(part(clip.get(), "mc_background")).w);
    EXPECT_EQ(90, sizeOf(unchecked).w);
    EXPECT_EQ(5, unchecked->x());
    EXPECT_EQ(5, unchecked->y());
    auto px = drawn(clip.get(), 100, 100);
    // x = 2 falls in the margin of 5 around the square and shows the box's fill, while (50, 50)
    // lies inside the square.
    EXPECT_TRUE(pixelNear(px->getPixel32(2, 50), 0xFF35817F, 2));
    EXPECT_TRUE(pixelNear(px->getPixel32(50, 50), 0xFF000000, 2));
}

TEST(SliderStyle, DefaultsCentreThePathAndHandleInTheBox) {
    auto s = Create::sliderStyle(3.14159);
    ASSERT_EQ(3, s->numChildren());
    // The order is also the drawing order: the handle has to come last to lie over the path.
    EXPECT_EQ("mc_box", s->getChildAt(0)->name());
    EXPECT_EQ("mc_path", s->getChildAt(1)->name());
    EXPECT_EQ("mc_handle", s->getChildAt(2)->name());
    auto* path = part(s.get(), "mc_path");
    auto* handle = dynamic_cast<platform::DisplayContainer*>(part(s.get(), "mc_handle"));
    ASSERT_TRUE(handle);
    Size ps = sizeOf(path), box = sizeOf(part(s.get(), "mc_box"));
    EXPECT_EQ(100, ps.w);
    EXPECT_EQ(10, ps.h);
    EXPECT_EQ(100, box.w);
    EXPECT_EQ(100, box.h);
    EXPECT_EQ(50, handle->y());
    EXPECT_EQ(0, handle->x());
    // The path is 10 high, so its top is at 45 for its middle to meet the handle's y of 50, half
    // the box's height.
    EXPECT_EQ(50, path->y() + ps.h / 2);
    EXPECT_EQ(5, path->x());
    auto* value = dynamic_cast<platform::TextField*>(handle->getChildByName("txt_value"));
    ASSERT_TRUE(value);
    EXPECT_EQ("3.14159", value->text()) << "unrounded";
}

TEST(SliderStyle, HandleSizeFollowsTheFontAndPaddings) {
    struct Case {
        Ref<Bag> bag;
        Size handle;
    };
    // The height is the font size plus both paddings and the width is twice the font size plus
    // both paddings. A font of 10 with a padding of 2 gives 20 + 4 = 24 by 10 + 4 = 14. The
    // default 46 by 28 fits a font of 18 with paddings of 5.
    const Case cases[] = {{nullptr, {46, 28}}, {Bag::of({{"font_size", 10}, {"padding", 2}}), {24, 14}}};
    for (const Case& c : cases) {
        auto s = Create::sliderStyle(1, c.bag.get());
        auto* handle = dynamic_cast<platform::DisplayContainer*>(part(s.get(), "mc_handle"));
        ASSERT_TRUE(handle);
        // The handle's own square, without the value field it holds.
        auto* value = handle->getChildByName("txt_value");
        // A container's bounds take in its children, so the value field has to go before the
        // handle is measured.
        handle->removeChild(value);
        Size hs = sizeOf(handle);
        EXPECT_EQ(c.handle.w, hs.w);
        EXPECT_EQ(c.handle.h, hs.h);
    }
}

TEST(TextBoxStyle, OlderFormTakesTheStylesTextSettings) {
    // The font size is passed as text on purpose, to show that it ends up as the number 20 in the
    // format.
    auto box = Create::textBoxStyleORig("Hi", Bag::of({{"font_colour", 0xFF0000}, {"font_size", "20"}}).get());
    ASSERT_EQ(2, box->numChildren());
    auto* f = dynamic_cast<platform::TextField*>(box->getChildAt(1));
    ASSERT_TRUE(f);
    EXPECT_EQ("Hi", f->text());
    EXPECT_EQ(0xFF0000u, f->textColor());
    EXPECT_EQ(20, platform::toNumber(f->defaultTextFormat()->size())) << "a text size read as its number";
}
