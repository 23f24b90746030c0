// A frame of the scene engine's kind through the GPU context: 1,000 textured
// quads from one 2048-pixel sheet drawn onto a 1080 by 1920 back buffer, with
// the whole vertex memory uploaded before the draw, then present; each frame
// waits for the driver to finish, so the time is the drawing's.
#include "platform/gpu/Gpu.h"
#include "platform/gpu/GlHost.h"
#include "platform/loop/FrameLoop.h"

#include <benchmark/benchmark.h>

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

void BM_ThousandQuadsFromOneSheet(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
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
    // Quads spread over the screen, each showing its own cell of the sheet.
    std::vector<float> memory(static_cast<size_t>(kQuads) * 24);
    uint32_t seed = 1;
    auto rnd = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    auto write = [&](int frame) {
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
    };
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
BENCHMARK(BM_ThousandQuadsFromOneSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
