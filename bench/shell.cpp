// A frame of the runtime shell with one small change, headless: a 16 pixel
// square that moves a pixel a frame over an empty stage; events, the frame's
// stages, the stage put together, presented and finished on the GPU, against
// the same pixels drawn plainly in the same window (a clear, the square
// cleared in its colour, a present). An unchanged stage draws nothing at all,
// so a frame with one small change is what is compared. Then the application
// shell on a 1080 x 1920 stage, stepped on the virtual clock: its start-up to
// the first page shown, and the whole process's CPU cost of a frame of a page
// transition and of a dialog sliding in, each against an idle frame.
#include "platform/runtime/Shell.h"
#include "Ratio.h"
#include "RawGlWindow.h"
#include "app/Packages.h"
#include "application/Application.h"
#include "application/Chrome.h"
#include "application/DialogManager.h"
#include "application/RegisterClasses.h"
#include "application/air/MainAir.h"
#include "application/global/E.h"
#include "helpers/Cycle.h"
#include "platform/core/Log.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gpu/GlHost.h"
#include "platform/loop/FrameLoop.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/RuntimeOptions.h"
#include "platform/tween/Tweener.h"
#include "ui/Dialog.h"
#include "ui/Page.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

using namespace platform;

namespace {

// An empty-stage frame is mostly the software rasteriser's fill of the
// window, which the driver would otherwise only queue: each frame below ends
// with the GPU work finished, on both sides of the pair, and is timed on the
// whole process's CPU clock (getrusage) and on the wall clock. The rasteriser runs on two
// threads, as on the phones this is sized for.
constexpr int kIdleFrames = 600;

double clockSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct FrameCost {
    double cpu = 0, wall = 0;  // seconds a frame
};

// Sums the time between the ends of consecutive frames.
struct FrameTally {
    int frames = 0;
    double cpu = 0, wall = 0;
    double lastCpu = -1, lastWall = -1;

    void frameEnded() {
        double c = bench::processCpuSeconds(), w = clockSeconds(CLOCK_MONOTONIC);
        if (lastCpu >= 0) {
            cpu += c - lastCpu;
            wall += w - lastWall;
            ++frames;
        }
        lastCpu = c;
        lastWall = w;
    }
    FrameCost perFrame() const { return frames ? FrameCost{cpu / frames, wall / frames} : FrameCost{}; }
};

// The session's frames end in a standing handler of the drawing stage, which
// runs after the shell has drawn and presented; it is added once and counts
// only while a benchmark holds `counting`.
FrameTally* counting = nullptr;

void countShellFrames() {
    static bool added = false;
    if (added) return;
    added = true;
    FrameLoop::instance().addStandingHandler(FramePhase::Render, [] {
        if (!counting) return;
        glhost::finish();
        counting->frameEnded();
    });
}

constexpr int kSquare = 16;
constexpr uint32_t kSquareColour = 0x204080;

// Where the square stands in frame f, on both sides of the pair.
int squareX(int f, int width) { return f % (width - kSquare); }

// Frames in which the shell's square moved: a session without any ran an empty stage.
int squareMoves = 0;

}  // namespace

namespace shellbench {

// The stage's one change a frame: a square that moves a pixel to the right.
class SmallChange : public platform::Sprite {
    PLATFORM_CLASS(SmallChange, platform::Sprite)
public:
    SmallChange() {
        graphics()->beginFill(kSquareColour);
        graphics()->drawRect(0, 0, kSquare, kSquare);
        graphics()->endFill();
        platform::Weak<SmallChange> self(this);
        platform::FrameLoop::instance().addHandler(platform::FramePhase::EnterFrame, [self] {
            if (SmallChange* s = self.get(); s && s->stage()) {
                s->setX(squareX(++s->frame_, static_cast<int>(s->stage()->stageWidth())));
                ++squareMoves;
            }
        });
    }

private:
    int frame_ = 0;
};

PLATFORM_DEFINE_CLASS_NO_MEMBERS(SmallChange, "bench.shell")

}  // namespace shellbench

namespace {

// A scripted headless session of the shell with one small change a frame.
FrameCost session(int frames, int width, int height) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_shell_" + std::to_string(getpid()) + ".txt";
    std::ofstream(path) << "frames " << frames << "\n";
    RuntimeOptions o;
    o.headless = true;
    o.width = width;
    o.height = height;
    ClassRegistry::instance().add<shellbench::SmallChange>();
    o.mainClass = shellbench::SmallChange::staticQualifiedName();
    o.scriptPath = path;
    countShellFrames();
    FrameTally tally;
    counting = &tally;
    // The shell's start-up lines are kept off the report.
    std::fflush(stderr);
    int saved = dup(2);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    Shell::run(o);
    std::fflush(stderr);
    dup2(saved, 2);
    close(null);
    close(saved);
    counting = nullptr;
    FrameLoop::instance().reset();
    std::remove(path.c_str());
    return tally.perFrame();
}

// Args: width, height, and 1 to time the process's CPU (0: the wall clock).
void report(benchmark::State& state, const FrameCost& cost) {
    state.SetIterationTime(state.range(2) ? cost.cpu : cost.wall);
    state.counters["cpu_us"] = cost.cpu * 1e6;
    state.counters["wall_us"] = cost.wall * 1e6;
}

void BM_ShellFrameEmptyStage(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    FrameCost cost;
    for (auto _ : state) {
        squareMoves = 0;
        cost = session(kIdleFrames + 1, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        if (cost.wall <= 0) state.SkipWithError("the shell ran no frame");
        if (squareMoves < kIdleFrames) state.SkipWithError("the square did not move every frame");
        report(state, cost);
    }
}

// The raw equivalent: a window's GL context, made as the shell makes its own,
// cleared, the square cleared in its colour where the shell draws it, and
// presented.
void BM_ShellFrameEmptyStage_raw(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    bench::setRawGlAttributes();
    SDL_Window* window = SDL_CreateWindow("raw", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!gl) {
        state.SkipWithError("no GL context");
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_GL_MakeCurrent(window, gl);
    SDL_GL_SetSwapInterval(0);
    FrameTally tally;
    for (auto _ : state) {
        tally = FrameTally{};
        for (int f = 0; f <= kIdleFrames; ++f) {
            glViewport(0, 0, w, h);
            glClearColor(1, 1, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glEnable(GL_SCISSOR_TEST);
            // GL counts rows from the bottom; the square stands at the top.
            glScissor(squareX(f + 1, w), h - kSquare, kSquare, kSquare);
            glClearColor(((kSquareColour >> 16) & 0xFF) / 255.0f, ((kSquareColour >> 8) & 0xFF) / 255.0f,
                         (kSquareColour & 0xFF) / 255.0f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
            SDL_GL_SwapWindow(window);
            glFinish();
            tally.frameEnded();
        }
        report(state, tally.perFrame());
    }
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void idleFrameCases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h", "cpu"});
    for (int cpu : {0, 1}) {
        b->Args({540, 960, cpu});
        b->Args({1080, 1920, cpu});
    }
    b->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
}
BENCHMARK(BM_ShellFrameEmptyStage)->Apply(idleFrameCases);
BENCHMARK(BM_ShellFrameEmptyStage_raw)->Apply(idleFrameCases);

}  // namespace

namespace shellbench {

// The application the shell benchmarks start: it opens on the first of two
// plain pages.
class FirstPage : public ui::Page {
    PLATFORM_CLASS(FirstPage, ui::Page)
protected:
    FirstPage() { page_name = "FIRST PAGE"; }
};

class SecondPage : public ui::Page {
    PLATFORM_CLASS(SecondPage, ui::Page)
protected:
    SecondPage() { page_name = "SECOND PAGE"; }
};

class BenchApp : public application::Application {
    PLATFORM_CLASS(BenchApp, application::Application)
public:
    BenchApp() { start_location_ = &FirstPage::staticClass(); }
};

PLATFORM_DEFINE_CLASS_NO_MEMBERS(FirstPage, "bench.shell")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(SecondPage, "bench.shell")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(BenchApp, "bench.shell")

}  // namespace shellbench

namespace {

using application::Application;
using shellbench::FirstPage;
using shellbench::SecondPage;

// The whole process's CPU time: every thread's work is what the user pays.
double processSeconds() { return bench::processCpuSeconds(); }

void frame() { FrameLoop::instance().runFrame(); }

// A test application on a stage of the benchmark's size, as the shell's tests
// start one: made in start(), stepped frame by frame, gone in stop().
struct TestApplication {
    // The application's log lines are kept off the report.
    LogCapture quiet;
    Ref<Stage> stage;
    Ref<application::air::MainAir> entry;

    void start(int width, int height) {
        // The classes made by name, as the program's start-up registers them.
        app::registerAllClasses();
        ClassRegistry::instance().add<shellbench::BenchApp>();
        runtimeOptions().device = false;
        Runtime::instance().reset();
        Runtime::instance().setScreen(96, width, height);
        application::global::E::reset();
        helpers::Cycle::clear();
        stage = make<Stage>();
        stage->setSize(width, height);
        entry = make<application::air::MainAir>();
        entry->_app_class_name = shellbench::BenchApp::staticQualifiedName();
        entry->initDefault();
        stage->addChildAt(entry, 0);
    }
    void stop() {
        Tweener::removeAllTweens();
        entry = nullptr;
        if (stage) stage->removeChildren();
        stage = nullptr;
        application::global::E::reset();
        Runtime::instance().reset();
        FrameLoop::instance().reset();
    }
    Application* app() const { return entry ? entry->app() : nullptr; }
    ui::Page* page() const { return app() ? dynamic_cast<ui::Page*>(app()->page()) : nullptr; }
    bool shown() const { return page() && page()->clip() && page()->clip()->parent(); }
    // A transition is over once its notice is given too.
    bool settled() const {
        return app() && !app()->transition() && app()->transition_queue()->state() == tool::CycleQueue::STATE_COMPLETE;
    }
    // Frames run until `done`, at most `limit`.
    template <class Done>
    int runUntil(Done done, int limit = 1000) {
        int n = 0;
        while (!done() && n < limit) {
            frame();
            ++n;
        }
        quiet.clear();
        return n;
    }
};

// The files the application writes go to a directory of the run's own.
void privateDataHome() {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_shell_data_" + std::to_string(getpid());
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
}

// From the application's making to its first page on the stage: the CPU time,
// with the frames it took on the virtual clock as counters.
void BM_ShellStartUpToFirstPage(benchmark::State& state) {
    privateDataHome();
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    int toShown = 0, toSettled = 0;
    for (auto _ : state) {
        TestApplication t;
        double start = processSeconds();
        t.start(w, h);
        toShown = t.runUntil([&t] { return t.shown(); });
        state.SetIterationTime(processSeconds() - start);
        toSettled = toShown + t.runUntil([&t] { return t.settled(); });
        if (!t.shown() || !t.settled()) state.SkipWithError("the first page was not shown");
        t.stop();
    }
    state.counters["frames_to_first_page"] = toShown;
    state.counters["frames_to_fade_in_done"] = toSettled;
}

// An idle frame of the started application: the baseline of the others.
void BM_ShellIdleFrame(benchmark::State& state) {
    privateDataHome();
    TestApplication t;
    t.start(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    t.runUntil([&t] { return t.shown() && t.settled(); });
    for (auto _ : state) {
        double start = processSeconds();
        frame();
        state.SetIterationTime(processSeconds() - start);
    }
    t.stop();
}

// A frame of a page transition, averaged over whole transitions between the
// two pages, from the request to its notice.
void BM_ShellPageTransitionFrame(benchmark::State& state) {
    privateDataHome();
    TestApplication t;
    t.start(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    t.runUntil([&t] { return t.shown() && t.settled(); });
    bool toSecond = true;
    int frames = 0;
    for (auto _ : state) {
        double start = processSeconds();
        t.app()->transitionTo(toSecond ? &SecondPage::staticClass() : &FirstPage::staticClass(), false);
        frames = t.runUntil([&t] { return t.settled(); });
        double spent = processSeconds() - start;
        toSecond = !toSecond;
        if (frames == 0) {
            state.SkipWithError("the transition did not start");
            break;
        }
        state.SetIterationTime(spent / frames);
    }
    state.counters["frames_per_transition"] = frames;
    t.stop();
}

// A frame of a dialog's reveal (the cover fading in, the box sliding in),
// averaged over whole reveals; the hide between them is not counted.
void BM_ShellDialogSlideInFrame(benchmark::State& state) {
    privateDataHome();
    TestApplication t;
    t.start(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    t.runUntil([&t] { return t.shown() && t.settled(); });
    application::DialogManager* dialogs = t.app()->chrome()->dialogs();
    int revealed = 0, hidden = 0;
    dialogs->listenFor(application::DialogManager::REVEAL_COMPLETE, Function::of([&revealed] { ++revealed; }));
    dialogs->listenFor(application::DialogManager::REMOVE_COMPLETE, Function::of([&hidden] { ++hidden; }));
    int frames = 0;
    // Where the time goes: the call that makes the dialog and its cover, and
    // the frames of the reveal themselves.
    double making = 0, stepping = 0, totalFrames = 0;
    for (auto _ : state) {
        int was = revealed;
        double start = processSeconds();
        dialogs->message("Title", "A message in the box");
        double made = processSeconds();
        frames = t.runUntil([&] { return revealed > was; });
        double spent = processSeconds() - start;
        if (revealed == was) {
            state.SkipWithError("the dialog was not revealed");
            break;
        }
        making += made - start;
        stepping += spent - (made - start);
        totalFrames += frames;
        state.SetIterationTime(spent / frames);
        int gone = hidden;
        dialogs->hide();
        t.runUntil([&] { return hidden > gone; });
    }
    state.counters["frames_per_reveal"] = frames;
    if (totalFrames > 0) {
        state.counters["make_us"] = making / state.iterations() * 1e6;
        state.counters["reveal_frame_us"] = stepping / totalFrames * 1e6;
    }
    t.stop();
}

// An iteration of the transition and the dialog is a whole one timed per
// frame, so their counts are set: left to pick, the library would run minutes.
BENCHMARK(BM_ShellStartUpToFirstPage)
    ->Args({1080, 1920})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK(BM_ShellIdleFrame)->Args({1080, 1920})->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShellPageTransitionFrame)
    ->Args({1080, 1920})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);
BENCHMARK(BM_ShellDialogSlideInFrame)
    ->Args({1080, 1920})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(100);

}  // namespace

BENCH_RAW_EQUIVALENT(BM_ShellFrameEmptyStage, BM_ShellFrameEmptyStage_raw);
// The shell's own frames are set against its idle frame of the same run.
BENCH_RAW_YARDSTICK(BM_ShellPageTransitionFrame, BM_ShellIdleFrame, "our own idle frame, not a raw");
BENCH_RAW_YARDSTICK(BM_ShellDialogSlideInFrame, BM_ShellIdleFrame, "our own idle frame, not a raw");
BENCH_RAW_YARDSTICK(BM_ShellStartUpToFirstPage, BM_ShellIdleFrame, "our own idle frame, not a raw");
BENCH_RATIO_MAIN();
