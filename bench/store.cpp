// One store write, committed to disk with a full sync, as every counter update is.
#include "platform/core/Core.h"
#include "platform/store/LocalStore.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

using namespace platform;

static void BM_FlushedWrite(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("halvorine-bench-store-" + std::to_string(getpid()));
    {
        auto so = make<LocalStore>("bench", dir.string());
        double n = 0;
        for (auto _ : state) {
            so->set("record_count", n++);
            benchmark::DoNotOptimize(so->flush());
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FlushedWrite);
