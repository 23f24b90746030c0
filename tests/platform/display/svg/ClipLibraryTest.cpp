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
#include <random>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A folder of symbol files that goes with the test.
class ClipFolder : public ::testing::Test {
protected:
    // The process id and the test's name go into the folder name, so tests running at the same
    // time in several processes do not write over each other's files.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("clips-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a loader opens the file. A file of the same name is replaced.
    void write(const std::string& file, const std::string& body) { std::ofstream(dir_ / file) << body; }
    // Declares the xlink prefix as well, because some tests write xlink:href.
    static std::string svg(const std::string& inner) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">" + inner +
               "</svg>";
    }
    // Loads straight from the path without registering a symbol, so the result has the plain Clip
    // class and is not found by name in the library.
    Ref<LibraryClip> load(const std::string& file, const std::string& inner) {
        write(file, svg(inner));
        return ClipLibrary::loadFile((dir_ / file).string());
    }
    fs::path dir_;
};

// Starts from a fully transparent buffer and puts the object's origin at the top left pixel. Ink
// left of or above the origin, or beyond w and h, is cut off.
Ref<PixelBuffer> drawn(const Ref<DisplayObject>& o, int w, int h) {
    auto b = make<PixelBuffer>(w, h, true, 0);
    b->draw(o);
    return b;
}

// Leaves the alpha out, so a colour check alone does not prove that the pixel is opaque.
uint32_t rgb(const PixelBuffer& b, int x, int y) { return b.getPixel32(x, y) & 0xFFFFFF; }
uint32_t alpha(const PixelBuffer& b, int x, int y) { return b.getPixel32(x, y) >> 24; }

TEST_F(ClipFolder, ShapesDrawWhereTheFileSays) {
    LogCapture cap;
    // The X in the raw string's delimiter is needed: the text contains a bracket followed by a
    // quote, as in translate(0,40)", which would end a plain raw string early.
    auto clip = load("shapes.svg", R"X(
        <rect x="10" y="10" width="20" height="20" fill="#ff0000"/>
        <circle cx="60" cy="20" r="10" fill="none" stroke="#0000ff" stroke-width="4"/>
        <g transform="translate(0,40)" opacity="0.5"><rect width="10" height="10" fill="#00ff00"/></g>
        <path d="M40 40 h20 v20 h-20 z M45 45 h10 v10 h-10 z" fill="#000000" fill-rule="evenodd"/>
        <rect x="70" y="40" width="20" height="20" rx="10" fill="#ff00ff"/>)X");
    auto b = drawn(clip, 100, 70);
    EXPECT_EQ(b->getPixel32(20, 20), 0xFFFF0000u);
    EXPECT_EQ(alpha(*b, 5, 5), 0u);
    // A stroke of 4 on radius 10 covers radii 8 to 12, so the top of the ring runs from y = 8 to y
    // = 12.
    EXPECT_EQ(rgb(*b, 60, 10), 0x0000FFu);  // the ring's top
    EXPECT_EQ(alpha(*b, 60, 20), 0u);       // not filled
    // Half of 255 is 127.5, and the margin of 2 allows for rounding. The group's shift puts the
    // square at y 40 to 50, so this pixel tests the transform too.
    EXPECT_NEAR(static_cast<double>(alpha(*b, 5, 45)), 128, 2);
    // Inside the outer square, which starts at 40, but outside the inner one, which starts at 45.
    EXPECT_EQ(alpha(*b, 42, 42), 255u);
    EXPECT_EQ(alpha(*b, 50, 50), 0u);  // the hole
    EXPECT_EQ(rgb(*b, 80, 50), 0xFF00FFu);
    // With rx 10 on a 20 by 20 box the rectangle becomes a circle around (80, 50), and this pixel
    // lies about 12 from that centre.
    EXPECT_EQ(alpha(*b, 71, 41), 0u);  // a rounded corner
    EXPECT_TRUE(cap.lines().empty());
    EXPECT_EQ(&clip->classInfo(), &Clip::staticClass());  // not a library class
}

TEST_F(ClipFolder, CurvesOfEveryKindFollowTheirPath) {
    // A closed shape drawn with each curve command; its ink must reach each curve's extreme.
    auto clip = load("curves.svg", R"X(
        <path d="M10 50 C10 10 50 10 50 50 S90 90 90 50 Q90 10 130 10 T170 50 A20 20 0 0 1 210 50 L210 95 L10 95 Z"
              fill="#000"/>)X");
    // S and T take their first control point by mirroring the previous one. For S, (50, 10)
    // mirrored at (50, 50) gives (50, 90), so the curve dips; for T, (90, 10) mirrored at (130,
    // 10) gives (170, 10).
    auto b = drawn(clip, 220, 100);
    EXPECT_EQ(alpha(*b, 30, 22), 255u);  // C bulges up to y = 20
    EXPECT_EQ(alpha(*b, 30, 17), 0u);
    // The filled area lies below the curves, down to y = 95, so a pixel just under a peak is solid
    // and one just above it is empty.
    EXPECT_EQ(alpha(*b, 130, 12), 255u);  // Q/T peak at y = 10 (the curve's end point)
    EXPECT_EQ(alpha(*b, 190, 32), 255u);  // the arc's top at y = 30
    EXPECT_EQ(alpha(*b, 190, 27), 0u);
    EXPECT_EQ(alpha(*b, 70, 80), 255u);  // below the S curve's dip (y = 80)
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
    // The centre of pixel 3 is 3.5% along the box, which leaves red at about 246 and blue at about
    // 9. The limits 0xF0 and 0x10 leave room for rounding.
    EXPECT_GT((rgb(*b, 3, 10) >> 16) & 0xFF, 0xF0u);
    EXPECT_LT(rgb(*b, 3, 10) & 0xFF, 0x10u);
    EXPECT_GT(rgb(*b, 97, 10) & 0xFF, 0xF0u);
    // This box starts at y = 20, so y = 23 is 3.5% of the way down. A gradient measured from the
    // clip's origin instead would be lighter here.
    EXPECT_LT(rgb(*b, 50, 23) & 0xFF, 0x10u);   // dark at the top
    EXPECT_GT(rgb(*b, 50, 117) & 0xFF, 0xF0u);  // light at the bottom
    // Two stops at the same offset make a hard edge at x = 50. Before the first stop its colour
    // holds and after the last one that colour holds, so both sides are exact.
    EXPECT_EQ(rgb(*b, 25, 125), 0x00FF00u);
    EXPECT_EQ(rgb(*b, 75, 125), 0xFF0000u);
    EXPECT_GT(rgb(*b, 150, 50) & 0xFF, 0xF0u);  // white centre
    // About 46.5 from the centre with a radius of 50 is 93% of the way to black, which leaves a
    // grey of about 18.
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
    // Two named elements and four texts. The unnamed group adds no child of its own; its rectangle
    // moves up into the clip.
    ASSERT_EQ(clip->numChildren(), 6);
    auto button = dynamic_cast<Clip*>(clip->getChildByName("mc_button"));
    ASSERT_TRUE(button);
    // A group with an id becomes a plain Clip, not an instance of a library class.
    EXPECT_EQ(&button->classInfo(), &Clip::staticClass());
    EXPECT_EQ(button->x(), 100);
    EXPECT_EQ(button->scaleX(), 2);
    EXPECT_EQ(getMember(*clip, "mc_button").asObject(), button);
    auto shape = dynamic_cast<Shape*>(clip->getChildByName("mc_inner_shape"));
    ASSERT_TRUE(shape);
    // Only the group's shift becomes the position. The rectangle's own x="1" is not part of it.
    EXPECT_EQ(shape->x(), 5);  // the unnamed group's transform went to its children
    EXPECT_EQ(getMember(*clip, "mc_inner_shape").asObject(), shape);

    auto title = dynamic_cast<TextField*>(clip->getChildByName("txt_title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->classInfo().name, "TextField");
    EXPECT_EQ(title->text(), "Title");
    EXPECT_EQ(title->textColor(), 0x123456u);
    EXPECT_TRUE(title->embedFonts());
    EXPECT_EQ(title->autoSize(), "left");
    // The field starts 2 before the text's x of 20, and the right-aligned field below ends 2 after
    // its x of 300. For centred text the two margins cancel out, so its middle is exactly 300.
    EXPECT_NEAR(title->x(), 18, 1e-9);
    EXPECT_NEAR(title->y() + title->firstBaseline(), 100, 1e-9);  // baseline where the file puts it
    // Text without an id has no name to look up, so it is fetched by its place: button 0, shape 1,
    // title 2, then this one.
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
    // The longer text has to grow to the left, since the file anchored the field at its end.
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
    // Frame 3 has no data-label, so there are fewer labels than frames.
    ASSERT_EQ(clip->labels().size(), 2u);
    EXPECT_EQ(clip->labels()[0].name, "off");
    EXPECT_EQ(clip->labels()[1].frame, 2);
    EXPECT_EQ(clip->currentLabel(), "off");
    // One string checks which children are present and also their order. The first and last
    // elements belong to no frame group, so they must stay on every frame with the frame's
    // children between them.
    auto names = [&] {
        std::string s;
        for (auto& c : clip->children()) s += c->name() + ",";
        return s;
    };
    EXPECT_EQ(names(), "mc_always,mc_off,mc_top,");
    EXPECT_TRUE(getMember(*clip, "mc_off").asObject());
    clip->gotoAndStop(Value("on"));
    EXPECT_EQ(names(), "mc_always,mc_on,txt_on,mc_top,");
    // Leaving a frame clears the members of its children, so code cannot reach a child that is no
    // longer on the clip.
    EXPECT_TRUE(getMember(*clip, "mc_off").isNull());
    EXPECT_TRUE(getMember(*clip, "txt_on").as<TextField>());
    clip->gotoAndStop(Value(3));
    EXPECT_EQ(names(), "mc_always,mc_three,mc_top,");
    // Going backwards has to bring the first frame's children back, not just drop the later ones.
    clip->gotoAndStop(Value(1));
    EXPECT_EQ(names(), "mc_always,mc_off,mc_top,");
    // Hidden in a browser, but a frame is shown here when it is current.
    EXPECT_TRUE(clip->getChildByName("mc_off")->visible());
    // Playing goes through the frames and loops.
    clip->play();
    // Each call moves the playing clip on by one frame: 1 to 2 here, then 2 to 3, and 3 back to 1
    // in the two calls below.
    Clip::advanceClipsOn(clip.get());
    EXPECT_EQ(names(), "mc_always,mc_on,txt_on,mc_top,");
    Clip::advanceClipsOn(clip.get());
    Clip::advanceClipsOn(clip.get());
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(names(), "mc_always,mc_off,mc_top,");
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
    // All four files count, even the two whose uses cannot be followed, because those uses are
    // only reported when a clip is created. Registration has to come before creation, as
    // page_thing looks up btn_thing by name.
    EXPECT_EQ(lib.registerAll(dir_.string()), 4);
    EXPECT_TRUE(lib.has("page_thing"));

    // Created by name through the general class registry, which shows that registering the folder
    // put the symbols there and not only in the library.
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
    // If the group carrying the symbol's name were kept as a child, the use would have one frame
    // with a two-frame clip inside it.
    EXPECT_EQ(a->totalFrames(), 2);  // the symbol's group is the symbol itself
    EXPECT_EQ(a->labels()[1].name, "on");
    auto b = dynamic_cast<Clip*>(page->getChildByName("mc_b"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->scaleX(), 2);
    // Two uses of one symbol must be two objects, each with its own position and frame.
    EXPECT_NE(a, b);
    auto copy = page->getChildByName("mc_star_copy");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->x(), 50);
    // A use of an element in the same file builds a second object, which leaves the original in
    // its place.
    EXPECT_NE(copy, page->getChildByName("mc_star"));
    // The star's points run from x = 0 to 10, and the shift by 50 must not change the width.
    EXPECT_NEAR(copy->getBounds(page.get())->width, 10, 1e-9);

    // Each instance is new.
    auto again = lib.create("page_thing");
    EXPECT_NE(again.get(), page.get());
    // The children must be new as well, or moving a button on one page would move it on the other.
    EXPECT_NE(again->getChildByName("mc_a"), page->getChildByName("mc_a"));

    // Starts after registration, so the messages checked below come from creating the clips.
    LogCapture cap;
    auto self = lib.create("self_user");
    ASSERT_TRUE(self);
    EXPECT_TRUE(
        cap.contains("Clips: self_user.svg: <use href=\"self_user.svg#self_user\">: the symbol uses itself, skipped"));
    // Only the use is dropped; the rectangle after it is kept.
    EXPECT_EQ(self->numChildren(), 1);
    auto lost = lib.create("lost_user");
    EXPECT_TRUE(
        cap.contains("Clips: lost_user.svg: <use href=\"nowhere.svg#nowhere\">: no library symbol "
                     "\"nowhere\", skipped"));
    EXPECT_TRUE(cap.contains("Clips: lost_user.svg: <use href=\"#nothing\">: no element of that id, skipped"));
    EXPECT_EQ(lost->numChildren(), 0);
    // An unknown name gives null, unlike loadFile, which returns an empty clip for a file it
    // cannot use.
    EXPECT_FALSE(lib.create("never_registered"));
}

TEST_F(ClipFolder, UsesThatMultiplyStopAtABudget) {
    // Each level uses the one below twice: 2^32 copies if nothing stopped it.
    LogCapture cap;
    auto clip =
        load("bomb.svg", R"X(<defs/><g id="a"><rect width="1" height="1"/><use href="#a"/><use href="#a"/></g>)X");
    ASSERT_TRUE(clip);
    EXPECT_TRUE(cap.containsPart("more than 100000 elements with the uses, the rest left out"));
    EXPECT_LE(cap.lines().size(), 2u);  // a line for each limit at most, not one per copy
    // The one child is the outer group. Reaching the limit leaves out later elements but keeps
    // what was already built.
    EXPECT_EQ(clip->numChildren(), 1);
    // The next instance starts with a fresh budget.
    cap.clear();
    auto small = load("small.svg", R"X(<rect width="1" height="1"/>)X");
    EXPECT_EQ(small->numChildren(), 1);
    EXPECT_TRUE(cap.lines().empty());
}

TEST_F(ClipFolder, MangledFilesNeverCrash) {
    // Byte damage of a real clip file, with a fixed seed: each result loads and draws or is refused.
    std::ifstream in(ClipLibrary::defaultDir() + "/page_record_clip.svg");
    std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Also protects the loop below, which takes a remainder by the string's size and would divide
    // by zero on an empty string.
    ASSERT_GT(original.size(), 1000u);
    // The fixed seed repeats the same sequence on each run, so a failing round can be replayed.
    std::mt19937 rng(20261226);
    // Characters that mean something in markup, numbers, path data, colours and transforms, so
    // that many edits get past the XML parser and reach the code behind it.
    const char alphabet[] = "<>/=\"' -.0123456789eMmLlCcZzAa#()gxyid";
    LogCapture cap;
    for (int round = 0; round < 150; ++round) {
        std::string s = original;
        int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            // The string cannot run empty: at most 8 edits erase at most 20 bytes each, 160 of
            // more than 1000.
            size_t at = rng() % s.size();
            switch (rng() % 3) {
                case 0:
                    // One less than the array's size leaves out the terminating zero byte.
                    s[at] = alphabet[rng() % (sizeof alphabet - 1)];
                    break;
                case 1:
                    s.erase(at, 1 + rng() % 20);
                    break;
                default:
                    s.insert(at, std::string(1 + rng() % 5, alphabet[rng() % (sizeof alphabet - 1)]));
            }
        }
        write("mangled.svg", s);
        auto clip = ClipLibrary::loadFile((dir_ / "mangled.svg").string());
        // Even a refused file gives a clip, so null is a failure here. What was logged is not
        // checked, since it depends on the damage.
        ASSERT_TRUE(clip);
        auto b = make<PixelBuffer>(64, 64, true, 0);
        // The small scale fits 1280 units into 64 pixels, which keeps 150 rounds cheap. No pixel
        // is checked; the drawing only has to finish.
        b->draw(clip, make<Matrix>(0.05, 0, 0, 0.05, 10, 0));
    }
}

TEST_F(ClipFolder, BrokenFilesGiveEmptyClipsAndOneLine) {
    // 200 levels are far beyond the limit of 32 and the tags are balanced, so only the depth can
    // be at fault.
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "<g>";
    for (int i = 0; i < 200; ++i) deep += "</g>";
    // The expected line is compared with its details. In the first case offset 13 is where the
    // name starts in the closing tag: 5 characters of <svg>, 6 of <rect> and 2 for the "</".
    struct Case {
        const char* file;
        std::string body;
        const char* line;
    } cases[] = {
        {"bad_xml.svg", "<svg><rect></svg>",
         "Clips: bad_xml.svg: malformed XML (Start-end tags mismatch) at offset 13"},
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
        // One line for a whole file: the deep nesting must not log again for each level beyond the
        // limit.
        EXPECT_EQ(cap.lines().size(), 1u);
        // The message reads the first line only if there is one, as the check may fail because
        // nothing was logged.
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
    // 1e400 is beyond the range of a double. Clamping it keeps the bounds finite, and the
    // rectangle stays in the clip.
    EXPECT_EQ(partial->getBounds(partial.get())->width, 1e6);  // clamped
    // A folder that does not exist registers nothing and returns 0 instead of throwing.
    EXPECT_EQ(ClipLibrary::instance().registerAll((dir_ / "no_such_folder").string()), 0);
}

TEST_F(ClipFolder, ClosedPathsJoinTheirFirstCorner) {
    // A round-joined triangle with its apex at (50, 10): the join rounds the
    // apex, where two butt ends of an open outline would leave a notch.
    auto b = drawn(load("closed.svg", R"X(
        <path d="M50 10 L80 70 L20 70 Z" fill="none" stroke="#0000ff" stroke-width="10" stroke-linejoin="round"/>
        <path d="M110 20 h40 v40 h-40 z m10 10 h20 v20 h-20" fill="#ff0000"/>)X"),
                   160, 80);
    // Half the stroke's width is 5, so the round join reaches up to y = 5 and this pixel lies
    // inside it.
    EXPECT_GT(alpha(*b, 50, 7), 200u);  // above the apex, inside the round join
    EXPECT_EQ(alpha(*b, 50, 30), 0u);   // the triangle's inside stays empty
    // A path goes on from the start after closing: the second outline is a hole.
    EXPECT_EQ(rgb(*b, 112, 22), 0xFF0000u);
    // The move after the z counts from (110, 20), not from the last corner drawn, so the second
    // outline starts at (120, 30). It spans 20 each way and has this pixel at its middle.
    EXPECT_EQ(alpha(*b, 130, 40), 0u);
}

TEST_F(ClipFolder, FillsCloseOpenPathsButTheirStrokesStayOpen) {
    auto b = drawn(load("open.svg", R"X(
        <path d="M10 10 L60 10 L60 60" fill="#ff0000" stroke="#0000ff" stroke-width="4"/>
        <path d="M10 80 L60 80" stroke="#0000ff" stroke-width="10" stroke-linecap="round"/>)X"),
                   80, 100);
    EXPECT_EQ(rgb(*b, 35, 10), 0x0000FFu);  // the two stroked sides
    EXPECT_EQ(rgb(*b, 60, 35), 0x0000FFu);
    EXPECT_EQ(rgb(*b, 50, 20), 0xFF0000u);  // the fill, closed by itself
    // Below the diagonal from (60, 60) back to (10, 10): no third side.
    EXPECT_LT(alpha(*b, 29, 31), 40u);
    // A round-capped line with the default fill keeps both its caps.
    EXPECT_GT(alpha(*b, 7, 80), 200u);
    EXPECT_GT(alpha(*b, 63, 80), 200u);
}

// Rows of ink, one band per line of text: each band's bottom row, and its
// leftmost, rightmost and middle column.
struct InkLine {
    // Pixel indexes, all inclusive: bottom is the last row with ink, not the one after it.
    int bottom = 0, left = 0, right = 0;
    // Dividing by 2.0 keeps half pixels: columns 10 and 13 give 11.5.
    double middle() const { return (left + right) / 2.0; }
};
// Scans from top to bottom and starts a new line of text at the first inked row after an empty
// one. Lines that touch would therefore merge into one band, so the texts measured need a clear
// row between them.
std::vector<InkLine> inkLines(const PixelBuffer& b) {
    std::vector<InkLine> lines;
    bool inBand = false;
    for (int y = 0; y < b.height(); ++y) {
        int left = -1, right = -1;
        for (int x = 0; x < b.width(); ++x)
            if (alpha(b, x, y) > 128) {
                if (left < 0) left = x;
                right = x;
            }
        // No column was found, so the row is empty and ends the current band.
        if (left < 0) {
            inBand = false;
            continue;
        }
        // The first row of a band gives its starting values; the rows after it move the bottom
        // down and widen the sides, because a letter such as x is not equally wide in each row.
        if (!inBand) lines.push_back({y, left, right});
        InkLine& l = lines.back();
        l.bottom = y;
        l.left = std::min(l.left, left);
        l.right = std::max(l.right, right);
        inBand = true;
    }
    return lines;
}

TEST_F(ClipFolder, SpansPlaceTheirLinesOfText) {
    // "xx" sits on its baseline with nothing above the x-height, so each line
    // is one band of ink whose bottom row is just above the baseline.
    struct Case {
        const char* name;
        const char* text;
        // Usually the text's y, but a first span's dy adds to it: y 30 with dy 20 gives 50.
        int firstBaseline;
        std::vector<int> steps;   // from one baseline to the next
        // Counted from the first line, not the one before. With the first line at 10, a span at x
        // 40 gives 30, and one at x 10 with dx 20 starts at 30 and gives 20.
        std::vector<int> shifts;  // of each line after the first, from the first (at the anchor's side)
    } cases[] = {
        {"dy taller than the font", R"(<text x="10" y="30">xx<tspan x="10" dy="60">xx</tspan></text>)", 30, {60}, {0}},
        {"dy shorter than the font", R"(<text x="10" y="30">xx<tspan x="10" dy="16">xx</tspan></text>)", 30, {16}, {0}},
        {"each line its own dy",
         R"(<text x="10" y="30">xx<tspan x="10" dy="60">xx</tspan><tspan x="10" dy="35">xx</tspan></text>)",
         30,
         {60, 35},
         {0, 0}},
        {"y places a baseline", R"(<text x="10" y="30">xx<tspan x="10" y="120">xx</tspan></text>)", 30, {90}, {0}},
        {"dy of a span inside a span",
         R"(<text x="10" y="30">xx<tspan x="10" dy="50"><tspan dy="8">xx</tspan></tspan></text>)",
         30,
         {58},
         {0}},
        {"dx and dy of the first span move the text",
         R"(<text x="10" y="30"><tspan dx="5" dy="20">xx</tspan><tspan x="15" dy="40">xx</tspan></text>)",
         50,
         {40},
         {0}},
        {"x and dx move a line",
         R"(<text x="10" y="30">xx<tspan x="40" dy="40">xx</tspan><tspan x="10" dx="20" dy="40">xx</tspan></text>)",
         30,
         {40, 40},
         {30, 20}},
        {"a line left of the first",
         R"(<text x="40" y="30">xx<tspan x="10" dy="40">xx</tspan></text>)",
         30,
         {40},
         {-30}},
        {"a centred line moved",
         R"(<text x="100" y="30" text-anchor="middle">xx<tspan x="130" dy="40">xxxx</tspan><tspan x="80" dy="40">x</tspan></text>)",
         30,
         {40, 40},
         {30, -20}},
        {"a right-aligned line moved",
         R"(<text x="150" y="30" text-anchor="end">xx<tspan x="120" dy="40">xxxx</tspan></text>)",
         30,
         {40},
         {-30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture cap;
        // The font size is set on a group around the text, so the text and its spans have to
        // inherit it.
        auto b = drawn(load("lines.svg", std::string(R"(<g font-size="20">)") + c.text + "</g>"), 200, 200);
        EXPECT_TRUE(cap.lines().empty());
        std::vector<InkLine> lines = inkLines(*b);
        // Must hold before the loop, which uses the line's number to index steps and shifts.
        ASSERT_EQ(lines.size(), c.steps.size() + 1);
        // The bottom row is the one above the baseline, so a baseline at 30 has its last ink in
        // row 29.
        EXPECT_NEAR(lines[0].bottom + 1, c.firstBaseline, 1);
        // The anchor is read from the case's own markup, which saves a field that could disagree
        // with it.
        bool centred = std::string(c.text).find("middle") != std::string::npos;
        bool right = std::string(c.text).find("\"end\"") != std::string::npos;
        for (size_t i = 1; i < lines.size(); ++i) {
            EXPECT_NEAR(lines[i].bottom - lines[i - 1].bottom, c.steps[i - 1], 1) << "line " << i + 1;
            // Lines differ in length, so each is measured at the point its anchor holds still. In
            // the centred case "xx" at 100 and "xxxx" at 130 have middles 30 apart, while their
            // left edges are closer together.
            double shift = centred ? lines[i].middle() - lines[0].middle()
                           : right ? lines[i].right - lines[0].right
                                   : lines[i].left - lines[0].left;
            EXPECT_NEAR(shift, c.shifts[i - 1], 1) << "line " << i + 1;
        }
    }
}

}  // namespace
}  // namespace platform
