// Per-frame cost of a scene of 500 entities at 1080 by 1920: the scene step
// alone (every alive entity's frame step, the groups' update, the removal
// pass), and the step followed by the scene's quads written store by store
// into a vertex memory, uploaded and drawn with one draw call. Each is set
// against plain loops over structs doing the same work (and the same upload
// and draw). The step alone is timed on the main thread's CPU clock; the
// rows that draw on the whole process's, the rasteriser's threads included.
//
// The 500 entities stand in ten animated groups of 50, each replaying a
// four-frame timeline, so every step also hides and places every member
// from its group's current frame and moves its hit rectangle; the plain
// loops do the same placement.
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

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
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

// The same step on plain structs, written the way one would without the
// engine: an entity is a struct in one vector, a group a struct with its
// members' indexes and its timeline of records that name members by index.
// A step does what ours does, in the same order:
//   1. every entity, last first: when alive, the physics rotation written to
//      its display, the position update skipped (nothing moves or is
//      forced), and its animation advanced by one with the wrap to the loop
//      frame, a new frame picked from the cycle's sequence and the atlas's
//      frame list when the index changed; the marked ones collected;
//   2. every group, first to last: the timeline frame its display shows
//      (the frame number from the sequence, clamped to the timeline); every
//      member noted dead when not alive, then hidden; every record of that
//      frame places its member relative to the group (mirror, turn and scale
//      checks, position, rotation, alpha, scale) and moves the member's hit
//      rectangle there from the cycle's hit rectangle;
//   3. the collected entities removed (none are marked here).
// What ours pays beyond it: members behind reference-counted objects and
// components (entity, physics axes, textured display, named-item records);
// virtual calls through the display interface; the name check of every
// record against its child (the raw's records hold indexes); a class check
// per item read from a list; the placing of each member through its display
// after the scale (the raw writes the hit rectangle at once).
struct PlainCycle {
    std::vector<int> sequence{1, 2, 3, 4};
    int loop = 0;
    double hitX = -32, hitY = -32, hitW = 64, hitH = 64;
};

struct PlainRect {
    double x = 0, y = 0, width = 0, height = 0;
};

struct PlainSprite {
    double x = 0, y = 0, z = 0.5, alpha = 1, rotation = 0, scaleX = 1, scaleY = 1;
    double physicsRotation = 0, displayRotation = 0;
    double position = 0;
    int index = 0, frame = 1, texture = 0;
    bool alive = true, animating = true, marked = false, followGroup = true, forced = false, moving = false;
    bool reverse = false, flipX = true, wasDead = false;
    PlainRect hit;
};

struct PlainRecord {
    int member;
    double x, y, scaleX = 1, scaleY = 1, alpha = 1, rotation = 0;
};

struct PlainGroup {
    PlainSprite self;
    std::vector<int> members;
    std::vector<std::vector<PlainRecord>> timeline;
};

struct PlainScene {
    PlainCycle cycle;
    std::vector<int> frameTextures = std::vector<int>(kFrames, 0);
    std::vector<PlainSprite> sprites;
    std::vector<PlainGroup> groups;
    std::vector<PlainSprite*> removals;
};

PlainSprite plainAt(double x, double y) {
    PlainSprite s;
    s.x = x;
    s.y = y;
    return s;
}

PlainScene plainScene() {
    PlainScene scene;
    for (int i = 0; i < kEntities; ++i) scene.sprites.push_back(plainAt(i % 25 * 43.0, i / 25 * 96.0));
    for (int g = 0; g < kGroups; ++g) {
        PlainGroup group{plainAt(g % 2 * 215.0, g / 2 * 384.0), {}, {}};
        for (int m = 0; m < kMembers; ++m) group.members.push_back(g * kMembers + m);
        for (int f = 0; f < kFrames; ++f) {
            std::vector<PlainRecord> records;
            for (int m = 0; m < kMembers; ++m) records.push_back({g * kMembers + m, memberX(m, f), memberY(m, f)});
            group.timeline.push_back(records);
        }
        scene.groups.push_back(group);
    }
    return scene;
}

void placeHit(PlainSprite& s, const PlainCycle& c) {
    const double d = s.reverse ? -1 : 1;
    s.hit.width = c.hitW * s.scaleX;
    if (s.scaleX < 0) s.hit.width = -s.hit.width;
    s.hit.height = c.hitH * s.scaleY;
    s.hit.x = s.x + c.hitX * s.scaleX * d;
    if (d < 0) s.hit.x -= s.hit.width;
    s.hit.y = s.y + c.hitY * s.scaleY;
    if (s.rotation == 0 || s.rotation == 360) return;
    double a = std::fmod(s.scaleX < 0 ? -s.rotation : s.rotation, 360);
    if (a < 0) a += 360;
    const double w = s.hit.width, h = s.hit.height;
    switch (static_cast<int>(std::round(a))) {
        case 90:
            s.hit = {s.hit.x - h, s.hit.y, h, w};
            break;
        case 180:
            s.hit = {s.hit.x - w, s.hit.y - h, w, h};
            break;
        case 270:
            s.hit = {s.hit.x, s.hit.y - w, h, w};
            break;
        default:
            break;
    }
}

void stepSprite(PlainScene& scene, PlainSprite& s) {
    if (s.alive) {
        s.rotation = s.physicsRotation;
        s.displayRotation = s.rotation;
        if (s.forced || s.moving) placeHit(s, scene.cycle);
        if (s.animating) {
            const int length = static_cast<int>(scene.cycle.sequence.size());
            s.position += 1;
            if (s.position >= length) s.position = scene.cycle.loop + (s.position - std::floor(s.position));
            const int index = static_cast<int>(s.position);
            if (index != s.index) {
                s.index = index;
                s.frame = scene.cycle.sequence[static_cast<size_t>(index)];
                s.texture = scene.frameTextures[static_cast<size_t>(s.frame - 1)];
            }
        }
    }
    if (s.marked) scene.removals.push_back(&s);
}

void applyPlain(PlainScene& scene, PlainGroup& g) {
    const PlainSprite& p = g.self;
    const int last = static_cast<int>(g.timeline.size());
    const auto& frame = g.timeline[static_cast<size_t>(std::clamp(p.frame, 1, last) - 1)];
    for (int m : g.members) {
        PlainSprite& s = scene.sprites[static_cast<size_t>(m)];
        s.wasDead = !s.alive;
        s.alpha = 0;
        s.alive = false;
    }
    const bool mirror = p.reverse;
    for (const PlainRecord& r : frame) {
        PlainSprite& s = scene.sprites[static_cast<size_t>(r.member)];
        if (!s.followGroup) continue;
        s.alive = true;
        if (s.wasDead) s.position = s.index = 0;
        double lx = r.x * p.scaleX, rot = r.rotation;
        const double ly = r.y * p.scaleY;
        s.reverse = mirror;
        if (mirror) {
            s.flipX = false;
            rot = 360 - rot;
            lx = -lx;
        }
        double cx = p.x + lx, cy = p.y + ly;
        if (p.rotation != 0 && p.rotation != 360) {
            const double a = p.rotation * std::numbers::pi / 180, dx = cx - p.x, dy = cy - p.y;
            cx = p.x + dx * std::cos(a) - dy * std::sin(a);
            cy = p.y + dx * std::sin(a) + dy * std::cos(a);
        }
        if (p.scaleX < 0) rot = 360 - rot;
        s.x = cx;
        s.y = cy;
        s.rotation = p.rotation + rot;
        s.alpha = r.alpha * p.alpha;
        s.scaleX = r.scaleX * p.scaleX;
        s.scaleY = r.scaleY * p.scaleY;
        placeHit(s, scene.cycle);
    }
}

void stepPlain(PlainScene& scene) {
    scene.removals.clear();
    for (auto it = scene.sprites.rbegin(); it != scene.sprites.rend(); ++it) stepSprite(scene, *it);
    for (auto it = scene.groups.rbegin(); it != scene.groups.rend(); ++it) stepSprite(scene, it->self);
    for (PlainGroup& g : scene.groups) applyPlain(scene, g);
    // Removal would follow here; nothing is marked.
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
    PlainScene scene = plainScene();
    for (auto _ : state) {
        stepPlain(scene);
        benchmark::DoNotOptimize(scene.sprites.data());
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
    PlainScene scene = plainScene();
    for (auto _ : state) {
        stepPlain(scene);
        writePlain(scene.sprites, frames, drawing.memory);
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
