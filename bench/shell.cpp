// A frame of the runtime shell with an empty stage, headless: events, the
// frame's stages, the stage put together and presented. Then the application
// shell on a 1080 x 1920 stage, stepped on the virtual clock: its start-up to
// the first page shown, and the main thread's cost of a frame of a page
// transition and of a dialog sliding in, each against an idle frame.
#include "Ratio.h"
#include "application/Application.h"
#include "application/Chrome.h"
#include "application/DialogManager.h"
#include "application/Packages.h"
#include "application/RegisterClasses.h"
#include "application/air/MainAir.h"
#include "application/global/E.h"
#include "helpers/Cycle.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/loop/FrameLoop.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/RuntimeOptions.h"
#include "platform/runtime/Shell.h"
#include "platform/tween/Tweener.h"
#include "ui/Dialog.h"
#include "ui/Page.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace platform;

namespace {

// Seconds for a whole session of `frames` frames, start-up and end included.
double session(const std::string& dir, int frames, int width, int height) {
    std::string path = dir + "/bench_shell_" + std::to_string(frames) + ".txt";
    std::ofstream(path) << "frames " << frames << "\n";
    RuntimeOptions o;
    o.headless = true;
    o.width = width;
    o.height = height;
    o.mainClass = "NoEntryForTheBenchmark";
    o.scriptPath = path;
    auto start = std::chrono::steady_clock::now();
    // The "no application" line is expected here; it is kept off the report.
    std::fflush(stderr);
    int saved = dup(2);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    Shell::run(o);
    std::fflush(stderr);
    dup2(saved, 2);
    close(null);
    close(saved);
    FrameLoop::instance().reset();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ShellFrameEmptyStage(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = tmp && *tmp ? tmp : "/tmp";
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    constexpr int kFrames = 600;
    double perFrame = 0;
    for (auto _ : state) {
        // The difference of a long and a one-frame session is the frames alone.
        double longRun = session(dir, kFrames + 1, w, h);
        double shortRun = session(dir, 1, w, h);
        perFrame = (longRun - shortRun) / kFrames;
        state.SetIterationTime(perFrame);
    }
    state.counters["ms_per_frame"] = perFrame * 1000;
}
BENCHMARK(BM_ShellFrameEmptyStage)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The raw equivalent of an idle frame: a window's GL context cleared and presented.
void BM_ShellFrameEmptyStage_raw(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    SDL_Init(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_Window* window = SDL_CreateWindow("raw", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!gl) {
        state.SkipWithError("no GL context");
        if (window) SDL_DestroyWindow(window);
        return;
    }
    constexpr int kFrames = 600;
    double perFrame = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) {
            glViewport(0, 0, w, h);
            glClearColor(1, 1, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            SDL_GL_SwapWindow(window);
        }
        glFinish();
        perFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFrames;
        state.SetIterationTime(perFrame);
    }
    state.counters["ms_per_frame"] = perFrame * 1000;
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_ShellFrameEmptyStage_raw)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

namespace shellbench {

// The application the shell benchmarks start: it opens on the first of two
// plain pages.
class FirstPage : public ui::Page {
    PLATFORM_CLASS(FirstPage, ui::Page)
protected:
    FirstPage() { page_name = "FIRST PAGE"; }
    template <class T, class... A>
    friend platform::Ref<T> platform::make(A&&... args);
};

class SecondPage : public ui::Page {
    PLATFORM_CLASS(SecondPage, ui::Page)
protected:
    SecondPage() { page_name = "SECOND PAGE"; }
    template <class T, class... A>
    friend platform::Ref<T> platform::make(A&&... args);
};

class BenchApp : public application::Application {
    PLATFORM_CLASS(BenchApp, application::Application)
public:
    BenchApp() { start_location_ = &FirstPage::staticClass(); }
};

PLATFORM_DEFINE_CLASS(FirstPage, "bench.shell", )
PLATFORM_DEFINE_CLASS(SecondPage, "bench.shell", )
PLATFORM_DEFINE_CLASS(BenchApp, "bench.shell", )

}  // namespace shellbench

namespace {

using application::Application;
using shellbench::FirstPage;
using shellbench::SecondPage;

// The main thread's CPU time, so that other work on the machine stays out.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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
        application::registerAllClasses();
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
        double start = threadSeconds();
        t.start(w, h);
        toShown = t.runUntil([&t] { return t.shown(); });
        state.SetIterationTime(threadSeconds() - start);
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
        double start = threadSeconds();
        frame();
        state.SetIterationTime(threadSeconds() - start);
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
        double start = threadSeconds();
        t.app()->transitionTo(toSecond ? &SecondPage::staticClass() : &FirstPage::staticClass(), false);
        frames = t.runUntil([&t] { return t.settled(); });
        double spent = threadSeconds() - start;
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
        double start = threadSeconds();
        dialogs->message("Title", "A message in the box");
        double made = threadSeconds();
        frames = t.runUntil([&] { return revealed > was; });
        double spent = threadSeconds() - start;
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
BENCHMARK(BM_ShellStartUpToFirstPage)->Args({1080, 1920})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ShellIdleFrame)->Args({1080, 1920})->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShellPageTransitionFrame)->Args({1080, 1920})->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_ShellDialogSlideInFrame)->Args({1080, 1920})->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(100);

}  // namespace

BENCH_RAW_EQUIVALENT(BM_ShellFrameEmptyStage, BM_ShellFrameEmptyStage_raw);
// The shell's own frames are set against its idle frame of the same run.
BENCH_RAW_EQUIVALENT(BM_ShellPageTransitionFrame, BM_ShellIdleFrame);
BENCH_RAW_EQUIVALENT(BM_ShellDialogSlideInFrame, BM_ShellIdleFrame);
BENCH_RAW_EQUIVALENT(BM_ShellStartUpToFirstPage, BM_ShellIdleFrame);
BENCH_RATIO_MAIN();
