// A frame of the scene engine's kind through the GPU context: 1,000 textured
// quads from one 2048-pixel sheet drawn onto a 1080 by 1920 back buffer, with
// the whole vertex memory uploaded before the draw, then present; each frame
// waits for the driver to finish, and the time is the whole process's CPU,
// the rasteriser's threads included, so it is all of the drawing's.
//
// Then the engine's own renderer against the same work written plainly over
// the platform's GPU context: 1,000 entities of 64 by 64 on one sheet, one
// full-screen textured quad, and the main thread's CPU time for writing and
// uploading 1,000 quads (the driver's finish left out of that figure).
#include "game/display/GPU.h"
#include "application/global/E.h"
#include "game/display/AnimationAtlas.h"
#include "game/display/ITexturedLayout.h"
#include "game/display/TextureManager.h"
#include "game/entity/Entity.h"
#include "game/entity/components/DisplayTexture.h"
#include "game/physics/Physics.h"
#include "platform/gpu/GlHost.h"
#include "platform/gpu/GpuContext.h"
#include "platform/gpu/GpuSlot.h"
#include "platform/loop/FrameLoop.h"

#include "PlainQuads.h"
#include "Ratio.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace platform;

namespace {

const char* kVertex = R"(
attribute vec3 va0;
attribute vec3 va1;
uniform vec4 vc[4];
varying vec3 carried;
void main() {
    vec4 p = vec4(va0, 1.0);
    gl_Position = vec4(dot(vc[0], p), dot(vc[1], p), dot(vc[2], p), dot(vc[3], p));
    carried = va1;
}
)";
const char* kFragment = R"(
precision mediump float;
varying vec3 carried;
uniform sampler2D fs0;
void main() {
    vec4 c = texture2D(fs0, carried.xy);
    c.a *= carried.z;
    gl_FragColor = c;
}
)";

// Quads of 64 by 64 pixels cover the screen about twice over.
constexpr int kQuads = 1000, kW = 1080, kH = 1920, kSheet = 2048, kSide = 64;

// Quads spread over the screen, each showing its own cell of the sheet.
struct QuadWriter {
    std::vector<float>& memory;
    uint32_t seed = 1;
    uint32_t rnd() { return (seed = seed * 1664525u + 1013904223u) >> 8; }
    void operator()(int frame) {
        for (int q = 0; q < kQuads; ++q) {
            float px = static_cast<float>((rnd() + frame) % (kW - kSide)),
                  py = static_cast<float>(rnd() % (kH - kSide));
            float x0 = 2 * px / kW - 1, x1 = 2 * (px + kSide) / kW - 1;
            float y0 = 1 - 2 * (py + kSide) / kH, y1 = 1 - 2 * py / kH;
            float u0 = static_cast<float>(q % 16) / 16, v0 = static_cast<float>(q / 16 % 16) / 16;
            float u1 = u0 + 1.0f / 16, v1 = v0 + 1.0f / 16;
            const float quad[24] = {x0, y0, 0, u0, v1, 1, x0, y1, 0, u0, v0, 1,
                                    x1, y1, 0, u1, v0, 1, x1, y0, 0, u1, v1, 1};
            std::copy(quad, quad + 24, memory.begin() + q * 24);
        }
    }
};

void BM_ThousandQuadsFromOneSheet(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);  // the rasteriser's threads, as in the tests
    GpuSlot& slot = GpuSlot::first();
    slot.requestContext({"baseline", "baselineExtended", "standard", "standardExtended"});
    FrameLoop::instance().runFrame();
    GpuContext* c = slot.context();
    if (!c) {
        state.SkipWithError("no GPU context");
        return;
    }
    c->configureBackBuffer(kW, kH, 0, false);
    auto sheet = c->createTexture(kSheet, kSheet);
    std::vector<uint8_t> pixels(static_cast<size_t>(kSheet) * kSheet * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 31 % 251);
    sheet->uploadFromBytes(pixels);
    auto program = c->createProgram();
    if (!program->upload(kVertex, kFragment)) {
        state.SkipWithError(program->error().c_str());
        return;
    }
    auto vertices = c->createVertexBuffer(kQuads * 4, 6, "dynamicDraw");
    auto indexes = c->createIndexBuffer(kQuads * 6);
    std::vector<uint16_t> idx;
    for (int i = 0; i < kQuads; ++i)
        for (int k : {0, 1, 2, 2, 3, 0}) idx.push_back(static_cast<uint16_t>(4 * i + k));
    indexes->uploadFromVector(idx, 0, kQuads * 6);
    c->setProgram(program.get());
    c->setProgramConstantsFromMatrix(GpuProgramType::Vertex, 0, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, true);
    c->setBlendFactors("sourceAlpha", "oneMinusSourceAlpha");
    c->setDepthTest(false, "always");
    c->setTextureAt(0, sheet.get());
    c->setVertexBufferAt(0, vertices.get(), 0, GpuVertexFormat::Float3);
    c->setVertexBufferAt(1, vertices.get(), 3, GpuVertexFormat::Float3);
    std::vector<float> memory(static_cast<size_t>(kQuads) * 24);
    QuadWriter write{memory};
    int frame = 0;
    for (auto _ : state) {
        write(frame++);
        vertices->uploadFromVector(memory, 0, kQuads * 4);
        c->clear(0.2, 0.2, 0.2, 0);
        c->drawTriangles(indexes.get(), 0, kQuads * 2);
        c->present();
        glhost::finish();
    }
    slot.reset();
}
BENCHMARK(BM_ThousandQuadsFromOneSheet)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The same frame by hand through SDL and OpenGL ES: the sheet, the program,
// the buffers and a 1080 by 1920 colour target made directly, then per frame
// the upload, clear, one draw, a swap of the window and a wait for the driver.
void BM_ThousandQuadsFromOneSheetRaw(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);  // the rasteriser's threads, as in the tests
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("raw", 0, 0, 512, 512, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        state.SkipWithError("no GL context");
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_GL_MakeCurrent(window, context);
    GLuint target, fbo, sheet, vbo, ibo;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glViewport(0, 0, kW, kH);
    std::vector<uint8_t> pixels(static_cast<size_t>(kSheet) * kSheet * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 31 % 251);
    glGenTextures(1, &sheet);
    glBindTexture(GL_TEXTURE_2D, sheet);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSheet, kSheet, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragment));
    glBindAttribLocation(program, 0, "va0");
    glBindAttribLocation(program, 1, "va1");
    glLinkProgram(program);
    glUseProgram(program);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUniform4fv(glGetUniformLocation(program, "vc"), 4, identity);
    glUniform1i(glGetUniformLocation(program, "fs0"), 0);
    std::vector<uint16_t> idx;
    for (int i = 0; i < kQuads; ++i)
        for (int k : {0, 1, 2, 2, 3, 0}) idx.push_back(static_cast<uint16_t>(4 * i + k));
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
    std::vector<float> memory(static_cast<size_t>(kQuads) * 24);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(memory.size() * 4), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    QuadWriter write{memory};
    int frame = 0;
    for (auto _ : state) {
        write(frame++);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(memory.size() * 4), memory.data());
        glClearColor(0.2f, 0.2f, 0.2f, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, kQuads * 6, GL_UNSIGNED_SHORT, nullptr);
        SDL_GL_SwapWindow(window);
        glFinish();
    }
    GLuint buffers[] = {vbo, ibo}, textures[] = {target, sheet};
    glDeleteBuffers(2, buffers);
    glDeleteTextures(2, textures);
    glDeleteFramebuffers(1, &fbo);
    glDeleteProgram(program);
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_ThousandQuadsFromOneSheetRaw)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCH_RAW_EQUIVALENT(BM_ThousandQuadsFromOneSheet, BM_ThousandQuadsFromOneSheetRaw);

// --- The engine's renderer against the same quads written plainly ---------

using application::global::E;
using game::display::AnimationAtlas;
using game::display::AnimationCycle;
using game::display::AnimationFrame;
using game::display::GPU;
using game::display::TextureManager;

constexpr int kEngineSheet = 1024;
constexpr float kCell = static_cast<float>(kSide) / kEngineSheet;  // one 64-pixel cell of the sheet

struct Scene : game::display::ITexturedLayout {
    void cycle(double, bool) override {}
};

// Positions of the quads, the same for both sides of a pair.
std::vector<std::pair<int, int>> positions(int n) {
    std::vector<std::pair<int, int>> out;
    uint32_t seed = 7;
    auto rnd = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int i = 0; i < n; ++i) {
        int x = static_cast<int>(rnd() % (kW - kSide));
        out.emplace_back(x, static_cast<int>(rnd() % (kH - kSide)));
    }
    return out;
}

std::vector<uint8_t> sheetPixels() {
    std::vector<uint8_t> pixels(static_cast<size_t>(kEngineSheet) * kEngineSheet * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(i * 31 % 251);
    return pixels;
}

// The engine with a context on a 1080 by 1920 screen; false (and the
// benchmark skipped) without one.
struct Engine {
    Ref<platform::Stage> stage = make<platform::Stage>();
    Ref<TextureManager> manager;
    Scene scene;

    bool start(benchmark::State& state) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LP_NUM_THREADS", "2", 0);  // the rasteriser's threads, as in the tests
        GpuSlot::first().reset();
        GPU::reset();
        E::reset();
        stage->setSize(kW, kH);
        E::stage = stage;
        GPU::getContext();
        FrameLoop::instance().runFrame();
        if (!GPU::context) {
            state.SkipWithError("no GPU context");
            return false;
        }
        manager = GPU::instance()->new_textures();
        std::vector<uint8_t> pixels = sheetPixels();
        auto bytes = make<platform::ByteArray>();
        bytes->writeRaw(pixels.data(), pixels.size());
        manager->uploadBytesToTexture(*bytes, kEngineSheet, kEngineSheet);
        scene.entities = tool::NamedArrayFast::create();
        return true;
    }
    // Entities showing a w by h frame (top-left at their position) of the
    // sheet's texture rectangle (0, 0) to (u, v).
    void add(const std::vector<std::pair<int, int>>& at, double w, double h, double u, double v) {
        const double w2 = 2.0 / kW, h2 = 2.0 / kH;
        AnimationFrame::RawVertex raw = {-1,          1 - h * h2, 0, v, -1,          1,          0, 0,
                                         -1 + w * w2, 1,          u, 0, -1 + w * w2, 1 - h * h2, u, v};
        AnimationAtlas::Frames frames = {make<AnimationFrame>(0, platform::Rectangle::of(0, 0, w, h),
                                                              platform::Rectangle::of(0, 0, u, v), raw,
                                                              platform::Rectangle::of(0, 0, w, h))};
        auto cycles = AnimationAtlas::makeCycles();
        cycles->add("default", Value(make<AnimationCycle>("default", std::vector<int32_t>{1}, 0,
                                                          platform::Rectangle::of(0, 0, w, h))));
        auto atlas = make<AnimationAtlas>("square", manager->id, std::move(frames), cycles);
        auto ofType = tool::NamedArrayFast::create();
        for (auto [x, y] : at) {
            auto e = game::entity::Entity::take();
            e->init("things", "thing", game::entity::components::DisplayTexture::create(atlas),
                    platform::Bag::of({{"x", x}, {"y", y}}));
            ofType->add(e->name(), Value(e));
        }
        scene.entities->add("things", Value(ofType));
        scene.entity_count += static_cast<int32_t>(at.size());
    }
    ~Engine() {
        GPU::reset();
        GpuSlot::first().reset();
        game::physics::Physics::destroy();
        E::reset();
    }
};

// The plain side: the shared raw drawing with one sheet of the engine's pixels.
struct Plain : benchquads::PlainQuads {
    bool start(benchmark::State& state) {
        GpuSlot::first().reset();
        return open(state, kW, kH, kQuads, {{kEngineSheet, kEngineSheet, sheetPixels()}});
    }
    void write(const std::vector<std::pair<int, int>>& at, float w, float h, float u, float v) {
        for (size_t q = 0; q < at.size(); ++q)
            PlainQuads::write(static_cast<int>(q), static_cast<float>(at[q].first), static_cast<float>(at[q].second), w,
                              h, 0, 0, u, v);
    }
};

// The clear of frame f, one step of grey apart from the last frame's: a
// frame like the last, op for op, is not drawn at all, and these frames time
// the drawing. Ours clears to the colour's channels over 255, as here.
constexpr uint32_t kOddClear = 0x010101;
double clearLevel(int f) { return f % 2 ? 1.0 / 255 : 0; }

// (a) 1,000 entities of 64 by 64 from one sheet: a whole frame (clear,
// render, present) through the engine, the driver finished each time.
void BM_RenderThousandEntities(benchmark::State& state) {
    Engine engine;
    if (!engine.start(state)) return;
    engine.add(positions(kQuads), kSide, kSide, kCell, kCell);
    int frame = 0;
    for (auto _ : state) {
        GPU::clear_colour = frame++ % 2 ? kOddClear : 0;
        GPU::instance()->render(engine.scene);
        glhost::finish();
    }
}
BENCHMARK(BM_RenderThousandEntities)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// (b) The same 1,000 quads by a bare loop, one upload and one draw call.
void BM_RenderThousandEntitiesRaw(benchmark::State& state) {
    Plain plain;
    if (!plain.start(state)) return;
    auto at = positions(kQuads);
    int frame = 0;
    for (auto _ : state) {
        const double grey = clearLevel(frame++);
        plain.c->clear(grey, grey, grey, 0);
        plain.write(at, kSide, kSide, kCell, kCell);
        plain.draw(kQuads);
        plain.c->present();
        glhost::finish();
    }
}
BENCHMARK(BM_RenderThousandEntitiesRaw)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCH_RAW_EQUIVALENT(BM_RenderThousandEntities, BM_RenderThousandEntitiesRaw);

// (c) One textured quad over the whole screen.
void BM_FullScreenQuad(benchmark::State& state) {
    Engine engine;
    if (!engine.start(state)) return;
    engine.add({{0, 0}}, kW, kH, 1, 1);
    int frame = 0;
    for (auto _ : state) {
        GPU::clear_colour = frame++ % 2 ? kOddClear : 0;
        GPU::instance()->render(engine.scene);
        glhost::finish();
    }
}
BENCHMARK(BM_FullScreenQuad)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_FullScreenQuadRaw(benchmark::State& state) {
    Plain plain;
    if (!plain.start(state)) return;
    int frame = 0;
    for (auto _ : state) {
        const double grey = clearLevel(frame++);
        plain.c->clear(grey, grey, grey, 0);
        plain.write({{0, 0}}, kW, kH, 1, 1);
        plain.draw(1);
        plain.c->present();
        glhost::finish();
    }
}
BENCHMARK(BM_FullScreenQuadRaw)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCH_RAW_EQUIVALENT(BM_FullScreenQuad, BM_FullScreenQuadRaw);

// (d) CPU time of the main thread for writing and uploading 1,000 quads and
// asking for their draw; the driver's work is finished outside the timing.
void BM_WriteAndUploadThousandQuads(benchmark::State& state) {
    Engine engine;
    if (!engine.start(state)) return;
    engine.add(positions(kQuads), kSide, kSide, kCell, kCell);
    for (auto _ : state) {
        GPU::instance()->render(engine.scene, nullptr, false, false);
        state.PauseTiming();
        glhost::finish();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WriteAndUploadThousandQuads)->Unit(benchmark::kMicrosecond);

void BM_WriteAndUploadThousandQuadsRaw(benchmark::State& state) {
    Plain plain;
    if (!plain.start(state)) return;
    auto at = positions(kQuads);
    for (auto _ : state) {
        plain.write(at, kSide, kSide, kCell, kCell);
        plain.draw(kQuads);
        state.PauseTiming();
        glhost::finish();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WriteAndUploadThousandQuadsRaw)->Unit(benchmark::kMicrosecond);
BENCH_RAW_EQUIVALENT(BM_WriteAndUploadThousandQuads, BM_WriteAndUploadThousandQuadsRaw);

// (e) The goal's own figure: CPU time of the main thread for writing the
// 1,000 quads and uploading them, with no draw call at all.
void BM_WriteAndUploadThousandQuadsNoDraw(benchmark::State& state) {
    Engine engine;
    if (!engine.start(state)) return;
    engine.add(positions(kQuads), kSide, kSide, kCell, kCell);
    GPU::draw_batches = false;
    for (auto _ : state) GPU::instance()->render(engine.scene, nullptr, false, false);
    GPU::draw_batches = true;
}
BENCHMARK(BM_WriteAndUploadThousandQuadsNoDraw)->Unit(benchmark::kMicrosecond);

// A plain loop writing the same 96-byte quads into one buffer, and one upload.
void BM_WriteAndUploadThousandQuadsNoDrawRaw(benchmark::State& state) {
    Plain plain;
    if (!plain.start(state)) return;
    auto at = positions(kQuads);
    for (auto _ : state) {
        plain.write(at, kSide, kSide, kCell, kCell);
        plain.vertices->uploadFromVector(plain.memory, 0, kQuads * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WriteAndUploadThousandQuadsNoDrawRaw)->Unit(benchmark::kMicrosecond);
BENCH_RAW_EQUIVALENT(BM_WriteAndUploadThousandQuadsNoDraw, BM_WriteAndUploadThousandQuadsNoDrawRaw);

}  // namespace

BENCH_RATIO_MAIN()
