// The app as a user meets it, in one headless run of the program's shell at
// 1080 by 1920 with a made-up voice as the microphone: the wall time from the
// start to the home page ready for input; then the whole process's CPU time a
// frame on the home page idle, on the record page while a take records (the
// level trace moving) and while it plays (the conveyor moving), each frame
// ending with the GPU's work finished.
//
// The recording and playing frames are set against a raw program drawing the
// same pixels plainly, as one that knows what it draws would: a window of its
// own whose back buffer keeps its pixels across a swap, as the shell's
// offscreen window does (ours ends in such a window too), the texture sheets
// of the app's scenes, and over them the display tree as one still picture.
// Each frame it finds what moved by a loop over the quads against last
// frame's (the old and new boxes of every quad that differs, unioned),
// scissors to that box, clears it, draws the frame's quads (one upload, one
// draw call a run of one sheet) and the still picture there, and presents;
// a frame where nothing moved is neither drawn nor presented. The frames it
// draws are the app's own, taken from its scenes in each timed frame, and
// before timing, its last frame is read back and must match the app's
// window. The idle home page is set against the older raw, which redraws
// the whole unchanged screen each frame (a yardstick). Both sides count
// the whole process's CPU time (getrusage), the rasteriser's threads included.
//
// Two page transitions are timed whole, from the tap that starts one to the
// arriving page settled: home to record, and back home from the record page
// while its take plays. No plain program builds a page, so their raw is a
// yardstick: the arriving page's finished picture uploaded and drawn once.
#include "PlainQuads.h"
#include "Ratio.h"
#include "RawGlWindow.h"

#include "ApplicationCustom.h"
#include "V.h"
#include "app/Packages.h"
#include "application/InteractionMonitor.h"
#include "application/global/E.h"
#include "game/display/AnimationFrame.h"
#include "game/display/GPU.h"
#include "game/display/TextureManager.h"
#include "game/entity/Entity.h"
#include "game/entity/components/DisplayTexture.h"
#include "game/proximity/Proximity.h"
#include "game/scene/EntityManager.h"
#include "tool/CycleQueue.h"
#include "ui/PageGPU.h"
#include "ui/ScreenGPU.h"

#include "platform/audio/Audio.h"
#include "platform/audio/Microphone.h"
#include "platform/core/ByteArray.h"
#include "platform/core/Log.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Stage.h"
#include "platform/geom/Rectangle.h"
#include "platform/gpu/GlHost.h"
#include "platform/gpu/GpuContext.h"
#include "platform/gpu/GpuSlot.h"
#include "platform/loop/FrameLoop.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/RuntimeOptions.h"
#include "platform/runtime/Shell.h"
#include "platform/runtime/StageInput.h"

#include <GLES3/gl3.h>
// The extensions' header builds on the core one.
#include <GLES2/gl2ext.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr int kW = 1080, kH = 1920;
constexpr int kMeasured = 180;      // frames timed in each phase
constexpr int kPatience = 60 * 20;  // frames a phase may take to come

double clockSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// --- The quads of a frame, by sheet ---

struct SheetQuads {
    int width = 0, height = 0;
    std::vector<float> floats;  // the renderer's vertex layout
    int quads() const { return static_cast<int>(floats.size()) / benchquads::kFloatsPerQuad; }
};
using FrameQuads = std::vector<SheetQuads>;

// Each quad the renderer draws of one scene, in its order (by sheet, then by
// entity): the same entities, positions and alphas, written into vertex
// memory by the entities' own display components.
template <class OnQuad>
void eachQuad(game::display::ITexturedLayout& scene, OnQuad&& onQuad) {
    using game::display::GPU;
    tool::NamedArrayFast* types = scene.entities.get();
    if (!types) return;
    auto memory = make<ByteArray>();
    memory->setLength(GPU::QUAD_BYTES);
    const double ox = static_cast<double>(GPU::offset_x) + GPU::offset_x_addition;
    const double oy = static_cast<double>(GPU::offset_y) + GPU::offset_y_addition;
    for (const Ref<game::display::TextureManager>& manager : GPU::instance()->texture_managers) {
        for (int32_t t = 0; t < manager->length(); ++t) {
            for (const auto& typeItem : types->_items) {
                auto* ofType = typeItem->item.as<tool::NamedArrayFast>();
                if (!ofType) continue;
                for (const auto& entityItem : ofType->_items) {
                    auto* entity = entityItem->item.as<game::entity::Entity>();
                    auto* d = entity ? entity->display_texture.get() : nullptr;
                    if (!d || !d->atlas || d->atlas->manager_id != manager->id || d->_texture_index != t ||
                        !d->_frame || !d->_frame->hasPixels() || entity->alpha <= 0 || !entity->show)
                        continue;
                    const Point* offset = d->_offset.get();
                    const double x = entity->x() + (offset ? offset->x : 0) + (entity->fixed ? 0 : scene.x) + ox;
                    const double y = entity->y() + (offset ? offset->y : 0) + (entity->fixed ? 0 : scene.y) + oy;
                    d->getBytesInline(memory.get(), 0, x, y, entity->z(), d->rotation, entity->alpha * scene.alpha);
                    float quad[benchquads::kFloatsPerQuad];
                    std::memcpy(quad, memory->data(), sizeof quad);  // the renderer's little-endian floats
                    onQuad(*manager, t, quad);
                }
            }
        }
    }
}

void addScene(game::display::ITexturedLayout& scene, std::map<std::pair<int32_t, int32_t>, SheetQuads>& out) {
    eachQuad(scene, [&](game::display::TextureManager& manager, int32_t t, const float* quad) {
        SheetQuads& sheet = out[{manager.id, t}];
        if (sheet.floats.empty()) {
            Ref<GpuTexture> texture = manager.getTexture(t);
            sheet.width = texture ? texture->width() : 1024;
            sheet.height = texture ? texture->height() : 1024;
        }
        sheet.floats.insert(sheet.floats.end(), quad, quad + benchquads::kFloatsPerQuad);
    });
}

FrameQuads frameQuads(ui::PageGPU& page) {
    std::map<std::pair<int32_t, int32_t>, SheetQuads> bySheet;
    if (page.entities()) addScene(*page.entities(), bySheet);
    if (Ref<Array> screens = page.screens_to_render())
        for (int i = 0; i < screens->length(); ++i)
            if (auto* screen = screens->at(static_cast<size_t>(i)).as<ui::ScreenGPU>(); screen && screen->entities())
                addScene(*screen->entities(), bySheet);
    FrameQuads out;
    for (auto& [key, sheet] : bySheet) out.push_back(std::move(sheet));
    return out;
}

// --- The frames of a phase as the raw program draws them again ---

// One frame of the app's scenes: every quad in the renderer's draw order
// (scene by scene, then by texture manager, sheet and entity), with its sheet.
struct DrawnFrame {
    std::vector<float> floats;  // the renderer's vertex layout
    std::vector<int> sheetOf;   // each quad's sheet, an index into Replay::sheets
    int quads() const { return static_cast<int>(sheetOf.size()); }
};

struct Replay {
    std::map<std::pair<int32_t, int32_t>, int> slots;  // (manager, texture index) -> sheet
    std::vector<benchquads::SheetPixels> sheets;       // BGRA, as the textures were filled
    std::vector<DrawnFrame> frames;                    // the timed frames, in order
    float clear[3] = {0, 0, 0};                        // the scenes' clear colour
    std::vector<uint8_t> over;                         // the display tree, premultiplied BGRA, bottom row first
    std::vector<uint8_t> window;                       // ours' window in the last timed frame, RGBA, bottom row first
    std::string failure;
};

// BGRA to RGBA, rows kept.
std::vector<uint8_t> rgbaOf(const uint8_t* bgra, size_t bytes) {
    std::vector<uint8_t> out(bgra, bgra + bytes);
    for (size_t i = 0; i + 3 < bytes; i += 4) std::swap(out[i], out[i + 2]);
    return out;
}

void addDrawn(game::display::ITexturedLayout& scene, Replay& replay, DrawnFrame& out) {
    eachQuad(scene, [&](game::display::TextureManager& manager, int32_t t, const float* quad) {
        auto [slot, fresh] = replay.slots.try_emplace({manager.id, t}, static_cast<int>(replay.sheets.size()));
        if (fresh) {
            Ref<GpuTexture> texture = manager.getTexture(t);
            std::vector<uint8_t> bgra = manager.textureBytes(t);
            if (!texture || bgra.size() != static_cast<size_t>(texture->width()) * texture->height() * 4)
                replay.failure = "a sheet's pixels are not kept";
            const int w = texture ? texture->width() : 0, h = texture ? texture->height() : 0;
            replay.sheets.push_back({w, h, std::move(bgra)});
        }
        out.floats.insert(out.floats.end(), quad, quad + benchquads::kFloatsPerQuad);
        out.sheetOf.push_back(slot->second);
    });
}

void addDrawnFrame(ui::PageGPU& page, Replay& replay) {
    DrawnFrame frame;
    if (page.entities()) addDrawn(*page.entities(), replay, frame);
    if (Ref<Array> screens = page.screens_to_render())
        for (int i = 0; i < screens->length(); ++i)
            if (auto* screen = screens->at(static_cast<size_t>(i)).as<ui::ScreenGPU>(); screen && screen->entities())
                addDrawn(*screen->entities(), replay, frame);
    replay.frames.push_back(std::move(frame));
}

// The window as it stands, RGBA, bottom row first.
std::vector<uint8_t> readWindow() {
    std::vector<uint8_t> rgba(static_cast<size_t>(kW) * kH * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// What the scenes draw under and over: their clear colour and view, the
// display tree as one premultiplied picture, and ours' window to match.
void finishReplay(Replay& replay) {
    using game::display::GPU;
    replay.clear[0] = static_cast<float>(GPU::red());
    replay.clear[1] = static_cast<float>(GPU::green());
    replay.clear[2] = static_cast<float>(GPU::blue());
    // The raw draws in the back buffer's own units.
    if (GPU::view_matrix.value_or(GPU::State::identity) != GPU::State::identity)
        replay.failure = "the scenes' view is not the identity";
    replay.window = readWindow();
    auto buffer = make<PixelBuffer>(kW, kH, true, 0);
    buffer->draw(Ref<Object>(application::global::E::stage.get()));
    std::vector<uint8_t> bgra(static_cast<size_t>(kW) * kH * 4);
    buffer->copyToBGRA(bgra.data(), true);
    // Rows bottom first, as GL's.
    std::vector<uint8_t> flipped(bgra.size());
    const size_t row = static_cast<size_t>(kW) * 4;
    for (int y = 0; y < kH; ++y)
        std::memcpy(flipped.data() + row * static_cast<size_t>(kH - 1 - y), bgra.data() + row * static_cast<size_t>(y),
                    row);
    replay.over = std::move(flipped);
}

// --- One session of the app, driven from the end of each frame ---

struct Phase {
    double cpu = 0;  // CPU seconds a frame, the whole process
    int frames = 0;
    FrameQuads quads;
    benchquads::SheetPixels picture;  // the page's still picture, the whole screen
    Replay replay;                    // the timed frames again, for the raw program
    double partialFrames = 0;         // timed frames the context drew only where they changed
};

// A page transition, from the tap to the arriving page settled.
struct Transition {
    double cpu = 0;  // CPU seconds of the whole process over the transition
    int frames = 0;
    bool measured = false;
    benchquads::SheetPixels picture;  // the arriving page's still picture
    double startCpu = 0;
    int startFrame = 0;
};

// What the page shows apart from its scenes' quads, drawn once as the screen
// would show it: the raw frame puts it on the screen as one texture.
benchquads::SheetPixels stillPicture(ui::PageGPU& page) {
    benchquads::SheetPixels out{kW, kH, std::vector<uint8_t>(static_cast<size_t>(kW) * kH * 4)};
    // Over the black the raw clears to, so the picture is opaque and covers the screen.
    auto buffer = make<PixelBuffer>(kW, kH, false, 0xFF000000);
    buffer->draw(Ref<Object>(&page));
    buffer->copyToBGRA(out.bytes.data(), false);
    return out;
}

struct Session {
    double startWall = 0;
    double readyWall = -1;  // seconds from the start to the home page ready for input
    int readyFrames = 0;    // frames run by then, 1/60 s each on the virtual clock
    int frames = 0;
    Phase home, recording, playing;
    Transition toRecord, toHome;
    std::string failure;
    bool done = false;

    // The driver's state.
    int step = 0, waited = 0;
    double lastCpu = -1, patternX = NAN;
    Phase* timing = nullptr;

    static ApplicationCustom* app() { return globals::V::app; }
    static ui::PageGPU* page() { return app() ? dynamic_cast<ui::PageGPU*>(app()->page()) : nullptr; }
    static bool settledOn(const char* pageClass) {
        ui::PageGPU* p = page();
        return p && p->classInfo().name == pageClass && !app()->transition() &&
               app()->transition_queue()->state() == tool::CycleQueue::STATE_COMPLETE;
    }
    static void tap(double x, double y) {
        Weak<Stage> stage(application::global::E::stage.get());
        for (StageInput::Kind kind : {StageInput::Down, StageInput::Up})
            FrameLoop::instance().post([stage, kind, x, y] {
                if (Stage* s = stage.get()) deliverInput(*s, {kind, x, y});
            });
    }
    // Taps the middle of an entity of the page where the pointer finds it.
    static bool tapEntity(const char* name) {
        ui::PageGPU* p = page();
        game::entity::Entity* e = p ? p->getQuick(name) : nullptr;
        application::InteractionMonitor* monitor = p ? p->interactions() : nullptr;
        game::proximity::Proximity* grid = monitor ? monitor->proximity() : nullptr;
        if (!e || !grid) return false;
        auto it = grid->rects.find(e->id);
        if (it == grid->rects.end() || !it->second) return false;
        const Rectangle& r = *it->second;
        tap(r.x + r.width / 2, r.y + r.height / 2);
        return true;
    }
    // The transition's cost runs from the end of the frame that taps.
    void begin(Transition& t, double cpu) {
        t.startCpu = cpu;
        t.startFrame = frames;
    }
    // Ends the transition on this frame; the picture is no frame's cost.
    double arrived(Transition& t, double cpu) {
        t.cpu = cpu - t.startCpu;
        t.frames = frames - t.startFrame;
        t.measured = true;
        t.picture = stillPicture(*page());
        return bench::processCpuSeconds();
    }
    // The trace shows while a take records; the conveyor moves while it plays.
    static bool traceShows() {
        ui::PageGPU* p = page();
        if (!p || !p->screens_to_render()) return false;
        Ref<Array> screens = p->screens_to_render();
        for (int i = 0; i < screens->length(); ++i)
            if (auto* screen = screens->at(static_cast<size_t>(i)).as<ui::ScreenGPU>(); screen && screen->entities())
                if (auto dot = screen->entities()->getEntityByName("line_0"); dot && dot->alpha > 0) return true;
        return false;
    }
    bool conveyorMoves() {
        ui::PageGPU* p = page();
        auto pattern = p && p->entities() ? p->entities()->getEntityByName("page_record_clip_mc_pattern") : nullptr;
        if (!pattern) return false;
        double was = patternX;
        patternX = pattern->x();
        return !std::isnan(was) && was != patternX;
    }
    void fail(const std::string& why) {
        failure = why;
        Runtime::instance().exit(1);
    }
    // Counts the frame and tells whether the phase ran out of time.
    bool late(const char* waitingFor) {
        if (++waited < kPatience) return false;
        fail(std::string("no ") + waitingFor + " after " + std::to_string(kPatience) + " frames");
        return true;
    }
    void next() {
        ++step;
        waited = 0;
    }

    void frameEnded() {
        glhost::finish();
        ++frames;
        double cpu = bench::processCpuSeconds();
        if (timing) {
            timing->cpu += cpu - lastCpu;
            addDrawnFrame(*page(), timing->replay);
            if (++timing->frames == kMeasured) {
                timing->cpu /= kMeasured;
                if (const GpuContext* context = GpuSlot::first().context())
                    timing->partialFrames += static_cast<double>(context->partialFrames());
                timing->quads = frameQuads(*page());
                timing->picture = stillPicture(*page());
                finishReplay(timing->replay);
                timing = nullptr;
                next();
            }
            cpu = bench::processCpuSeconds();  // what the raw is given is no frame's cost
        }
        lastCpu = cpu;
        if (timing || done) return;
        switch (step) {
            case 0:  // start-up until the home page takes input
                if (settledOn("PageHome")) {
                    readyWall = clockSeconds(CLOCK_MONOTONIC) - startWall;
                    readyFrames = frames;
                    next();
                } else {
                    late("home page");
                }
                break;
            case 1:  // its intro, then idle frames
                if (++waited == 60) start(home);
                break;
            case 3:
                tap(540, 900);
                begin(toRecord, cpu);
                next();
                break;
            case 4:  // the record page, settled
                if (settledOn("PageRecord")) {
                    lastCpu = arrived(toRecord, cpu);
                    next();
                } else {
                    late("record page");
                }
                break;
            case 5:  // through its intro, then a take
                if (++waited == 90) {
                    tap(540, 1040);
                    next();
                }
                break;
            case 6:
                if (traceShows())
                    start(recording);
                else
                    late("level trace");
                break;
            case 8:
                tap(540, 960 + 360);  // the recording screen's stop button
                next();
                break;
            case 9:
                if (conveyorMoves())
                    start(playing);
                else
                    late("moving conveyor");
                break;
            case 11:  // back home while the take plays
                if (!tapEntity("mc_button_back")) {
                    fail("no back button on the record page");
                    break;
                }
                begin(toHome, cpu);
                next();
                break;
            case 12:
                if (settledOn("PageHome")) {
                    lastCpu = arrived(toHome, cpu);
                    done = true;
                    Runtime::instance().exit(0);
                } else {
                    late("home page again");
                }
                break;
            default:
                break;
        }
    }
    void start(Phase& phase) {
        next();  // the step after the timed one
        timing = &phase;
        phase.cpu = 0;
        phase.frames = 0;
        const GpuContext* context = GpuSlot::first().context();
        phase.partialFrames = context ? -static_cast<double>(context->partialFrames()) : 0;
    }
};

// A made-up voice: a buzz with overtones in syllables of changing loudness.
void writeVoice(const std::string& path, double seconds) {
    const int rate = 44100;
    std::vector<int16_t> samples;
    uint32_t seed = 11;
    auto rnd = [&seed] { return (seed = seed * 1664525u + 1013904223u) / 4294967296.0; };
    double t = 0, phase = 0;
    while (t < seconds) {
        double length = 0.18 + 0.22 * rnd(), loud = 0.3 + 0.7 * rnd(), pitch = 110 + 70 * rnd();
        for (int i = 0; i < static_cast<int>(length * rate); ++i) {
            phase += 2 * M_PI * pitch / rate;
            double s = std::sin(phase) + 0.6 * std::sin(2 * phase) + 0.45 * std::sin(3 * phase);
            samples.push_back(static_cast<int16_t>(9000 * loud * std::sin(M_PI * i / (length * rate)) * s));
        }
        samples.insert(samples.end(), static_cast<size_t>((0.04 + 0.1 * rnd()) * rate), 0);
        t += static_cast<double>(samples.size()) / rate - t;
    }
    auto put32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    o.write("RIFF", 4);
    put32(o, 36 + bytes);
    o.write("WAVEfmt ", 8);
    put32(o, 16);
    put16(o, 1);
    put16(o, 1);
    put32(o, rate);
    put32(o, rate * 2);
    put16(o, 2);
    put16(o, 16);
    o.write("data", 4);
    put32(o, bytes);
    o.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

Session* current = nullptr;

const Session& session() {
    static Session s;
    static bool ran = false;
    if (ran) return s;
    ran = true;
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_app_" + std::to_string(getpid());
    std::string voice = dir + "-voice.wav", script = dir + "-session.txt";
    setenv("XDG_DATA_HOME", dir.c_str(), 1);  // a fresh store: no rating prompt in the way
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    writeVoice(voice, 60);
    std::ofstream(script) << "permission granted\nframes " << 60 * 120 << "\n";
    RuntimeOptions o;
    o.headless = true;
    o.width = kW;
    o.height = kH;
    o.micInputPath = voice;
    // The app's debug log goes to a file, as the program's --log sends it.
    setLogFile(dir + "-log.txt");
    o.scriptPath = script;
    app::registerAllClasses();  // as the program's start-up does
    current = &s;
    FrameLoop::instance().addStandingHandler(FramePhase::Render, [] {
        if (current) current->frameEnded();
    });
    s.startWall = clockSeconds(CLOCK_MONOTONIC);
    Shell::run(o);
    current = nullptr;
    FrameLoop::instance().reset();
    if (s.failure.empty() && !s.done) s.failure = "the session ended before its last phase";
    std::remove(voice.c_str());
    std::remove(script.c_str());
    return s;
}

void BM_AppStartToHomeReady(benchmark::State& state) {
    const Session& s = session();
    for (auto _ : state) {
        if (s.readyWall < 0) {
            state.SkipWithError(s.failure.c_str());
            break;
        }
        state.SetIterationTime(s.readyWall);
    }
    state.counters["goal_ms"] = 400;
    state.counters["frames"] = s.readyFrames;
}

void reportPhase(benchmark::State& state, const Phase& phase) {
    const Session& s = session();
    for (auto _ : state) {
        if (!phase.quads.size()) {
            state.SkipWithError(s.failure.empty() ? "the phase drew nothing" : s.failure.c_str());
            break;
        }
        state.SetIterationTime(phase.cpu);
    }
    int quads = 0;
    for (const SheetQuads& sheet : phase.quads) quads += sheet.quads();
    state.counters["quads"] = quads;
    state.counters["sheets"] = static_cast<double>(phase.quads.size());
    state.counters["partial_frames"] = phase.partialFrames;
}

void BM_AppHomeIdleFrame(benchmark::State& state) { reportPhase(state, session().home); }
void BM_AppRecordingFrame(benchmark::State& state) { reportPhase(state, session().recording); }
void BM_AppPlayingFrame(benchmark::State& state) { reportPhase(state, session().playing); }

// The idle page's raw frame: the phase's last quads drawn over the whole
// still picture every frame, timed on the whole process's CPU clock from
// frame end to frame end as the app's frames are.
void rawFrames(benchmark::State& state, const Phase& phase) {
    const FrameQuads& frame = phase.quads;
    if (frame.empty()) {
        state.SkipWithError("the app's phase did not run");
        return;
    }
    std::vector<benchquads::SheetPixels> sheets;
    int most = 1;
    for (const SheetQuads& sheet : frame) {
        std::vector<uint8_t> bytes(static_cast<size_t>(sheet.width) * sheet.height * 4);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31 % 251);
        sheets.push_back({sheet.width, sheet.height, std::move(bytes)});
        most = std::max(most, sheet.quads());
    }
    const size_t still = sheets.size();
    sheets.push_back(phase.picture);
    GpuSlot::first().reset();  // the session's context went with its shell
    benchquads::PlainQuads plain;
    if (!plain.open(state, kW, kH, most, sheets)) return;
    auto once = [&] {
        // The same pixels as the app's frame, the cheapest plain way: the opaque
        // still picture over every pixel (no clear, no blending), then what
        // moves, blended over it.
        plain.c->setBlendFactors("one", "zero");
        plain.write(0, 0, 0, kW, kH, 0, 0, 1, 1);
        plain.draw(1, still);
        plain.c->setBlendFactors("sourceAlpha", "oneMinusSourceAlpha");
        for (size_t i = 0; i < frame.size(); ++i) {
            std::copy(frame[i].floats.begin(), frame[i].floats.end(), plain.memory.begin());
            plain.draw(frame[i].quads(), i);
        }
        plain.c->present();
        glhost::finish();
    };
    once();
    for (auto _ : state) {
        double start = bench::processCpuSeconds();
        for (int f = 0; f < kMeasured; ++f) once();
        state.SetIterationTime((bench::processCpuSeconds() - start) / kMeasured);
    }
}

void reportTransition(benchmark::State& state, const Transition& t) {
    const Session& s = session();
    for (auto _ : state) {
        if (!t.measured) {
            state.SkipWithError(s.failure.empty() ? "the transition did not run" : s.failure.c_str());
            break;
        }
        state.SetIterationTime(t.cpu);
    }
    state.counters["frames"] = t.frames;
}

void BM_AppTransitionToRecord(benchmark::State& state) { reportTransition(state, session().toRecord); }
void BM_AppTransitionToHome(benchmark::State& state) { reportTransition(state, session().toHome); }

// The yardstick: in the context the session had, the arriving page's
// finished picture uploaded as one texture and drawn once, the GPU finished.
void rawTransition(benchmark::State& state, const Transition& t) {
    if (!t.measured) {
        state.SkipWithError("the app's transition did not run");
        return;
    }
    GpuSlot::first().reset();  // the session's context went with its shell
    benchquads::PlainQuads plain;
    if (!plain.open(state, kW, kH, 1, {})) return;
    plain.c->setBlendFactors("one", "zero");
    plain.write(0, 0, 0, kW, kH, 0, 0, 1, 1);
    for (auto _ : state) {
        const double start = bench::processCpuSeconds();
        plain.sheets = {plain.c->createRectangleTexture(kW, kH)};
        plain.sheets[0]->uploadFromBytes(t.picture.bytes);
        plain.draw(1);
        plain.c->present();
        glhost::finish();
        state.SetIterationTime(bench::processCpuSeconds() - start);
        plain.sheets[0]->dispose();
    }
}

void BM_AppTransitionToRecordRaw(benchmark::State& state) { rawTransition(state, session().toRecord); }
void BM_AppTransitionToHomeRaw(benchmark::State& state) { rawTransition(state, session().toHome); }

// --- The raw program: plain GL in a window of its own ---

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels from the top-left, ends excluded
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    void add(const Box& b) {
        if (b.empty()) return;
        if (empty()) {
            *this = b;
            return;
        }
        x0 = std::min(x0, b.x0);
        y0 = std::min(y0, b.y0);
        x1 = std::max(x1, b.x1);
        y1 = std::max(y1, b.y1);
    }
};

// The pixels quad q of a frame covers, a pixel more each way for rounding.
Box quadBox(const DrawnFrame& frame, int q) {
    const float* v = frame.floats.data() + static_cast<size_t>(q) * benchquads::kFloatsPerQuad;
    float xMin = v[0], xMax = v[0], yMin = v[1], yMax = v[1];
    for (int k = 1; k < 4; ++k) {
        xMin = std::min(xMin, v[k * 6]);
        xMax = std::max(xMax, v[k * 6]);
        yMin = std::min(yMin, v[k * 6 + 1]);
        yMax = std::max(yMax, v[k * 6 + 1]);
    }
    Box b{static_cast<int>(std::floor((xMin + 1) / 2 * kW)) - 1, static_cast<int>(std::floor((1 - yMax) / 2 * kH)) - 1,
          static_cast<int>(std::ceil((xMax + 1) / 2 * kW)) + 1, static_cast<int>(std::ceil((1 - yMin) / 2 * kH)) + 1};
    b = {std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, kW), std::min(b.y1, kH)};
    return b.empty() ? Box{} : b;
}

// Where this frame differs from the last: every quad not the same as the
// one drawn in its place, where it stood and where it stands.
Box moved(const DrawnFrame& now, const DrawnFrame& was) {
    Box box;
    const int n = std::max(now.quads(), was.quads());
    constexpr size_t kBytes = sizeof(float) * benchquads::kFloatsPerQuad;
    for (int q = 0; q < n; ++q) {
        const bool inNow = q < now.quads(), inWas = q < was.quads();
        const size_t at = static_cast<size_t>(q) * benchquads::kFloatsPerQuad;
        if (inNow && inWas && now.sheetOf[static_cast<size_t>(q)] == was.sheetOf[static_cast<size_t>(q)] &&
            std::memcmp(now.floats.data() + at, was.floats.data() + at, kBytes) == 0)
            continue;
        if (inNow) box.add(quadBox(now, q));
        if (inWas) box.add(quadBox(was, q));
    }
    return box;
}

GLuint compile(GLenum type, const char* text, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) error = "a shader did not compile";
    return shader;
}

// Uploaded as BGRA where the driver takes it, as the platform's textures are.
GLuint textureOf(int w, int h, const std::vector<uint8_t>& bgra, bool bgraUpload) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (bgraUpload) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, w, h, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, bgra.data());
    } else {
        const std::vector<uint8_t> rgba = rgbaOf(bgra.data(), bgra.size());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    return name;
}

struct RawProgram {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    GLuint program = 0, quads = 0, overQuad = 0, indexes = 0, vertexArray = 0, overTexture = 0;
    std::vector<GLuint> sheets;
    GLint viewAt = -1;
    bool overAny = false;
    const Replay& replay;
    std::string error;

    explicit RawProgram(const Replay& r) : replay(r) {}

    bool open() {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        bench::setRawGlAttributes();
        window = SDL_CreateWindow("raw", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        gl = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!gl) {
            error = "no GL context";
            return false;
        }
        SDL_GL_MakeCurrent(window, gl);
        SDL_GL_SetSwapInterval(0);
        program = glCreateProgram();
        GLuint vs = compile(GL_VERTEX_SHADER, benchquads::vertexShader(), error);
        GLuint fs = compile(GL_FRAGMENT_SHADER, benchquads::fragmentShader(), error);
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glBindAttribLocation(program, 0, "va0");
        glBindAttribLocation(program, 1, "va1");
        glLinkProgram(program);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked || !error.empty()) {
            if (error.empty()) error = "the program did not link";
            return false;
        }
        glUseProgram(program);
        viewAt = glGetUniformLocation(program, "vc");
        glUniform1i(glGetUniformLocation(program, "fs0"), 0);
        static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        glUniform4fv(viewAt, 4, identity);
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        const bool bgra = extensions && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888");
        for (const benchquads::SheetPixels& sheet : replay.sheets)
            sheets.push_back(textureOf(sheet.width, sheet.height, sheet.bytes, bgra));
        overTexture = textureOf(kW, kH, replay.over, bgra);
        // A display tree that draws nothing is not drawn over every frame.
        for (size_t i = 3; i < replay.over.size() && !overAny; i += 4) overAny = replay.over[i] != 0;
        int most = 1;
        for (const DrawnFrame& frame : replay.frames) most = std::max(most, frame.quads());
        std::vector<uint32_t> idx;
        for (int i = 0; i < most; ++i)
            for (int k : {0, 1, 2, 2, 3, 0}) idx.push_back(static_cast<uint32_t>(4 * i + k));
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(1, &indexes);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexes);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &quads);
        glBindBuffer(GL_ARRAY_BUFFER, quads);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(most) * benchquads::kFloatsPerQuad * 4, nullptr,
                     GL_DYNAMIC_DRAW);
        // The still picture over the whole window, its rows bottom first as GL's.
        const float over[benchquads::kFloatsPerQuad] = {-1, -1, 0, 0, 0, 1, -1, 1,  0, 0, 1, 1,
                                                        1,  1,  0, 1, 1, 1, 1,  -1, 0, 1, 0, 1};
        glGenBuffers(1, &overQuad);
        glBindBuffer(GL_ARRAY_BUFFER, overQuad);
        glBufferData(GL_ARRAY_BUFFER, sizeof over, over, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glViewport(0, 0, kW, kH);
        glEnable(GL_SCISSOR_TEST);
        return glGetError() == GL_NO_ERROR || (error = "a GL call failed", false);
    }

    void bindVertices(GLuint buffer) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
    }

    // One frame, drawn only inside `box`; nothing at all when it is empty.
    void draw(const DrawnFrame& frame, const Box& box) {
        if (box.empty()) return;
        glScissor(box.x0, kH - box.y1, box.x1 - box.x0, box.y1 - box.y0);
        glClearColor(replay.clear[0], replay.clear[1], replay.clear[2], 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        bindVertices(quads);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(frame.floats.size() * sizeof(float)),
                        frame.floats.data());
        for (int q = 0; q < frame.quads();) {
            const int sheet = frame.sheetOf[static_cast<size_t>(q)];
            int end = q;
            while (end < frame.quads() && frame.sheetOf[static_cast<size_t>(end)] == sheet) ++end;
            glBindTexture(GL_TEXTURE_2D, sheets[static_cast<size_t>(sheet)]);
            glDrawElements(GL_TRIANGLES, (end - q) * 6, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<uintptr_t>(q) * 6 * 4));
            q = end;
        }
        if (overAny) {
            // The display tree's picture is premultiplied.
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            bindVertices(overQuad);
            glBindTexture(GL_TEXTURE_2D, overTexture);
            glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        }
        SDL_GL_SwapWindow(window);
        glFinish();
    }

    ~RawProgram() {
        if (gl) {
            glDeleteTextures(static_cast<GLsizei>(sheets.size()), sheets.data());
            glDeleteTextures(1, &overTexture);
            glDeleteBuffers(1, &quads);
            glDeleteBuffers(1, &overQuad);
            glDeleteBuffers(1, &indexes);
            glDeleteVertexArrays(1, &vertexArray);
            glDeleteProgram(program);
            SDL_GL_DeleteContext(gl);
        }
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// The channel values where two windows differ by more than rounding.
struct Difference {
    int pixels = 0, most = 0;
};
Difference compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Difference d;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        int worst = 0;
        for (size_t k = 0; k < 3; ++k) worst = std::max(worst, std::abs(int{a[i + k]} - int{b[i + k]}));
        d.most = std::max(d.most, worst);
        if (worst > 2) ++d.pixels;
    }
    return d;
}

// The raw frames: the phase's frames drawn again as a plain program that
// knows its damage draws them. Its first frame and the step from the last
// frame back to the first are drawn untimed; the others are timed on the
// whole process's CPU clock, each ending with the GPU's work finished.
void rawReplay(benchmark::State& state, const Phase& phase) {
    const Replay& replay = phase.replay;
    if (replay.frames.size() < 2 || replay.window.empty()) {
        state.SkipWithError("the app's phase did not run");
        return;
    }
    if (!replay.failure.empty()) {
        state.SkipWithError(replay.failure.c_str());
        return;
    }
    RawProgram raw(replay);
    if (!raw.open()) {
        state.SkipWithError(raw.error.c_str());
        return;
    }
    const std::vector<DrawnFrame>& frames = replay.frames;
    const size_t n = frames.size();
    raw.draw(frames[0], Box{0, 0, kW, kH});
    for (size_t f = 1; f < n; ++f) raw.draw(frames[f], moved(frames[f], frames[f - 1]));
    // The same pixels as the app's last timed frame, or the figures mean nothing.
    const Difference d = compare(readWindow(), replay.window);
    state.counters["differing_pixels"] = d.pixels;
    state.counters["most_channel_difference"] = d.most;
    if (d.pixels > 0) {
        state.SkipWithError(
            ("the raw frame differs from the app's in " + std::to_string(d.pixels) + " pixels").c_str());
        return;
    }
    double drawn = 0, area = 0;
    for (size_t f = 1; f < n; ++f) {
        const Box box = moved(frames[f], frames[f - 1]);
        drawn += box.empty() ? 0 : 1;
        area += box.empty() ? 0 : static_cast<double>(box.x1 - box.x0) * (box.y1 - box.y0);
    }
    state.counters["frames_drawn"] = drawn;
    // The share of the window a timed frame draws.
    state.counters["drawn_share"] = area / static_cast<double>(n - 1) / (static_cast<double>(kW) * kH);
    for (auto _ : state) {
        raw.draw(frames[0], moved(frames[0], frames[n - 1]));
        double start = bench::processCpuSeconds();
        for (size_t f = 1; f < n; ++f) raw.draw(frames[f], moved(frames[f], frames[f - 1]));
        state.SetIterationTime((bench::processCpuSeconds() - start) / static_cast<double>(n - 1));
    }
}

void BM_AppHomeIdleFrameRaw(benchmark::State& state) { rawFrames(state, session().home); }
void BM_AppRecordingFrameRaw(benchmark::State& state) { rawReplay(state, session().recording); }
void BM_AppPlayingFrameRaw(benchmark::State& state) { rawReplay(state, session().playing); }

}  // namespace

// One run of the app: the session is not repeated.
BENCHMARK(BM_AppStartToHomeReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AppHomeIdleFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);
BENCHMARK(BM_AppHomeIdleFrameRaw)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK(BM_AppRecordingFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);
BENCHMARK(BM_AppRecordingFrameRaw)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK(BM_AppPlayingFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);
BENCHMARK(BM_AppPlayingFrameRaw)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK(BM_AppTransitionToRecord)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AppTransitionToRecordRaw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppTransitionToHome)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AppTransitionToHomeRaw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// The idle home page changes nothing, so ours rightly draws nothing: against a
// raw that redraws the screen the ratio only says that.
BENCH_RAW_YARDSTICK(BM_AppHomeIdleFrame, BM_AppHomeIdleFrameRaw, "the raw redraws an unchanged screen");
BENCH_RAW_EQUIVALENT(BM_AppRecordingFrame, BM_AppRecordingFrameRaw);
BENCH_RAW_EQUIVALENT(BM_AppPlayingFrame, BM_AppPlayingFrameRaw);
BENCH_RAW_YARDSTICK(BM_AppTransitionToRecord, BM_AppTransitionToRecordRaw,
                    "the raw uploads and draws the arriving page's picture once; ours builds the page");
BENCH_RAW_YARDSTICK(BM_AppTransitionToHome, BM_AppTransitionToHomeRaw,
                    "the raw uploads and draws the arriving page's picture once; ours builds the page");
BENCH_RATIO_MAIN();
