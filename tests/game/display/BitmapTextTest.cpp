// The bitmap text field: taking a text field's place, drawing one picture
// per character in the field's look, and showing texts from pooled holders.
#include "game/display/BitmapText.h"

#include "platform/core/Log.h"
#include "platform/display/Clip.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/TextFormat.h"
#include "platform/display/Transform.h"
#include "support/Shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace game::display {
namespace {

using platform::Array;
using platform::Bag;
using platform::Bitmap;
using platform::make;
using platform::PixelBuffer;
using platform::Ref;
using platform::TextField;
using platform::Value;

// Gutter of a text field's box on each side, and the default extra size of a picture.
constexpr double kGutters = 4;
// Added once to each dimension, beyond the right and bottom of the box. A picture is therefore the
// character's advance plus 4 for the gutters plus 2 for the edge.
constexpr double kEdge = 2;

// The default format is set before the text because it applies to text assigned afterwards.
// Automatic sizing makes the box follow the text, and the name is the key under which Scene
// registers the field.
Ref<TextField> makeField(const std::string& text, const std::string& align = "left", uint32_t colour = 0x000000,
                         double size = 20) {
    auto tf = make<TextField>();
    auto format = make<platform::TextFormat>(Value("Arial"), Value(size), Value(colour));
    format->setAlign(Value(align));
    tf->setDefaultTextFormat(format);
    tf->setAutoSize("left");
    tf->setText(text);
    tf->setName("txt_value");
    return tf;
}

// A parent clip holding a square, the field and a square above it, with the
// field also reachable as the clip's member of its name.
struct Scene {
    Ref<platform::Clip> parent = make<platform::Clip>();
    Ref<TextField> field;
    Ref<platform::DisplayObject> below = testsupport::filledRect(0, 0, 5, 5);
    Ref<platform::DisplayObject> above = testsupport::filledRect(0, 0, 5, 5);

    // The order of the addChild calls puts the field at index 1, between the two squares, so a
    // replacement that was merely appended would land at the wrong index.
    explicit Scene(Ref<TextField> f) : field(std::move(f)) {
        parent->addChild(below);
        parent->addChild(field);
        parent->addChild(above);
        parent->setDynamic(field->name(), Value(field));
    }
};

// The pointer is borrowed from the alphabet and is good only as long as the alphabet holds the
// picture.
PixelBuffer* pictureOf(const BitmapText& bt, const std::string& character) {
    return bt.alphabet->get(character).as<PixelBuffer>();
}

struct Ink {
    // The bounds start inverted, so the first pixel kept sets all four. x1 remains -1 when nothing
    // was kept, which is what any() tests. The bounds are inclusive.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool any() const { return x1 >= 0; }
};

// Scans every pixel and widens the bounds over those the predicate accepts. Accepted pixels at (3,
// 5) and (7, 2) give x 3 to 7 and y 2 to 5.
template <class Keep>
Ink inkOf(const PixelBuffer& b, Keep keep) {
    Ink ink;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (keep(b.getPixel32(x, y))) {
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x);
                ink.y1 = std::max(ink.y1, y);
            }
    return ink;
}

Ink inkOf(const PixelBuffer& b) {
    // Only the alpha decides, so black text counts as ink, while faint pixels at a glyph's
    // smoothed rim do not.
    return inkOf(b, [](uint32_t p) { return (p >> 24) > 0x40; });
}

// The most opaque pixel of a picture.
uint32_t strongestPixel(const PixelBuffer& b) {
    // Zero is fully transparent, so a picture without any opacity returns 0. The strict comparison
    // keeps the first of several equally opaque pixels.
    uint32_t best = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if ((b.getPixel32(x, y) >> 24) > (best >> 24)) best = b.getPixel32(x, y);
    return best;
}

// Picks eight bits of a pixel: shift 16 is red, 8 green, 0 blue. From 0xFFCC2200, shift 16 gives
// 0xCC.
int channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

// --- taking the field's place -------------------------------------------------

TEST(BitmapTextPlace, TakesTheFieldsIndexAndClearsTheParentsMember) {
    Scene scene(makeField("Score 10"));
    scene.field->setX(10.4);
    scene.field->setY(20.6);
    auto bt = BitmapText::create(scene.field);

    EXPECT_EQ(scene.field->parent(), nullptr);
    // The member named after the field must be cleared as well; otherwise the parent would still
    // lead to a field that is no longer shown.
    EXPECT_TRUE(scene.parent->getDynamic("txt_value").isNull());
    ASSERT_EQ(scene.parent->numChildren(), 3);
    EXPECT_EQ(scene.parent->getChildAt(0), scene.below.get());
    EXPECT_EQ(scene.parent->getChildAt(1), bt->clip.get());
    EXPECT_EQ(scene.parent->getChildAt(2), scene.above.get());
    // The position is rounded to whole units: 10.4 becomes 10 and 20.6 becomes 21.
    EXPECT_EQ(bt->clip->x(), 10);
    EXPECT_EQ(bt->clip->y(), 21);
    EXPECT_EQ(bt->text(), "Score 10");
}

TEST(BitmapTextPlace, WorksInAPlainContainerAndLeavesAFieldWithoutParentUnplaced) {
    auto plain = make<platform::Sprite>();
    auto field = makeField("ab");
    plain->addChild(testsupport::filledRect(0, 0, 1, 1));
    plain->addChild(field);
    auto inPlain = BitmapText::create(field);
    EXPECT_EQ(plain->getChildIndex(inPlain->clip.get()), 1);

    auto loose = makeField("ab");
    auto unplaced = BitmapText::create(loose);
    // With no parent there is no place to take, yet the text is still laid out, ready for the
    // caller to add the clip.
    EXPECT_EQ(unplaced->clip->parent(), nullptr);
    EXPECT_EQ(unplaced->shownHolders().size(), 2u);
}

TEST(BitmapTextPlace, AnchorsByAlignmentAtWholeUnits) {
    struct Case {
        std::string align;
        double x, y;
        double clipX, clipY;
    };
    // A 200-wide box from x: the anchor is its left edge, middle or right edge.
    const Case cases[] = {
        {"left", 100.5, -2.5, 101, -2},
        {"center", 100, 7.5, 200, 8},
        {"right", 100.2, 3.2, 300, 3},
        {"justify", 99.6, 0, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        Scene scene(makeField("Halvorine", c.align));
        // Automatic sizing has to be off, or the box would shrink to its text and the width of 200
        // would not hold.
        scene.field->setAutoSize("none");
        scene.field->setWidth(200);
        scene.field->setX(c.x);
        scene.field->setY(c.y);
        auto bt = BitmapText::create(scene.field);
        // The anchor is computed first and then rounded. For "center" it is 100 + 200 / 2 = 200;
        // for "right" 100.2 + 200 = 300.2, which becomes 300. Halves go up, so 100.5 gives 101 and
        // -2.5 gives -2.
        EXPECT_EQ(bt->clip->x(), c.clipX);
        EXPECT_EQ(bt->clip->y(), c.clipY);

        // Bounds taken in the clip's own space show how the row lies around the anchor, wherever
        // the clip itself stands.
        auto row = bt->clip->getBounds(bt->clip.get());
        // Guards the checks below, because an empty row with zero bounds would pass as aligned in
        // every way.
        ASSERT_GT(row->width, 50);
        if (c.align == "right") {
            EXPECT_NEAR(row->right(), 0, 1e-9);
        } else if (c.align == "center") {
            EXPECT_NEAR(row->left(), -row->right(), 1e-9);
        } else {
            EXPECT_NEAR(row->left(), 0, 1e-9);
        }
    }
}

TEST(BitmapTextPlace, AlignedRowsStayAlignedForANewText) {
    Scene scene(makeField("12", "right"));
    auto bt = BitmapText::create(scene.field);
    bt->displayText("123456");
    auto row = bt->clip->getBounds(bt->clip.get());
    // A longer text must grow to the left: the right edge stays on the anchor although four more
    // characters are shown.
    EXPECT_NEAR(row->right(), 0, 1e-9);
    EXPECT_GT(row->width, 40);
}

// --- pictures ----------------------------------------------------------------

TEST(BitmapTextPictures, OnePicturePerListedCharacterSizedByItsBounds) {
    auto bt = BitmapText::create(makeField("x"));
    ASSERT_EQ(bt->alphabet->size(), BitmapText::CHARACTERS.size());
    EXPECT_EQ(BitmapText::CHARACTERS.size(), 93u);
    for (char c : BitmapText::CHARACTERS) ASSERT_NE(pictureOf(*bt, std::string(1, c)), nullptr) << c;

    // Each picture is the character's field box plus the edge, cut to whole pixels.
    for (std::string c : {"H", "i", "W", " "}) {
        // A separate field holding just this character gives the expected box, independent of the
        // pictures under test.
        auto alone = makeField(c);
        PixelBuffer* p = pictureOf(*bt, c);
        // The edge is added before the cut. A box 13.7 wide gives 15.7 and so a picture 15 wide.
        EXPECT_EQ(p->width(), static_cast<int>(std::trunc(alone->width() + kEdge))) << c;
        EXPECT_EQ(p->height(), static_cast<int>(std::trunc(alone->height() + kEdge))) << c;
    }
}

TEST(BitmapTextPictures, InkWhereTheGlyphIsInTheFieldsColour) {
    auto bt = BitmapText::create(makeField("x", "right", 0xCC2200));
    // A space has no ink; letters have ink inside the box, off the gutter and the edge.
    EXPECT_FALSE(inkOf(*pictureOf(*bt, " ")).any());
    for (std::string c : {"H", "g", "1", "@"}) {
        const PixelBuffer& p = *pictureOf(*bt, c);
        Ink ink = inkOf(p);
        ASSERT_TRUE(ink.any()) << c;
        // The left gutter is 2 wide, so no ink may start before column 2.
        EXPECT_GE(ink.x0, 2) << c;
        // The last column is width - 1, and the edge takes two more off: in a picture 20 wide the
        // ink may reach column 17.
        EXPECT_LE(ink.x1, p.width() - 1 - kEdge) << c;
        uint32_t strongest = strongestPixel(p);
        // Only the most opaque pixel is compared, since pixels at the rim of a glyph are partly
        // covered. The tolerance of 12 leaves room for slight blending.
        EXPECT_NEAR(channel(strongest, 16), 0xCC, 12) << c;
        EXPECT_NEAR(channel(strongest, 8), 0x22, 12) << c;
        EXPECT_NEAR(channel(strongest, 0), 0x00, 12) << c;
    }
    // Drawn left-aligned whatever the field's alignment: the ink of a narrow
    // letter starts near the left of its picture.
    EXPECT_LE(inkOf(*pictureOf(*bt, "i")).x0, 5);
    // "W" is wider than "i".
    EXPECT_GT(pictureOf(*bt, "W")->width(), pictureOf(*bt, "i")->width() + 5);
}

TEST(BitmapTextPictures, CarryTheFieldsBackground) {
    auto field = makeField("x");
    field->setBackground(true);
    field->setBackgroundColor(0x0000FF);
    auto bt = BitmapText::create(field);
    const PixelBuffer& p = *pictureOf(*bt, "H");
    // The corner pixel lies in the gutter, where no glyph reaches, so it shows the plain
    // background, opaque blue.
    EXPECT_EQ(p.getPixel32(0, 0), 0xFF0000FFu);
    // The edge beyond the box stays transparent.
    EXPECT_EQ(p.getPixel32(p.width() - 1, p.height() - 1) >> 24, 0u);
}

TEST(BitmapTextPictures, CarryTheFieldsFiltersUnlessToldNot) {
    // Recognises the magenta glow by high red and blue with low green. The text is black, so its
    // own pixels cannot match.
    auto isGlow = [](uint32_t p) {
        return (p >> 24) > 0x20 && channel(p, 16) > 0xC0 && channel(p, 0) > 0xC0 && channel(p, 8) < 0x60;
    };
    struct Case {
        bool copyFilters;
        bool glowExpected;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        auto field = makeField("x");
        // The arguments after the colour are alpha, horizontal and vertical blur, and strength;
        // the strong glow leaves pixels well above the predicate's limits.
        field->setFilterList({make<platform::GlowFilter>(0xFF00FF, 1.0, 4, 4, 4)});
        auto bt = BitmapText::create(field, nullptr, nullptr, Bag::of({{"copy_filters", c.copyFilters}}));
        EXPECT_EQ(inkOf(*pictureOf(*bt, "H"), isGlow).any(), c.glowExpected) << c.copyFilters;
        // The glyph itself is drawn either way.
        EXPECT_TRUE(inkOf(*pictureOf(*bt, "H")).any());
    }
}

TEST(BitmapTextPictures, BagScalesReplaceTheFieldsScales) {
    // Baselines at scale 1. The temporary BitmapText lives until the end of the full statement, so
    // the borrowed picture is still there when its width is read.
    double plain = pictureOf(*BitmapText::create(makeField("x")), "H")->width();
    double plainHeight = pictureOf(*BitmapText::create(makeField("x")), "H")->height();
    struct Case {
        double fieldScaleX, fieldScaleY;
        // An undefined value stands for a bag without the key, in which case the field's own scale
        // applies.
        Value bagScaleX;
        double factorX, factorY;
    };
    const Case cases[] = {
        {1, 1, Value(2), 2, 1},
        {3, 1, Value(2), 2, 1},
        {2, 3, Value(), 2, 3},
        {0.5, 1, Value(1), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fieldScaleX);
        auto field = makeField("x");
        field->setScaleX(c.fieldScaleX);
        field->setScaleY(c.fieldScaleY);
        auto bag = make<Bag>();
        // The key is left out entirely rather than set to undefined, so the third case shows the
        // fallback to the field's scales.
        if (!c.bagScaleX.isUndefined()) bag->set("scaleX", c.bagScaleX);
        auto bt = BitmapText::create(field, nullptr, nullptr, bag);
        const PixelBuffer& p = *pictureOf(*bt, "H");
        // The edge is not scaled, so it is taken off before multiplying and added again after. A
        // plain width of 20 at factor 2 gives 2 * 18 + 2 = 38. A field scale of 3 with a bag scale
        // of 2 gives factor 2, not 6: the bag replaces and does not multiply.
        EXPECT_NEAR(p.width(), c.factorX * (plain - kEdge) + kEdge, 1.0);
        EXPECT_NEAR(p.height(), c.factorY * (plainHeight - kEdge) + kEdge, 1.0);
    }
}

TEST(BitmapTextPictures, CharacterListAndGivenAlphabetsDecideWhatIsDrawn) {
    auto chosen = BitmapText::create(makeField("ab"), nullptr, Array::of({Value("a"), Value("b")}));
    EXPECT_EQ(chosen->alphabet->keys(), (std::vector<std::string>{"a", "b"}));

    // One alphabet serves the next field: the same pictures, nothing drawn anew.
    auto next = BitmapText::create(makeField("ba"), chosen->alphabet);
    // Compares identity, not contents: the second text uses the very same bag of pictures.
    EXPECT_EQ(next->alphabet.get(), chosen->alphabet.get());
    ASSERT_EQ(next->shownHolders().size(), 2u);
    // The second text is "ba", the reverse of the list the alphabet was built from, so pictures
    // must be found by character and not by position.
    EXPECT_EQ(next->shownHolders()[0]->bitmapData(), pictureOf(*chosen, "b"));
    EXPECT_EQ(next->shownHolders()[1]->bitmapData(), pictureOf(*chosen, "a"));

    // An alphabet set through the bag counts as given too.
    auto fromBag = BitmapText::create(makeField("ab"), nullptr, nullptr, Bag::of({{"alphabet", chosen->alphabet}}));
    EXPECT_EQ(fromBag->alphabet.get(), chosen->alphabet.get());
}

// --- showing a text ------------------------------------------------------------

TEST(BitmapTextShow, HolderAfterHolderOverlappingByTheMargin) {
    Scene scene(makeField("Hi"));
    auto bt = BitmapText::create(scene.field);
    const auto& shown = bt->shownHolders();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(bt->clip->numChildren(), 2);
    EXPECT_EQ(shown[0]->bitmapData(), pictureOf(*bt, "H"));
    EXPECT_EQ(shown[1]->bitmapData(), pictureOf(*bt, "i"));
    EXPECT_EQ(shown[0]->x(), 0);
    // The default margin of -2 pulls each holder over its neighbour: the second starts at the
    // first picture's width less 2.
    EXPECT_EQ(shown[1]->x(), pictureOf(*bt, "H")->width() - 2);
    EXPECT_EQ(shown[0]->parent(), bt->clip.get());
}

TEST(BitmapTextShow, TheRowMeasuresAsTheFieldsText) {
    // No blanks: a field measures a lone blank as an empty line, so a blank's
    // picture is only the empty box.
    const std::string text = "Halvorine42,take7!";
    auto field = makeField(text);
    double textWidth = field->textWidth();
    auto bt = BitmapText::create(field);
    const auto& shown = bt->shownHolders();
    ASSERT_EQ(shown.size(), text.size());

    // Each picture is its character's advance plus gutters and edge (less the
    // cut fraction), so without those the row adds up to the field's text width.
    double glyphs = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]->bitmapData(), pictureOf(*bt, std::string(1, text[i]))) << i;
        // Takes the gutters and the edge off each picture, leaving roughly the character's
        // advance.
        glyphs += shown[i]->width() - kGutters - kEdge;
    }
    // Cutting to whole pixels loses less than one unit per picture, so the tolerance is one unit
    // for each of the 18 characters.
    EXPECT_NEAR(glyphs, textWidth, static_cast<double>(text.size()));
}

TEST(BitmapTextShow, TheDrawnRowSpreadsTheFieldsInkByTheExtraSpacing) {
    const std::string text = "Halvorine";
    auto field = makeField(text);
    auto fieldPixels = make<PixelBuffer>(400, 60, true, 0);
    auto holder = make<platform::Sprite>();
    holder->addChild(field);
    // The field has to be drawn before create() removes it from the holder. The same holder is
    // drawn again later, when the clip stands in the field's place.
    fieldPixels->draw(holder);
    Ink fieldInk = inkOf(*fieldPixels);

    auto bt = BitmapText::create(field);
    auto rowPixels = make<PixelBuffer>(400, 60, true, 0);
    rowPixels->draw(holder);
    Ink rowInk = inkOf(*rowPixels);
    ASSERT_TRUE(fieldInk.any());
    ASSERT_TRUE(rowInk.any());
    // Every step from one character to the next is 4 wider than in the field
    // (gutters and edge less the overlap), less up to a pixel cut from each picture.
    double extra = (kGutters + kEdge - 2) * static_cast<double>(text.size() - 1);
    double spread = (rowInk.x1 - rowInk.x0) - (fieldInk.x1 - fieldInk.x0);
    // Nine letters have eight steps of 4, so extra is 32. The expected value is 32 - 4.5 = 27.5
    // with a tolerance of 5.5, which accepts 22 to 33 and so covers cuts between nothing and one
    // pixel per letter.
    EXPECT_NEAR(spread, extra - static_cast<double>(text.size()) / 2, static_cast<double>(text.size()) / 2 + 1);
    // Only the horizontal spacing may differ; the row must sit at the same height as the field's
    // text.
    EXPECT_NEAR(rowInk.y0, fieldInk.y0, 1);
    EXPECT_NEAR(rowInk.y1, fieldInk.y1, 1);
}

// A unit here is a UTF-16 unit, not a byte: the two-byte accented letter is one unit, the
// four-byte character is two, and a byte that is not valid UTF-8 counts as one.
TEST(BitmapTextShow, UnitsOutsideTheAlphabetShowNothingAndPullTheRestLeft) {
    struct Case {
        const char* name;
        std::string text;
        size_t holders;
        int missing;
    };
    // The string literals are split before "B" because B is a hexadecimal digit and would
    // otherwise be read as part of the preceding \x escape.
    const Case cases[] = {
        {"accented",
         "A\xC3\xA9"
         "B",
         3, 1},
        {"line break", "A\nB", 3, 1},
        {"two units",
         "A\xF0\x9F\x98\x80"
         "B",
         4, 2},
        {"broken byte",
         "A\xFF"
         "B",
         3, 1},
    };
    auto bt = BitmapText::create(makeField(""));
    double widthA = pictureOf(*bt, "A")->width();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bt->displayText(c.text);
        const auto& shown = bt->shownHolders();
        ASSERT_EQ(shown.size(), c.holders);
        // Runs over the holders between the first and the last, which belong to the characters
        // without a picture.
        for (size_t i = 1; i + 1 < shown.size(); ++i) {
            EXPECT_EQ(shown[i]->bitmapData(), nullptr);
            EXPECT_EQ(shown[i]->width(), 0);
        }
        EXPECT_EQ(shown.back()->bitmapData(), pictureOf(*bt, "B"));
        // A holder without a picture has width 0 but still takes the margin of -2. With two
        // missing units, "B" stands at A's width less 6.
        EXPECT_EQ(shown.back()->x(), widthA - 2 - 2 * c.missing);
    }
}

TEST(BitmapTextShow, HoldersGoToThePoolAndComeBackBeforeNewOnes) {
    auto bt = BitmapText::create(makeField(""));
    bt->displayText("12345");
    // Copies the references, because the list changes with the next text and the test compares
    // holders by identity.
    std::vector<Ref<Bitmap>> first = bt->shownHolders();
    bt->displayText("12");
    EXPECT_EQ(bt->shownHolders().size(), 2u);
    // Going from five characters to two keeps the first two holders in place and detaches the
    // other three into the pool.
    EXPECT_EQ(bt->spareHolders().size(), 3u);
    EXPECT_EQ(bt->clip->numChildren(), 2);
    EXPECT_EQ(bt->shownHolders()[0], first[0]);
    EXPECT_EQ(bt->shownHolders()[1], first[1]);
    for (const auto& spare : bt->spareHolders()) EXPECT_EQ(spare->parent(), nullptr);

    bt->displayText("123456");
    const auto& shown = bt->shownHolders();
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_TRUE(bt->spareHolders().empty());
    EXPECT_EQ(bt->clip->numChildren(), 6);
    for (size_t i = 0; i < 5; ++i) {
        // Only membership is checked, so the order in which spare holders return is left open.
        // Their pictures must be right all the same, since a spare may come back for a different
        // character.
        EXPECT_NE(std::find(first.begin(), first.end(), shown[i]), first.end()) << i;
        EXPECT_EQ(shown[i]->bitmapData(), pictureOf(*bt, std::string(1, "123456"[i]))) << i;
    }
    // The pool held three and the row needed four more, so the sixth holder has to be a new one.
    EXPECT_EQ(std::find(first.begin(), first.end(), shown[5]), first.end());

    bt->displayText("");
    EXPECT_EQ(bt->clip->numChildren(), 0);
    // An empty text sends all six holders to the pool, including the one made last.
    EXPECT_EQ(bt->spareHolders().size(), 6u);
}

// --- settings and reflection ---------------------------------------------------

TEST(BitmapTextSettings, BagSetsSpacingEdgeAndTheCallersContainer) {
    auto plainPictureWidth = pictureOf(*BitmapText::create(makeField("x")), "H")->width();
    Scene scene(makeField("HH"));
    auto own = make<platform::Sprite>();
    auto bt = BitmapText::create(scene.field, nullptr, nullptr,
                                 Bag::of({{"margin", 3}, {"edge_buffer", 6}, {"clip", own}, {"unknown", 1}}));
    EXPECT_EQ(bt->clip.get(), own.get());
    // The caller's container takes the field's index in the parent, just as a clip made by the
    // class would.
    EXPECT_EQ(scene.parent->getChildIndex(own.get()), 1);
    int w = pictureOf(*bt, "H")->width();
    // The edge goes from the default 2 to 6, which widens the picture by 4.
    EXPECT_EQ(w, plainPictureWidth + 4);
    // A positive margin leaves a gap, here 3 beyond the first picture. The key "unknown" in the
    // same bag does not keep the others from being applied.
    EXPECT_EQ(bt->shownHolders()[1]->x(), w + 3);
}

TEST(BitmapTextSettings, AWrongBagValueIsLoggedAndSkipped) {
    platform::LogCapture cap;
    auto bt = BitmapText::create(makeField("ab"), nullptr, nullptr, Bag::of({{"clip", "not a container"}}));
    EXPECT_TRUE(cap.contains("Objects - addProps ERROR - this key: clip"));
    // The rejected value leaves the default container in use, so both characters of "ab" are still
    // shown.
    ASSERT_NE(bt->clip, nullptr);
    EXPECT_EQ(bt->clip->numChildren(), 2);
}

TEST(BitmapTextSettings, MembersByName) {
    auto bt = BitmapText::create(makeField(""));
    EXPECT_EQ(platform::setMember(*bt, "text", Value("abc")), platform::SetResult::Ok);
    // Setting the member by name has the same effect as displayText(): the three holders appear at
    // once.
    EXPECT_EQ(bt->shownHolders().size(), 3u);
    EXPECT_EQ(platform::toText(platform::getMember(*bt, "text")), "abc");
    EXPECT_EQ(platform::toText(platform::getMember(*bt, "class_name")), "BitmapText");
    EXPECT_EQ(platform::setMember(*bt, "class_name", Value("x")), platform::SetResult::ReadOnly);
    EXPECT_EQ(platform::getMember(*bt, "margin"), Value(-2.0));

    // A container given later takes the holders; a cleared one shows nothing.
    auto other = make<platform::Sprite>();
    EXPECT_EQ(platform::setMember(*bt, "clip", Value(other)), platform::SetResult::Ok);
    bt->displayText("ab");
    EXPECT_EQ(other->numChildren(), 2);
    EXPECT_EQ(platform::setMember(*bt, "clip", Value::null()), platform::SetResult::Ok);
    bt->displayText("xyz");
    // The text is remembered even while there is no container to show it in.
    EXPECT_EQ(bt->text(), "xyz");
    // The former container keeps the two holders it had, as the text set after clearing does not
    // reach it.
    EXPECT_EQ(other->numChildren(), 2);
    EXPECT_EQ(platform::getMember(*bt, "edge_buffer"), Value(2.0));
}

// A subclass's own step replaces the built alphabet: construction reaches it.
class FixedPictures : public BitmapText {
    PLATFORM_CLASS(FixedPictures, BitmapText)
public:
    void initAlphabet() override {
        alphabet = make<Bag>();
        // Reads the character list, so that list must be filled before this step runs. The fixed
        // size of 5 by 3 makes the row's positions independent of any font.
        for (const Value& c : characters_->items) alphabet->set(platform::toText(c), Value(make<PixelBuffer>(5, 3)));
    }
};
PLATFORM_DEFINE_CLASS_NO_MEMBERS(FixedPictures, "tests.game.display")

TEST(BitmapTextSettings, OverriddenStepsRunAtConstruction) {
    // In C++ a virtual call made inside a base class constructor does not reach a subclass's
    // override, so the steps have to run once the FixedPictures object is complete.
    auto bt = BitmapText::create<FixedPictures>(makeField("abc"));
    ASSERT_EQ(bt->shownHolders().size(), 3u);
    // Each holder advances by 5 - 2 = 3, which puts the third at 6.
    EXPECT_EQ(bt->shownHolders()[2]->x(), 2 * (5 - 2));
    // No character list was given, so the override received the default one of 93.
    EXPECT_EQ(bt->alphabet->size(), 93u);
}

}  // namespace
}  // namespace game::display
