// The app as a user meets it, in one headless run of the program's shell at
// 1080 by 1920 with a made-up voice as the microphone: the wall time from the
// start to the home page ready for input; then the whole process's CPU time a
// frame on the home page idle, on the record page while a take records (the
// level trace moving) and while it plays (the conveyor moving), each frame
// ending with the GPU's work finished.
//
// Each of those frames is set against the raw cost of drawing the same pixels:
// the page's still picture (drawn once at the phase's end) as one full-screen
// texture, then the quads the renderer drew in the phase's last frame, taken
// from the page's and its active screens' scenes, drawn with the shared plain
// drawing: a clear, one upload and one draw call per sheet, a present, the GPU
// finished. Both sides count the whole process's CPU time (getrusage), the
// rasteriser's threads included.
//
// Two page transitions are timed whole, from the tap that starts one to the
// arriving page settled: home to record, and back home from the record page
// while its take plays. No plain program builds a page, so their raw is a
// yardstick: the arriving page's finished picture uploaded and drawn once.
#include "PlainQuads.h"
#include "Ratio.h"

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
#include "platform/loop/FrameLoop.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/RuntimeOptions.h"
#include "platform/runtime/Shell.h"
#include "platform/runtime/StageInput.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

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

// What the renderer draws of one scene: the same entities, positions and
// alphas, written into vertex memory by the entities' own display components.
void addScene(game::display::ITexturedLayout& scene, std::map<std::pair<int32_t, int32_t>, SheetQuads>& out) {
    using game::display::GPU;
    tool::NamedArrayFast* types = scene.entities.get();
    if (!types) return;
    auto memory = make<ByteArray>();
    memory->setLength(GPU::QUAD_BYTES);
    const double ox = static_cast<double>(GPU::offset_x) + GPU::offset_x_addition;
    const double oy = static_cast<double>(GPU::offset_y) + GPU::offset_y_addition;
    for (const Ref<game::display::TextureManager>& manager : GPU::instance()->texture_managers) {
        for (const auto& typeItem : types->_items) {
            auto* ofType = typeItem->item.as<tool::NamedArrayFast>();
            if (!ofType) continue;
            for (const auto& entityItem : ofType->_items) {
                auto* entity = entityItem->item.as<game::entity::Entity>();
                auto* d = entity ? entity->display_texture.get() : nullptr;
                if (!d || !d->atlas || d->atlas->manager_id != manager->id || !d->_frame || !d->_frame->hasPixels() ||
                    entity->alpha <= 0 || !entity->show)
                    continue;
                const Point* offset = d->_offset.get();
                const double x = entity->x() + (offset ? offset->x : 0) + (entity->fixed ? 0 : scene.x) + ox;
                const double y = entity->y() + (offset ? offset->y : 0) + (entity->fixed ? 0 : scene.y) + oy;
                d->getBytesInline(memory.get(), 0, x, y, entity->z(), d->rotation, entity->alpha * scene.alpha);
                SheetQuads& sheet = out[{manager->id, d->_texture_index}];
                if (sheet.floats.empty()) {
                    Ref<GpuTexture> texture = manager->getTexture(d->_texture_index);
                    sheet.width = texture ? texture->width() : 1024;
                    sheet.height = texture ? texture->height() : 1024;
                }
                float quad[benchquads::kFloatsPerQuad];
                std::memcpy(quad, memory->data(), sizeof quad);  // the renderer's little-endian floats
                sheet.floats.insert(sheet.floats.end(), quad, quad + benchquads::kFloatsPerQuad);
            }
        }
    }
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

// --- One session of the app, driven from the end of each frame ---

struct Phase {
    double cpu = 0;  // CPU seconds a frame, the whole process
    int frames = 0;
    FrameQuads quads;
    benchquads::SheetPixels picture;  // the page's still picture, the whole screen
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
            if (++timing->frames == kMeasured) {
                timing->cpu /= kMeasured;
                timing->quads = frameQuads(*page());
                timing->picture = stillPicture(*page());
                timing = nullptr;
                next();
                cpu = bench::processCpuSeconds();  // the picture is no frame's cost
            }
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
}

void BM_AppHomeIdleFrame(benchmark::State& state) { reportPhase(state, session().home); }
void BM_AppRecordingFrame(benchmark::State& state) { reportPhase(state, session().recording); }
void BM_AppPlayingFrame(benchmark::State& state) { reportPhase(state, session().playing); }

// The raw frame: the phase's quads drawn plainly, timed on the whole
// process's CPU clock from frame end to frame end as the app's frames are.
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

void BM_AppHomeIdleFrameRaw(benchmark::State& state) { rawFrames(state, session().home); }
void BM_AppRecordingFrameRaw(benchmark::State& state) { rawFrames(state, session().recording); }
void BM_AppPlayingFrameRaw(benchmark::State& state) { rawFrames(state, session().playing); }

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
