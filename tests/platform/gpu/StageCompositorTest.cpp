// Putting the stage together: stage colour, the GPU's presented frame made
// opaque, the display tree's picture blended over it and uploaded only when
// it changed, and recovery after the driver loses its context.
#include "platform/gpu/StageCompositor.h"

#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/gpu/GpuContext.h"
#include "platform/gpu/GpuSlot.h"
#include "platform/loop/FrameLoop.h"
#include "platform/runtime/StagePainter.h"

#include "platform/gpu/GpuTestPrograms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

using namespace platform;

namespace {

using gputest::kOpaqueTextured;
using gputest::kVertex;

uint32_t pixel(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return uint32_t{rgba[i + 3]} << 24 | uint32_t{rgba[i]} << 16 | uint32_t{rgba[i + 1]} << 8 | rgba[i + 2];
}

class CompositorTest : public ::testing::Test {
protected:
    void SetUp() override { GpuSlot::first().reset(); }
    void TearDown() override { GpuSlot::first().reset(); }

    GpuContext* context() {
        GpuSlot::first().requestContext({"baseline"});
        FrameLoop::instance().runFrame();
        return GpuSlot::first().context();
    }

    // Draws a 64 by 48 pattern over the whole back buffer that differs in every
    // channel, row and column, so that a copy moved, flipped or filtered by a
    // pixel shows; the pattern's bytes (RGBA, rows top first, opaque) come back.
    std::vector<uint8_t> drawPattern(GpuContext& gpu, int seed) {
        std::vector<uint8_t> bgra(64 * 48 * 4), rgba(bgra.size());
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const size_t i = (static_cast<size_t>(y) * 64 + x) * 4;
                const uint8_t r = static_cast<uint8_t>(x * 4 + seed), g = static_cast<uint8_t>(y * 5 + seed),
                              b = static_cast<uint8_t>((x * 7) ^ (y * 3) ^ seed);
                bgra[i] = b, bgra[i + 1] = g, bgra[i + 2] = r, bgra[i + 3] = 255;
                rgba[i] = r, rgba[i + 1] = g, rgba[i + 2] = b, rgba[i + 3] = 255;
            }
        auto program = gpu.createProgram();
        EXPECT_TRUE(program->upload(kVertex, kOpaqueTextured)) << program->error();
        auto tex = gpu.createRectangleTexture(64, 48);
        tex->uploadFromBytes(bgra);
        auto vb = gpu.createVertexBuffer(4, 4);
        vb->uploadFromVector({-1, -1, 0, 1, -1, 1, 0, 0, 1, 1, 1, 0, 1, -1, 1, 1}, 0, 4);
        auto ib = gpu.createIndexBuffer(6);
        ib->uploadFromVector({0, 1, 2, 2, 3, 0}, 0, 6);
        gpu.setProgram(program.get());
        gpu.setVertexBufferAt(0, vb.get(), 0, GpuVertexFormat::Float2);
        gpu.setVertexBufferAt(1, vb.get(), 2, GpuVertexFormat::Float2);
        gpu.setTextureAt(0, tex.get());
        gpu.setBlendFactors("one", "zero");
        gpu.drawTriangles(ib.get());
        gpu.setBlendFactors("sourceAlpha", "oneMinusSourceAlpha");
        return rgba;
    }

    // A context whose red frame fills the window, composed once; null without one.
    GpuContext* withRedFrame(StageCompositor& c) {
        GpuContext* gpu = context();
        if (!gpu) return nullptr;
        gpu->configureBackBuffer(64, 48, 0, false);
        gpu->clear(1, 0, 0, 1);
        gpu->present();
        EXPECT_TRUE(c.compose(64, 48, 0x336699, gpu, std::vector<StageLayer>{}));
        return gpu;
    }

    void sameFrameIsNotDrawnAgain(StageCompositor& c, GpuContext* gpu);

    std::vector<uint8_t> screen(StageCompositor& c) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(c.readScreen(rgba, w, h));
        return rgba;
    }

    // Pixels of width by height (premultiplied BGRA) moved to x, y.
    static StageLayer layerOf(const std::vector<uint8_t>& bgra, int width, int height, uint64_t id, double x,
                              double y) {
        StageLayer l;
        l.bgra = bgra.data();
        l.width = width;
        l.height = height;
        l.version = 1;
        l.id = id;
        l.place.tx = x;
        l.place.ty = y;
        return l;
    }

    uint32_t composeAndRead(StageCompositor& c, uint32_t colour, const GpuContext* gpu, const StagePicture* pic, int x,
                            int y) {
        c.compose(64, 48, colour, gpu, pic);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(c.readScreen(rgba, w, h));
        EXPECT_EQ(w, 64);
        EXPECT_EQ(h, 48);
        return pixel(rgba, w, x, y);
    }
};

TEST_F(CompositorTest, StageColourThenTheGpuFrameOpaqueAtTheTopLeft) {
    GpuContext* gpu = context();
    ASSERT_NE(gpu, nullptr);
    StageCompositor c;
    EXPECT_EQ(composeAndRead(c, 0x336699, gpu, nullptr, 10, 10), 0xFF336699u) << "nothing presented yet";
    // A 32x32 back buffer cleared to transparent red: drawn opaque, one pixel
    // to one pixel from the top-left; the rest keeps the stage colour.
    gpu->configureBackBuffer(32, 32, 0, false);
    gpu->clear(1, 0, 0, 0);
    gpu->present();
    EXPECT_EQ(composeAndRead(c, 0x336699, gpu, nullptr, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(composeAndRead(c, 0x336699, gpu, nullptr, 31, 31), 0xFFFF0000u);
    EXPECT_EQ(composeAndRead(c, 0x336699, gpu, nullptr, 32, 31), 0xFF336699u);
    EXPECT_EQ(composeAndRead(c, 0x336699, gpu, nullptr, 31, 32), 0xFF336699u);
    // Drawing after present is not seen until the next present.
    gpu->clear(0, 1, 0, 1);
    EXPECT_EQ(composeAndRead(c, 0x336699, gpu, nullptr, 5, 5), 0xFFFF0000u);
    gpu->present();
    EXPECT_EQ(composeAndRead(c, 0x336699, gpu, nullptr, 5, 5), 0xFF00FF00u);
}

TEST_F(CompositorTest, ThePictureBlendsPremultipliedAndUploadsOnlyWhenItChanged) {
    StageCompositor c;
    std::vector<uint8_t> bgra(64 * 48 * 4, 0);
    auto put = [&](int x, int y, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
        uint8_t* p = &bgra[(static_cast<size_t>(y) * 64 + x) * 4];
        p[0] = b, p[1] = g, p[2] = r, p[3] = a;
    };
    put(3, 4, 0, 128, 0, 128);  // half green, premultiplied
    StagePicture pic{bgra.data(), 64, 48, 1};
    EXPECT_EQ(composeAndRead(c, 0x0000FF, nullptr, &pic, 3, 4), 0xFF00807Fu) << "half green over blue";
    EXPECT_EQ(composeAndRead(c, 0x0000FF, nullptr, &pic, 4, 4), 0xFF0000FFu) << "transparent shows the stage";
    EXPECT_EQ(c.pictureUploads(), 1u) << "same version: no second upload";
    put(3, 4, 255, 255, 255, 255);
    EXPECT_EQ(composeAndRead(c, 0x0000FF, nullptr, &pic, 3, 4), 0xFF00807Fu) << "an unchanged version is not read";
    pic.version = 2;
    EXPECT_EQ(composeAndRead(c, 0x0000FF, nullptr, &pic, 3, 4), 0xFFFFFFFFu);
    EXPECT_EQ(c.pictureUploads(), 2u);
}

TEST_F(CompositorTest, ALostDriverContextIsMadeAgainWithThePicture) {
    GpuContext* gpu = context();
    ASSERT_NE(gpu, nullptr);
    StageCompositor c;
    std::vector<uint8_t> bgra(64 * 48 * 4, 0);
    bgra[0] = 255, bgra[3] = 255;  // top-left blue
    StagePicture pic{bgra.data(), 64, 48, 1};
    EXPECT_EQ(composeAndRead(c, 0xFFFFFF, gpu, &pic, 0, 0), 0xFF0000FFu);
    GpuSlot::first().loseContext();
    // The old GPU frame is gone; the picture is uploaded again on the new context.
    EXPECT_EQ(composeAndRead(c, 0xFFFFFF, GpuSlot::first().context(), &pic, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(composeAndRead(c, 0xFFFFFF, GpuSlot::first().context(), &pic, 1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(c.pictureUploads(), 2u);
}

TEST_F(CompositorTest, AStageLikeTheLastIsNotDrawnAgain) {
    GpuContext* gpu = context();
    ASSERT_NE(gpu, nullptr);
    gpu->configureBackBuffer(32, 32, 0, false);
    gpu->clear(1, 0, 0, 1);
    gpu->present();
    std::vector<uint8_t> bgra(64 * 48 * 4, 0);
    StagePicture pic{bgra.data(), 64, 48, 1};
    uint32_t colour = 0x112233;
    int width = 64;
    StageCompositor c;
    ASSERT_TRUE(c.compose(width, 48, colour, gpu, &pic));
    struct Case {
        const char* change;
        std::function<void()> make;
        bool drawn;
    } cases[] = {
        {"nothing", [] {}, false},
        {"the stage colour", [&] { colour = 0x445566; }, true},
        {"the picture's version", [&] { pic.version = 2; }, true},
        {"nothing again", [] {}, false},
        {"the context's frame presented again, op for op",
         [&] {
             gpu->clear(1, 0, 0, 1);
             gpu->present();
         },
         false},
        {"a new frame from the context",
         [&] {
             gpu->clear(0, 1, 0, 1);
             gpu->present();
         },
         true},
        {"drawing not yet presented", [&] { gpu->clear(0, 0, 1, 1); }, false},
        {"the window's pixels dropped", [&] { c.invalidate(); }, true},
        {"the size", [&] { width = 60; }, true},
    };
    for (const Case& k : cases) {
        k.make();
        EXPECT_EQ(c.compose(width, 48, colour, gpu, &pic), k.drawn) << k.change;
    }
    // Drawn or skipped, the window shows the last stage.
    EXPECT_FALSE(c.compose(width, 48, colour, gpu, &pic));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(c.readScreen(rgba, w, h));
    EXPECT_EQ(pixel(rgba, w, 1, 1), 0xFF00FF00u);
    EXPECT_EQ(pixel(rgba, w, 40, 40), 0xFF445566u);
}

TEST_F(CompositorTest, LayersGoOverTheGpuFrameAndWhatTheyCoveredComesBack) {
    GpuContext* gpu = context();
    ASSERT_NE(gpu, nullptr);
    gpu->configureBackBuffer(64, 48, 0, false);
    StageCompositor c;
    gpu->clear(0, 1, 0, 1);
    gpu->present();
    EXPECT_EQ(composeAndRead(c, 0x336699, gpu, nullptr, 5, 5), 0xFF00FF00u);
    // A picture over it, with no new frame.
    std::vector<uint8_t> bgra(64 * 48 * 4, 0);
    bgra[0] = 255, bgra[3] = 255;  // top-left blue
    StagePicture pic{bgra.data(), 64, 48, 1};
    EXPECT_EQ(composeAndRead(c, 0x336699, gpu, &pic, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(composeAndRead(c, 0x336699, gpu, &pic, 5, 5), 0xFF00FF00u);
    // The picture gone, still no new frame: what it covered comes back.
    EXPECT_EQ(composeAndRead(c, 0x336699, gpu, nullptr, 0, 0), 0xFF00FF00u);
    // Over a new frame, and over the same frame once more when it changes.
    gpu->clear(1, 0, 1, 1);
    gpu->present();
    EXPECT_EQ(composeAndRead(c, 0x336699, gpu, &pic, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(composeAndRead(c, 0x336699, gpu, &pic, 1, 0), 0xFFFF00FFu);
    bgra[0] = 0, bgra[3] = 0, bgra[4] = 255, bgra[7] = 255;  // the blue pixel one to the right
    pic.version = 2;
    EXPECT_EQ(composeAndRead(c, 0x336699, gpu, &pic, 0, 0), 0xFFFF00FFu);
    EXPECT_EQ(composeAndRead(c, 0x336699, gpu, &pic, 1, 0), 0xFF0000FFu);
    // A clear not yet presented leaves the window alone, and so does drawing
    // over it: the presented frame still shows under the picture.
    gpu->clear(0, 0, 1, 1);
    EXPECT_EQ(composeAndRead(c, 0x336699, gpu, &pic, 5, 5), 0xFFFF00FFu);
    drawPattern(*gpu, 4);
    EXPECT_EQ(composeAndRead(c, 0x336699, gpu, &pic, 5, 5), 0xFFFF00FFu);
    gpu->clear(1, 1, 0, 1);
    gpu->present();
    EXPECT_EQ(composeAndRead(c, 0x336699, gpu, &pic, 5, 5), 0xFFFFFF00u);
}

// A frame that is the one the front buffer holds, op for op and resource for
// resource, is presented without being drawn and is no new frame to the
// compositor; any change to what it draws with draws it again.
void CompositorTest::sameFrameIsNotDrawnAgain(StageCompositor& c, GpuContext* gpu) {
    // A textured quad over the left half, tinted by a fragment register.
    static const char* kTinted = R"(
precision mediump float;
varying vec2 uv;
uniform sampler2D fs0;
uniform vec4 fc[1];
void main() { gl_FragColor = vec4(texture2D(fs0, uv).rgb * fc[0].rgb, 1.0); }
)";
    auto program = gpu->createProgram();
    ASSERT_TRUE(program->upload(kVertex, kTinted)) << program->error();
    auto texture = gpu->createRectangleTexture(32, 48);
    std::vector<uint8_t> bgra(32 * 48 * 4, 255);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 48; ++y) bgra[(static_cast<size_t>(y) * 32 + x) * 4 + 2] = static_cast<uint8_t>(x * 7);
    texture->uploadFromBytes(bgra);
    std::vector<float> quad = {-1, -1, 0, 1, -1, 1, 0, 0, 0, 1, 1, 0, 0, -1, 1, 1};
    auto vertices = gpu->createVertexBuffer(4, 4, "dynamicDraw");
    auto indices = gpu->createIndexBuffer(6);
    indices->uploadFromVector({0, 1, 2, 2, 3, 0}, 0, 6);
    std::vector<float> tint = {1, 1, 1, 1};
    std::array<float, 3> background = {0, 0, 1};
    int draws = 1;
    // One frame as an engine draws it, everything set again, presented and
    // composed; true when it was a new frame to the compositor.
    auto frame = [&] {
        const uint64_t before = gpu->presentedFrame().version;
        vertices->uploadFromVector(quad, 0, 4);
        gpu->clear(background[0], background[1], background[2], 1);
        gpu->setProgram(program.get());
        gpu->setProgramConstantsFromVector(GpuProgramType::Fragment, 0, tint);
        gpu->setVertexBufferAt(0, vertices.get(), 0, GpuVertexFormat::Float2);
        gpu->setVertexBufferAt(1, vertices.get(), 2, GpuVertexFormat::Float2);
        gpu->setTextureAt(0, texture.get());
        for (int i = 0; i < draws; ++i) gpu->drawTriangles(indices.get());
        gpu->present();
        c.compose(64, 48, 0x336699, gpu, std::vector<StageLayer>{});
        return gpu->presentedFrame().version != before;
    };
    ASSERT_TRUE(frame());
    std::vector<uint8_t> shown = screen(c);
    EXPECT_NE(pixel(shown, 64, 20, 5), pixel(shown, 64, 40, 5)) << "the quad over the background";
    EXPECT_FALSE(frame()) << "the same frame again";
    EXPECT_EQ(screen(c), shown);

    struct Case {
        const char* change;
        std::function<void()> make;
        bool drawn, shows;
    } cases[] = {
        {"nothing, the quad uploaded again as it was", [] {}, false, false},
        {"the tint",
         [&] {
             tint = {0.5f, 1, 0.5f, 1};
         },
         true, true},
        {"the quad moved", [&] { quad[0] = quad[4] = -0.5f; }, true, true},
        {"the texture's pixels",
         [&] {
             for (size_t i = 2; i < bgra.size(); i += 4) bgra[i] = static_cast<uint8_t>(bgra[i] + 3);
             texture->uploadFromBytes(bgra);
         },
         true, true},
        {"the blending, to the same pixels", [&] { gpu->setBlendFactors("sourceAlpha", "oneMinusSourceAlpha"); }, true,
         false},
        {"the background",
         [&] {
             background = {0, 1, 0};
         },
         true, true},
        {"a draw more, to the same pixels", [&] { draws = 2; }, true, false},
        {"a draw fewer", [&] { draws = 1; }, true, false},
        // The front buffer keeps the frame when the window loses it.
        {"the window's pixels lost", [&] { c.invalidate(); }, false, false},
    };
    for (const Case& k : cases) {
        k.make();
        // The first frame after the change is drawn and shows it; the next
        // one like it is not drawn, and the window still shows it.
        EXPECT_EQ(frame(), k.drawn) << k.change;
        const std::vector<uint8_t> now = screen(c);
        EXPECT_EQ(now != shown, k.shows) << k.change;
        EXPECT_FALSE(frame()) << k.change << ", the frame after";
        EXPECT_EQ(screen(c), now) << k.change << ", the frame after";
        shown = now;
    }

    // Held back in the middle of a frame: a read-back, or a texture that
    // goes, makes the draws first.
    vertices->uploadFromVector(quad, 0, 4);
    gpu->clear(background[0], background[1], background[2], 1);
    gpu->drawTriangles(indices.get());
    std::vector<uint8_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(gpu->drawToRgba(back, w, h));
    EXPECT_EQ(back, shown) << "the quad drawn for the read-back";
    gpu->present();
    c.compose(64, 48, 0x336699, gpu, std::vector<StageLayer>{});
    EXPECT_EQ(screen(c), shown) << "after a read-back in the frame";
    gpu->clear(background[0], background[1], background[2], 1);
    gpu->drawTriangles(indices.get());
    texture->dispose();
    gpu->present();
    c.compose(64, 48, 0x336699, gpu, std::vector<StageLayer>{});
    EXPECT_EQ(screen(c), shown) << "the texture disposed after its draw";
}

// With depth or without, a frame like the last is neither drawn nor new; a
// frame that keeps the depth of the last is no frame drawn from nothing: the
// same ops need not draw the same pixels.
TEST_F(CompositorTest, AFrameLikeTheOneTheFrontBufferHoldsIsNotDrawnAgain) {
    for (bool depth : {false, true}) {
        SCOPED_TRACE(depth ? "with depth" : "without depth");
        GpuSlot::first().reset();
        StageCompositor c;
        GpuContext* gpu = context();
        ASSERT_NE(gpu, nullptr);
        gpu->configureBackBuffer(64, 48, 0, depth);
        gpu->clear(1, 0, 0, 1);
        gpu->present();
        ASSERT_TRUE(c.compose(64, 48, 0x336699, gpu, std::vector<StageLayer>{}));
        sameFrameIsNotDrawnAgain(c, gpu);
        if (!depth) continue;
        for (int i = 0; i < 2; ++i) {
            const uint64_t before = gpu->presentedFrame().version;
            gpu->clear(0, 0, 1, 1, 1, 0, GpuContext::kClearColor);
            gpu->present();
            EXPECT_NE(gpu->presentedFrame().version, before) << "frame " << i;
        }
    }
}

// The context's frames told their damage: a blue background and a red 6 by
// 6 square that moves, alone in the window or under a layer. Each frame
// after the second is drawn in the context only round the square, each after
// the first is copied into the window only there, and the window shows every
// pixel as a frame drawn whole would.
TEST_F(CompositorTest, AFrameToldItsDamageIsDrawnAndShownOnlyThere) {
    std::vector<uint8_t> green(4 * 4 * 4);
    for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = green[i + 3] = 255;
    struct At {
        int x, y;
    };
    const std::vector<At> path = {{5, 5}, {10, 8}, {20, 30}, {40, 20}, {41, 21}, {0, 40}, {58, 0}};
    for (bool layered : {false, true}) {
        SCOPED_TRACE(layered ? "under a layer" : "in the window");
        GpuSlot::first().reset();
        GpuContext* gpu = context();
        ASSERT_TRUE(gpu);
        gpu->configureBackBuffer(64, 48, 0, false);
        auto program = gpu->createProgram();
        ASSERT_TRUE(program->upload(kVertex, kOpaqueTextured)) << program->error();
        auto red = gpu->createRectangleTexture(1, 1);
        red->uploadFromBytes(std::vector<uint8_t>{0, 0, 255, 255});
        auto blue = gpu->createRectangleTexture(1, 1);
        blue->uploadFromBytes(std::vector<uint8_t>{255, 0, 0, 255});
        auto all = gpu->createVertexBuffer(4, 4);
        all->uploadFromVector({-1, -1, 0, 0, -1, 1, 0, 0, 1, 1, 0, 0, 1, -1, 0, 0}, 0, 4);
        auto vb = gpu->createVertexBuffer(4, 4);
        auto ib = gpu->createIndexBuffer(6);
        ib->uploadFromVector({0, 1, 2, 2, 3, 0}, 0, 6);
        std::vector<StageLayer> layers;
        if (layered) layers.push_back(layerOf(green, 4, 4, 1, 50, 5));
        StageCompositor c;
        WindowBox was;
        for (size_t k = 0; k < path.size(); ++k) {
            const At p = path[k];
            const WindowBox box{p.x, p.y, p.x + 6, p.y + 6};
            const WindowBox damage = box.unite(was);
            if (k > 0) gpu->setFrameDamage(damage.x0, damage.y0, damage.x1, damage.y1);
            was = box;
            // A black clear under a blue quad: a clear that reached past the
            // damage would show black.
            gpu->clear(0, 0, 0, 1);
            gpu->setProgram(program.get());
            gpu->setBlendFactors("one", "zero");
            gpu->setVertexBufferAt(0, all.get(), 0, GpuVertexFormat::Float2);
            gpu->setVertexBufferAt(1, all.get(), 2, GpuVertexFormat::Float2);
            gpu->setTextureAt(0, blue.get());
            gpu->drawTriangles(ib.get());
            const float x0 = p.x / 32.0f - 1, x1 = (p.x + 6) / 32.0f - 1, y0 = 1 - p.y / 24.0f,
                        y1 = 1 - (p.y + 6) / 24.0f;
            vb->uploadFromVector({x0, y1, 0, 0, x0, y0, 0, 0, x1, y0, 0, 0, x1, y1, 0, 0}, 0, 4);
            gpu->setVertexBufferAt(0, vb.get(), 0, GpuVertexFormat::Float2);
            gpu->setVertexBufferAt(1, vb.get(), 2, GpuVertexFormat::Float2);
            gpu->setTextureAt(0, red.get());
            gpu->drawTriangles(ib.get());
            gpu->present();
            ASSERT_TRUE(c.compose(64, 48, 0x336699, gpu, layers)) << "frame " << k;
            const WindowBox windowDamage =
                k > 0 ? WindowBox{damage.x0, damage.y0, std::min(damage.x1, 64), std::min(damage.y1, 48)}
                      : WindowBox{0, 0, 64, 48};
            EXPECT_EQ(c.damage(), windowDamage) << "frame " << k;
            const std::vector<uint8_t> rgba = screen(c);
            int wrong = 0;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) {
                    const bool inLayer = layered && x >= 50 && x < 54 && y >= 5 && y < 9;
                    const bool inSquare = x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
                    const uint32_t want = inLayer ? 0xFF00FF00u : inSquare ? 0xFFFF0000u : 0xFF0000FFu;
                    if (pixel(rgba, 64, x, y) != want) ++wrong;
                }
            EXPECT_EQ(wrong, 0) << "frame " << k;
        }
        // The first frame is drawn whole, and in the back buffers so is the
        // second (neither held a frame yet), though what it changed is known:
        // the window is drawn again only there.
        EXPECT_EQ(gpu->partialFrames(), path.size() - 2);
        EXPECT_EQ(c.partialComposes(), path.size() - 1);
    }
}

TEST_F(CompositorTest, WhenOnlyLayersChangeOnlyWhatTheyCoverIsDrawnAgain) {
    // Two 4 by 4 layers, red and green, over a blue stage.
    std::vector<uint8_t> red(4 * 4 * 4), green(4 * 4 * 4);
    for (size_t i = 0; i < red.size(); i += 4) {
        red[i + 2] = red[i + 3] = 255;
        green[i + 1] = green[i + 3] = 255;
    }
    auto layer = [](uint64_t id, const std::vector<uint8_t>& px, double x, double y) {
        return layerOf(px, 4, 4, id, x, y);
    };
    std::vector<StageLayer> layers = {layer(1, red, 10, 10), layer(2, green, 30, 10)};
    StageCompositor c;
    uint32_t colour = 0x0000FF;
    auto read = [&](int x, int y) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(c.readScreen(rgba, w, h));
        return pixel(rgba, w, x, y);
    };
    ASSERT_TRUE(c.compose(64, 48, colour, nullptr, layers));
    EXPECT_EQ(c.partialComposes(), 0u) << "the first stage is drawn whole";
    // Drawn in part, the window shows what drawing it whole shows.
    auto asWhole = [&] {
        std::vector<uint8_t> inPart, whole;
        int w = 0, h = 0;
        ASSERT_TRUE(c.readScreen(inPart, w, h));
        c.invalidate();
        ASSERT_TRUE(c.compose(64, 48, colour, nullptr, layers));
        ASSERT_TRUE(c.readScreen(whole, w, h));
        EXPECT_EQ(inPart, whole);
    };

    struct Case {
        const char* change;
        std::function<void()> make;
        bool partial;
        std::function<void()> check = [] {};
    } cases[] = {
        {"the red layer moved", [&] { layers[0].place.tx = 12; }, true,
         [&] {
             EXPECT_EQ(read(10, 10), 0xFF0000FFu) << "where it was, the stage again";
             EXPECT_EQ(read(12, 10), 0xFFFF0000u);
             EXPECT_EQ(read(15, 13), 0xFFFF0000u);
             EXPECT_EQ(read(30, 10), 0xFF00FF00u) << "the other layer kept";
         }},
        {"the red layer faded", [&] { layers[0].alpha = 0.5f; }, true},
        {"the green layer drawn anew", [&] { layers[1].version = 2; }, true, asWhole},
        {"the stage colour", [&] { colour = 0x000080; }, false},
        {"the window's pixels dropped", [&] { c.invalidate(); }, false},
        {"a layer more", [&] { layers.push_back(layer(3, green, 50, 30)); }, true,
         [&] {
             EXPECT_EQ(read(50, 30), 0xFF00FF00u);
             asWhole();
         }},
        {"a layer fewer", [&] { layers.erase(layers.begin()); }, true,
         [&] {
             EXPECT_EQ(read(12, 10), 0xFF000080u) << "where it was, the stage again";
             asWhole();
         }},
        {"the layers in another order", [&] { std::swap(layers[0], layers[1]); }, false},
    };
    for (const Case& k : cases) {
        const uint64_t before = c.partialComposes();
        k.make();
        ASSERT_TRUE(c.compose(64, 48, colour, nullptr, layers)) << k.change;
        EXPECT_EQ(c.partialComposes() - before, k.partial ? 1u : 0u) << k.change;
        k.check();
    }
}

TEST_F(CompositorTest, WhatLayersOverTheGpuFrameCoverComesBackExactly) {
    GpuContext* gpu = context();
    ASSERT_NE(gpu, nullptr);
    gpu->configureBackBuffer(64, 48, 0, false);
    StageCompositor c;
    std::vector<uint8_t> pattern = drawPattern(*gpu, 0);
    gpu->present();
    ASSERT_TRUE(c.compose(64, 48, 0x336699, gpu, std::vector<StageLayer>{}));
    ASSERT_EQ(screen(c), pattern);

    // Opaque white layers: one placed texel for pixel, one moved by a part of a
    // pixel (filtered, a pixel more each way), one over the window's corner.
    std::vector<uint8_t> white(6 * 5 * 4, 255);
    auto layer = [&](uint64_t id, double x, double y) { return layerOf(white, 6, 5, id, x, y); };
    std::vector<StageLayer> layers = {layer(1, 3, 4), layer(2, 20.5, 30.25), layer(3, 61, -2)};
    ASSERT_TRUE(c.compose(64, 48, 0x336699, gpu, layers));
    std::vector<uint8_t> covered = screen(c);
    EXPECT_EQ(pixel(covered, 64, 3, 4), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(covered, 64, 63, 0), 0xFFFFFFFFu);
    EXPECT_NE(covered, pattern);
    // Moved over the same frame: what they left comes back, what they cover now is kept.
    layers[0].place.tx = 10;
    layers[1].place.ty = 28.75;
    ASSERT_TRUE(c.compose(64, 48, 0x336699, gpu, layers));
    EXPECT_EQ(pixel(screen(c), 64, 3, 4), pixel(pattern, 64, 3, 4));
    EXPECT_EQ(pixel(screen(c), 64, 10, 4), 0xFFFFFFFFu);
    // Gone: the frame alone, byte for byte, without a new present.
    ASSERT_TRUE(c.compose(64, 48, 0x336699, gpu, std::vector<StageLayer>{}));
    EXPECT_EQ(screen(c), pattern);
}

// What layers over the context's frame cover comes back exactly as the frame
// under them changes: a drawn frame, a frame of one colour (put there by a
// clear), each way from one to the other, a new context and a lost one.
TEST_F(CompositorTest, WhatLayersCoverComesBackExactlyAsTheFrameUnderThemChanges) {
    StageCompositor c;
    GpuContext* gpu = withRedFrame(c);
    ASSERT_NE(gpu, nullptr);
    // An opaque brown 6 by 5 ring, a colour no frame has, see-through inside:
    // in its box what lies under it shows.
    const uint8_t brown[4] = {0x80, 0x40, 0x20, 0xFF};  // RGBA
    std::vector<uint8_t> ring(6 * 5 * 4, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            if (x == 0 || x == 5 || y == 0 || y == 4) {
                uint8_t* p = &ring[(static_cast<size_t>(y) * 6 + x) * 4];
                p[0] = brown[2], p[1] = brown[1], p[2] = brown[0], p[3] = brown[3];
            }
    auto layer = [&](uint64_t id, int x, int y) { return layerOf(ring, 6, 5, id, x, y); };
    auto fill = [](float r, float g, float b) {
        std::vector<uint8_t> rgba(64 * 48 * 4, 255);
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgba[i] = static_cast<uint8_t>(r * 255), rgba[i + 1] = static_cast<uint8_t>(g * 255),
            rgba[i + 2] = static_cast<uint8_t>(b * 255);
        return rgba;
    };
    std::vector<uint8_t> frame = fill(1, 0, 0);  // what the context presented last, RGBA rows top first
    std::vector<StageLayer> layers;
    int width = 64;
    auto oneColour = [&](float r, float g, float b) {
        gpu->clear(r, g, b, 1);
        gpu->present();
        frame = fill(r, g, b);
    };
    auto drawn = [&](int seed) {
        frame = drawPattern(*gpu, seed);
        gpu->present();
    };
    auto newContext = [&](bool lost) {
        if (lost)
            GpuSlot::first().loseContext();
        else
            GpuSlot::first().reset();
        gpu = context();
        if (gpu) gpu->configureBackBuffer(64, 48, 0, false);
    };
    auto moveTo = [&](size_t i, int x, int y) {
        layers[i].place.tx = x;
        layers[i].place.ty = y;
    };
    // The frame in the window's width, with the rings over it.
    auto expected = [&] {
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * 48 * 4);
        for (int y = 0; y < 48; ++y)
            std::copy_n(&frame[static_cast<size_t>(y) * 64 * 4], width * 4, &rgba[static_cast<size_t>(y) * width * 4]);
        for (const StageLayer& l : layers)
            for (int v = 0; v < l.height; ++v)
                for (int u = 0; u < l.width; ++u) {
                    const int x = static_cast<int>(l.place.tx) + u, y = static_cast<int>(l.place.ty) + v;
                    if (ring[(static_cast<size_t>(v) * 6 + u) * 4 + 3] && x >= 0 && x < width && y >= 0 && y < 48)
                        std::copy_n(brown, 4, &rgba[(static_cast<size_t>(y) * width + x) * 4]);
                }
        return rgba;
    };
    struct Step {
        const char* what;
        std::function<void()> make;
        bool drawn = true;
    } steps[] = {
        {"a white frame, a ring comes", [&] { oneColour(1, 1, 1), layers = {layer(1, 3, 4)}; }},
        {"a white frame, the ring moved", [&] { oneColour(1, 1, 1), moveTo(0, 10, 4); }},
        {"no new frame, the ring moved", [&] { moveTo(0, 12, 6); }},
        {"no new frame, a second ring", [&] { layers.push_back(layer(2, 40, 30)); }},
        {"no new frame, the first ring gone", [&] { layers.erase(layers.begin()); }},
        {"a blue frame, the ring moved", [&] { oneColour(0, 0, 1), moveTo(0, 42, 31); }},
        {"no new frame, the ring moved over the blue frame", [&] { moveTo(0, 44, 33); }},
        {"a drawn frame, the ring moved", [&] { drawn(1), moveTo(0, 5, 5); }},
        {"no new frame, the ring moved over the drawn frame", [&] { moveTo(0, 7, 6); }},
        {"a blue frame again, over the drawn one", [&] { oneColour(0, 0, 1); }},
        {"no new frame, the ring moved over the blue frame", [&] { moveTo(0, 9, 8); }},
        {"a drawn frame, the ring gone", [&] { drawn(2), layers.clear(); }},
        {"no new frame, a ring comes over the drawn frame", [&] { layers = {layer(1, 30, 20)}; }},
        {"a new context's drawn frame alone", [&] { newContext(false), drawn(3), layers.clear(); }},
        {"a white frame, a ring comes", [&] { oneColour(1, 1, 1), layers = {layer(1, 20, 10)}; }},
        {"no new frame, a ring comes over the white frame", [&] { layers = {layer(1, 50, 2)}; }},
        {"the same white frame", [&] { oneColour(1, 1, 1); }, false},
        {"the window narrower", [&] { width = 60; }},
        {"as wide as the frame, a green frame, the ring gone", [&] { width = 64, oneColour(0, 1, 0), layers.clear(); }},
        {"no new frame, a ring comes over the green frame", [&] { layers = {layer(1, 8, 40)}; }},
        {"the driver context lost, a white frame under the ring", [&] { newContext(true), oneColour(1, 1, 1); }},
        {"the ring gone", [&] { layers.clear(); }},
        {"no new frame, a ring comes", [&] { layers = {layer(1, 0, 0)}; }},
        {"a white frame, the ring moved", [&] { oneColour(1, 1, 1), moveTo(0, 59, 44); }},
    };
    for (const Step& k : steps) {
        k.make();
        ASSERT_NE(gpu, nullptr) << k.what;
        EXPECT_EQ(c.compose(width, 48, 0x336699, gpu, layers), k.drawn) << k.what;
        EXPECT_EQ(screen(c), expected()) << k.what;
    }

    // Frames of one colour in a row with a ring turning over them, as while
    // the program starts, in a colour between byte values: with the ring
    // gone and no new frame, the window is that colour all over, as its clear
    // made it.
    layers = {layer(1, 30, 20)};
    for (int turn = 0; turn < 20; ++turn) {
        gpu->clear(0.3, 0.551, 0.7, 1);
        gpu->present();
        const double a = turn * 0.3;
        layers[0].place = {std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 30.0 + turn, 20.0};
        ASSERT_TRUE(c.compose(64, 48, 0x336699, gpu, layers)) << turn;
    }
    ASSERT_TRUE(c.compose(64, 48, 0x336699, gpu, std::vector<StageLayer>{}));
    const std::vector<uint8_t> shown = screen(c);
    std::vector<uint8_t> allOneColour(shown.size());
    for (size_t i = 0; i < allOneColour.size(); i += 4) std::copy_n(&shown[0], 4, &allOneColour[i]);
    EXPECT_EQ(shown, allOneColour);
}

// A frame that is only a clear is put there by the compositor with one
// clear, and not at all when the window shows that colour already.
TEST_F(CompositorTest, AOneColourFrameCostsNothingWhenTheWindowShowsItAlready) {
    StageCompositor c;
    GpuContext* gpu = withRedFrame(c);
    ASSERT_NE(gpu, nullptr);

    std::vector<uint8_t> white(6 * 5 * 4, 255);
    StageLayer l;
    l.bgra = white.data();
    l.width = 6;
    l.height = 5;
    l.version = 1;
    l.id = 1;
    l.place.tx = 3;
    l.place.ty = 4;
    auto frame = [&](float r, float g, float b) {
        gpu->clear(r, g, b, 1);
        gpu->present();
    };
    struct Step {
        const char* what;
        float r, g, b;
        double layerX;
        bool drawn;
        uint32_t at3, at10, corner;
    } steps[] = {
        {"red under the layer", 1, 0, 0, 3, true, 0xFFFFFFFFu, 0xFFFF0000u, 0xFFFF0000u},
        {"red again, the layer where it was", 1, 0, 0, 3, false, 0xFFFFFFFFu, 0xFFFF0000u, 0xFFFF0000u},
        {"red again, the layer moved", 1, 0, 0, 10, true, 0xFFFF0000u, 0xFFFFFFFFu, 0xFFFF0000u},
        {"blue, the layer where it was", 0, 0, 1, 10, true, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF0000FFu},
    };
    for (const Step& k : steps) {
        frame(k.r, k.g, k.b);
        l.place.tx = k.layerX;
        EXPECT_EQ(c.compose(64, 48, 0x336699, gpu, std::vector<StageLayer>{l}), k.drawn) << k.what;
        std::vector<uint8_t> shown = screen(c);
        EXPECT_EQ(pixel(shown, 64, 3, 4), k.at3) << k.what;
        EXPECT_EQ(pixel(shown, 64, 10, 4), k.at10) << k.what;
        EXPECT_EQ(pixel(shown, 64, 63, 47), k.corner) << k.what;
    }

    // Read back before its present, the frame is its colour, and so it shows.
    gpu->clear(0, 1, 0, 1);
    std::vector<uint8_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(gpu->drawToRgba(back, w, h));
    EXPECT_EQ(pixel(back, w, 3, 4), 0xFF00FF00u);
    gpu->present();
    EXPECT_EQ(composeAndRead(c, 0x336699, gpu, nullptr, 3, 4), 0xFF00FF00u);
    EXPECT_EQ(composeAndRead(c, 0x336699, gpu, nullptr, 63, 47), 0xFF00FF00u);
}

// Under a layer that hides the whole window, a new frame of the context (in
// its own buffers) changes nothing there: nothing is drawn and nothing
// swapped, and only what other layers leave or cover is drawn again.
TEST_F(CompositorTest, UnderALayerThatHidesTheWindowANewFrameDrawsNothing) {
    GpuContext* gpu = context();
    ASSERT_NE(gpu, nullptr);
    gpu->configureBackBuffer(64, 48, 0, true);
    StageCompositor c;
    using Change = std::function<void(StageLayer&, std::vector<uint8_t>&)>;
    struct Case {
        const char* layer;
        Change change;
        bool drawn;
        int x, y;  // a window pixel where the new frame shows, if one does
    } cases[] = {
        {"opaque over the window", [](StageLayer&, std::vector<uint8_t>&) {}, false, -1, -1},
        {"one pixel see-through in the window",
         [](StageLayer&, std::vector<uint8_t>& px) { px[(6 * 66 + 6) * 4 + 3] = 0, px[(6 * 66 + 6) * 4 + 1] = 0; },
         true, 5, 5},
        {"see-through only outside the window", [](StageLayer&, std::vector<uint8_t>& px) { px[3] = 0, px[1] = 0; },
         false, -1, -1},
        {"faded", [](StageLayer& l, std::vector<uint8_t>&) { l.alpha = 0.99f; }, true, 5, 5},
        {"moved by half a pixel", [](StageLayer& l, std::vector<uint8_t>&) { l.place.tx = -0.5; }, true, -1, -1},
        {"short of the window's left column", [](StageLayer& l, std::vector<uint8_t>&) { l.place.tx = 1; }, true, 0, 5},
    };
    uint64_t version = 0;
    // Opaque green, a pixel wider than the window each way.
    auto cover = [&](std::vector<uint8_t>& px) {
        px.assign(66 * 50 * 4, 0);
        for (size_t i = 0; i < px.size(); i += 4) px[i + 1] = 255, px[i + 3] = 255;
        StageLayer l;
        l.bgra = px.data();
        l.width = 66;
        l.height = 50;
        l.version = ++version;
        l.id = 7;
        l.place.tx = -1;
        l.place.ty = -1;
        return l;
    };
    for (const Case& k : cases) {
        std::vector<uint8_t> green;
        StageLayer l = cover(green);
        k.change(l, green);
        gpu->clear(1, 0, 0, 1);
        gpu->present();
        ASSERT_TRUE(c.compose(64, 48, 0x336699, gpu, std::vector<StageLayer>{l})) << k.layer;
        const std::vector<uint8_t> before = screen(c);
        gpu->clear(0, 0, 1, 1);
        gpu->present();
        EXPECT_EQ(c.compose(64, 48, 0x336699, gpu, std::vector<StageLayer>{l}), k.drawn) << k.layer;
        const std::vector<uint8_t> after = screen(c);
        if (!k.drawn) {
            EXPECT_EQ(after, before) << k.layer;
        }
        if (k.x >= 0) {
            EXPECT_NE(pixel(after, 64, k.x, k.y), pixel(before, 64, k.x, k.y)) << k.layer;
        }
    }

    // Shown without a context, with a small white layer over the cover; then
    // the context's first frame comes as the small layer goes: only where
    // that layer was is drawn again.
    std::vector<uint8_t> green, white(4 * 4 * 4, 255);
    StageLayer l = cover(green), small;
    small.bgra = white.data();
    small.width = small.height = 4;
    small.version = 1;
    small.id = 8;
    small.place.tx = 20;
    small.place.ty = 20;
    c.invalidate();
    ASSERT_TRUE(c.compose(64, 48, 0x336699, nullptr, std::vector<StageLayer>{l, small}));
    EXPECT_EQ(pixel(screen(c), 64, 21, 21), 0xFFFFFFFFu);
    const uint64_t partial = c.partialComposes();
    gpu->clear(0, 0, 1, 1);
    gpu->present();
    ASSERT_TRUE(c.compose(64, 48, 0x336699, gpu, std::vector<StageLayer>{l}));
    EXPECT_EQ(c.partialComposes(), partial + 1);
    std::vector<uint8_t> allGreen(64 * 48 * 4, 0);
    for (size_t i = 0; i < allGreen.size(); i += 4) allGreen[i + 1] = 255, allGreen[i + 3] = 255;
    EXPECT_EQ(screen(c), allGreen) << "the cover alone, the small layer gone";
}

// A layer that hides the window is shown texel for pixel, rows the right way
// up, with what lies over it blended in and nothing of what lies under it;
// whole, in part and tinted, over no frame and over the context's frame.
TEST_F(CompositorTest, ALayerThatHidesTheWindowShowsExactlyWithWhatLiesOverIt) {
    // A pattern a pixel wider than the window each way, every row and column
    // different; a white 4 by 4 square at half alpha (premultiplied) over it.
    std::vector<uint8_t> cover(66 * 50 * 4), square(4 * 4 * 4, 128);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 66; ++x) {
            uint8_t* p = &cover[(static_cast<size_t>(y) * 66 + x) * 4];
            p[0] = static_cast<uint8_t>(x ^ (y * 7)), p[1] = static_cast<uint8_t>(y * 5),
            p[2] = static_cast<uint8_t>(x * 3), p[3] = 255;
        }
    StageLayer under, hider, over;
    under.bgra = square.data();
    under.width = under.height = 4;
    under.version = 1;
    under.id = 1;
    under.place.tx = 30;
    hider.bgra = cover.data();
    hider.width = 66;
    hider.height = 50;
    hider.version = 1;
    hider.id = 2;
    hider.place.tx = hider.place.ty = -1;
    over = under;
    over.id = 3;
    over.place.tx = 10;
    over.place.ty = 20;
    // What the window must show, RGBA rows top first, the tint applied to
    // straight colour as the compositor's shader does; the driver may round
    // a blend a step the other way, but a pixel out of place is steps off.
    auto expected = [&](float tint) {
        std::vector<uint8_t> rgba(64 * 48 * 4);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint8_t* c = &cover[(static_cast<size_t>(y + 1) * 66 + x + 1) * 4];
                uint8_t* o = &rgba[(static_cast<size_t>(y) * 64 + x) * 4];
                o[0] = static_cast<uint8_t>(std::lround(c[2] * tint)), o[1] = c[1], o[2] = c[0], o[3] = 255;
                const int sx = x - static_cast<int>(over.place.tx), sy = y - static_cast<int>(over.place.ty);
                if (sx >= 0 && sx < 4 && sy >= 0 && sy < 4)
                    for (int i = 0; i < 3; ++i) o[i] = static_cast<uint8_t>(128 + o[i] * 127 / 255);
            }
        return rgba;
    };
    auto near = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::abs(int(a[i]) - int(b[i])) > 1) return false;
        return true;
    };
    GpuContext* gpu = context();
    ASSERT_NE(gpu, nullptr);
    gpu->configureBackBuffer(64, 48, 0, true);
    for (const GpuContext* frame : {static_cast<const GpuContext*>(nullptr), static_cast<const GpuContext*>(gpu)}) {
        StageCompositor c;
        const char* over_what = frame ? "over a frame" : "over no frame";
        gpu->clear(1, 0, 0, 1);
        gpu->present();
        hider.red = 1;
        over.place.tx = 10;
        ASSERT_TRUE(c.compose(64, 48, 0x336699, frame, std::vector<StageLayer>{under, hider, over})) << over_what;
        EXPECT_TRUE(near(screen(c), expected(1))) << "whole, " << over_what;
        const uint64_t partial = c.partialComposes();
        over.place.tx = 40;
        ASSERT_TRUE(c.compose(64, 48, 0x336699, frame, std::vector<StageLayer>{under, hider, over})) << over_what;
        EXPECT_EQ(c.partialComposes(), partial + 1) << over_what;
        EXPECT_TRUE(near(screen(c), expected(1))) << "the square moved, " << over_what;
        hider.red = 0.5f;
        ASSERT_TRUE(c.compose(64, 48, 0x336699, frame, std::vector<StageLayer>{under, hider, over})) << over_what;
        EXPECT_TRUE(near(screen(c), expected(0.5f))) << "tinted, " << over_what;
    }
}

// Whatever goes under the layers (the stage colour round a small GPU frame,
// a GPU frame filling the window, one of one colour, a hiding layer copied
// or drawn tinted), a frame drawn only where a layer moved shows what the
// same stage drawn whole shows.
TEST_F(CompositorTest, EachWayUnderTheLayersDrawnInPartShowsWhatItShowsDrawnWhole) {
    GpuContext* gpu = context();
    ASSERT_NE(gpu, nullptr);
    // A cover a pixel wider than the window each way, every row and column
    // different, and a small half-transparent square that moves over it all.
    std::vector<uint8_t> cover(66 * 50 * 4), square(5 * 5 * 4, 128);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 66; ++x) {
            uint8_t* p = &cover[(static_cast<size_t>(y) * 66 + x) * 4];
            p[0] = static_cast<uint8_t>(x * 3), p[1] = static_cast<uint8_t>(y * 5), p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = 255;
        }
    struct Case {
        const char* under;
        int frameWidth;               // 0: no GPU frame
        bool oneColour, hider, tint;  // the frame a clear; the cover over all; the cover tinted
    } cases[] = {
        {"the stage colour round a small GPU frame", 40, false, false, false},
        {"a GPU frame filling the window", 64, false, false, false},
        {"a GPU frame of one colour", 64, true, false, false},
        {"a layer hiding the window, copied", 64, false, true, false},
        {"a layer hiding the window, tinted", 0, false, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.under);
        if (k.frameWidth) {
            gpu->configureBackBuffer(k.frameWidth, 48, 0, false);
            if (k.oneColour) {
                gpu->clear(0.2, 0.7, 0.4, 1);
            } else {
                gpu->clear(0, 0, 0, 1);
                drawPattern(*gpu, 9);
            }
            gpu->present();
        }
        std::vector<StageLayer> layers;
        if (k.hider) {
            StageLayer c = layerOf(cover, 66, 50, 1, -1, -1);
            if (k.tint) c.green = 0.5f;
            layers.push_back(c);
        }
        layers.push_back(layerOf(square, 5, 5, 2, 10, 10));
        StageCompositor c;
        const GpuContext* frame = k.frameWidth ? gpu : nullptr;
        ASSERT_TRUE(c.compose(64, 48, 0x336699, frame, layers));
        const uint64_t partial = c.partialComposes();
        layers.back().place.tx = 37.5;
        layers.back().place.ty = 30;
        ASSERT_TRUE(c.compose(64, 48, 0x336699, frame, layers));
        ASSERT_EQ(c.partialComposes(), partial + 1) << "drawn in part";
        const std::vector<uint8_t> inPart = screen(c);
        c.invalidate();
        ASSERT_TRUE(c.compose(64, 48, 0x336699, frame, layers));
        ASSERT_EQ(c.partialComposes(), partial + 1) << "drawn whole";
        EXPECT_EQ(inPart, screen(c));
    }
}

// Where a layer moved off the stage colour, the part drawn again is filled
// by a draw, not a clear: every byte of every channel comes out as the clear
// of the whole window makes it.
TEST_F(CompositorTest, TheStageColourDrawnInPartIsExactlyItsClear) {
    std::vector<uint8_t> grey(4 * 4 * 4, 255);
    for (size_t i = 0; i < grey.size(); i += 4) grey[i] = grey[i + 1] = grey[i + 2] = 0x80;
    std::vector<StageLayer> layers = {layerOf(grey, 4, 4, 1, 10, 10)};
    StageCompositor c;
    for (uint32_t v = 0; v < 256; ++v) {
        // Each channel runs through all 256 bytes.
        const uint32_t colour = v << 16 | (255 - v) << 8 | ((v * 7) & 0xFF);
        layers[0].place.tx = 10;
        ASSERT_TRUE(c.compose(64, 48, colour, nullptr, layers)) << v;  // a new colour: whole
        const uint64_t partial = c.partialComposes();
        layers[0].place.tx = 40;
        ASSERT_TRUE(c.compose(64, 48, colour, nullptr, layers)) << v;
        ASSERT_EQ(c.partialComposes(), partial + 1) << v;
        const std::vector<uint8_t> rgba = screen(c);
        EXPECT_EQ(pixel(rgba, 64, 11, 11), 0xFF000000u | colour) << "where the layer was, for " << v;
        EXPECT_EQ(pixel(rgba, 64, 11, 11), pixel(rgba, 64, 60, 2)) << "against the clear, for " << v;
    }
}

TEST_F(CompositorTest, AFrameOfOneColourShowsAsTheContextHoldsIt) {
    GpuContext* gpu = context();
    ASSERT_NE(gpu, nullptr);
    gpu->configureBackBuffer(64, 48, 0, true);
    StageCompositor c;
    // Channels between two byte values, and one out of range, clamped.
    auto clear = [&] { gpu->clear(0.3, 0.551, 1.7, 0.4); };
    struct Case {
        const char* frame;
        std::function<void()> draw;
    } cases[] = {
        {"cleared", clear},
        {"cleared, then drawn over",
         [&] {
             clear();
             drawPattern(*gpu, 1);
         }},
        {"cleared again", clear},
        {"drawn over without a clear", [&] { drawPattern(*gpu, 2); }},
        {"drawn over without a clear, into the buffer cleared two frames before", [&] { drawPattern(*gpu, 3); }},
        {"cleared once more", clear},
    };
    for (const Case& k : cases) {
        k.draw();
        std::vector<uint8_t> held;
        int w = 0, h = 0;
        ASSERT_TRUE(gpu->drawToRgba(held, w, h)) << k.frame;
        for (size_t i = 3; i < held.size(); i += 4) held[i] = 255;  // the window is opaque
        gpu->present();
        ASSERT_TRUE(c.compose(64, 48, 0x336699, gpu, std::vector<StageLayer>{})) << k.frame;
        EXPECT_EQ(screen(c), held) << k.frame;
    }
}

TEST(StagePainter, PaintsTheTreeOverNothingAndOnlyAfterAChange) {
    auto stage = make<Stage>();
    stage->setSize(40, 30);
    auto shape = make<Shape>();
    shape->graphics()->beginFill(0xFF0000, 1);
    shape->graphics()->drawRect(0, 0, 10, 10);
    shape->graphics()->endFill();
    stage->addChild(shape);
    StagePainter painter;
    const std::vector<StageLayer>* layers = painter.paint(*stage);
    ASSERT_NE(layers, nullptr);
    ASSERT_EQ(layers->size(), 1u);
    const StageLayer& l = layers->front();
    // The layer covers the shape (and a margin), placed at the shape.
    int x = 0, y = 0;
    double px = 0, py = 0;
    Affine back = l.place;
    ASSERT_TRUE(back.invert());
    back.apply(px, py);
    x = static_cast<int>(px), y = static_cast<int>(py);
    size_t at = (static_cast<size_t>(y) * l.width + x) * 4;
    EXPECT_EQ(l.bgra[at + 2], 255) << "red at the shape's corner";
    EXPECT_EQ(l.bgra[at + 3], 255);
    EXPECT_EQ(l.bgra[3], 0) << "no stage colour under the tree";
    uint64_t first = l.version;
    double firstX = l.place.tx;
    layers = painter.paint(*stage);
    EXPECT_EQ(layers->front().version, first) << "unchanged tree, same pixels";
    EXPECT_EQ(painter.paints(), 1u);
    shape->setX(20);
    layers = painter.paint(*stage);
    EXPECT_EQ(layers->front().version, first) << "moved only: the same pixels, placed anew";
    EXPECT_EQ(layers->front().place.tx, firstX + 20);
    EXPECT_EQ(painter.paints(), 1u);
    shape->graphics()->beginFill(0x00FF00, 1);
    shape->graphics()->drawRect(0, 0, 4, 4);
    layers = painter.paint(*stage);
    EXPECT_NE(layers->front().version, first) << "drawn into: rasterised again";
    EXPECT_EQ(painter.paints(), 2u);
    stage->removeChild(shape.get());
    EXPECT_TRUE(painter.paint(*stage)->empty()) << "an empty stage has no layers";
}

}  // namespace
