#pragma once
// The raw side of the drawing benchmarks: the platform's GPU context with a
// program, sheets and buffers of its own, and quads written by straight
// arithmetic in the renderer's vertex layout (x, y, z, u, v, alpha; four
// corners a quad, bottom-left first), each sheet's quads drawn with one
// upload and one draw call.
#include "platform/gpu/GlHost.h"
#include "platform/gpu/GpuContext.h"
#include "platform/gpu/GpuIndexBuffer.h"
#include "platform/gpu/GpuProgram.h"
#include "platform/gpu/GpuSlot.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/GpuVertexBuffer.h"
#include "platform/loop/FrameLoop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace benchquads {

// What the engine's program does on the profile this driver grants
// ("standard"): alpha above 1 brightens, otherwise it fades.
inline const char* vertexShader() {
    return R"(#version 300 es
in vec3 va0;
in vec3 va1;
uniform vec4 vc[4];
out vec3 carried;
void main() {
    vec4 p = vec4(va0, 1.0);
    gl_Position = vec4(dot(vc[0], p), dot(vc[1], p), dot(vc[2], p), dot(vc[3], p));
    carried = va1;
}
)";
}
inline const char* fragmentShader() {
    return R"(#version 300 es
precision mediump float;
uniform sampler2D fs0;
in vec3 carried;
out vec4 colour;
void main() {
    vec4 c = texture(fs0, carried.xy);
    if (carried.z > 1.0) c.rgb *= carried.z; else c.a *= carried.z;
    colour = c;
}
)";
}

constexpr int kFloatsPerQuad = 24;

// A sheet's size and its RGBA bytes, width * height * 4 of them.
struct SheetPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
};

struct PlainQuads {
    platform::GpuContext* c = nullptr;
    std::vector<platform::Ref<platform::GpuTexture>> sheets;
    platform::Ref<platform::GpuProgram> program;
    platform::Ref<platform::GpuVertexBuffer> vertices;
    platform::Ref<platform::GpuIndexBuffer> indexes;
    std::vector<float> memory;  // the quads of one draw
    int width = 0, height = 0, capacity = 0;

    // A context with a back buffer of w by h, room for `quads` quads a draw,
    // and a texture for each sheet given; false, with the benchmark skipped,
    // without a context.
    bool open(benchmark::State& state, int w, int h, int quads, const std::vector<SheetPixels>& pixels) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LP_NUM_THREADS", "2", 0);  // the rasteriser's threads, as in the tests
        platform::GpuSlot& slot = platform::GpuSlot::first();
        if (!slot.context()) {
            slot.requestContext({"baseline", "baselineExtended", "standard", "standardExtended"});
            platform::FrameLoop::instance().runFrame();
        }
        c = slot.context();
        if (!c) {
            state.SkipWithError("no GPU context");
            return false;
        }
        width = w;
        height = h;
        capacity = quads;
        c->configureBackBuffer(w, h, 0, false);
        for (const SheetPixels& sheet : pixels) {
            // A sheet cut to a size that is not a square power of two is a rectangle texture, as the engine's are.
            const bool square = sheet.width == sheet.height && (sheet.width & (sheet.width - 1)) == 0;
            sheets.push_back(square ? c->createTexture(sheet.width, sheet.height)
                                    : c->createRectangleTexture(sheet.width, sheet.height));
            if (!sheets.back()) {
                state.SkipWithError("the context made no texture");
                return false;
            }
            sheets.back()->uploadFromBytes(sheet.bytes);
        }
        program = c->createProgram();
        if (!program->upload(vertexShader(), fragmentShader())) {
            state.SkipWithError(program->error().c_str());
            return false;
        }
        memory.assign(static_cast<size_t>(quads) * kFloatsPerQuad, 0);
        vertices = c->createVertexBuffer(quads * 4, 6, "dynamicDraw");
        indexes = c->createIndexBuffer(quads * 6);
        std::vector<uint16_t> idx;
        for (int i = 0; i < quads; ++i)
            for (int k : {0, 1, 2, 2, 3, 0}) idx.push_back(static_cast<uint16_t>(4 * i + k));
        indexes->uploadFromVector(idx, 0, quads * 6);
        c->setProgram(program.get());
        c->setProgramConstantsFromMatrix(platform::GpuProgramType::Vertex, 0,
                                         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, true);
        c->setBlendFactors("sourceAlpha", "oneMinusSourceAlpha");
        c->setDepthTest(false, "always");
        if (!sheets.empty()) c->setTextureAt(0, sheets.front().get());
        c->setVertexBufferAt(0, vertices.get(), 0, platform::GpuVertexFormat::Float3);
        c->setVertexBufferAt(1, vertices.get(), 3, platform::GpuVertexFormat::Float3);
        return true;
    }

    // Quad q: a w by h pixel rectangle with its top-left at (px, py) showing
    // the sheet's texture rectangle (u0, v0) to (u1, v1).
    void write(int q, float px, float py, float w, float h, float u0, float v0, float u1, float v1, float alpha = 1) {
        const float x0 = 2 * px / static_cast<float>(width) - 1, x1 = 2 * (px + w) / static_cast<float>(width) - 1;
        const float y0 = 1 - 2 * (py + h) / static_cast<float>(height), y1 = 1 - 2 * py / static_cast<float>(height);
        const float quad[kFloatsPerQuad] = {x0, y0, 0, u0, v1, alpha, x0, y1, 0, u0, v0, alpha,
                                            x1, y1, 0, u1, v0, alpha, x1, y0, 0, u1, v1, alpha};
        std::copy(quad, quad + kFloatsPerQuad, memory.begin() + static_cast<std::ptrdiff_t>(q) * kFloatsPerQuad);
    }

    // The first `quads` quads of the memory from the given sheet: one upload, one draw call.
    void draw(int quads, size_t sheet = 0) {
        if (sheet < sheets.size()) c->setTextureAt(0, sheets[sheet].get());
        vertices->uploadFromVector(memory, 0, quads * 4);
        c->drawTriangles(indexes.get(), 0, quads * 2);
    }

    ~PlainQuads() { platform::GpuSlot::first().reset(); }
};

}  // namespace benchquads
