// Start-up as a user meets it, timed from outside: the built program runs
// headless at 540 by 960 to the home page's first complete frame and quits;
// beside it a raw program (bench/raw/startup_raw.cpp) opens the same
// offscreen window and GL context, uploads the finished home page as one
// picture, draws and presents it once and quits. Every run is a process of
// its own, and each reports its wall time, its CPU time (user and system, from
// the kernel's account of the child) and its peak resident size. The goal is
// the app within twice the raw program's wall time.
//
// The first complete frame is found once, before the timed runs: a session
// that takes a picture after every frame, the first that matches the settled
// page's. HALVORINE_STARTUP_PROGRAM names another build of the program to
// time in place of this tree's (to compare two builds in one run).
#include "Ratio.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 5;
// How far the search for the first complete frame looks, and the frames after
// it that must all show the same picture for the page to count as settled.
constexpr int kSearchFrames = 90;
constexpr int kSettledFrames = 30;

double monotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Measured {
    bool ok = false;
    double wall = 0, cpu = 0;
    long peakKib = 0;
};

// Runs argv with a fresh store of its own and waits for it.
Measured measure(const std::vector<std::string>& argv, const fs::path& scratch) {
    const fs::path data = scratch / "data";
    fs::remove_all(data);
    fs::create_directories(data);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    Measured m;
    const double start = monotonicSeconds();
    const pid_t pid = fork();
    if (pid < 0) return m;
    if (pid == 0) {
        // A store carried over from another run would bring up the rating prompt.
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        if (!freopen("/dev/null", "w", stdout)) _exit(126);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return m;
    m.wall = monotonicSeconds() - start;
    m.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    m.peakKib = usage.ru_maxrss;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Setup {
    ~Setup() {
        std::error_code ignored;
        if (!dir.empty()) fs::remove_all(dir, ignored);
    }
    std::string failure;
    fs::path dir, picture, toHome, quitAtOnce;
    std::string program;
    int homeFrames = 0;
};

std::vector<std::string> appArgs(const Setup& s, const fs::path& script) {
    return {s.program,  "--headless",    "--size", "540x960",
            "--script", script.string(), "--log",  (s.dir / "log.txt").string()};
}

const Setup& setup() {
    static Setup s;
    static bool done = false;
    if (done) return s;
    done = true;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    const char* other = std::getenv("HALVORINE_STARTUP_PROGRAM");
    s.program = other && *other ? other : HALVORINE_PROGRAM;
    const char* tmp = std::getenv("TMPDIR");
    s.dir = fs::path(tmp && *tmp ? tmp : "/tmp") / ("bench_startup_" + std::to_string(getpid()));
    fs::create_directories(s.dir);

    // A picture after every frame, then the settled page's.
    std::ofstream script(s.dir / "search.txt");
    for (int f = 1; f <= kSearchFrames + kSettledFrames; ++f)
        script << "frames 1\nshot " << (s.dir / ("f" + std::to_string(f) + ".png")).string() << "\n";
    script.close();
    if (!measure(appArgs(s, s.dir / "search.txt"), s.dir).ok) {
        s.failure = "the picture-taking session failed";
        return s;
    }
    auto frame = [&](int f) { return s.dir / ("f" + std::to_string(f) + ".png"); };
    const std::string settled = slurp(frame(kSearchFrames + kSettledFrames));
    for (int f = kSearchFrames + 1; f < kSearchFrames + kSettledFrames; ++f)
        if (slurp(frame(f)) != settled) {
            s.failure = "the home page still moves after " + std::to_string(kSearchFrames) + " frames";
            return s;
        }
    for (int f = 1; f <= kSearchFrames && !s.homeFrames; ++f)
        if (slurp(frame(f)) == settled) s.homeFrames = f;
    if (!s.homeFrames) {
        s.failure = "no frame showed the settled home page";
        return s;
    }
    s.picture = s.dir / "home.png";
    fs::copy_file(frame(s.homeFrames), s.picture, fs::copy_options::overwrite_existing);
    for (int f = 1; f <= kSearchFrames + kSettledFrames; ++f) fs::remove(frame(f));

    s.toHome = s.dir / "home.txt";
    std::ofstream(s.toHome) << "frames " << s.homeFrames << "\nquit\n";
    s.quitAtOnce = s.dir / "quit.txt";
    std::ofstream(s.quitAtOnce) << "quit\n";
    return s;
}

void report(benchmark::State& state, const std::vector<std::string>& argv) {
    const Setup& s = setup();
    if (!s.failure.empty()) {
        for (auto _ : state) state.SkipWithError(s.failure.c_str());
        return;
    }
    double cpu = 0;
    long peak = 0;
    int runs = 0;
    for (auto _ : state) {
        const Measured m = measure(argv, s.dir);
        if (!m.ok) {
            state.SkipWithError("the program failed");
            break;
        }
        state.SetIterationTime(m.wall);
        cpu += m.cpu;
        peak = std::max(peak, m.peakKib);
        ++runs;
    }
    if (!runs) return;
    state.counters["cpu_ms"] = cpu * 1e3 / runs;
    state.counters["peak_MiB"] = double(peak) / 1024;
    state.counters["frames"] = s.homeFrames;
}

void BM_StartToHomeFrame(benchmark::State& state) {
    const Setup& s = setup();
    report(state, appArgs(s, s.toHome));
}

void BM_StartToHomeFrame_raw(benchmark::State& state) {
    const Setup& s = setup();
    report(state, {STARTUP_RAW_PROGRAM, s.picture.string()});
}

// The start-up that every run pays before the app's own work: the window, the
// GL driver, the store and the fonts.
void BM_StartAndQuitAtOnce(benchmark::State& state) {
    const Setup& s = setup();
    report(state, appArgs(s, s.quitAtOnce));
}

}  // namespace

BENCHMARK(BM_StartToHomeFrame)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToHomeFrame_raw)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartAndQuitAtOnce)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCH_RAW_EQUIVALENT(BM_StartToHomeFrame, BM_StartToHomeFrame_raw);

BENCH_RATIO_MAIN()
