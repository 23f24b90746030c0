// One store write, committed to disk with a full sync, as every counter update is.
#include "platform/core/Core.h"
#include "platform/store/LocalStore.h"

#include "Ratio.h"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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
BENCHMARK(BM_FlushedWrite)->UseRealTime();

// The same write straight through SQLite: a write-ahead log synced in full on
// every commit, one prepared upsert of the key and its value as text.
static void BM_FlushedWriteRaw(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("halvorine-bench-sqlite-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    sqlite3* db = nullptr;
    sqlite3_open((dir / "bench.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY, value TEXT NOT NULL)", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO entries(key, value) VALUES(?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, &upsert, nullptr);
    double n = 0;
    for (auto _ : state) {
        std::string value = std::to_string(n++);
        sqlite3_bind_text(upsert, 1, "record_count", -1, SQLITE_STATIC);
        sqlite3_bind_text(upsert, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        benchmark::DoNotOptimize(sqlite3_step(upsert));
        sqlite3_reset(upsert);
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FlushedWriteRaw)->UseRealTime();
BENCH_RAW_EQUIVALENT(BM_FlushedWrite, BM_FlushedWriteRaw);

BENCH_RATIO_MAIN()
