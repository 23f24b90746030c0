// Buttons, close and plus buttons, covers and dot indicators made by Create.
// Sizes use the default face: "Hello, World" at 18 pixels is 109.70 wide and
// 20.95 high, so its field is 4 more each way.
#include "helpers/Clip.h"
#include "helpers/Create.h"

#include "platform/core/Log.h"
#include "platform/display/Graphics.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/PixelTestSupport.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"

#include <gtest/gtest.h>

#include <optional>

using displaytest::pixelNear;
using helpers::Create;
using platform::Bag;
using platform::Graphics;
using platform::make;
using platform::Ref;
using platform::TextField;
using platform::Value;

namespace {

// Measured sizes depend on the font, so they are compared within 0.05, while relations between two
// sizes of the same button are held to 1e-9.
constexpr double kHelloField = 109.705 + 4, kHelloFieldHeight = 20.953 + 4;

// Gives null when the named child is not a Sprite, so a caller should check the result before
// using it.
platform::Sprite* sprite(platform::DisplayContainer* c, const char* name) {
    return dynamic_cast<platform::Sprite*>(helpers::Clip::child(c, name));
}

// Looks at the first drawn element only, which is enough for shapes whose fill is drawn first.
const Graphics::Fill& fillOf(const platform::Sprite* s) { return s->graphics()->elements().at(0).fill; }

// Returns the first stroke that is switched on. Strokes that are present but off are skipped, so
// an empty result means no visible outline.
std::optional<Graphics::LineStyle> strokeOf(const platform::Sprite* s) {
    for (const Graphics::Element& e : s->graphics()->elements())
        for (const Graphics::Stroke& st : e.strokes)
            if (st.style.on()) return st.style;
    return std::nullopt;
}

}  // namespace

// Called with a title alone, the button sizes its background to the text field plus a padding of 5
// on each side, which is why the width and height grow by 10 and the title sits at 5, 5.
TEST(CreateButton, DefaultsNameAndSizeTheBackgroundFromTheTitle) {
    Create::SpriteRef b = Create::button("Hello, World");
    EXPECT_EQ(b->name(), "mc_Hello, World");
    EXPECT_FALSE(platform::cast<platform::Clip>(b)) << "a container by default";
    ASSERT_EQ(b->numChildren(), 2);
    EXPECT_EQ(b->getChildAt(0)->name(), "mc_bg");
    EXPECT_EQ(b->getChildAt(1)->name(), "txt_title");
    auto* title = helpers::Clip::field(b.get(), "txt_title");
    platform::Sprite* bg = sprite(b.get(), "mc_bg");
    ASSERT_TRUE(title && bg);
    EXPECT_NEAR(bg->width(), kHelloField + 10, 0.05);
    EXPECT_NEAR(bg->height(), kHelloFieldHeight + 10, 0.05);
    EXPECT_NEAR(bg->width(), title->width() + 10, 1e-9);
    EXPECT_NEAR(bg->height(), title->height() + 10, 1e-9);
    EXPECT_NEAR(title->x(), 5, 1e-9);
    EXPECT_NEAR(title->y(), 5, 1e-9);
    EXPECT_FALSE(title->mouseEnabled()) << "presses reach the button";
    EXPECT_EQ(title->autoSize(), "left") << "a single auto-sized line";
    EXPECT_EQ(fillOf(bg).color, 0xCCCCCCu);
    EXPECT_FALSE(strokeOf(bg));
    EXPECT_FALSE(bg->scale9Grid()) << "radius 0 less half the stroke width -1 gives no grid";
}

// The minimum of 200 by 60 exceeds the short title, so it sets the background size, and the title
// is centred in what is left over. The final 0 is the padding.
TEST(CreateButton, MinimumSizesCentreTheTitle) {
    Create::SpriteRef b = Create::button("OK", 18, 0, "Arial", 0xCCCCCC, false, Create::CONTAINER, 200, 60, 0);
    auto* title = helpers::Clip::field(b.get(), "txt_title");
    platform::Sprite* bg = sprite(b.get(), "mc_bg");
    EXPECT_NEAR(bg->width(), 200, 1e-9);
    EXPECT_NEAR(bg->height(), 60, 1e-9);
    EXPECT_NEAR(title->x(), (200 - title->width()) / 2, 1e-9);
    EXPECT_NEAR(title->y(), (60 - title->height()) / 2, 1e-9);
}

// A stroke is drawn only if both its width and its colour are numbers; otherwise the width counts
// as -1. The grid inset is the radius plus half that width: 4 - 0.5 = 3.5 without a stroke, 4 + 1
// = 5 with a width of 2. At radius 0 without a stroke it would be -0.5, and no grid is set.
TEST(CreateButton, BackgroundShapeFromProps) {
    struct Case {
        const char* what;
        Ref<Bag> props;
        std::optional<double> strokeWidth;  // drawn stroke
        std::optional<double> gridInset;
    };
    const Case cases[] = {
        {"no props", nullptr, std::nullopt, std::nullopt},
        {"radius 4", Bag::of({{"corner_radius", 4}}), std::nullopt, 3.5},
        {"radius 0", Bag::of({{"corner_radius", 0}}), std::nullopt, std::nullopt},
        {"width without colour", Bag::of({{"stroke_width", 2}, {"corner_radius", 4}}), std::nullopt, 3.5},
        {"width 0 and colour 0 taken, none drawn",
         Bag::of({{"stroke_width", 0}, {"stroke_colour", 0}, {"corner_radius", 4}}), std::nullopt, 4},
        {"both numbers", Bag::of({{"stroke_width", 2}, {"stroke_colour", 0xFF0000}, {"corner_radius", 4}}), 2.0, 5},
        {"a width as text is no number", Bag::of({{"stroke_width", "2"}, {"stroke_colour", 0xFF0000}}), std::nullopt,
         std::nullopt},
        {"a NaN colour is no number", Bag::of({{"stroke_width", 2}, {"stroke_colour", Create::NaN}}), std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        // The button gets a plain pointer to the props, null in the first case, while the case
        // table keeps the bags alive.
        Create::SpriteRef b =
            Create::button("Go", 18, 0, "Arial", 0xCCCCCC, false, Create::CONTAINER, 0, 0, 5, "center", c.props.get());
        platform::Sprite* bg = sprite(b.get(), "mc_bg");
        ASSERT_TRUE(bg) << c.what;
        std::optional<Graphics::LineStyle> stroke = strokeOf(bg);
        ASSERT_EQ(stroke.has_value(), c.strokeWidth.has_value()) << c.what;
        if (stroke) {
            EXPECT_EQ(stroke->thickness, *c.strokeWidth) << c.what;
        }
        Ref<platform::Rectangle> grid = bg->scale9Grid();
        // Stops on a mismatch, so past this line a missing grid is an expected one and the case
        // can be skipped.
        ASSERT_EQ(grid != nullptr, c.gridInset.has_value()) << c.what;
        if (!grid) continue;
        // The bounds include the stroke, so the inset is measured from its outer edge. The width
        // check takes the inset off twice to show that both sides have the same margin.
        Ref<platform::Rectangle> own = helpers::Clip::boundsSelf(bg);
        EXPECT_NEAR(grid->x, own->x + *c.gridInset, 1e-9) << c.what;
        EXPECT_NEAR(grid->width, own->width - 2 * *c.gridInset, 1e-9) << c.what;
    }
}

// The same bag that can shape the background also reaches the text format. Bold widens the title,
// and the background must follow the widened field, not the plain one.
TEST(CreateButton, PropsReachTheTitle) {
    auto bold = Bag::of({{"bold", true}});
    Create::SpriteRef plain = Create::button("Hello, World");
    Create::SpriteRef heavy = Create::button("Hello, World", 18, 0xFF0000, "Arial", 0xCCCCCC, true, Create::CONTAINER,
                                             0, 0, 5, "center", bold.get());
    auto* title = helpers::Clip::field(heavy.get(), "txt_title");
    EXPECT_EQ(title->defaultTextFormat()->bold(), Value(true));
    EXPECT_EQ(title->textColor(), 0xFF0000u);
    EXPECT_TRUE(title->embedFonts());
    EXPECT_GT(title->width(), helpers::Clip::field(plain.get(), "txt_title")->width()) << "bold is wider";
    EXPECT_NEAR(sprite(heavy.get(), "mc_bg")->width(), title->width() + 10, 1e-9);
}

TEST(CreateButton, KindsAndTheUnknownKind) {
    EXPECT_TRUE(platform::cast<platform::Clip>(Create::button("a", 18, 0, "Arial", 0xCCCCCC, false, Create::CLIP)));
    // Capturing starts before the call, because the message about the unknown kind is logged while
    // the button is being made.
    platform::LogCapture log;
    Create::SpriteRef b = Create::button("a", 18, 0, "Arial", 0xCCCCCC, false, "Shape");
    EXPECT_TRUE(log.contains("unknown type: Shape"));
    ASSERT_TRUE(b) << "still a usable button";
    EXPECT_FALSE(platform::cast<platform::Clip>(b));
    EXPECT_EQ(b->name(), "mc_a");
    EXPECT_TRUE(sprite(b.get(), "mc_bg"));
    EXPECT_TRUE(helpers::Clip::field(b.get(), "txt_title"));
}

// The field is fitted to the first title and then has auto-sizing turned off, so later text keeps
// the box, and with it the background and centring, unchanged.
TEST(CreateButtonClip, TextChangesTheTitleButNotItsBox) {
    Create::ClipRef b = Create::buttonClip("Edit");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->name(), "mc_Edit");
    TextField* title = helpers::Clip::field(b.get(), "txt_title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->autoSize(), "none");
    // Taken before the text changes, so the checks below compare with the size fitted to "Edit".
    double w = title->width(), h = title->height(), x = title->x();
    const Value longer[] = {Value("A much longer title")};
    // "text" is a member looked up by name at run time, hence callMember rather than a direct
    // call.
    platform::callMember(*b, "text", longer);
    EXPECT_EQ(title->text(), "A much longer title");
    EXPECT_EQ(title->width(), w) << "the longer text is cut at the field's edge";
    EXPECT_EQ(title->height(), h);
    EXPECT_EQ(title->x(), x);

    // Without its title the member does nothing.
    b->removeChild(title);
    const Value done[] = {Value("Done")};
    platform::callMember(*b, "text", done);
    // Only the background is left, so the call did not create a new title either.
    EXPECT_EQ(b->numChildren(), 1);
}

// A top byte of 0 means that no alpha was given and makes the background opaque, so plain 24-bit
// colours and black work as written. Otherwise the byte is divided by 255: 0x80 gives 128 / 255,
// about 0.502.
TEST(CreateClose, BackgroundAlphaFromTheColoursTopByte) {
    struct Case {
        const char* what;
        double colour;
        uint32_t fill;
        double alpha;
    };
    const Case cases[] = {
        {"alpha byte 128", 0x80C7B3D5, 0xC7B3D5, 128.0 / 255},
        {"24-bit colour is opaque", 0xC7B3D5, 0xC7B3D5, 1},
        {"black", 0, 0x000000, 1},
        {"alpha byte 255", 0xFF123456, 0x123456, 1},
    };
    for (const Case& c : cases) {
        Create::ClipRef b = Create::close(c.colour);
        ASSERT_EQ(b->numChildren(), 2) << c.what;
        platform::Sprite* bg = sprite(b.get(), "mc_background");
        ASSERT_TRUE(bg) << c.what;
        // Index 0 is drawn first, so the background lies behind the cross.
        EXPECT_EQ(b->getChildIndex(bg), 0) << c.what;
        EXPECT_TRUE(platform::cast<platform::Clip>(Ref<platform::Sprite>(bg))) << c.what;
        EXPECT_EQ(fillOf(bg).color, c.fill) << c.what;
        EXPECT_NEAR(fillOf(bg).alpha, c.alpha, 1e-12) << c.what;
    }
}

TEST(CreateClose, DefaultPartsAndPlacement) {
    Create::ClipRef b = Create::close();
    platform::Sprite* bg = sprite(b.get(), "mc_background");
    platform::Sprite* x = sprite(b.get(), "mc_cross");
    ASSERT_TRUE(bg && x);
    std::optional<Graphics::LineStyle> stroke = strokeOf(bg);
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->color, 0x999999u);
    EXPECT_EQ(stroke->thickness, 1);
    // The cross is drawn around its own origin and then moved to the middle of the 20-wide
    // background, so turning it by 45 degrees keeps it centred.
    EXPECT_EQ(x->x(), 10);
    EXPECT_EQ(x->y(), 10);
    EXPECT_EQ(x->rotation(), 0);
    ASSERT_TRUE(strokeOf(x));
    EXPECT_EQ(strokeOf(x)->color, 0x990000u);
    EXPECT_EQ(strokeOf(x)->thickness, 2);
    // These bounds are in the cross's own coordinates and ignore its position: half of 14 plus
    // half of the stroke of 2 gives -8, and 14 + 2 gives 16.
    Ref<platform::Rectangle> r = helpers::Clip::boundsSelf(x);
    EXPECT_NEAR(r->x, -8, 1e-9) << "a 14-wide X and half its stroke";
    EXPECT_NEAR(r->width, 16, 1e-9);

    // The plus button has the same parts under the same names, including "mc_cross"; only the
    // rotation tells the two apart.
    Create::ClipRef plus = Create::add();
    ASSERT_EQ(plus->numChildren(), 2);
    EXPECT_EQ(plus->getChildAt(0)->name(), "mc_background");
    EXPECT_EQ(plus->getChildAt(1)->name(), "mc_cross");
    EXPECT_EQ(plus->getChildAt(1)->rotation(), 45);
}

TEST(CreateClose, CrossOrPlusOnPixels) {
    // Background 0x0000FF, cross 0xFF0000 of size 14 on a 20 square, stroke 2.
    auto pixels = [](const Create::ClipRef& b) {
        // Starts fully transparent, so any colour read back was drawn by the button.
        auto buf = make<platform::PixelBuffer>(20, 20, true, 0);
        buf->draw(b);
        return buf;
    };
    auto x = pixels(Create::close(0x0000FF, 0xFF0000));
    auto plus = pixels(Create::add(0x0000FF, 0xFF0000));
    // Point 5, 5 lies on a diagonal through the centre and 10, 4 lies straight above it, so the
    // two shapes must show opposite colours there. The tolerance of 40 leaves room for smoothed
    // edges.
    EXPECT_TRUE(pixelNear(x->getPixel32(5, 5), 0xFFFF0000, 40)) << "on the diagonal";
    EXPECT_TRUE(pixelNear(x->getPixel32(10, 4), 0xFF0000FF, 40)) << "off the diagonal";
    EXPECT_TRUE(pixelNear(plus->getPixel32(5, 5), 0xFF0000FF, 40)) << "the plus leaves the diagonal";
    EXPECT_TRUE(pixelNear(plus->getPixel32(10, 4), 0xFFFF0000, 40)) << "the plus lies along the axes";
    EXPECT_TRUE(pixelNear(plus->getPixel32(4, 10), 0xFFFF0000, 40));
}

// By default the cover is black at alpha 0.2. It must have a drawn area of the full size and stay
// mouse-enabled, since that is what lets it receive presses in place of the content beneath.
TEST(CreateCover, TranslucentClipThatTakesThePointer) {
    Create::ClipRef c = Create::cover(300, 200);
    EXPECT_EQ(fillOf(c.get()).color, 0u);
    EXPECT_NEAR(fillOf(c.get()).alpha, 0.2, 1e-12);
    Ref<platform::Rectangle> r = helpers::Clip::boundsSelf(c.get());
    EXPECT_EQ(r->width, 300);
    EXPECT_EQ(r->height, 200);
    EXPECT_TRUE(c->mouseEnabled());
    EXPECT_TRUE(c->mouseChildren());
    EXPECT_TRUE(c->hitTestLocal(150, 100));
    Create::ClipRef red = Create::cover(10, 10, 0xFF0000, 0.5, false);
    EXPECT_EQ(fillOf(red.get()).color, 0xFF0000u);
    EXPECT_EQ(fillOf(red.get()).alpha, 0.5);
}

// Both dots exist from the start and only their visibility changes. The inactive one shows first,
// and activate and deactivate flip the pair so that exactly one is visible after each call.
TEST(CreateDotIndicator, TwoDotsAndTheirSwitch) {
    Create::ClipRef d = Create::dotIndicator(10);
    ASSERT_EQ(d->numChildren(), 2);
    platform::Sprite* off = sprite(d.get(), "mc_off");
    platform::Sprite* on = sprite(d.get(), "mc_on");
    ASSERT_TRUE(off && on);
    EXPECT_EQ(d->getChildIndex(off), 0);
    // The clip also carries its dots as dynamic members, which must be the very same objects as
    // the named children, or changes made through one route would miss the other.
    EXPECT_EQ(d->getDynamic("on").asObject(), on);
    EXPECT_EQ(d->getDynamic("off").asObject(), off);
    // Radius 10 and 14, each with a stroke 2 wide.
    EXPECT_NEAR(helpers::Clip::boundsSelf(off)->width, 22, 1e-9);
    // The active dot has radius 14, so 2 x 14 plus the stroke of 2 gives 30. It is centred on the
    // origin, and its left edge is at -15.
    EXPECT_NEAR(helpers::Clip::boundsSelf(on)->width, 30, 1e-9);
    EXPECT_NEAR(helpers::Clip::boundsSelf(on)->x, -15, 1e-9) << "centred";
    EXPECT_EQ(fillOf(off).color, 0xCCCCCCu);
    EXPECT_NEAR(fillOf(off).alpha, 0.8, 1e-12);
    EXPECT_EQ(fillOf(on).color, 0xFFFFFFu);
    EXPECT_EQ(strokeOf(on)->color, 0xFFFFFFu);
    EXPECT_TRUE(off->visible());
    EXPECT_FALSE(on->visible());

    platform::callMember(*d, "activate");
    EXPECT_TRUE(on->visible());
    EXPECT_FALSE(off->visible());
    platform::callMember(*d, "deactivate");
    EXPECT_FALSE(on->visible());
    EXPECT_TRUE(off->visible());
}

// Each property replaces its own default, and a null counts as not given. A stroke colour of -1
// removes the inactive dot's outline, while the active dot still has its stroke: 2 x 30 + 2 = 62.
TEST(CreateDotIndicator, PropsOverrideTheDefaults) {
    auto props = Bag::of({{"colour", 0xFF0000}, {"active_radius", 30}, {"alpha", Value()}, {"stroke_colour", -1}});
    Create::ClipRef d = Create::dotIndicator(10, props.get());
    platform::Sprite* off = sprite(d.get(), "mc_off");
    EXPECT_EQ(fillOf(off).color, 0xFF0000u);
    EXPECT_NEAR(fillOf(off).alpha, 0.8, 1e-12) << "a null value keeps the default";
    EXPECT_FALSE(strokeOf(off));
    EXPECT_NEAR(helpers::Clip::boundsSelf(sprite(d.get(), "mc_on"))->width, 62, 1e-9);
}
