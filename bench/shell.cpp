// A frame of the runtime shell with an empty stage, headless: events, the
// frame's stages, the stage put together and presented.
#include "platform/runtime/Shell.h"
#include "platform/loop/FrameLoop.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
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
