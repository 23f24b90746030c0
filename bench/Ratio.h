#pragma once
// Each benchmark of ours is registered with a raw sibling: the same work
// written plainly, without the project's code. After the usual report the
// program prints ours, raw and their ratio for every pair, from the same run.
// With BENCH_RATIO_FILE set, the rows are also appended to that file (the
// bench script gathers every program's rows into one table).
//
// In a benchmark file:
//     BENCHMARK(Ours)->Arg(4);
//     BENCHMARK(OursRaw)->Arg(4);
//     BENCH_RAW_EQUIVALENT(Ours, OursRaw);
//     BENCH_RATIO_MAIN();
// Cases pair up by their arguments; repeated runs compare their medians.
// A raw that cannot do the same work plainly is a yardstick, not an
// equivalent: BENCH_RAW_YARDSTICK(Ours, OursRaw, "what differs") pairs them
// the same way, and the row says "yardstick" and what differs.
// Times are CPU time (the whole process's for benchmarks that measure it), or
// real time for benchmarks measured in real or manual time.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// CPU seconds of the whole process, user and system, every thread counted
// (the rasteriser's too): what a frame costs the user, not only the main thread.
inline double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct RawPair {
    std::string ours, raw;
    std::string yardstick;  // empty: the raw does the same work
};

inline std::vector<RawPair>& rawPairs() {
    static std::vector<RawPair> pairs;
    return pairs;
}

struct RawEquivalent {
    RawEquivalent(const char* ours, const char* raw, const char* yardstick = "") {
        rawPairs().push_back({ours, raw, yardstick});
    }
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median") continue;
            const auto& n = run.run_name;
            std::string args = n.args.empty() ? "" : "/" + n.args;
            const bool cpu = n.time_type.empty() || n.time_type == "process_time";
            double time = cpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
            double seconds = time / benchmark::GetTimeUnitMultiplier(run.time_unit);
            auto& slot = seconds_[n.function_name][args];
            // A median wins over the single runs it was taken from.
            if (aggregate || !slot.second) slot = {seconds, aggregate};
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const char* path = std::getenv("BENCH_RATIO_FILE");
        FILE* file = path && *path ? std::fopen(path, "a") : nullptr;
        std::printf("\n%-44s %12s %12s %8s\n", "ours against its raw equivalent", "ours", "raw", "ratio");
        for (const auto& [ours, raw, yardstick] : rawPairs()) {
            for (const auto& [args, mine] : seconds_[ours]) {
                auto found = seconds_[raw].find(args);
                if (found == seconds_[raw].end()) continue;
                double plain = found->second.first;
                std::string name = ours + args;
                std::string row = format(name, mine.first, plain);
                if (!yardstick.empty()) row += "  yardstick: " + yardstick;
                std::printf("%s\n", row.c_str());
                if (file) std::fprintf(file, "%s\n", row.c_str());
            }
        }
        if (file) std::fclose(file);
    }

private:
    static std::string human(double seconds) {
        char text[32];
        if (seconds >= 1e-3)
            std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
        else if (seconds >= 1e-6)
            std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
        else
            std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
        return text;
    }
    static std::string format(const std::string& name, double ours, double raw) {
        char row[160];
        std::snprintf(row, sizeof row, "%-44s %12s %12s %7.2fx", name.c_str(), human(ours).c_str(), human(raw).c_str(),
                      raw > 0 ? ours / raw : 0.0);
        return row;
    }

    // Function name, then arguments: (seconds, from a median).
    std::map<std::string, std::map<std::string, std::pair<double, bool>>> seconds_;
};

inline int runWithRatios(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench

#define BENCH_RAW_EQUIVALENT(ours, raw) static const ::bench::RawEquivalent ours##_raw_equivalent(#ours, #raw)
#define BENCH_RAW_YARDSTICK(ours, raw, differs) \
    static const ::bench::RawEquivalent ours##_raw_equivalent(#ours, #raw, differs)
#define BENCH_RATIO_MAIN() \
    int main(int argc, char** argv) { return ::bench::runWithRatios(argc, argv); }
