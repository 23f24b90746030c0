// Per-frame cost of the scene's entities: stepping 1,000 animated entities
// (frame-stepped 4-frame cycles) and writing their quads into a vertex
// memory, against a plain loop over structs doing the same arithmetic.
#include "Ratio.h"
#include "SpriteAtlas.h"

#include "application/global/E.h"
#include "game/display/AnimationAtlas.h"
#include "game/entity/Entity.h"
#include "game/entity/components/DisplayTexture.h"

#include "platform/core/ByteArray.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

using game::display::AnimationAtlas;
using game::display::AnimationCycle;
using game::display::AnimationFrame;
using game::entity::Entity;
using game::entity::components::DisplayTexture;
using platform::make;
using platform::Ref;

namespace {

constexpr int kQuads = 1000;

using benchsprite::atlas;
using benchsprite::h2;
using benchsprite::rawOver;
using benchsprite::w2;

// The length is set up front, so the memory already spans all the quads before the first one is
// written at its offset.
Ref<platform::ByteArray> vertexMemory() {
    auto m = make<platform::ByteArray>();
    m->setLength(kQuads * DisplayTexture::QUAD_BYTES);
    return m;
}

// The entities share one atlas, but each has its own DisplayTexture. Creation and placement stay
// outside the timed loop, which covers the frame step and the vertex write.
void EntitiesStepAndWriteQuads(benchmark::State& state) {
    auto shared = atlas();
    std::vector<Ref<Entity>> entities;
    for (int i = 0; i < kQuads; ++i) {
        Ref<Entity> e = Entity::create();
        e->init("untyped", "sprite", DisplayTexture::create(shared));
        // A grid of 40 columns and 25 rows: entity 45 lands at x = 5 * 27 = 135 and y = 1 * 76 =
        // 76. The division i / 40 must stay an integer one, or the rows would slope.
        e->place(i % 40 * 27.0, i / 40 * 76.0);
        entities.push_back(e);
    }
    auto memory = vertexMemory();
    for (auto _ : state) {
        // Starting again at 0 makes each iteration overwrite the same quads, so the memory never
        // has to grow.
        uint32_t offset = 0;
        for (auto& e : entities) {
            // The step comes before the write, so the quad shows the frame the entity has just
            // reached.
            e->cycleInline(0, true, false, e->animating);
            DisplayTexture& d = *e->display_texture;
            d.getBytesInline(memory.get(), offset, e->x() + d._offset->x, e->y() + d._offset->y, e->z(), d.rotation,
                             e->alpha);
            offset += DisplayTexture::QUAD_BYTES;
        }
        benchmark::DoNotOptimize(memory->data());
        // Makes the compiler treat the written memory as read, so the stores of one iteration
        // can't be dropped because the next overwrites them.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}

// The same work on plain structs: a frame step with wrap, then the raw
// vertex moved to the position and stored as 24 floats.
struct PlainSprite {
    double x, y, z, alpha;
    // The position counts frames and may hold a fraction; index is its whole part, used to look up
    // the frame.
    double position;
    int index;
};

void EntitiesStepAndWriteQuadsRaw(benchmark::State& state) {
    // The four frames hold equal vertices, yet the lookup by index stays in the loop as part of
    // the work being compared.
    const std::array<AnimationFrame::RawVertex, 4> frames = {rawOver(-32, -32, 32, 32), rawOver(-32, -32, 32, 32),
                                                             rawOver(-32, -32, 32, 32), rawOver(-32, -32, 32, 32)};
    std::vector<PlainSprite> sprites;
    for (int i = 0; i < kQuads; ++i) sprites.push_back({i % 40 * 27.0, i / 40 * 76.0, 0, 1, 0, 0});
    std::vector<uint8_t> memory(kQuads * DisplayTexture::QUAD_BYTES);
    const double sx = w2(), sy = h2();
    for (auto _ : state) {
        uint8_t* at = memory.data();
        for (auto& s : sprites) {
            s.position += 1;
            // Keeping just the fraction is enough because the step is 1: 3 becomes 4, which wraps
            // to 0. This holds the index within 0 to 3, as the unchecked array lookup below
            // requires.
            if (s.position >= 4) s.position = s.position - std::floor(s.position);
            s.index = static_cast<int>(s.position);
            const auto& raw = frames[static_cast<size_t>(s.index)];
            // The offset is the same for all four corners, so it is worked out once per sprite.
            // The minus sign turns a y that grows downwards into one that grows upwards.
            const double ox = s.x * sx, oy = -s.y * sy;
            float quad[24];
            // Widens four floats per corner to six by putting z after the position and alpha after
            // the texture coordinates. Corner 2 reads raw[8] to raw[11] and fills quad[12] to
            // quad[17].
            for (int v = 0; v < 4; ++v) {
                quad[v * 6] = static_cast<float>(raw[v * 4] + ox);
                quad[v * 6 + 1] = static_cast<float>(raw[v * 4 + 1] + oy);
                quad[v * 6 + 2] = static_cast<float>(s.z);
                quad[v * 6 + 3] = static_cast<float>(raw[v * 4 + 2]);
                quad[v * 6 + 4] = static_cast<float>(raw[v * 4 + 3]);
                quad[v * 6 + 5] = static_cast<float>(s.alpha);
            }
            // Copies 24 floats, 96 bytes, into plain byte storage. QUAD_BYTES must be no smaller
            // than that, or neighbouring quads would overlap and the last would run past the end.
            std::memcpy(at, quad, sizeof quad);
            at += DisplayTexture::QUAD_BYTES;
        }
        benchmark::DoNotOptimize(memory.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}

}  // namespace

BENCHMARK(EntitiesStepAndWriteQuads);
BENCHMARK(EntitiesStepAndWriteQuadsRaw);
BENCH_RAW_EQUIVALENT(EntitiesStepAndWriteQuads, EntitiesStepAndWriteQuadsRaw);
BENCH_RATIO_MAIN();
