// Per-frame cost of a scene of 500 entities at 1080 by 1920: the scene step
// alone (every alive entity's frame step, the groups' update, the removal
// pass), and the step followed by the scene's quads written store by store
// into a vertex memory, uploaded and drawn with one draw call. Each is set
// against a plain loop over 500 structs doing the same arithmetic (and the
// same upload and draw). The step alone is timed on the main thread's CPU
// clock; the rows that draw on the whole process's, the rasteriser's threads
// included.
//
// The 500 entities stand in ten animated groups of 50, each replaying a
// four-frame timeline, so every step also hides and places every member
// from its group's current frame; the plain loops do the same placement.
#include "PlainQuads.h"
#include "Ratio.h"
#include "SpriteAtlas.h"

#include "application/global/E.h"
#include "game/display/AnimationAtlas.h"
#include "game/display/GPU.h"
#include "game/display/TextureManager.h"
#include "game/entity/AnimatedGroup.h"
#include "game/entity/Entity.h"
#include "game/entity/TimelineFrame.h"
#include "game/entity/TimelineRecord.h"
#include "game/entity/components/DisplayTexture.h"
#include "game/physics/Physics.h"
#include "game/scene/EntityManager.h"

#include "platform/core/ByteArray.h"
#include "platform/display/Stage.h"
#include "platform/gpu/GlHost.h"
#include "platform/gpu/GpuSlot.h"
#include "platform/loop/FrameLoop.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

using application::global::E;
using game::display::AnimationAtlas;
using game::display::AnimationCycle;
using game::display::AnimationFrame;
using game::display::GPU;
using game::display::TextureManager;
using game::entity::Entity;
using game::entity::components::DisplayTexture;
using game::scene::EntityManager;
using platform::make;
using platform::Ref;

namespace {

constexpr int kEntities = 500, kW = 1080, kH = 1920, kSheet = 1024;
constexpr int kGroups = 10, kMembers = kEntities / kGroups, kFrames = 4;

// Where member m of a group stands on frame f, relative to its group.
double memberX(int m, int f) { return m % 5 * 43.0 + f * 2.0; }
double memberY(int m, int f) { return m / 5 * 96.0 - f; }

using benchsprite::atlas;
using benchsprite::h2;
using benchsprite::rawOver;
using benchsprite::w2;

struct Scene {
    Ref<TextureManager> textures;
    Ref<EntityManager> scene;
};

// Ten animated groups of 50 members each, on the sprite's four-frame cycle.
void addGroups(Scene& s, const std::vector<Ref<Entity>>& members) {
    for (int g = 0; g < kGroups; ++g) {
        auto group = game::entity::AnimatedGroup::take();
        const std::string name = "group_" + std::to_string(g);
        group->init(name, "", DisplayTexture::create(s.textures->get("sprite")));
        group->show = false;
        group->place(g % 2 * 215.0, g / 2 * 384.0);
        group->timeline.clear();
        for (int f = 0; f < kFrames; ++f) {
            auto frame = game::entity::TimelineFrame::create();
            for (int m = 0; m < kMembers; ++m)
                frame->addRecord(game::entity::TimelineRecord::make(
                    members[static_cast<size_t>(g * kMembers + m)]->name(), memberX(m, f), memberY(m, f)));
            group->timeline.push_back(frame);
        }
        for (int m = 0; m < kMembers; ++m)
            group->addEntity(members[static_cast<size_t>(g * kMembers + m)], nullptr, false, false);
        s.scene->addGroup(name, group);
    }
}

Scene buildScene(const Ref<TextureManager>& textures) {
    Scene s;
    s.textures = textures;
    auto list = tool::NamedArrayFast::create();
    list->add("sprite", platform::Value(atlas(textures->id)));
    s.textures->addAtlases(list);
    s.scene = make<EntityManager>(s.textures);
    std::vector<Ref<Entity>> members;
    for (int i = 0; i < kEntities; ++i) {
        auto e = s.scene->initEntityFromAtlas("sprite");
        e->place(i % 25 * 43.0, i / 25 * 96.0);
        members.push_back(e);
    }
    addGroups(s, members);
    return s;
}

// The same step on plain structs: the frame advance with its wrap.
struct PlainSprite {
    double x, y, z, alpha;
    double position;
    int index;
    bool alive, marked;
};

std::vector<PlainSprite> plainSprites() {
    std::vector<PlainSprite> sprites;
    for (int i = 0; i < kEntities; ++i) sprites.push_back({i % 25 * 43.0, i / 25 * 96.0, 0.5, 1, 0, 0, true, false});
    return sprites;
}

// A group's step on plain structs: hide every member, then place each from
// the current frame's offsets relative to the group.
struct PlainGroup {
    double x, y, alpha = 1, position = 0;
};

std::vector<PlainGroup> plainGroups() {
    std::vector<PlainGroup> groups;
    for (int g = 0; g < kGroups; ++g) groups.push_back({g % 2 * 215.0, g / 2 * 384.0});
    return groups;
}

void placePlain(std::vector<PlainGroup>& groups, std::vector<PlainSprite>& sprites) {
    for (size_t g = 0; g < groups.size(); ++g) {
        PlainGroup& group = groups[g];
        group.position += 1;
        if (group.position >= kFrames) group.position -= kFrames;
        const int f = static_cast<int>(group.position);
        PlainSprite* members = &sprites[g * kMembers];
        for (int m = 0; m < kMembers; ++m) {
            members[m].alpha = 0;
            members[m].alive = false;
        }
        for (int m = 0; m < kMembers; ++m) {
            members[m].alive = true;
            members[m].x = group.x + memberX(m, f);
            members[m].y = group.y + memberY(m, f);
            members[m].alpha = group.alpha;
        }
    }
}

void stepPlain(std::vector<PlainSprite>& sprites, std::vector<PlainSprite*>& removals) {
    static std::vector<PlainGroup> groups = plainGroups();
    removals.clear();
    for (auto it = sprites.rbegin(); it != sprites.rend(); ++it) {
        PlainSprite& s = *it;
        if (s.alive) {
            s.position += 1;
            if (s.position >= 4) s.position = s.position - std::floor(s.position);
            s.index = static_cast<int>(s.position);
        }
        if (s.marked) removals.push_back(&s);
    }
    placePlain(groups, sprites);
}

void writePlain(const std::vector<PlainSprite>& sprites, const std::array<AnimationFrame::RawVertex, 4>& frames,
                std::vector<float>& memory) {
    const double sx = w2(), sy = h2();
    float* at = memory.data();
    for (const PlainSprite& s : sprites) {
        const auto& raw = frames[static_cast<size_t>(s.index)];
        const double ox = s.x * sx, oy = -s.y * sy;
        for (int v = 0; v < 4; ++v) {
            at[v * 6] = static_cast<float>(raw[v * 4] + ox);
            at[v * 6 + 1] = static_cast<float>(raw[v * 4 + 1] + oy);
            at[v * 6 + 2] = static_cast<float>(s.z);
            at[v * 6 + 3] = static_cast<float>(raw[v * 4 + 2]);
            at[v * 6 + 4] = static_cast<float>(raw[v * 4 + 3]);
            at[v * 6 + 5] = static_cast<float>(s.alpha);
        }
        at += 24;
    }
}

void SceneStep(benchmark::State& state) {
    Scene s = buildScene(tool::MultiEvent::create<TextureManager>(nullptr, nullptr, "bench"));
    for (auto _ : state) {
        s.scene->cycle(0, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
    s.scene->destroy();
}

void SceneStepRaw(benchmark::State& state) {
    auto sprites = plainSprites();
    std::vector<PlainSprite*> removals;
    for (auto _ : state) {
        stepPlain(sprites, removals);
        benchmark::DoNotOptimize(sprites.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}

// The shared raw drawing with one grey sheet: a whole frame is a clear, one
// upload and draw of every sprite, and a present, finished on the GPU.
struct Drawing : benchquads::PlainQuads {
    bool open(benchmark::State& state) {
        return PlainQuads::open(
            state, kW, kH, kEntities,
            {{kSheet, kSheet, std::vector<uint8_t>(static_cast<size_t>(kSheet) * kSheet * 4, 0x80)}});
    }
    void frame() {
        c->clear(0.2, 0.2, 0.2, 0);
        draw(kEntities);
        c->present();
        platform::glhost::finish();
    }
};

// The engine with a context on a 1080 by 1920 screen and one uploaded sheet.
struct Engine {
    Ref<platform::Stage> stage = make<platform::Stage>();
    Ref<TextureManager> manager;

    bool start(benchmark::State& state) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LP_NUM_THREADS", "2", 0);  // the rasteriser's threads, as in the tests
        platform::GpuSlot::first().reset();
        GPU::reset();
        E::reset();
        stage->setSize(kW, kH);
        E::stage = stage;
        GPU::getContext();
        platform::FrameLoop::instance().runFrame();
        if (!GPU::context) {
            state.SkipWithError("no GPU context");
            return false;
        }
        manager = GPU::instance()->new_textures();
        std::vector<uint8_t> pixels(static_cast<size_t>(kSheet) * kSheet * 4, 0x80);
        auto bytes = make<platform::ByteArray>();
        bytes->writeRaw(pixels.data(), pixels.size());
        manager->uploadBytesToTexture(*bytes, kSheet, kSheet);
        return true;
    }
    ~Engine() {
        GPU::reset();
        platform::GpuSlot::first().reset();
        game::physics::Physics::destroy();
        E::reset();
    }
};

void SceneStepAndRender(benchmark::State& state) {
    Engine engine;
    if (!engine.start(state)) return;
    Scene s = buildScene(engine.manager);
    for (auto _ : state) {
        s.scene->cycle(0, true);
        GPU::instance()->render(*s.scene);
        platform::glhost::finish();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
    s.scene->destroy(false);
}

void SceneStepAndRenderRaw(benchmark::State& state) {
    Drawing drawing;
    if (!drawing.open(state)) return;
    const std::array<AnimationFrame::RawVertex, 4> frames = {rawOver(-32, -32, 32, 32), rawOver(-32, -32, 32, 32),
                                                             rawOver(-32, -32, 32, 32), rawOver(-32, -32, 32, 32)};
    auto sprites = plainSprites();
    std::vector<PlainSprite*> removals;
    for (auto _ : state) {
        stepPlain(sprites, removals);
        writePlain(sprites, frames, drawing.memory);
        drawing.frame();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}

}  // namespace

BENCHMARK(SceneStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(SceneStepRaw)->Unit(benchmark::kMicrosecond);
BENCHMARK(SceneStepAndRender)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(SceneStepAndRenderRaw)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCH_RAW_EQUIVALENT(SceneStep, SceneStepRaw);
BENCH_RAW_EQUIVALENT(SceneStepAndRender, SceneStepAndRenderRaw);
BENCH_RATIO_MAIN();
