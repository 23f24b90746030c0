// Scripted sessions run in-process on the offscreen driver: an entry class
// created by name draws through the GPU and the display tree; the screenshot
// shows both, and input, keys, time and the permission answer arrive.
#include "platform/runtime/Shell.h"

#include "platform/display/KeyNotice.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/PointerNotice.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/gpu/GlHost.h"
#include "platform/gpu/GpuContext.h"
#include "platform/gpu/GpuIndexBuffer.h"
#include "platform/gpu/GpuProgram.h"
#include "platform/gpu/GpuSlot.h"
#include "platform/gpu/GpuVertexBuffer.h"
#include "platform/loop/FrameLoop.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/RuntimeHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace platform;

namespace shelltest {

// Runs whole sessions through Shell::run and checks what they left behind. The fixture writes the
// script to a temporary file and registers the entry classes; the session creates one by name, and
// its listeners record what arrives in the global below. Tests have no pointer to the entry
// object, so that global, the PNG screenshots and the frame counter are how they see results. It
// is cleared before each test, and a test that runs several sessions resets the frame loop between
// them.
struct Seen {
    std::vector<std::string> pointer;  // "mouseDown 12,34"
    std::vector<uint32_t> runtimeKeys;
    std::vector<uint32_t> stageKeys;
    std::vector<std::string> stageSizes;
    int contexts = 0;
    bool exitOnBack = false;
    std::vector<std::string> wheel;  // "name delta x,y" in the target's space
    // These references keep the fields alive after the session has ended, so the test can still
    // read their text and character positions.
    Ref<TextField> name, password, digits;
};
Seen seen;

// Positions go to clip space unchanged, with no matrix, so the vertices must be converted from
// pixels before the upload.
const char* kVertex = "attribute vec2 va0; void main() { gl_Position = vec4(va0, 0.0, 1.0); }";
// The colour comes from fragment constant 0, which draw() sets to red.
const char* kFragment = "precision mediump float; uniform vec4 fc[1]; void main() { gl_FragColor = fc[0]; }";

// Draws, every frame, a blue GPU back buffer with a red square at pixels
// (20, 30) to (60, 70), and over it a half-transparent green display square
// at (40, 50) to (80, 90).
class PaintingEntry : public DisplayContainer {
    PLATFORM_CLASS(PaintingEntry, DisplayContainer)
public:
    // Made by name; the work starts once a reference holds it.
    void initDefault() override {
        Stage* stage = Stage::current();
        // Recorded here to show that the stage already has its size when the entry is created.
        seen.stageSizes.push_back(std::to_string(stage->stageWidth()) + "x" + std::to_string(stage->stageHeight()));
        auto shape = make<Shape>();
        shape->graphics()->beginFill(0x00FF00, 0.5);
        // Covers x 40 to 80 and y 50 to 90, so it lies partly over the red square and partly over
        // plain blue. That gives both blends for the screenshot to check.
        shape->graphics()->drawRect(40, 50, 40, 40);
        shape->graphics()->endFill();
        addChild(shape);
        // The listener goes in before the request, so the answer cannot come unheard.
        GpuSlot::first().addEventListener("contextCreated", Function::bind(this, &PaintingEntry::contextCreated));
        GpuSlot::first().requestContext({"baseline", "standard"});
        addEventListener("enterFrame", Function::bind(this, &PaintingEntry::draw));
        for (const char* type : {"mouseDown", "mouseMove", "mouseUp", "click"})
            stage->addEventListener(type, Function::bind(this, &PaintingEntry::pointer));
        stage->addEventListener("keyDown", Function::bind(this, &PaintingEntry::stageKey));
        // The same key is heard in two places, on the stage and on the runtime, and recorded in
        // separate lists.
        Runtime::instance().addEventListener("keyDown", Function::bind(this, &PaintingEntry::runtimeKey));
    }

    void contextCreated(Notice*) {
        ++seen.contexts;
        GpuContext* c = GpuSlot::first().context();
        Stage* stage = Stage::current();
        // With a back buffer as large as the stage, one GPU pixel falls on one screenshot pixel.
        c->configureBackBuffer(stage->stageWidth(), stage->stageHeight(), 0, false);
        program_ = c->createProgram();
        program_->upload(kVertex, kFragment);
        int w = stage->stageWidth(), h = stage->stageHeight();
        // Clip space runs from -1 to 1, with y pointing up. At width 200, x 20 becomes -0.8 and x
        // 60 becomes -0.4; at height 300, y 30 becomes 0.8. The float parameters keep the division
        // from being done in integers.
        auto cx = [w](float px) { return 2 * px / w - 1; };
        auto cy = [h](float py) { return 1 - 2 * py / h; };
        vertices_ = c->createVertexBuffer(4, 2);
        // Two floats per vertex, in the order bottom left, top left, top right, bottom right.
        vertices_->uploadFromVector({cx(20), cy(70), cx(20), cy(30), cx(60), cy(30), cx(60), cy(70)}, 0, 4);
        indexes_ = c->createIndexBuffer(6);
        // Two triangles that share the diagonal from bottom left to top right.
        indexes_->uploadFromVector({0, 1, 2, 2, 3, 0}, 0, 6);
    }

    void draw(Notice*) {
        GpuContext* c = GpuSlot::first().context();
        // Frames can pass before the context is answered, and then there is nothing to draw with
        // yet.
        if (!c || !program_) return;
        c->clear(0, 0, 1, 1);
        c->setProgram(program_.get());
        c->setVertexBufferAt(0, vertices_.get(), 0, GpuVertexFormat::Float2);
        // One constant is four floats, here opaque red.
        c->setProgramConstantsFromVector(GpuProgramType::Fragment, 0, {1, 0, 0, 1});
        c->drawTriangles(indexes_.get());
        c->present();
    }

    void pointer(Notice* n) {
        auto* p = dynamic_cast<PointerNotice*>(n);
        // A notice that was aimed at another object and only passes through the stage is left out.
        // Scripted points therefore have to hit the bare stage, as (33, 44) does, left of the
        // green square.
        if (!p || n->currentTarget() != n->target()) return;  // once, at the stage
        seen.pointer.push_back(n->type + " " + std::to_string(static_cast<int>(p->stageX)) + "," +
                               std::to_string(static_cast<int>(p->stageY)));
    }
    // The cast is unchecked: it relies on keyDown bringing a KeyNotice.
    void stageKey(Notice* n) { seen.stageKeys.push_back(static_cast<KeyNotice*>(n)->keyCode); }
    void runtimeKey(Notice* n) {
        uint32_t code = static_cast<KeyNotice*>(n)->keyCode;
        seen.runtimeKeys.push_back(code);
        // Lets a test end the session from inside an event handler, the way an application would.
        if (seen.exitOnBack && code == Runtime::kBackKeyCode) Runtime::instance().exit(0);
    }

private:
    // Made in contextCreated and used again by every draw, so the entry has to hold them between
    // frames.
    Ref<GpuProgram> program_;
    Ref<GpuVertexBuffer> vertices_;
    Ref<GpuIndexBuffer> indexes_;
};

PLATFORM_DEFINE_CLASS_NO_MEMBERS(PaintingEntry, "tests.runtime")

// A form of three input fields, put in the tree out of their tab order, over
// a grey panel that hears the wheel.
class FormEntry : public DisplayContainer {
    PLATFORM_CLASS(FormEntry, DisplayContainer)
public:
    void initDefault() override {
        // Added first, so the fields added later lie above it.
        auto panel = make<Sprite>();
        panel->setName("panel");
        panel->graphics()->beginFill(0xCCCCCC);
        panel->graphics()->drawRect(0, 0, 200, 100);
        panel->graphics()->endFill();
        panel->setY(150);
        panel->addEventListener("mouseWheel", Function::of([](Notice* n) {
                                    auto* p = static_cast<PointerNotice*>(n);
                                    // The current target is the object that holds the listener, so
                                    // the name recorded is the panel's and not that of something
                                    // inside it.
                                    auto* o = static_cast<DisplayObject*>(n->currentTarget());
                                    seen.wheel.push_back(o->name() + " " + std::to_string(p->delta) + " " +
                                                         std::to_string(static_cast<int>(p->localX)) + "," +
                                                         std::to_string(static_cast<int>(p->localY)));
                                }));
        addChild(panel);
        // Created third, first, second by tab index: if the tab key followed the order in the
        // tree, the typed texts would land in the wrong fields.
        seen.digits = field(70, 3);
        seen.digits->setRestrict("0-9");
        seen.digits->setMaxChars(4);
        seen.name = field(10, 1);
        seen.password = field(40, 2);
        seen.password->setDisplayAsPassword(true);
    }

private:
    // Fields are 20 high at y 10, 40 and 70, so they do not overlap. The form test's tap points
    // and pixel ranges are worked out from these numbers and from x 10 and width 180.
    Ref<TextField> field(double y, int tabIndex) {
        auto f = make<TextField>();
        f->setType("input");
        f->setBorder(true);
        f->setX(10);
        f->setY(y);
        f->setWidth(180);
        f->setHeight(20);
        f->setTabIndex(tabIndex);
        addChild(f);
        return f;
    }
};

PLATFORM_DEFINE_CLASS_NO_MEMBERS(FormEntry, "tests.runtime")

}  // namespace shelltest

namespace {

using shelltest::PaintingEntry;
using shelltest::seen;

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        seen = shelltest::Seen();
        Runtime::instance().reset();
        // The shell finds the entry by its name, so the classes have to be registered before any
        // session starts.
        ClassRegistry::instance().add<PaintingEntry>();
        ClassRegistry::instance().add<shelltest::FormEntry>();
    }

    // Files of this test only: tests run side by side.
    static std::string tempPath(const std::string& name) {
        return testing::TempDir() + testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
    }

    // The temporary stream closes at the end of its statement, so the text is fully on disk when
    // the path is returned.
    std::string write(const std::string& name, const std::string& text) {
        std::string path = tempPath(name);
        std::ofstream(path) << text;
        return path;
    }

    // Returns the session's exit code. The 200 by 300 stage is what the probes and expected sizes
    // in the tests are based on. The script file has the same name each time, so a second run in
    // one test overwrites the first one's script.
    int run(const std::string& script, const std::string& mainClass = "PaintingEntry") {
        RuntimeOptions o;
        o.headless = true;
        o.width = 200;
        o.height = 300;
        o.mainClass = mainClass;
        o.scriptPath = write("session.txt", script);
        return Shell::run(o);
    }

    Ref<PixelBuffer> readShot(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses keep this from being read as a function declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return PixelBuffer::decodePNG(bytes.data(), bytes.size());
    }
};

TEST_F(ShellTest, TheScreenshotShowsTheDisplayTreeOverTheGpuOutput) {
    std::string shot = tempPath("painted.png");
    // The context is answered during the first frame, so a few frames must pass before the GPU
    // picture can be in the shot.
    ASSERT_EQ(run("frames 3\nshot " + shot + "\n"), 0);
    auto png = readShot(shot);
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width(), 200);
    ASSERT_EQ(png->height(), 300);
    struct Probe {
        int x, y;
        uint32_t argb;
        const char* what;
    };
    // Edges are tested from both sides: the red square starts at pixel (20, 30), its last column
    // is 59, and 60 is blue again. Row 49 is the last one above the display square. Half of 255 is
    // 127.5, which is why the blends have 7F in one channel and 80 in the other.
    const Probe probes[] = {
        {5, 5, 0xFF0000FF, "GPU clear colour"},
        {199, 299, 0xFF0000FF, "GPU clear colour, far corner"},
        {25, 35, 0xFFFF0000, "GPU red square"},
        {20, 30, 0xFFFF0000, "GPU red square, first pixel"},
        {59, 49, 0xFFFF0000, "GPU red square, last pixel outside the display square"},
        {60, 49, 0xFF0000FF, "GPU clear colour right of the red square"},
        {45, 55, 0xFF7F8000, "half green over red"},
        {75, 85, 0xFF00807F, "half green over blue"},
        {80, 90, 0xFF0000FF, "past the display square"},
    };
    for (const auto& p : probes) {
        uint32_t got = png->getPixel32(p.x, p.y);
        // Channels are compared one by one, since a rounding step in a high channel would be a
        // huge difference in the whole number.
        for (int shift : {0, 8, 16, 24}) {
            int g = static_cast<int>((got >> shift) & 0xFF), w = static_cast<int>((p.argb >> shift) & 0xFF);
            EXPECT_NEAR(g, w, 1) << p.what << std::hex << " got 0x" << got;
        }
    }
    EXPECT_EQ(seen.contexts, 1);
    EXPECT_EQ(seen.stageSizes, (std::vector<std::string>{"200x300"}));
}

TEST_F(ShellTest, TheWindowKeepsTheSizeItOpenedWith) {
    bool open = false, resizable = true;
    int w = 0, h = 0;
    FrameLoop::instance().addHandler(FramePhase::Render, [&] {
        // Asked from inside a frame, because there is a window only while the session runs. The
        // values are kept in locals and checked afterwards.
        open = Shell::windowSize(w, h);
        resizable = Shell::windowResizable();
    });
    ASSERT_EQ(run("frames 1\n"), 0);
    ASSERT_TRUE(open);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 300);
    EXPECT_FALSE(resizable) << "the engine freezes the screen size at its first use";
    int ignored = 0;
    EXPECT_FALSE(Shell::windowSize(ignored, ignored)) << "no window once the session ended";
}

// The entry draws the same GPU frame every frame under an unchanging display
// tree: once it is shown, frames draw nothing and swap nothing.
TEST_F(ShellTest, AStageThatDoesNotChangeIsNeitherDrawnNorSwapped) {
    std::vector<uint64_t> swaps;
    // Takes one sample of the swap counter per frame.
    FrameLoop::instance().addHandler(FramePhase::Render, [&] { swaps.push_back(glhost::swaps()); });
    ASSERT_EQ(run("frames 20\n"), 0);
    // Stops the test before swaps[5] could read past the end.
    ASSERT_GE(swaps.size(), 20u);
    // Without this, a session that showed nothing at all would pass the next check too.
    EXPECT_GT(swaps.back(), swaps.front()) << "the stage was shown";
    // The first samples are left for the context to arrive and the first picture to be shown; from
    // the sixth on, the counter must stand still.
    EXPECT_EQ(swaps.back(), swaps[5]) << "no swap once it was";
}

TEST_F(ShellTest, BeforeTheGpuAnswersTheStageColourShows) {
    // The context is answered in the first frame; before any frame only the
    // stage and the display tree are there.
    std::string shot = tempPath("early.png");
    // There is no frames command, so the shot is taken before enterFrame has run even once.
    ASSERT_EQ(run("shot " + shot + "\n"), 0);
    auto png = readShot(shot);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->getPixel32(5, 5), 0xFFFFFFFFu) << "white stage";
    // Reads the red channel inside the green square: the half-transparent green lets half of the
    // white's 255 through.
    EXPECT_NEAR(static_cast<int>((png->getPixel32(60, 70) >> 16) & 0xFF), 127, 1) << "half green over white";
}

TEST_F(ShellTest, InputKeysTimeAndPermissionArriveAsScripted) {
    // The answer is kept for the whole process, so one left by an earlier test could otherwise
    // pass for this script's.
    setScriptedPermission("");
    ASSERT_EQ(run("frames 2\n"
                  "tap 33 44\n"
                  "down 5 6\nmove 7 8\nup 9 10\n"
                  "key back\n"
                  "permission denied\n"
                  "wait 1\n"),
              0);
    // A tap gives down, up and click at one point. A press and a release at different points still
    // make a click, reported where the pointer was released.
    EXPECT_EQ(seen.pointer, (std::vector<std::string>{"mouseDown 33,44", "mouseUp 33,44", "click 33,44",
                                                      "mouseDown 5,6", "mouseMove 7,8", "mouseUp 9,10", "click 9,10"}));
    EXPECT_EQ(seen.runtimeKeys, (std::vector<uint32_t>{Runtime::kBackKeyCode}));
    EXPECT_EQ(seen.stageKeys, (std::vector<uint32_t>{Runtime::kBackKeyCode}));
    EXPECT_EQ(scriptedPermission(), "denied");
    // 2 + tap 2 + 3 + key 1 + one second of 60 frames on the virtual clock.
    EXPECT_EQ(FrameLoop::instance().frameCount(), 68u);
    // 68 frames are about 1133.3 ms. The tolerance can be this tight because the clock advances by
    // frames and not by real time.
    EXPECT_NEAR(FrameLoop::instance().millisecondsSinceStart(), 68 * 1000.0 / 60, 1e-6);
}

TEST_F(ShellTest, TheIdleModeHoldsTheScreenSaverOffOrNot) {
    struct Case {
        const char* mode;
        bool awake;
    };
    for (const Case& k : {Case{"normal", false}, Case{"keepAwake", true}}) {
        Runtime::instance().setIdleMode(k.mode);
        // Starts as the opposite of what is expected, so the check also fails if the handler did
        // not run.
        bool during = !k.awake;
        // Keeps the notice about the missing entry class out of the test output.
        testing::internal::CaptureStderr();
        RuntimeOptions o;
        o.headless = true;
        o.mainClass = "NoSuchMain";
        o.scriptPath = write("idle.txt", "frames 1\n");
        FrameLoop::instance().addHandler(FramePhase::Render, [&] { during = Runtime::instance().screenKeptAwake(); });
        ASSERT_EQ(Shell::run(o), 0);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(during, k.awake) << k.mode << ": the mode set before the start holds";
        // Gives the next round a fresh loop, as each one adds its own handler.
        FrameLoop::instance().reset();
    }
    // Changed while running.
    Runtime::instance().setIdleMode("keepAwake");
    EXPECT_TRUE(Runtime::instance().screenKeptAwake());
    Runtime::instance().setIdleMode("normal");
    EXPECT_FALSE(Runtime::instance().screenKeptAwake());
}

TEST_F(ShellTest, QuitAndAnExitFromTheAppEndTheSession) {
    // The five frames after quit are not run, so the count stays at 1.
    ASSERT_EQ(run("frames 1\nquit\nframes 5\n"), 0);
    EXPECT_EQ(FrameLoop::instance().frameCount(), 1u);
    FrameLoop::instance().reset();
    seen.exitOnBack = true;
    // An exit request is kept in the Runtime, so it is cleared before the second session starts.
    Runtime::instance().reset();
    ASSERT_EQ(run("key back\nframes 10\n"), 0);
    // The key takes one frame; the exit asked for in its handler ends the session there, before
    // the ten frames.
    EXPECT_EQ(FrameLoop::instance().frameCount(), 1u);
}

TEST_F(ShellTest, WithoutTheEntryClassAnEmptyStageRuns) {
    std::string shot = tempPath("empty.png");
    testing::internal::CaptureStderr();
    int code = run("frames 2\nshot " + shot + "\n", "NoSuchMain");
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, 0);
    // The whole output is compared, so any further message would fail the test. A missing entry
    // class is only reported: the exit code is still 0.
    EXPECT_EQ(err,
              "halvorine: no application is built in (no class \"NoSuchMain\" is registered); running an empty "
              "stage\n");
    auto png = readShot(shot);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->getPixel32(100, 100), 0xFFFFFFFFu);
}

// A second start in the process takes its files from its own options only.
TEST_F(ShellTest, ASecondRunWithoutAnAudioOutputLeavesTheFirstRunsFileAlone) {
    auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    RuntimeOptions o;
    o.headless = true;
    o.mainClass = "NoSuchMain";
    o.scriptPath = write("first.txt", "frames 3\n");
    o.audioOutputPath = tempPath("first.wav");
    testing::internal::CaptureStderr();
    ASSERT_EQ(Shell::run(o), 0);
    // Read before the second session starts, to have something to compare with.
    auto first = bytesOf(o.audioOutputPath);
    ASSERT_GT(first.size(), 44u) << "three frames of output after the header";

    FrameLoop::instance().reset();
    RuntimeOptions second = o;
    // Everything else is copied from the first options, so the missing audio path is the
    // difference that matters.
    second.audioOutputPath.clear();
    // Thirty frames instead of three: if the second session wrote to the first one's file, its
    // length would change.
    second.scriptPath = write("second.txt", "frames 30\n");
    ASSERT_EQ(Shell::run(second), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(bytesOf(o.audioOutputPath), first);
}

TEST_F(ShellTest, AShotThatCannotBeWrittenStopsTheSessionWithItsLine) {
    testing::internal::CaptureStderr();
    int code = run("frames 1\nshot /nonexistent/dir/x.png\nframes 5\n");
    std::string err = testing::internal::GetCapturedStderr();
    // A failed command gives code 2, and the message names the script and the line of the shot.
    EXPECT_EQ(code, 2);
    EXPECT_EQ(err, "halvorine: " + tempPath("session.txt") +
                       ":2: cannot write \"/nonexistent/dir/x.png\": No such file or directory\n");
    // Only the frame before the shot has run; the five after it were dropped.
    EXPECT_EQ(FrameLoop::instance().frameCount(), 1u);
}

TEST_F(ShellTest, AScriptedSessionFillsInAFormByKeyboard) {
    std::string typed = tempPath("typed.png"), selected = tempPath("selected.png");
    // "Adx" loses its x to backspace, and "a Lovelace" is added at the caret to give "Ada
    // Lovelace". Of "12ab345" the letters are refused and the 5 is one too many, which leaves
    // 1234.
    ASSERT_EQ(run("frames 1\n"
                  "tap 100 20\n"  // into the name field
                  "type Adx\n"
                  "key backspace\n"
                  "type a Lovelace\n"
                  "key tab\n"  // to the password, by tab index
                  "type s3cret\n"
                  "key tab\n"
                  "type 12ab345\n"  // digits only, four at most
                  "frames 2\n"
                  "shot " +
                      typed +
                      "\n"
                      "key shift-tab\n"  // back to the password, its text selected
                      "wheel 50 200 -3\n"
                      "shot " +
                      selected + "\n",
                  "FormEntry"),
              0);
    ASSERT_TRUE(seen.name && seen.password && seen.digits);
    EXPECT_EQ(seen.name->text(), "Ada Lovelace");
    EXPECT_EQ(seen.password->text(), "s3cret");
    EXPECT_EQ(seen.digits->text(), "1234");
    // The panel starts at y 150, so stage point (50, 200) is (50, 50) in its own space.
    EXPECT_EQ(seen.wheel, (std::vector<std::string>{"panel -3 50,50"})) << "to the object under the pointer";

    // The caret stands after "1234" in the digits field while it has the focus.
    auto png = readShot(typed);
    ASSERT_TRUE(png);
    auto last = seen.digits->getCharBoundaries(3);
    ASSERT_TRUE(last);
    // Character boundaries are in the field's own space, so its x of 10 is added. The caret stands
    // at the right edge of the last digit.
    int caretX = static_cast<int>(10 + last->x + last->width);
    auto darkInColumn = [&](const PixelBuffer& b, int x, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) n += (b.getPixel32(x, y) & 0xFFFFFF) < 0x606060;
        return n;
    };
    // The 14 rows lie inside the field, clear of its border at y 70 and 90. At least 8 dark pixels
    // in one column mean an upright line, and none three pixels further right shows that it is the
    // caret and not a filled area.
    EXPECT_GE(darkInColumn(*png, caretX, 73, 87), 8);
    EXPECT_EQ(darkInColumn(*png, caretX + 3, 73, 87), 0);

    // Shift-tab selected the whole password: six masked characters on the highlight.
    auto after = readShot(selected);
    ASSERT_TRUE(after);
    // The first and sixth characters mark the two ends of the six-letter password.
    auto first = seen.password->getCharBoundaries(0), sixth = seen.password->getCharBoundaries(5);
    ASSERT_TRUE(first && sixth);
    int highlighted = 0;
    // The range stays one pixel inside the border of the password field, which covers x 10 to 190
    // and y 40 to 60.
    for (int y = 41; y < 59; ++y)
        for (int x = 11; x < 189; ++x) {
            uint32_t px = after->getPixel32(x, y);
            int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
            // Counts pixels of the highlight colour 0x3399FF, with a small tolerance per channel.
            highlighted += std::abs(r - 0x33) <= 2 && std::abs(g - 0x99) <= 2 && std::abs(b - 0xFF) <= 2;
        }
    double span = sixth->x + sixth->width - first->x;
    // The mask characters hide part of the highlight, so a third of the text area is enough. The
    // upper limit, with a margin of two pixels each way, shows that the highlight ends with the
    // text and does not fill the field.
    EXPECT_GT(highlighted, static_cast<int>(span * first->height / 3));
    EXPECT_LE(highlighted, static_cast<int>((span + 2) * (first->height + 2)));
    EXPECT_EQ(seen.password->selectionBeginIndex(), 0);
    // The end index is one past the last selected character, so six characters give 0 and 6.
    EXPECT_EQ(seen.password->selectionEndIndex(), 6);
}

}  // namespace
