// The image unit: a picture loaded from the in-process web server with its
// preloader, the sizing modes, the window and the anchor, the deferred
// "loaded", refused and failed loads, and teardown during a load.
#include "ProbeUnit.h"

#include "units/UnitImage.h"

#include "platform/net/LoopbackServer.h"
#include "platform/net/Pump.h"

#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Graphics.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/TextField.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <optional>

using platform::Bag;
using platform::DisplayContainer;
using platform::DisplayObject;
using platform::make;
using platform::PixelBuffer;
using platform::Ref;
using platform::Value;
using platform::XML;
using testnet::Answer;
using testnet::LoopbackServer;
using testnet::pumpUntil;
using units::UnitBase;
using units::UnitImage;

namespace {

// Gives an evenly filled opaque picture with one red pixel in its top left corner. Colours are
// written alpha first, so the leading FF makes both of them opaque. A new buffer is made on each
// call, so no two units share pixels.
Ref<PixelBuffer> picture(int w, int h) {
    auto p = make<PixelBuffer>(w, h, true, 0xFF3366CC);
    p->setPixel32(0, 0, 0xFFFF0000);
    return p;
}

// Encodes the same picture as a body for the server. The string is built from a pair of iterators
// because PNG data holds zero bytes, and a C string would end at the first one. The check inside
// is not fatal: a failed encoding is recorded and the test goes on with whatever bytes there are.
std::string pngOf(int w, int h) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(picture(w, h)->encodePNG(bytes));
    return std::string(bytes.begin(), bytes.end());
}

// Parses the markup into the unit's data and passes the bag as its settings. The constructor
// already works out the path and starts the load or takes the given bitmap, so anything meant to
// observe construction, such as a log capture, has to exist before this call.
Ref<UnitImage> imageUnit(const std::string& markup, const Ref<Bag>& props) {
    return UnitBase::create<UnitImage>(XML::parse(markup), props);
}

// Steps the frame loop by hand, so deferred events and fades advance by an exact number of frames.
// The loop is one shared instance, not one per unit.
void frames(int n) { platform::FrameLoop::instance().runFrames(n); }

// Finds the colour square that a unit without a style clip keeps in its background. The cast
// result is used unchecked, so the unit must have a background that is a container. The style test
// reads bg() directly instead, because there it is the clip's own "myBG".
DisplayObject* square(UnitImage& unit) {
    return dynamic_cast<DisplayContainer*>(unit.bg())->getChildByName("bg_colour");
}

// A library clip for image units: a frame under a background.
class FrameStyle : public platform::Sprite {
    PLATFORM_CLASS(FrameStyle, platform::Sprite)
public:
    // The order of the two addChild calls matters: "frame" gets index 0 and "myBG" index 1. The
    // style test expects the picture to be inserted between them, which moves "myBG" up to index
    // 2.
    FrameStyle() {
        auto frame = make<platform::Sprite>();
        frame->setName("frame");
        addChild(frame);
        auto back = make<platform::Sprite>();
        back->setName("myBG");
        back->graphics()->beginFill(0x00FF00);
        back->graphics()->drawRect(0, 0, 10, 10);
        back->graphics()->endFill();
        addChild(back);
    }
};
// The package given here and the class name, joined by "::", form the name that the style test
// passes as pStyle. Change either and that string has to change too.
PLATFORM_DEFINE_CLASS_NO_MEMBERS(FrameStyle, "com.trevalon.tests")

}  // namespace

TEST(UnitImageStyle, ThePictureGoesAboveTheLowestChildOfTheStyleClip) {
    // The style is looked up by name while the unit is being built, so the class must be in the
    // registry first.
    platform::ClassRegistry::instance().add<FrameStyle>();
    auto unit = imageUnit("<item/>", Bag::of({{"bitmapdata", Value(picture(40, 20))},
                                              {"pStyle", "com.trevalon.tests::FrameStyle"},
                                              {"pWidth", 30},
                                              {"pHeight", 30}}));
    // The cast proves that the unit's clip is an instance of the style class itself and not a
    // plain clip that wraps one.
    auto* styled = dynamic_cast<FrameStyle*>(unit->clip.get());
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(styled->getChildIndex(unit->map_holder().get()), 1);
    EXPECT_EQ(unit->bg()->name(), "myBG");
    // The background was drawn 10 by 10 and is stretched to the area shown. With no sizing mode
    // the 40 by 20 picture keeps its size, and each side is the smaller of box and picture:
    // min(40, 30) = 30 wide and min(20, 30) = 20 high.
    EXPECT_DOUBLE_EQ(unit->bg()->width(), 30);
    EXPECT_DOUBLE_EQ(unit->bg()->height(), 20);

    // Capturing starts before the second unit is made, since the message comes out of its
    // constructor. An unknown class is not fatal: the unit goes on with a plain clip under its
    // default name.
    platform::LogCapture log;
    auto plain = imageUnit("<item/>", Bag::of({{"bitmapdata", Value(picture(4, 4))}, {"pStyle", "no.such::Clip"}}));
    EXPECT_TRUE(log.contains("UnitImage - unknown style class: no.such::Clip"));
    EXPECT_EQ(plain->clip->name(), "Image Unit 0");
}

TEST(UnitImageLoad, APngFromTheServerWithItsPreloader) {
    LoopbackServer server;
    server.answer("/pics/wide.png", Answer{200, "image/png", pngOf(200, 100), 4, 15});
    platform::LogCapture log;
    auto unit = imageUnit("<item image_file=\"wide.png\"/>", Bag::of({{"pWidth", 50},
                                                                      {"pHeight", 50},
                                                                      {"pSizing", "scale_min"},
                                                                      {"fade", false},
                                                                      {"pURLPrefix", server.url("/pics/")}}));
    // Attaching the recorder after construction loses nothing here, because the answer is not
    // taken in until the test pumps the net further down.
    std::vector<std::string> events;
    unitstest::recordEvents(unit.get(), events);
    EXPECT_EQ(unit->path(), server.url("/pics/wide.png"));
    EXPECT_TRUE(log.contains("IMAGE PATH = " + server.url("/pics/wide.png")));
    EXPECT_EQ(unit->clip->name(), "Image Unit 0");

    // The preloader sits in the middle of the box, fading in, with its label and 0 %.
    const Ref<DisplayObject> loader = unit->preloader();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->name(), "myLoaderDumb");
    EXPECT_EQ(loader->parent(), unit->clip.get());
    // The middle of the 50 by 50 box is 25, 25. Alpha is still 0 because no frame has been run
    // since the fade was started.
    EXPECT_DOUBLE_EQ(loader->x(), 25);
    EXPECT_DOUBLE_EQ(loader->y(), 25);
    EXPECT_DOUBLE_EQ(loader->alpha(), 0);
    EXPECT_EQ(platform::getMember(*loader, "myText").as<platform::TextField>()->text(), "Loading image");
    // Held by reference because the label is read again after the unit has dropped its preloader.
    const Ref<platform::TextField> percent(platform::getMember(*loader, "myPercent").as<platform::TextField>());
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(percent->text(), "0%");
    EXPECT_DOUBLE_EQ(square(*unit)->width(), 0) << "nothing to frame before the picture";

    // Waits for the holder and not for loaded(), so that the state between the two can be
    // examined. The assertion is fatal because the lines below use the holder.
    ASSERT_TRUE(pumpUntil([&] { return unit->map_holder() != nullptr; }));
    EXPECT_EQ(percent->text(), "100%") << "the byte progress reached the preloader";
    EXPECT_EQ(unit->preloader(), nullptr);
    EXPECT_EQ(loader->parent(), nullptr);
    auto* holder = unit->map_holder().get();
    EXPECT_EQ(holder->name(), "mc_map_holder");
    EXPECT_EQ(dynamic_cast<DisplayContainer*>(unit->clip.get())->getChildIndex(holder), 1);
    EXPECT_TRUE(unit->map()->smoothing());
    // In, sized and hidden; loaded only on the next frame.
    EXPECT_FALSE(holder->visible());
    EXPECT_FALSE(unit->loaded());
    EXPECT_TRUE(events.empty());
    // With the fade off, one frame carries the unit through its whole sequence: the picture
    // becomes visible and the five events arrive together, in this order.
    frames(1);
    EXPECT_TRUE(unit->loaded());
    EXPECT_TRUE(holder->visible());
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "displayed", "ready", "commenced", "complete"}));

    // The smaller of the two ratios wins: min(50 / 200, 50 / 100) = 0.25, which gives 50 by 25.
    // The unit's height then shrinks from 50 to 25 to match, and the colour square follows it.
    EXPECT_DOUBLE_EQ(unit->map()->scaleX(), 0.25);
    EXPECT_DOUBLE_EQ(unit->map()->width(), 50);
    EXPECT_DOUBLE_EQ(unit->map()->height(), 25);
    EXPECT_DOUBLE_EQ(unit->pWidth, 50);
    EXPECT_DOUBLE_EQ(unit->pHeight, 25);
    EXPECT_DOUBLE_EQ(square(*unit)->width(), 50);
    EXPECT_DOUBLE_EQ(square(*unit)->height(), 25);
}

TEST(UnitImageLoad, ANonPictureIsRefusedAndReported) {
    LoopbackServer server;
    // The answer has status 200, so the failure has to come from the check on the content and not
    // from the HTTP status.
    server.answer("/clip.swf", Answer{200, "application/x-shockwave-flash", "FWS\x0a not a picture"});
    platform::LogCapture log;
    auto unit = imageUnit("<item image_file=\"" + server.url("/clip.swf") + "\"/>", Bag::of({{"pWidth", 40}}));
    std::vector<std::string> events;
    unitstest::recordEvents(unit.get(), events);
    int errors = 0;
    // The load error is counted by a listener of its own. The recorder's list is expected to stay
    // empty although the error is sent, so an empty list alone would not show that a load failed.
    helpers::Listen::listen(unit.get(), UnitBase::LOAD_ERROR, platform::Function::of([&] { ++errors; }));
    ASSERT_TRUE(pumpUntil([&] { return errors > 0; }));
    // The wait above ends at the first error. Settling before the count gives a second report the
    // chance to show up.
    testnet::settle(server);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(log.contains("Loader - refused content that is not a PNG or JPEG image: " + server.url("/clip.swf")));
    EXPECT_TRUE(log.contains("ERROR LOADING IMAGE - " + server.url("/clip.swf")));
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(unit->loaded());
    EXPECT_EQ(unit->map(), nullptr);
    EXPECT_NE(unit->preloader(), nullptr) << "the preloader stays";
    EXPECT_DOUBLE_EQ(square(*unit)->width(), 0);
}

TEST(UnitImageLoad, MissingAndUnreachablePicturesFail) {
    LoopbackServer server;
    struct Case {
        std::string path;
        std::string prefix;
    };
    // A missing picture, and a path the loader will not fetch at all (no web
    // address), which would otherwise leave the unit waiting for ever.
    for (const Case& c : {Case{"missing.png", server.url("/")}, Case{"pictures/local.png", ""}}) {
        platform::LogCapture log;
        // The prefix is put in front of the path as it stands. With an empty prefix the second
        // path stays without a scheme, and the log line shows it unchanged.
        auto unit = imageUnit("<item image_file=\"" + c.path + "\"/>", Bag::of({{"pURLPrefix", c.prefix}}));
        int errors = 0;
        // The listener is attached after the constructor has returned. Even a path that is never
        // fetched must therefore report its failure later, since an error sent during construction
        // would be missed and the wait would fail.
        helpers::Listen::listen(unit.get(), UnitBase::LOAD_ERROR, platform::Function::of([&] { ++errors; }));
        ASSERT_TRUE(pumpUntil([&] { return errors > 0; })) << c.path;
        EXPECT_TRUE(log.contains("ERROR LOADING IMAGE - " + c.prefix + c.path));
        frames(3);
        EXPECT_EQ(errors, 1);
    }
}

TEST(UnitImageLoad, DestroyDuringTheLoadSilencesTheUnit) {
    LoopbackServer server;
    server.answer("/slow.png", Answer{200, "image/png", pngOf(10, 10), 3, 30});
    auto unit = imageUnit("<item image_file=\"" + server.url("/slow.png") + "\"/>", Bag::of({{"fade", false}}));
    std::vector<std::string> events;
    unitstest::recordEvents(unit.get(), events);
    // Destroying at once might stop the load before it began. Waiting until the server has seen
    // the request puts the teardown after the start of the transfer.
    ASSERT_TRUE(pumpUntil([&] { return !server.seen().empty(); }));
    unit->destroy();
    // Settling and then running frames gives late data and a deferred "loaded" time to arrive, so
    // the empty list shows that nothing came through. The reference keeps the destroyed unit
    // readable.
    testnet::settle(server);
    frames(5);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(unit->map(), nullptr);
    EXPECT_FALSE(unit->loaded());
}

TEST(UnitImagePath, APathWithASchemeTakesNoPrefixUnlessOverridden) {
    struct Case {
        const char* path;
        // The word "override" has a special meaning only after a member function declarator, so it
        // is a legal field name here.
        bool override;
        const char* expected;
    };
    // The prefix is left out when the path starts with a scheme followed by "://". "app+x.1"
    // counts as a scheme, for it starts with a letter and goes on with letters, digits, "+" and
    // ".". "1x" starts with a digit, "://" has no scheme at all and "dir/x" contains a slash, so
    // these three are treated as relative paths. With the override set, even a full address gets
    // the prefix.
    for (const Case& c : {Case{"a.png", false, "https://cdn.example/a.png"},
                          Case{"http://other.example/a.png", false, "http://other.example/a.png"},
                          Case{"https://other.example/a.png", false, "https://other.example/a.png"},
                          Case{"app+x.1://a.png", false, "app+x.1://a.png"},
                          Case{"http://other.example/a.png", true, "https://cdn.example/http://other.example/a.png"},
                          Case{"1x://a.png", false, "https://cdn.example/1x://a.png"},
                          Case{"://a.png", false, "https://cdn.example/://a.png"},
                          Case{"dir/x://a.png", false, "https://cdn.example/dir/x://a.png"}}) {
        // The bitmap is handed in, so the unit has its picture without a server, yet it still
        // works out its path from the markup.
        auto unit = imageUnit(std::string("<item image_file=\"") + c.path + "\"/>",
                              Bag::of({{"pURLPrefix", "https://cdn.example/"},
                                       {"prefix_override", c.override},
                                       {"bitmapdata", Value(picture(2, 2))}}));
        EXPECT_EQ(unit->path(), c.expected) << c.path;
    }
}

TEST(UnitImagePath, ThumbnailModeAndRedirectedProperties) {
    const std::string markup =
        R"(<item image_file="full.png" image_thumb="thumb.png" big="big.png" thumb_src="t2.png"/>)";
    // Builds a fresh bag and unit for each call, so no setting carries over from one expectation
    // to the next.
    auto at = [&](std::initializer_list<Bag::Entry> entries) {
        auto b = make<Bag>(entries);
        b->set("bitmapdata", Value(picture(2, 2)));
        return imageUnit(markup, b)->path();
    };
    // Without settings the path is read from image_file. Thumbnail mode reads image_thumb, and
    // item_prop_name names another attribute to read instead.
    EXPECT_EQ(at({}), "full.png");
    EXPECT_EQ(at({{"pThumbMode", true}}), "thumb.png");
    EXPECT_EQ(at({{"item_prop_name", "big"}}), "big.png");
    // The type entry redirects the property image_thumb to the attribute thumb_src. That is why
    // "t2.png" is expected although the markup also has an image_thumb.
    auto types = Bag::of({{"image_thumb", Value(Bag::of({{"name", "thumb_src"}, {"type", "attribute"}}))}});
    EXPECT_EQ(at({{"pThumbMode", true}, {"pDataTypes", Value(types)}}), "t2.png");
}

// The expected scroll rectangle of the picture's holder, measured on the picture after scaling and
// not on its original pixels.
struct Window {
    double x, y, width, height;
};

struct SizingCase {
    const char* label;
    int w, h;  // the picture
    std::vector<std::pair<std::string, Value>> settings;
    // Size of the bitmap after scaling. It can be larger than the box, as in a case that shows 400
    // by 200 in a box of 50 by 50.
    double mapW, mapH;
    // Empty means that the holder must have no scroll rectangle at all, which is not the same as a
    // window of size 0.
    std::optional<Window> window;
    // What the unit's pWidth and pHeight must be after the fit, which may differ from the values
    // set: a side that the picture does not fill shrinks to the picture, and a side that was not
    // given is filled in from it.
    double boxW, boxH;
    bool scrolled = false;  // the unit's scrolling owns the window
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// SizingCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SizingCase& c, std::ostream* os) { *os << c.label; }

class UnitImageSizing : public ::testing::TestWithParam<SizingCase> {};

TEST_P(UnitImageSizing, FitsThePictureToTheBox) {
    const SizingCase& c = GetParam();
    // Without the delay and the fade the unit is loaded when its constructor returns, so this test
    // runs no frames.
    auto b = Bag::of({{"bitmapdata", Value(picture(c.w, c.h))}, {"delay_callback", false}, {"fade", false}});
    // Applied after the defaults, so a case can replace them.
    for (const auto& [key, value] : c.settings) b->set(key, value);
    auto unit = imageUnit("<item/>", b);
    ASSERT_TRUE(unit->loaded());
    EXPECT_DOUBLE_EQ(unit->map()->width(), c.mapW);
    EXPECT_DOUBLE_EQ(unit->map()->height(), c.mapH);
    const Ref<platform::Rectangle> window = unit->map_holder()->scrollRect();
    if (!c.scrolled) {
        // Checks first that a window exists exactly when one is expected. The comparison below
        // runs only if both are there, and would otherwise pass over a missing window in silence.
        ASSERT_EQ(window != nullptr, c.window.has_value());
    }
    if (window && c.window) {
        EXPECT_DOUBLE_EQ(window->x, c.window->x);
        EXPECT_DOUBLE_EQ(window->y, c.window->y);
        EXPECT_DOUBLE_EQ(window->width, c.window->width);
        EXPECT_DOUBLE_EQ(window->height, c.window->height);
    }
    EXPECT_DOUBLE_EQ(unit->pWidth, c.boxW);
    EXPECT_DOUBLE_EQ(unit->pHeight, c.boxH);
    EXPECT_DOUBLE_EQ(square(*unit)->width(), c.boxW);
    EXPECT_DOUBLE_EQ(square(*unit)->height(), c.boxH);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, UnitImageSizing,
    ::testing::Values(
        SizingCase{
            "scale_min", 200, 100, {{"pWidth", 50}, {"pHeight", 50}, {"pSizing", "scale_min"}}, 50, 25, {}, 50, 25},
        SizingCase{"scale_max_ratio_window",
                   200,
                   100,
                   {{"pWidth", 50},
                    {"pHeight", 50},
                    {"pSizing", "scale_max"},
                    {"crop_style", "ratio"},
                    {"crop_x", 0.5},
                    {"crop_y", 0.5}},
                   100,
                   50,
                   Window{25, 0, 50, 50},
                   50,
                   50},
        SizingCase{"small_not_enlarged",
                   20,
                   20,
                   {{"pWidth", 50}, {"pHeight", 50}, {"pSizing", "scale_min"}},
                   20,
                   20,
                   {},
                   20,
                   20},
        SizingCase{"scale_enlarges_to_its_limit",
                   20,
                   20,
                   {{"pWidth", 50}, {"pHeight", 50}, {"pSizing", "scale"}, {"scale_max", 2}},
                   40,
                   40,
                   {},
                   40,
                   40},
        SizingCase{"scale_max_at_least",
                   200,
                   100,
                   {{"pWidth", 50}, {"pHeight", 50}, {"pSizing", "scale_max"}, {"scale_min", 2}},
                   400,
                   200,
                   {},
                   50,
                   50},
        // A box with only a width fits the width whatever the mode says.
        SizingCase{"width_only_box", 200, 100, {{"pWidth", 100}, {"pSizing", "scale_max"}}, 100, 50, {}, 100, 50},
        SizingCase{"height_only_box", 200, 100, {{"pHeight", 40}, {"pSizing", "scale_min"}}, 80, 40, {}, 80, 40},
        // With scrolling the mode holds: no height means a scale of 0.
        SizingCase{"width_only_box_scrolling",
                   200,
                   100,
                   {{"pWidth", 100}, {"pSizing", "scale_min"}, {"pScrollBehaviour", "scroll"}},
                   0,
                   0,
                   {},
                   0,
                   0,
                   true},
        SizingCase{"empty_box_scale_min", 200, 100, {{"pSizing", "scale_min"}}, 0, 0, {}, 0, 0},
        SizingCase{"empty_box_natural", 200, 100, {}, 200, 100, {}, 200, 100},
        SizingCase{
            "absolute", 200, 100, {{"pWidth", 80}, {"pHeight", 30}, {"pSizing", "absolute"}}, 80, 30, {}, 80, 30},
        SizingCase{"absolute_window",
                   200,
                   100,
                   {{"pWidth", 50}, {"pHeight", 40}, {"crop_style", "absolute"}, {"crop_x", 10}, {"crop_y", 5}},
                   200,
                   100,
                   Window{10, 5, 50, 40},
                   50,
                   40},
        SizingCase{"unknown_mode_is_natural",
                   200,
                   100,
                   {{"pWidth", 300}, {"pHeight", 300}, {"pSizing", "fill"}},
                   200,
                   100,
                   {},
                   200,
                   100}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(UnitImageSizing, TheAnchorMovesPictureAndBackgroundAndThePreloader) {
    auto unit = imageUnit("<item/>", Bag::of({{"bitmapdata", Value(picture(200, 100))},
                                              {"position_x", 0.5},
                                              {"position_y", 0.5},
                                              {"pWidth", 60},
                                              {"pHeight", 40}}));
    // The middle of the box is measured from the anchor, and with the anchor at the centre the two
    // coincide, hence 0. In the first load test, which sets no anchor, the same middle lies at 25.
    EXPECT_DOUBLE_EQ(unit->loader_x(), 0);
    // The shift is taken from the full picture and not from the 60 by 40 box: -0.5 * 200 = -100
    // and -0.5 * 100 = -50. The background gets the same shift, so the two stay aligned.
    EXPECT_DOUBLE_EQ(unit->map_holder()->x(), -100);
    EXPECT_DOUBLE_EQ(unit->map_holder()->y(), -50);
    EXPECT_DOUBLE_EQ(unit->bg()->x(), -100);
    EXPECT_DOUBLE_EQ(unit->bg()->y(), -50);

    // A later fit to a new box starts again from the picture's own size.
    unit->sizeItem(100, 100);
    // The box takes the new width, while the picture stays 200 wide because no sizing mode is set.
    EXPECT_DOUBLE_EQ(unit->pWidth, 100);
    EXPECT_DOUBLE_EQ(unit->map()->width(), 200);

    // The preloader of a loading unit sits at the origin when the anchor is the centre.
    LoopbackServer server;
    server.answer("/p.png", Answer{200, "image/png", pngOf(4, 4), 1, 0, true});
    auto loading = imageUnit(
        "<item image_file=\"" + server.url("/p.png") + "\"/>",
        Bag::of({{"position_x", 0.5}, {"position_y", 0.5}, {"pWidth", 60}, {"pHeight", 40}, {"loading_text", "Wait"}}));
    // The preloader is there as soon as the constructor returns, so the net need not be pumped.
    ASSERT_NE(loading->preloader(), nullptr);
    EXPECT_DOUBLE_EQ(loading->preloader()->x(), 0);
    EXPECT_DOUBLE_EQ(loading->preloader()->y(), 0);
    EXPECT_EQ(platform::getMember(*loading->preloader(), "myText").as<platform::TextField>()->text(), "Wait");
    // The load has not been pumped to its end, so the unit is torn down with it still open.
    loading->destroy();
}

TEST(UnitImageLifeCycle, LoadedOneFrameLaterAndDisplayedWhenTheFadeEnds) {
    struct Case {
        bool fade;
        // A fade of 0.5 seconds takes 30 frames at 60 frames a second. Without a fade the picture
        // is displayed in the same frame in which it is loaded.
        int framesToDisplayed;
    };
    for (const Case& c : {Case{false, 1}, Case{true, 30}}) {
        auto unit = imageUnit("<item/>",
                              Bag::of({{"bitmapdata", Value(picture(8, 8))}, {"fade", c.fade}, {"fade_length", 0.5}}));
        std::vector<std::string> events;
        unitstest::recordEvents(unit.get(), events);
        EXPECT_FALSE(unit->loaded());
        // With a fade the holder starts fully transparent, otherwise it is opaque from the start.
        EXPECT_DOUBLE_EQ(unit->map_holder()->alpha(), c.fade ? 0 : 1);
        frames(1);
        EXPECT_TRUE(unit->loaded()) << "fade " << c.fade;
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), "loaded");
        if (c.fade) {
            EXPECT_EQ(events.size(), 1u);
            // One frame has already run, so 28 more make 29, just short of the end of the fade.
            // The next two make 31, which leaves one frame of slack past the 30.
            frames(c.framesToDisplayed - 2);
            EXPECT_FALSE(unit->displayed());
            frames(2);
        }
        EXPECT_TRUE(unit->displayed()) << "fade " << c.fade;
        EXPECT_EQ(events, (std::vector<std::string>{"loaded", "displayed", "ready", "commenced", "complete"}));
        EXPECT_DOUBLE_EQ(unit->map_holder()->alpha(), 1);
    }
}

TEST(UnitImageLifeCycle, PointerCallbacksAreHookedWhenLoadedOrWhenDisplayed) {
    // The setting decides whether clicks are hooked at "loaded" or held back until the fade is
    // over. With the default delay neither can happen before the first frame.
    for (bool onLoaded : {true, false}) {
        auto unit = imageUnit("<item/>", Bag::of({{"bitmapdata", Value(picture(8, 8))},
                                                  {"interaction_on_loaded", onLoaded},
                                                  {"fade_length", 0.5},
                                                  {"pClickFunc", Value(platform::Function::of([] {}))}}));
        EXPECT_FALSE(unit->clip->hasEventListener("click")) << "nothing before the picture is in";
        frames(1);
        ASSERT_TRUE(unit->loaded());
        EXPECT_EQ(unit->clip->hasEventListener("click"), onLoaded);
        // Together with the frame above this makes 32, beyond the 30 frames of the fade.
        frames(31);
        ASSERT_TRUE(unit->displayed());
        EXPECT_TRUE(unit->clip->hasEventListener("click")) << "on loaded " << onLoaded;
    }
}

TEST(UnitImageLifeCycle, TheScrollbarFadesInWithThePicture) {
    auto unit = imageUnit("<item/>", Bag::of({{"bitmapdata", Value(picture(300, 60))},
                                              {"pWidth", 100},
                                              {"pHeight", 60},
                                              {"pScrollBehaviour", "scroll"},
                                              {"fade_length", 0.5}}));
    ASSERT_NE(unit->pScrollbar, nullptr);
    DisplayObject* bar = unit->pScrollbar->clip();
    // What scrolls is the holder and not the bitmap inside it. The picture is 300 wide in a box of
    // 100, so there is something to scroll.
    EXPECT_EQ(unit->pScrollObject, unit->map_holder());
    EXPECT_DOUBLE_EQ(bar->alpha(), 0);
    // The bar and the picture must both be opaque after the same 31 frames, so the bar does not
    // appear ahead of what it scrolls.
    frames(31);
    EXPECT_DOUBLE_EQ(bar->alpha(), 1);
    EXPECT_DOUBLE_EQ(unit->map_holder()->alpha(), 1);
}

TEST(UnitImageLifeCycle, WithoutDelayEverythingPassesInTheConstructor) {
    // Declared before the unit because the callback keeps a reference to it and runs while the
    // unit is being built.
    std::vector<std::string> seen;
    auto b = Bag::of({{"bitmapdata", Value(picture(8, 8))},
                      {"delay_callback", false},
                      {"fade", false},
                      {"pLoadedFunc", Value(platform::Function::of([&seen] { seen.push_back("callback"); }))}});
    auto unit = imageUnit("<item/>", b);
    // No listener could be attached in time for events sent from the constructor, so the callback
    // travels in the bag. The comparison with a list of one also shows that it ran just once.
    EXPECT_EQ(seen, std::vector<std::string>{"callback"});
    EXPECT_TRUE(unit->loaded());
    EXPECT_TRUE(unit->complete());
    // The unit owns the picture: its teardown releases the pixels handed in.
    const Ref<platform::Bitmap> shown = unit->map();
    // Both sides are the same object, so the bitmap shows the unit's buffer and not a copy of it.
    // The reference to the bitmap outlives the teardown, which lets the test see its pixels being
    // let go.
    EXPECT_EQ(shown->bitmapData(), unit->bitmapdata.get());
    unit->destroy();
    EXPECT_EQ(shown->bitmapData(), nullptr);
    EXPECT_EQ(unit->bitmapdata, nullptr);
}
