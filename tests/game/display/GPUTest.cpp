// The GPU front: the size frozen at first use, the vertex memory, the zoom
// modes, the context request and its set-up, clearing, the fragment
// programs, freeze frames and teardown, on the offscreen driver.
#include "game/display/BackBuffer.h"
#include "game/display/GPU.h"
#include "support/ResetMembers.h"

#include "application/global/E.h"
#include "platform/core/FastMemory.h"
#include "platform/core/Log.h"
#include "platform/gpu/GpuContext.h"
#include "platform/gpu/GpuSlot.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace game::display {
namespace {

using application::global::E;
using platform::FastMemory;
using platform::make;
using platform::Ref;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
// The test framework uses this to print both colours when a comparison fails.
std::ostream& operator<<(std::ostream& o, const Rgb& p) { return o << "(" << p.r << "," << p.g << "," << p.b << ")"; }

class GPUTest : public ::testing::Test {
protected:
    // The slot and the statics of GPU and E outlive a test, so each test starts by resetting them.
    // The native size is the design, 1080 by 1920, and the stage is half of it both ways. The
    // stage must be in place before anything asks for GPU::WIDTH(), which freezes the size at that
    // moment.
    void SetUp() override {
        platform::GpuSlot::first().reset();
        GPU::reset();
        E::reset();
        E::native_width = 1080;
        E::native_height = 1920;
        stage->setSize(540, 960);
        E::stage = stage;
    }
    void TearDown() override {
        GPU::reset();
        platform::GpuSlot::first().reset();
        E::reset();
    }

    // Asks for a context and runs the frame that answers; counts the notices.
    platform::GpuContext* obtain() {
        // The listener is added before the request so that no notice is missed. getContext() only
        // asks, and the frame run after it brings the answer. The result is null if no context
        // came, which is why callers assert on it.
        GPU::instance()->addEventListener(GPU::CONTEXT_AVAILABLE, counter);
        GPU::getContext();
        platform::FrameLoop::instance().runFrame();
        return GPU::context.get();
    }

    // One quad of the renderer's layout at quad place `q`, in pixels of the
    // back buffer, showing the whole sheet at vertex alpha `a`.
    static void writeQuad(int q, double px, double py, double w, double h, double a) {
        // Pixels become clip units from -1 to 1, with y turned over: at width 540, a quad from 0
        // to 540 spans -1 to 1. The corners go bottom-left, top-left, top-right, bottom-right,
        // each as x, y, z, u, v and alpha, so v is 1 at the bottom of the quad and 0 at its top.
        double W = GPU::WIDTH(), H = GPU::HEIGHT();
        float x0 = static_cast<float>(2 * px / W - 1), x1 = static_cast<float>(2 * (px + w) / W - 1);
        float y0 = static_cast<float>(1 - 2 * (py + h) / H), y1 = static_cast<float>(1 - 2 * py / H);
        float f = static_cast<float>(a);
        const float quad[24] = {x0, y0, 0, 0, 1, f, x0, y1, 0, 0, 0, f, x1, y1, 0, 1, 0, f, x1, y0, 0, 1, 1, f};
        // An assertion that fails here leaves only this helper. The test that called it goes on,
        // with the failure recorded.
        ASSERT_TRUE(FastMemory::setFloats(static_cast<uint32_t>(q * GPU::QUAD_BYTES), quad, 24));
    }

    // A 4 by 4 sheet of one straight colour 0xRRGGBB at full alpha.
    static Ref<platform::GpuTexture> sheet(uint32_t rgb) {
        // The texture is made on the current context, so a context must stand before this is
        // called.
        auto t = GPU::context->createTexture(4, 4);
        t->uploadFromBytes(testsupport::solidBgra(rgb, 16));
        return t;
    }

    static Rgb at(int x, int y) {
        // The pixel is 0xRRGGBB with nothing above red, so red needs no mask. The shift binds
        // tighter than the mask in the green term.
        uint32_t p = testsupport::backBufferPixel(x, y);
        return {static_cast<int>(p >> 16), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)};
    }

    Ref<platform::Stage> stage = make<platform::Stage>();
    int notices = 0;
    Ref<platform::Function> counter = platform::Function::of([this](platform::Notice*) { ++notices; });
};

// The first WIDTH() call is the first use. The stage is resized before it, to show that the size
// is not taken at set-up, and again after it, to show that it no longer follows.
TEST_F(GPUTest, TheSizeIsTheScreensAtFirstUseAndNeverFollowsIt) {
    stage->setSize(600, 1000);
    EXPECT_EQ(GPU::WIDTH(), 600);
    EXPECT_EQ(GPU::HEIGHT(), 1000);
    stage->setSize(800, 480);
    EXPECT_EQ(GPU::WIDTH(), 600);
    EXPECT_EQ(GPU::HEIGHT(), 1000);
    EXPECT_EQ(GPU::stage_rect()->width, 600);
}

TEST_F(GPUTest, TheVertexMemoryHoldsAThousandQuadsOfLittleEndianFloatsAndNoMore) {
    GPU::instance();
    ASSERT_TRUE(GPU::_vertexes_bytes);
    // 1000 quads of 4 vertices, 6 floats each and 4 bytes a float make 96000 bytes. The last float
    // therefore starts at 95996.
    EXPECT_EQ(GPU::_vertexes_bytes->length(), 96000u);
    EXPECT_EQ(FastMemory::current(), GPU::_vertexes_bytes.get());
    EXPECT_TRUE(FastMemory::setFloat(95996, 1.0f));
    const uint8_t* b = GPU::_vertexes_bytes->data() + 95996;
    // 1.0f is 0x3F800000, and its lowest byte comes first in memory.
    EXPECT_EQ((std::vector<int>{b[0], b[1], b[2], b[3]}), (std::vector<int>{0x00, 0x00, 0x80, 0x3F}));
    EXPECT_EQ(FastMemory::getFloat(95996), 1.0f);
    // A quad that would start at the 1001st place is not written at all.
    float quad[24] = {};
    // The write starts 48 bytes before the end and needs 96, so only half of it would fit. It is
    // refused as a whole: its zeros would otherwise have replaced the 1.0f in the last place,
    // which the next line still finds.
    EXPECT_FALSE(FastMemory::setFloats(96000 - 48, quad, 24));
    EXPECT_EQ(FastMemory::getFloat(95996), 1.0f);
}

// Under the adjusting mode each offset is half the difference between screen and design: (540 -
// 1080) / 2 = -270 and (600 - 1080) / 2 = -240. The native mode takes the application's offsets
// cut toward zero, 12.7 to 12 and -3.9 to -3. A mode it does not know sets the scale to 1 and
// leaves the offsets alone.
TEST_F(GPUTest, ZoomModesSetScaleOffsetsAndMatrix) {
    struct Case {
        const char* mode;
        int width, height;
        double s, appX, appY;
        double scale;
        int32_t offsetX, offsetY;
    };
    // Offsets start at (7, 8) so that a mode which leaves them shows it.
    const Case cases[] = {
        {GPU::GPU_ZOOM_ADJUST, 540, 960, 0.5, 0, 0, 0.5, -270, -480},
        // The app's own values: the design's centre on the screen's centre.
        {GPU::GPU_ZOOM_ADJUST, 600, 960, 0.5, 30, 0, 0.5, -240, -480},
        // (541 - 1080) / 2 = -269.5 is cut toward zero.
        {GPU::GPU_ZOOM_ADJUST, 541, 960, 0.5, 0.5, 0, 0.5, -269, -480},
        {GPU::GPU_ZOOM_TOP_LEFT, 1000, 2000, 2, 0, 0, 2, 250, 500},
        {GPU::GPU_ZOOM_NATIVE, 540, 960, 0.5, 12.7, -3.9, 1, 12, -3},
        {GPU::GPU_ZOOM_NONE, 540, 960, 0.5, 12, 3, 1, 0, 0},
        {"gpu_zoom_sideways", 540, 960, 0.5, 12, 3, 1, 7, 8},
    };
    for (const Case& c : cases) {
        // The stage changes size from case to case and the expected offsets change with it, so the
        // zoom must work from the present screen size.
        stage->setSize(c.width, c.height);
        GPU::application_scale = c.s;
        GPU::application_offset_x = c.appX;
        GPU::application_offset_y = c.appY;
        GPU::offset_x = 7;
        GPU::offset_y = 8;
        // A matrix with 3 on its diagonal goes in first. No case expects a scale of 3, so a mode
        // that left the matrix as it was would be noticed.
        GPU::updateViewMatrix(GPU::Matrix{3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        GPU::setGPUZoom(c.mode);
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.width));
        EXPECT_EQ(GPU::scale, c.scale);
        EXPECT_EQ(GPU::offset_x, c.offsetX);
        EXPECT_EQ(GPU::offset_y, c.offsetY);
        ASSERT_TRUE(GPU::view_matrix);
        const GPU::Matrix& m = *GPU::view_matrix;
        // Places 0, 5, 10 and 15 are the diagonal of the 4 by 4 matrix. The scale applies to x and
        // y only.
        EXPECT_EQ(m[0], static_cast<float>(c.scale));
        EXPECT_EQ(m[5], static_cast<float>(c.scale));
        EXPECT_EQ(m[10], 1.0f);
        EXPECT_EQ(m[15], 1.0f);
    }
}

TEST_F(GPUTest, AGrantedContextIsSetUpAndAnnouncedOnALaterFrame) {
    platform::LogCapture log;
    std::vector<std::string> feedback;
    GPU::feedback_hook = [&](const std::string& m, bool) { feedback.push_back(m); };
    GPU::instance()->addEventListener(GPU::CONTEXT_AVAILABLE, counter);
    GPU::getContext();
    // getContext() returns before any answer, so a caller still has time to add its listener after
    // a first request.
    EXPECT_EQ(notices, 0) << "answered within the request";
    platform::FrameLoop::instance().runFrame();
    ASSERT_TRUE(GPU::context);
    EXPECT_EQ(notices, 1);
    platform::GpuContext& c = *GPU::context;
    EXPECT_EQ(GPU::profle(), "standard");
    EXPECT_EQ(GPU::SHADER_VERSION, 3);
    // This stops the test if the log is too short, as the next lines index into it.
    ASSERT_GE(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "context returned");
    EXPECT_EQ(log.lines()[1], c.driverInfo());
    EXPECT_EQ(feedback, (std::vector<std::string>{"driver info - " + c.driverInfo()}));
    EXPECT_EQ(c.backBufferWidth(), 540);
    EXPECT_EQ(c.backBufferHeight(), 960);
    EXPECT_FALSE(c.enableErrorChecking);
    EXPECT_EQ(GPU::_items_per_vertice, 6);
    // 1000 quads x 4 vertices x 6 floats = 24000 floats. The upload length is counted in vertices,
    // so it is 4000.
    EXPECT_EQ(GPU::_vertex_data.size(), 24000u);
    EXPECT_EQ(GPU::_vertex_upload_length, 4000);
    EXPECT_EQ((c.programConstant(platform::GpuProgramType::Fragment, 0)), (std::array<float, 4>{0.001f, 1, 0, 100}));
    ASSERT_TRUE(GPU::shader_program);
    EXPECT_TRUE(GPU::shader_program->alive());
    EXPECT_EQ(GPU::shader_program->error(), "");

    // With a context standing, the notice comes before getContext returns;
    // a listener added afterwards hears nothing.
    int late = 0;
    // With a context already there, the request is answered inside the call, and the count goes up
    // without a frame being run. A listener therefore has to be added before this kind of request,
    // as the late one below shows.
    GPU::getContext();
    EXPECT_EQ(notices, 2);
    GPU::instance()->addEventListener(GPU::CONTEXT_AVAILABLE,
                                      platform::Function::of([&](platform::Notice*) { ++late; }));
    platform::FrameLoop::instance().runFrames(2);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(notices, 2);
}

TEST_F(GPUTest, TheShaderVersionFollowsTheGrantedProfile) {
    struct Case {
        const char* profile;
        double version;
    };
    for (const Case& k : {Case{"baseline", 1}, Case{"baselineExtended", 1}, Case{"standard", 3}}) {
        // The version follows from the profile granted at set-up, so each profile needs a new
        // context, which means resetting both the GPU and the slot.
        GPU::reset();
        platform::GpuSlot::first().reset();
        GPU::getContext();
        // The request narrowed to one profile before the answer comes.
        platform::GpuSlot::first().requestContext({k.profile});
        platform::FrameLoop::instance().runFrame();
        ASSERT_TRUE(GPU::context) << k.profile;
        EXPECT_EQ(GPU::profle(), k.profile);
        // Both baseline profiles give version 1 and the standard one gives 3. The empty error text
        // on the next line shows that the fragment program for that version was accepted.
        EXPECT_EQ(GPU::SHADER_VERSION, k.version) << k.profile;
        EXPECT_EQ(GPU::shader_program->error(), "") << k.profile;
    }
}

TEST_F(GPUTest, WithoutAContextTheFeedbackSaysSoAndNoNoticeComes) {
    platform::LogCapture log;
    std::vector<std::string> feedback;
    GPU::feedback_hook = [&](const std::string& m, bool) { feedback.push_back(m); };
    GPU::instance()->addEventListener(GPU::CONTEXT_AVAILABLE, counter);
    // A context-created notice that finds no context.
    GPU::stage_3d = &platform::GpuSlot::first();
    // The handler is called directly while the slot has no context, since no request was made and
    // no frame has run. It reports that through the log and the feedback and sends no notice.
    GPU::contextReturned();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"context returned", "context is null"}));
    EXPECT_EQ(feedback, (std::vector<std::string>{"3D CONTEXT IS NULL"}));
    // A request that no profile can answer.
    log.clear();
    feedback.clear();
    // The capture starts before the request, because the message to the user is written while the
    // frame runs.
    testing::internal::CaptureStderr();
    GPU::getContext();
    platform::GpuSlot::first().requestContext({"enhanced"});
    platform::FrameLoop::instance().runFrame();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(GPU::context);
    // The count covers both halves of the test: neither the direct call nor the refused request
    // announced a context.
    EXPECT_EQ(notices, 0);
    const std::string text = "2: no profile of the list is supported (\"enhanced\")";
    EXPECT_EQ(feedback, (std::vector<std::string>{text}));
    EXPECT_TRUE(log.contains("GPU - no context could be had: " + text));
    EXPECT_EQ(err, "halvorine: no graphics: no GPU context could be had (" + text + ")\n")
        << "the user is told, whatever the log does";
}

// The zoom is set and one batch drawn before the loss, so that there is a view matrix to keep and
// there are buffers to forget. The test makes no second request: the second notice comes from the
// context's return alone.
TEST_F(GPUTest, AfterAContextLossTheZoomStaysAndEverythingIsMadeAgain) {
    ASSERT_TRUE(obtain());
    GPU::application_scale = 0.5;
    GPU::application_offset_x = GPU::application_offset_y = 0;
    GPU::setGPUZoom(GPU::GPU_ZOOM_ADJUST);
    auto texture = sheet(0xFF0000);
    writeQuad(0, 0, 0, 540, 960, 1);
    GPU::drawBatch(texture.get(), 0, 0, 1);
    // The old program is kept here to compare with the one made for the new context.
    auto oldProgram = GPU::shader_program;
    ASSERT_TRUE(GPU::_vertex_buffer);
    platform::GpuSlot::first().loseContext();
    platform::FrameLoop::instance().runFrames(2);
    ASSERT_TRUE(GPU::context);
    EXPECT_TRUE(GPU::context->alive());
    EXPECT_EQ(notices, 2);
    EXPECT_NE(GPU::shader_program, oldProgram);
    EXPECT_TRUE(GPU::shader_program->alive());
    EXPECT_FALSE(GPU::_vertex_buffer) << "buffers of the lost context are forgotten";
    // With -1 no sheet counts as bound, so the first draw on the new context has to bind its own.
    EXPECT_EQ(GPU::_last_texture_index, -1);
    EXPECT_EQ((GPU::context->programConstant(platform::GpuProgramType::Vertex, 0)),
              (std::array<float, 4>{0.5f, 0, 0, 0}));
    EXPECT_EQ((GPU::context->programConstant(platform::GpuProgramType::Vertex, 1)),
              (std::array<float, 4>{0, 0.5f, 0, 0}));
}

// NaN marks a channel as left out. In the last case red is given as 0 and replaces the colour's
// 0x33, while green 0x66 and blue 0x99 still come from the clear colour.
TEST_F(GPUTest, ClearTakesEachChannelLeftOutFromTheClearColour) {
    ASSERT_TRUE(obtain());
    struct Case {
        double colour;
        double r;  // NaN: left out
        Rgb expected;
        double alpha;
    };
    const Case cases[] = {
        {0xFFFFFF, GPU::NaN, {255, 255, 255}, 0},
        {static_cast<double>(0xFF000000u), GPU::NaN, {0, 0, 0}, 1},
        {0x336699, 0, {0, 0x66, 0x99}, 0},
    };
    for (const Case& c : cases) {
        GPU::clear_colour = c.colour;
        GPU::clear(c.r);
        EXPECT_EQ(at(10, 10), c.expected) << c.colour;
        // The alpha is the top byte of the clear colour brought to 0 to 1. 0xFFFFFF has nothing in
        // that byte and gives 0, while 0xFF000000 gives 1.
        EXPECT_EQ(GPU::alpha(), c.alpha) << c.colour;
    }
}

// The sheet 0x643214 is (100, 50, 20). At alpha 1.5 the standard profile gives (150, 75, 30),
// while the baseline one stops at alpha 1 and shows the sheet's own colour.
TEST_F(GPUTest, AnAlphaAboveOneBrightensOnlyOnTheStandardProfiles) {
    struct Case {
        const char* profile;
        bool depth;
        double alpha;
        Rgb expected;
    };
    const Case cases[] = {
        {"standard", false, 1.5, {150, 75, 30}}, {"standard", false, 0.5, {50, 25, 10}},
        {"baseline", false, 1.5, {100, 50, 20}}, {"baseline", false, 0.5, {50, 25, 10}},
        {"standard", true, 0.5, {50, 25, 10}},  // colour times alpha, drawn opaque
    };
    for (const Case& k : cases) {
        GPU::reset();
        platform::GpuSlot::first().reset();
        // This has to come after the reset, which would put it back to its default, and before the
        // request, so that the set-up of the context sees it.
        GPU::use_depth = k.depth;
        GPU::getContext();
        platform::GpuSlot::first().requestContext({k.profile});
        platform::FrameLoop::instance().runFrame();
        ASSERT_TRUE(GPU::context);
        GPU::clear_colour = static_cast<double>(0xFF000000u);
        // Over black, a half covering quad adds nothing from behind, so the pixel is simply the
        // colour times alpha. That is also why the depth case, drawn opaque, expects the same
        // numbers.
        GPU::clear();
        auto texture = sheet(0x643214);
        writeQuad(0, 0, 0, 540, 960, k.alpha);
        GPU::drawBatch(texture.get(), 0, 0, 1);
        Rgb got = at(270, 480);
        // The tolerance of 2 allows for rounding on the way from float to byte.
        EXPECT_NEAR(got.r, k.expected.r, 2) << k.profile << " " << k.alpha;
        EXPECT_NEAR(got.g, k.expected.g, 2) << k.profile << " " << k.alpha;
        EXPECT_NEAR(got.b, k.expected.b, 2) << k.profile << " " << k.alpha;
    }
}

TEST_F(GPUTest, UnderZoomAdjustARedQuadLandsAtItsDesignPositionScaled) {
    // A 600 by 960 screen shows the 1080 by 1920 design at half size, centred.
    stage->setSize(600, 960);
    // The context is asked for only after the stage is resized, because the GPU's size is frozen
    // at its first use.
    ASSERT_TRUE(obtain());
    GPU::application_scale = 0.5;
    GPU::application_offset_x = 30;
    GPU::application_offset_y = 0;
    // This sets offset_x to (600 - 1080) / 2 = -240. The design's x of 100 is then written at
    // -140, which is -1.467 in clip units; the matrix halves it to -0.733, and that is pixel 80 of
    // 600.
    GPU::setGPUZoom(GPU::GPU_ZOOM_ADJUST);
    GPU::clear_colour = static_cast<double>(0xFF000000u);
    GPU::clear();
    auto red = sheet(0xFF0000);
    // Design (100, 200), 10 by 10, placed as the renderer places it.
    writeQuad(0, 100 + GPU::offset_x, 200 + GPU::offset_y, 10, 10, 1);
    GPU::drawBatch(red.get(), 0, 0, 1);
    // 100 x 0.5 + 30 = 80 and 200 x 0.5 = 100: a 5 by 5 square there.
    EXPECT_EQ(at(81, 101), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(84, 104), (Rgb{255, 0, 0}));
    // The square covers 80 to 85 across and 100 to 105 down. These four points lie just outside
    // it, one on each side, so a wrong size or a small shift would show.
    EXPECT_EQ(at(78, 102), (Rgb{0, 0, 0}));
    EXPECT_EQ(at(86, 102), (Rgb{0, 0, 0}));
    EXPECT_EQ(at(82, 98), (Rgb{0, 0, 0}));
    EXPECT_EQ(at(82, 106), (Rgb{0, 0, 0}));
}

TEST_F(GPUTest, AFreezeFrameCopiesTheBackBufferBeforeItIsPresented) {
    ASSERT_TRUE(obtain());
    int frozen = 0;
    GPU::instance()->addEventListener(GPU::FREEZE_FRAME, platform::Function::of([&](platform::Notice*) { ++frozen; }));
    GPU::clear_colour = static_cast<double>(0xFF2040A0u);
    GPU::clear();
    // The request holds for one present. That present takes the copy before the back buffer is
    // given away, sends the notice and drops the flag, so the second present below sends none.
    GPU::grab_freeze_frame_on_present();
    GPU::present();
    EXPECT_EQ(frozen, 1);
    EXPECT_FALSE(GPU::grab_frame_on_present);
    ASSERT_TRUE(GPU::freeze_frame);
    EXPECT_EQ(GPU::freeze_frame->width(), 540);
    EXPECT_EQ(GPU::freeze_frame->height(), 960);
    EXPECT_EQ(GPU::freeze_frame->getPixel32(5, 5), 0xFF2040A0u);
    GPU::present();
    EXPECT_EQ(frozen, 1);
}

TEST_F(GPUTest, TheTickerClearsAndPresentsEveryFrameOnlyWhileAutoRefreshIsOn) {
    ASSERT_TRUE(obtain());
    uint64_t before = GPU::context->presentCount();
    // With automatic refresh at its default, running frames presents nothing. Once it is on, each
    // of the three frames presents exactly once.
    platform::FrameLoop::instance().runFrames(3);
    EXPECT_EQ(GPU::context->presentCount(), before);
    GPU::auto_refresh = true;
    platform::FrameLoop::instance().runFrames(3);
    EXPECT_EQ(GPU::context->presentCount(), before + 3);
}

TEST_F(GPUTest, DestroyLeavesAFreshInstanceAndANewRequestStartsOver) {
    ASSERT_TRUE(obtain());
    // A scale of 2 is set so that the last check can tell whether any zoom outlived destroy(): the
    // new context must start with 1 and no offset.
    GPU::application_scale = 2;
    GPU::setGPUZoom(GPU::GPU_ZOOM_TOP_LEFT);
    auto old = GPU::instance();
    GPU::destroy();
    EXPECT_FALSE(GPU::context);
    EXPECT_FALSE(GPU::view_matrix);
    EXPECT_FALSE(GPU::shader_program);
    EXPECT_NE(GPU::instance(), old);
    // The counter already hears the old instance through obtain(). Adding it once more after
    // destroy() shows that even a new listener there stays silent, so the count remains at the one
    // notice of the first context.
    old->addEventListener(GPU::CONTEXT_AVAILABLE, counter);  // the old instance hears nothing more
    int fresh = 0;
    GPU::instance()->addEventListener(GPU::CONTEXT_AVAILABLE,
                                      platform::Function::of([&](platform::Notice*) { ++fresh; }));
    GPU::getContext();
    platform::FrameLoop::instance().runFrames(2);
    ASSERT_TRUE(GPU::context);
    EXPECT_EQ(fresh, 1);
    EXPECT_EQ(notices, 1) << "only the first context reached the old instance";
    EXPECT_EQ((GPU::context->programConstant(platform::GpuProgramType::Vertex, 0)), (std::array<float, 4>{1, 0, 0, 0}));
}

TEST_F(GPUTest, AResetBringsEveryValueBackToItsDefaultAndKeepsTheVertexMemory) {
    // A context, its program, buffers and a freeze frame from the real paths;
    // every setting written through its public name.
    ASSERT_TRUE(obtain());
    auto red = sheet(0xFF0000);
    // The draw creates the vertex and index buffers. Its indexes 2 and 1 also move the memory of
    // the last bound sheet and manager off -1, which the check before the reset needs.
    GPU::drawBatch(red.get(), 2, 1, 1);
    GPU::sendFreezeFrame();
    GPU::debug_clip = make<platform::Shape>();
    GPU::clear_colour = 0xFF102030;
    GPU::auto_refresh = true;
    GPU::scale = 3;
    GPU::offset_x = GPU::offset_y = GPU::offset_x_addition = GPU::offset_y_addition = 7;
    GPU::application_scale = 0.5;
    GPU::application_offset_x = GPU::application_offset_y = 9;
    GPU::use_depth = true;
    GPU::use_alpha = GPU::use_world_transform = GPU::use_tiling = false;
    GPU::smoothing = "linear";
    GPU::max_texture_size = 2048;
    GPU::do_debug = GPU::grab_frame = GPU::grab_frame_on_present = true;
    GPU::draw_batches = false;
    GPU::SHADER_VERSION = 1;
    // The matrix is emptied because its default is not empty. Everything in the list below has to
    // be away from its default at this point.
    GPU::view_matrix.reset();
    GPU::e = 4;
    GPU::feedback_hook = [](const std::string&, bool) {};
    // The memory's first float, written so that the reset must zero it.
    ASSERT_TRUE(FastMemory::setFloat(0, 1.0f));
    platform::ByteArray* memory = GPU::_vertexes_bytes.get();

    // Each row pairs a member's name with a test of whether it holds its default. A static added
    // to GPU needs a row here and a changed value above, or a reset that forgets it goes
    // unnoticed.
    const std::vector<testsupport::ResetMember> members = {
        RESET_MEMBER(GPU, clear_colour),
        RESET_MEMBER(GPU, auto_refresh),
        RESET_MEMBER(GPU, scale),
        RESET_MEMBER(GPU, offset_x),
        RESET_MEMBER(GPU, offset_y),
        RESET_MEMBER(GPU, offset_x_addition),
        RESET_MEMBER(GPU, offset_y_addition),
        RESET_MEMBER(GPU, application_scale),
        RESET_MEMBER(GPU, application_offset_x),
        RESET_MEMBER(GPU, application_offset_y),
        RESET_MEMBER(GPU, use_depth),
        RESET_MEMBER(GPU, use_alpha),
        RESET_MEMBER(GPU, use_world_transform),
        RESET_MEMBER(GPU, use_tiling),
        RESET_MEMBER(GPU, smoothing),
        RESET_MEMBER(GPU, max_texture_size),
        RESET_MEMBER(GPU, do_debug),
        RESET_MEMBER(GPU, grab_frame),
        RESET_MEMBER(GPU, grab_frame_on_present),
        RESET_MEMBER(GPU, draw_batches),
        RESET_MEMBER(GPU, context),
        RESET_MEMBER(GPU, stage_3d),
        RESET_MEMBER(GPU, stage),
        RESET_MEMBER(GPU, shader_program),
        RESET_MEMBER(GPU, SHADER_VERSION),
        RESET_MEMBER(GPU, view_matrix),
        RESET_MEMBER(GPU, freeze_frame),
        RESET_MEMBER(GPU, debug_clip),
        RESET_MEMBER(GPU, _items_per_vertice),
        RESET_MEMBER(GPU, _vertex_data),
        RESET_MEMBER(GPU, _vertex_upload_length),
        RESET_MEMBER(GPU, _indexes),
        RESET_MEMBER(GPU, _vertex_buffer),
        RESET_MEMBER(GPU, _index_buffer),
        RESET_MEMBER(GPU, _attribute_lengths),
        RESET_MEMBER(GPU, e),
        RESET_MEMBER(GPU, _last_texture_index),
        RESET_MEMBER(GPU, _last_manager_index),
        RESET_MEMBER(GPU, feedback_hook),
    };
    // Without this check, a member nobody changed would pass the one after the reset for nothing.
    for (const testsupport::ResetMember& m : members) ASSERT_FALSE(m.atDefault()) << m.name << " was not changed";

    GPU::reset();
    for (const testsupport::ResetMember& m : members) EXPECT_TRUE(m.atDefault()) << m.name;
    // The vertex memory is the one thing kept: the same bytes, still the
    // fast memory, zeroed.
    EXPECT_EQ(GPU::_vertexes_bytes.get(), memory);
    EXPECT_EQ(FastMemory::current(), memory);
    EXPECT_EQ(FastMemory::getFloat(0), 0.0f);
}

}  // namespace
}  // namespace game::display
