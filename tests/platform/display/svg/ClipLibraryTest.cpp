// Library clips built from SVG files: what they draw, their named children,
// frames and labels, uses of other symbols, and files that are broken.
#include "platform/core/Log.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/display/svg/ClipLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A folder of symbol files that goes with the test.
class ClipFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("clips-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const std::string& file, const std::string& body) {
        std::ofstream(dir_ / file) << body;
    }
    static std::string svg(const std::string& inner) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">" + inner +
               "</svg>";
    }
    Ref<LibraryClip> load(const std::string& file, const std::string& inner) {
        write(file, svg(inner));
        return ClipLibrary::loadFile((dir_ / file).string());
    }
    fs::path dir_;
};

Ref<PixelBuffer> drawn(const Ref<DisplayObject>& o, int w, int h) {
    auto b = make<PixelBuffer>(w, h, true, 0);
    b->draw(o);
    return b;
}

uint32_t rgb(const PixelBuffer& b, int x, int y) { return b.getPixel32(x, y) & 0xFFFFFF; }
uint32_t alpha(const PixelBuffer& b, int x, int y) { return b.getPixel32(x, y) >> 24; }

TEST_F(ClipFolder, ShapesDrawWhereTheFileSays) {
    LogCapture cap;
    auto clip = load("shapes.svg", R"X(
        <rect x="10" y="10" width="20" height="20" fill="#ff0000"/>
        <circle cx="60" cy="20" r="10" fill="none" stroke="#0000ff" stroke-width="4"/>
        <g transform="translate(0,40)" opacity="0.5"><rect width="10" height="10" fill="#00ff00"/></g>
        <path d="M40 40 h20 v20 h-20 z M45 45 h10 v10 h-10 z" fill="#000000" fill-rule="evenodd"/>
        <rect x="70" y="40" width="20" height="20" rx="10" fill="#ff00ff"/>)X");
    auto b = drawn(clip, 100, 70);
    EXPECT_EQ(b->getPixel32(20, 20), 0xFFFF0000u);
    EXPECT_EQ(alpha(*b, 5, 5), 0u);
    EXPECT_EQ(rgb(*b, 60, 10), 0x0000FFu);  // the ring's top
    EXPECT_EQ(alpha(*b, 60, 20), 0u);       // not filled
    EXPECT_NEAR(static_cast<double>(alpha(*b, 5, 45)), 128, 2);
    EXPECT_EQ(alpha(*b, 42, 42), 255u);
    EXPECT_EQ(alpha(*b, 50, 50), 0u);  // the hole
    EXPECT_EQ(rgb(*b, 80, 50), 0xFF00FFu);
    EXPECT_EQ(alpha(*b, 71, 41), 0u);  // a rounded corner
    EXPECT_TRUE(cap.lines().empty());
    EXPECT_EQ(clip->classInfo().name, "LibraryClip");
}

TEST_F(ClipFolder, CurvesOfEveryKindFollowTheirPath) {
    // A closed shape drawn with each curve command; its ink must reach each curve's extreme.
    auto clip = load("curves.svg", R"X(
        <path d="M10 50 C10 10 50 10 50 50 S90 90 90 50 Q90 10 130 10 T170 50 A20 20 0 0 1 210 50 L210 95 L10 95 Z"
              fill="#000"/>)X");
    auto b = drawn(clip, 220, 100);
    EXPECT_EQ(alpha(*b, 30, 22), 255u);  // C bulges up to y = 20
    EXPECT_EQ(alpha(*b, 30, 17), 0u);
    EXPECT_EQ(alpha(*b, 130, 12), 255u);  // Q/T peak at y = 10 (the curve's end point)
    EXPECT_EQ(alpha(*b, 190, 32), 255u);  // the arc's top at y = 30
    EXPECT_EQ(alpha(*b, 190, 27), 0u);
    EXPECT_EQ(alpha(*b, 70, 80), 255u);   // below the S curve's dip (y = 80)
}

TEST_F(ClipFolder, GradientsSpanTheirBox) {
    auto clip = load("grad.svg", R"X(
        <defs>
          <linearGradient id="lr"><stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#0000ff"/></linearGradient>
          <linearGradient id="tb" x1="0" y1="0" x2="0" y2="1">
            <stop offset="0" stop-color="#000000"/><stop offset="1" stop-color="#ffffff"/></linearGradient>
          <linearGradient id="user" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="100" y2="0"
                          gradientTransform="translate(0,0)">
            <stop offset="0.5" stop-color="#00ff00"/><stop offset="0.5" stop-color="#ff0000"/></linearGradient>
          <radialGradient id="rad"><stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#000000"/></radialGradient>
        </defs>
        <rect x="0" y="0" width="100" height="20" fill="url(#lr)"/>
        <rect x="0" y="20" width="100" height="100" fill="url(#tb)"/>
        <rect x="0" y="120" width="100" height="10" fill="url(#user)"/>
        <rect x="100" y="0" width="100" height="100" fill="url(#rad)"/>)X");
    auto b = drawn(clip, 200, 130);
    EXPECT_GT((rgb(*b, 3, 10) >> 16) & 0xFF, 0xF0u);
    EXPECT_LT(rgb(*b, 3, 10) & 0xFF, 0x10u);
    EXPECT_GT(rgb(*b, 97, 10) & 0xFF, 0xF0u);
    EXPECT_LT(rgb(*b, 50, 23) & 0xFF, 0x10u);   // dark at the top
    EXPECT_GT(rgb(*b, 50, 117) & 0xFF, 0xF0u);  // light at the bottom
    EXPECT_EQ(rgb(*b, 25, 125), 0x00FF00u);
    EXPECT_EQ(rgb(*b, 75, 125), 0xFF0000u);
    EXPECT_GT(rgb(*b, 150, 50) & 0xFF, 0xF0u);  // white centre
    EXPECT_LT(rgb(*b, 150, 3) & 0xFF, 0x20u);   // black edge
}

TEST_F(ClipFolder, NamedElementsAreChildrenAndMembers) {
    auto clip = load("named.svg", R"X(
        <g id="mc_button" transform="translate(100,50) scale(2)"><rect width="10" height="10"/></g>
        <g transform="translate(5,5)"><rect id="mc_inner_shape" x="1" width="3" height="3" fill="red"/></g>
        <text id="txt_title" x="20" y="100" font-family="font_1" font-size="20" fill="#123456">Title</text>
        <text x="20" y="150" font-size="20">static words</text>
        <text id="txt_right" x="300" y="200" font-size="20" text-anchor="end">R</text>
        <text id="txt_mid" x="300" y="250" font-size="20" text-anchor="middle">M</text>)X");
    ASSERT_EQ(clip->numChildren(), 6);
    auto button = dynamic_cast<Clip*>(clip->getChildByName("mc_button"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->x(), 100);
    EXPECT_EQ(button->scaleX(), 2);
    EXPECT_EQ(getMember(*clip, "mc_button").asObject(), button);
    auto shape = dynamic_cast<Shape*>(clip->getChildByName("mc_inner_shape"));
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->x(), 5);  // the unnamed group's transform went to its children
    EXPECT_EQ(getMember(*clip, "mc_inner_shape").asObject(), shape);

    auto title = dynamic_cast<TextField*>(clip->getChildByName("txt_title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->classInfo().name, "TextField");
    EXPECT_EQ(title->text(), "Title");
    EXPECT_EQ(title->textColor(), 0x123456u);
    EXPECT_TRUE(title->embedFonts());
    EXPECT_EQ(title->autoSize(), "left");
    EXPECT_NEAR(title->x(), 18, 1e-9);
    EXPECT_NEAR(title->y() + title->firstBaseline(), 100, 1e-9);  // baseline where the file puts it
    auto st = dynamic_cast<TextField*>(clip->getChildAt(3));
    ASSERT_TRUE(st);
    EXPECT_EQ(st->classInfo().name, "StaticText");
    EXPECT_EQ(st->text(), "static words");
    auto right = dynamic_cast<TextField*>(clip->getChildByName("txt_right"));
    EXPECT_NEAR(right->x() + right->width(), 302, 1e-9);
    auto mid = dynamic_cast<TextField*>(clip->getChildByName("txt_mid"));
    EXPECT_NEAR(mid->x() + mid->width() / 2, 300, 1e-9);
    // A text field named in the file keeps its place when the code sets its text.
    right->setText("Longer text");
    EXPECT_NEAR(right->x() + right->width(), 302, 1e-9);
}

TEST_F(ClipFolder, FramesSwapTheirChildrenAndKeepLabels) {
    auto clip = load("frames.svg", R"X(
        <rect id="mc_always" width="5" height="5"/>
        <g data-frame="1" data-label="off"><rect id="mc_off" width="10" height="10" fill="red"/></g>
        <g data-frame="2" data-label="on" display="none"><circle id="mc_on" r="10" fill="lime"/>
           <text id="txt_on" x="0" y="0">on</text></g>
        <g data-frame="3" display="none"><rect id="mc_three" width="1" height="1"/></g>
        <rect id="mc_top" width="5" height="5"/>)X");
    EXPECT_EQ(clip->totalFrames(), 3);
    ASSERT_EQ(clip->labels().size(), 2u);
    EXPECT_EQ(clip->labels()[0].name, "off");
    EXPECT_EQ(clip->labels()[1].frame, 2);
    EXPECT_EQ(clip->currentLabel(), "off");
    auto names = [&] {
        std::string s;
        for (auto& c : clip->children()) s += c->name() + ",";
        return s;
    };
    EXPECT_EQ(names(), "mc_always,mc_off,mc_top,");
    EXPECT_TRUE(getMember(*clip, "mc_off").asObject());
    clip->gotoAndStop(Value("on"));
    EXPECT_EQ(names(), "mc_always,mc_on,txt_on,mc_top,");
    EXPECT_TRUE(getMember(*clip, "mc_off").isNull());
    EXPECT_TRUE(getMember(*clip, "txt_on").as<TextField>());
    clip->gotoAndStop(Value(3));
    EXPECT_EQ(names(), "mc_always,mc_three,mc_top,");
    clip->gotoAndStop(Value(1));
    EXPECT_EQ(names(), "mc_always,mc_off,mc_top,");
    // Hidden in a browser, but a frame is shown here when it is current.
    EXPECT_TRUE(clip->getChildByName("mc_off")->visible());
}

TEST_F(ClipFolder, UsesOfOtherSymbolsAndOfElements) {
    write("btn_thing.svg", svg(R"X(<g id="btn_thing">
        <g data-frame="1" data-label="off"><rect width="10" height="10" fill="red"/></g>
        <g data-frame="2" data-label="on" display="none"><rect width="10" height="10" fill="lime"/></g></g>)X"));
    write("page_thing.svg", svg(R"X(
        <defs><linearGradient id="unused"><stop offset="0"/></linearGradient></defs>
        <g id="mc_star"><polygon points="0,0 10,0 5,8" fill="blue"/></g>
        <use id="mc_a" href="btn_thing.svg#btn_thing" x="10" y="20"/>
        <use id="mc_b" xlink:href="btn_thing.svg#btn_thing" transform="scale(2)"/>
        <use id="mc_star_copy" href="#mc_star" x="50"/>)X"));
    write("self_user.svg", svg(R"X(<use id="mc_me" href="self_user.svg#self_user"/><rect width="1" height="1"/>)X"));
    write("lost_user.svg", svg(R"X(<use id="mc_x" href="nowhere.svg#nowhere"/><use id="mc_y" href="#nothing"/>)X"));
    ClipLibrary& lib = ClipLibrary::instance();
    EXPECT_EQ(lib.registerAll(dir_.string()), 4);
    EXPECT_TRUE(lib.has("page_thing"));

    Ref<Object> made = ClassRegistry::instance().create("page_thing");
    auto page = cast<LibraryClip>(made);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->classInfo().qualifiedName, "page_thing");
    EXPECT_TRUE(page->classInfo().isA(Clip::staticClass()));
    auto a = dynamic_cast<Clip*>(page->getChildByName("mc_a"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->classInfo().name, "btn_thing");  // a use of a symbol is an instance of its class
    EXPECT_EQ(a->x(), 10);
    EXPECT_EQ(a->y(), 20);
    EXPECT_EQ(a->totalFrames(), 2);  // the symbol's group is the symbol itself
    EXPECT_EQ(a->labels()[1].name, "on");
    auto b = dynamic_cast<Clip*>(page->getChildByName("mc_b"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->scaleX(), 2);
    EXPECT_NE(a, b);
    auto copy = page->getChildByName("mc_star_copy");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->x(), 50);
    EXPECT_NE(copy, page->getChildByName("mc_star"));
    EXPECT_NEAR(copy->getBounds(page.get())->width, 10, 1e-9);

    // Each instance is new.
    auto again = lib.create("page_thing");
    EXPECT_NE(again.get(), page.get());
    EXPECT_NE(again->getChildByName("mc_a"), page->getChildByName("mc_a"));

    LogCapture cap;
    auto self = lib.create("self_user");
    ASSERT_TRUE(self);
    EXPECT_TRUE(cap.contains(
        "Clips: self_user.svg: <use href=\"self_user.svg#self_user\">: the symbol uses itself, skipped"));
    EXPECT_EQ(self->numChildren(), 1);
    auto lost = lib.create("lost_user");
    EXPECT_TRUE(cap.contains("Clips: lost_user.svg: <use href=\"nowhere.svg#nowhere\">: no library symbol "
                             "\"nowhere\", skipped"));
    EXPECT_TRUE(cap.contains("Clips: lost_user.svg: <use href=\"#nothing\">: no element of that id, skipped"));
    EXPECT_EQ(lost->numChildren(), 0);
    EXPECT_FALSE(lib.create("never_registered"));
}

TEST_F(ClipFolder, BrokenFilesGiveEmptyClipsAndOneLine) {
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "<g>";
    for (int i = 0; i < 200; ++i) deep += "</g>";
    struct Case {
        const char* file;
        std::string body;
        const char* line;
    } cases[] = {
        {"bad_xml.svg", "<svg><rect></svg>", "Clips: bad_xml.svg: malformed XML (Start-end tags mismatch) at offset 13"},
        {"bad_deep.svg", svg(deep), "Clips: bad_deep.svg: <g>: nested deeper than 32 levels"},
        {"bad_root.svg", "<notsvg/>", "Clips: bad_root.svg: <notsvg>: root element is not <svg>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file, c.body);
        LogCapture cap;
        auto clip = ClipLibrary::loadFile((dir_ / c.file).string());
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->numChildren(), 0);
        EXPECT_EQ(cap.lines().size(), 1u);
        EXPECT_TRUE(cap.contains(c.line)) << (cap.lines().empty() ? "" : cap.lines()[0]);
    }
    LogCapture cap;
    auto missing = ClipLibrary::loadFile((dir_ / "missing.svg").string());
    ASSERT_TRUE(missing);
    EXPECT_TRUE(cap.contains("Clips: missing.svg: cannot read the file"));
    // Elements with problems are left out; the rest still draws.
    cap.clear();
    auto partial = load("partial.svg", R"X(<circle cx="5"/><wobble/><rect width="1e400" height="10" fill="red"/>)X");
    EXPECT_EQ(cap.lines().size(), 2u);
    ASSERT_EQ(partial->numChildren(), 1);
    EXPECT_EQ(partial->getBounds(partial.get())->width, 1e6);  // clamped
    EXPECT_EQ(ClipLibrary::instance().registerAll((dir_ / "no_such_folder").string()), 0);
}

}  // namespace
}  // namespace platform
