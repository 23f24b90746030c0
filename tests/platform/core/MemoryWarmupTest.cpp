#include "platform/core/MemoryWarmup.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

using platform::MemoryWarmup;

namespace {

long faultsSoFar() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_minflt;
}

// Resident bytes of this process.
size_t resident() {
    long pages = 0, size = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &size, &pages) != 2) pages = 0;
    std::fclose(f);
    return static_cast<size_t>(pages) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

constexpr size_t kMiB = size_t(1) << 20;

}  // namespace

// Every page of the block is touched, by every thread count, and the block is
// handed back: the process is no bigger once it ends.
TEST(MemoryWarmup, TouchesEveryPageThenHandsTheBlockBack) {
    for (int threads : {1, 3}) {
        const size_t bytes = 64 * kMiB;
        size_t before = resident();
        long faults = faultsSoFar();
        MemoryWarmup warmup(bytes, threads);
        warmup.wait();
        // One fault a page at the least, huge pages counted as one.
        EXPECT_GE(faultsSoFar() - faults, static_cast<long>(bytes / (2 * kMiB))) << threads << " threads";
        EXPECT_LT(resident(), before + 16 * kMiB) << threads << " threads";
    }
}

// No threads, no bytes or more than the address space holds: nothing is
// touched and nothing fails.
TEST(MemoryWarmup, AskingForNothingOrTooMuchDoesNothing) {
    struct Case {
        size_t bytes;
        int threads;
    } cases[] = {{0, 4}, {64 * kMiB, 0}, {size_t(1) << 62, 2}};
    for (const auto& c : cases) {
        size_t before = resident();
        { MemoryWarmup warmup(c.bytes, c.threads); }  // the destructor waits
        EXPECT_LT(resident(), before + 16 * kMiB) << c.bytes << " bytes, " << c.threads << " threads";
    }
}
