// A frame of the runtime shell with an empty stage, headless: events, the
// frame's stages, the stage put together and presented.
#include "platform/runtime/Shell.h"
#include "platform/loop/FrameLoop.h"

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
    constexpr int kFrames = 120;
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

}  // namespace
