#pragma once
// Every benchmark `Name` has its raw equivalent `Name_Raw` in the same file:
// the same work written plainly, with no project code. End the file with
// RATIO_MAIN() instead of BENCHMARK_MAIN(): the usual report is followed by a
// table of ours, raw and ours / raw (CPU time per iteration; the median when
// repetitions are asked for).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

inline constexpr const char* kRawSuffix = "_Raw";

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type != Run::RT_Iteration && !median) continue;
            const double ns = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
            const std::string name = r.run_name.str();
            if (!last_.count(name) && !median_.count(name)) order_.push_back(name);
            (median ? median_ : last_)[name] = ns;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-40s %14s %14s %8s\n", "benchmark", "ours (ns)", "raw (ns)", "ratio");
        for (const std::string& name : order_) {
            const std::string raw = rawName(name);
            if (raw.empty() || (!last_.count(raw) && !median_.count(raw))) continue;
            const double ours = timeOf(name), plain = timeOf(raw);
            std::printf("%-40s %14.1f %14.1f %7.2fx\n", name.c_str(), ours, plain, ours / plain);
        }
    }

private:
    // "Dispatch/100" pairs with "Dispatch_Raw/100"; "" for a raw benchmark itself.
    static std::string rawName(const std::string& name) {
        const size_t cut = name.find('/');
        const std::string base = name.substr(0, cut);
        if (base.size() >= 4 && base.compare(base.size() - 4, 4, kRawSuffix) == 0) return "";
        return base + kRawSuffix + (cut == std::string::npos ? "" : name.substr(cut));
    }

    double timeOf(const std::string& name) const {
        auto m = median_.find(name);
        return m != median_.end() ? m->second : last_.at(name);
    }

    std::map<std::string, double> last_, median_;
    std::vector<std::string> order_;
};

}  // namespace bench

#define RATIO_MAIN()                                                     \
    int main(int argc, char** argv) {                                    \
        ::benchmark::Initialize(&argc, argv);                            \
        if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
        ::bench::RatioReporter reporter;                                 \
        ::benchmark::RunSpecifiedBenchmarks(&reporter);                  \
        ::benchmark::Shutdown();                                         \
        return 0;                                                        \
    }
