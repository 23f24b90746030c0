// The app's library clips under assets/clips: each loads by its class name,
// cleanly, with the children, kinds and frame labels the app's pages and
// screens look up, an even whole width, and a picture.
#include "platform/core/Log.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/TextField.h"
#include "platform/display/svg/ClipLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

// Decides which cast and which checks a child gets: a Text child must be a TextField with some
// text, a Clip child must have exactly the listed frame labels.
enum class Kind { Clip, Text };

// One child found by name. Its place in the list is not compared with its depth in the clip, and
// children that are not listed go unnoticed.
struct Child {
    const char* name;
    Kind kind;
    const char* labels;  // frame labels in order, "" for one frame
};

struct AppClip {
    const char* symbol;
    bool centred;  // screens have their origin at the design's centre, pages at its top left
    std::vector<Child> children;
};

// Built on the first call and kept until the program ends, so the returned reference and the char
// pointers in it stay valid for every test.
const std::vector<AppClip>& appClips() {
    static const std::vector<AppClip> clips = {
        {"page_home_clip",
         false,
         {{"mc_button_record", Kind::Clip, ""},
          {"mc_button_info", Kind::Clip, ""},
          {"mc_button_rate", Kind::Clip, ""},
          {"mc_button_play", Kind::Clip, ""},
          {"mc_bg", Kind::Clip, ""},
          {"mc_brand_tab", Kind::Clip, ""},
          {"mc_soon", Kind::Clip, ""}}},
        {"page_record_clip",
         false,
         {{"mc_button_record", Kind::Clip, "off,on"},
          {"mc_button_play", Kind::Clip, "off,stop"},
          {"mc_button_reverse", Kind::Clip, "off,stop"},
          {"mc_button_quillfenify", Kind::Clip, "off,on"},
          {"mc_button_save", Kind::Clip, ""},
          {"mc_button_share", Kind::Clip, ""},
          {"mc_coming_soon", Kind::Clip, ""},
          {"mc_button_back", Kind::Clip, ""},
          {"mc_ad", Kind::Clip, ""},
          {"mc_banner", Kind::Clip, ""},
          {"mc_pattern", Kind::Clip, ""},
          {"mc_char", Kind::Clip, ""}}},
        {"screen_record_clip",
         true,
         {{"mc_button_stop", Kind::Clip, ""}, {"mc_title", Kind::Clip, ""}, {"txt_results", Kind::Text, ""}}},
        {"screen_info_clip",
         true,
         {{"mc_button_close", Kind::Clip, ""},
          {"txt_rate", Kind::Text, ""},
          {"mc_button_visit", Kind::Clip, ""},
          {"txt_version", Kind::Text, ""},
          {"mc_bg", Kind::Clip, ""}}},
        {"screen_rate_clip",
         true,
         {{"txt_close", Kind::Text, ""}, {"mc_button_rate", Kind::Clip, ""}, {"txt_version", Kind::Text, ""}}},
    };
    return clips;
}

// Joins the names with commas to match Child::labels. The separator depends on what has been
// gathered so far: "off" goes in bare, then ",on" follows, giving "off,on". A clip without labels
// gives "".
std::string labelsOf(const Clip& c) {
    std::string s;
    for (auto& l : c.labels()) s += (s.empty() ? "" : ",") + l.name;
    return s;
}

// Counts pixels whose top byte, the alpha, is not zero, so a faint smoothed edge counts as much as
// a solid pixel.
int inkPixels(const PixelBuffer& b) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.getPixel32(x, y) >> 24) ++n;
    return n;
}

class AppClips : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The tests create clips by class name, which
    // needs the symbols to be registered already.
    static void SetUpTestSuite() { ClipLibrary::instance().registerAll(ClipLibrary::defaultDir()); }
};

TEST_F(AppClips, LoadByClassNameWithTheirNamedChildren) {
    for (const AppClip& c : appClips()) {
        SCOPED_TRACE(c.symbol);
        // Set up before the clip is created so that loading messages land in it, and made anew for
        // each clip so that one clip's messages do not fail the next.
        LogCapture cap;
        auto clip = cast<Clip>(ClassRegistry::instance().create(c.symbol));
        ASSERT_TRUE(clip);
        EXPECT_TRUE(cap.lines().empty()) << cap.lines().front();
        EXPECT_EQ(clip->classInfo().qualifiedName, c.symbol);
        EXPECT_EQ(clip->totalFrames(), 1);
        for (const Child& ch : c.children) {
            SCOPED_TRACE(ch.name);
            DisplayObject* o = clip->getChildByName(ch.name);
            // A failed ASSERT leaves the whole test, not just this child, because the pointer is
            // used right below.
            ASSERT_TRUE(o);
            EXPECT_EQ(getMember(*clip, ch.name).asObject(), o);  // a named member of the clip too
            if (ch.kind == Kind::Text) {
                auto* tf = dynamic_cast<TextField*>(o);
                ASSERT_TRUE(tf);
                EXPECT_EQ(tf->classInfo().name, "TextField");
                EXPECT_FALSE(tf->text().empty());
                // The label and frame checks below are for clips only.
                continue;
            }
            auto* child = dynamic_cast<Clip*>(o);
            ASSERT_TRUE(child);
            EXPECT_EQ(labelsOf(*child), ch.labels);
            // An empty label string means a single frame. Otherwise there must be as many frames
            // as labels, so "off,stop" needs exactly two and a frame without a label would fail.
            EXPECT_EQ(child->totalFrames(), ch.labels[0] ? static_cast<int>(child->labels().size()) : 1);
        }
    }
}

TEST_F(AppClips, HaveEvenWholeWidthsAndDrawPictures) {
    for (const AppClip& c : appClips()) {
        SCOPED_TRACE(c.symbol);
        auto clip = ClipLibrary::instance().create(c.symbol);
        ASSERT_TRUE(clip);
        // Measured in the clip's own coordinates, so no outer placement or scale enters the width.
        double w = clip->getBounds(clip.get())->width;
        EXPECT_EQ(w, std::round(w));
        EXPECT_EQ(static_cast<long>(w) % 2, 0);
        // The whole clip at half size, placed as the app places it.
        auto b = make<PixelBuffer>(540, 960, true, 0);
        // The buffer stands for a 1080 by 1920 design at half size. A centred screen has its
        // origin moved to (270, 480), the buffer's middle; without that, three quarters of the
        // design would fall outside.
        b->draw(clip, make<Matrix>(0.5, 0, 0, 0.5, c.centred ? 270 : 0, c.centred ? 480 : 0));
        // At least some ink on more than a quarter of the buffer, 129600 of its 518400 pixels.
        EXPECT_GT(inkPixels(*b), 540 * 960 / 4);
        // Each child the app looks up has a picture of its own.
        for (const Child& ch : c.children) {
            SCOPED_TRACE(ch.name);
            DisplayObject* o = clip->getChildByName(ch.name);
            ASSERT_TRUE(o);
            Ref<Rectangle> r = o->getBounds(o);
            ASSERT_GT(r->width, 0);
            // Rounds the size up and adds a pixel on each side: a width of 99.5 gives 102 columns.
            // The matrix below moves the child's top left corner to (1, 1), wherever its own
            // origin lies.
            auto cb = make<PixelBuffer>(static_cast<int>(std::ceil(r->width)) + 2,
                                        static_cast<int>(std::ceil(r->height)) + 2, true, 0);
            cb->draw(Ref<Object>(o), make<Matrix>(1, 0, 0, 1, 1 - r->x, 1 - r->y));
            EXPECT_GT(inkPixels(*cb), 0);
        }
    }
}

TEST_F(AppClips, StateButtonsShowADifferentPictureInEachState) {
    auto page = ClipLibrary::instance().create("page_record_clip");
    ASSERT_TRUE(page);
    for (const char* name : {"mc_button_record", "mc_button_play", "mc_button_reverse", "mc_button_quillfenify"}) {
        SCOPED_TRACE(name);
        auto* button = dynamic_cast<Clip*>(page->getChildByName(name));
        ASSERT_TRUE(button);
        // Draws into a new buffer on each call, so the first picture survives the change of frame.
        // The button's origin goes to the middle of the buffer, which keeps artwork on either side
        // of it in view.
        auto picture = [&] {
            auto b = make<PixelBuffer>(400, 300, true, 0);
            b->draw(Ref<Object>(button), make<Matrix>(1, 0, 0, 1, 200, 150));
            return b;
        };
        auto first = picture();
        // The second label is "on" or "stop" depending on the button, so it is read from the clip.
        button->gotoAndStop(Value(button->labels()[1].name));
        auto second = picture();
        int differing = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                if (first->getPixel32(x, y) != second->getPixel32(x, y)) ++differing;
        // More than smoothing noise: over 500 of the 120000 pixels must change.
        EXPECT_GT(differing, 500);
        // A button made again from its class starts on its resting frame.
        auto fresh = cast<Clip>(ClassRegistry::instance().create(button->classInfo().qualifiedName));
        ASSERT_TRUE(fresh);
        EXPECT_EQ(fresh->currentLabel(), "off");
    }
}

TEST_F(AppClips, VersionLineKeepsItsCentreWhenSet) {
    for (const char* symbol : {"screen_info_clip", "screen_rate_clip"}) {
        SCOPED_TRACE(symbol);
        auto clip = ClipLibrary::instance().create(symbol);
        auto* tf = dynamic_cast<TextField*>(clip->getChildByName("txt_version"));
        ASSERT_TRUE(tf);
        // Taken before the text changes. If the new text makes the field 40 wider, x has to drop
        // by 20 for the centre to stay.
        double centre = tf->x() + tf->width() / 2;
        tf->setText("Halvorine: V 1.2.34");
        EXPECT_NEAR(tf->x() + tf->width() / 2, centre, 1e-9);
        EXPECT_TRUE(tf->embedFonts());
    }
}

}  // namespace
}  // namespace platform
