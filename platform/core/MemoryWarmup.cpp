#include "platform/core/MemoryWarmup.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

void touch(size_t bytes, int threads) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) return;
    // Huge pages where the kernel gives them: fewer faults, and the blocks
    // handed back are the size the heap's huge pages take.
    madvise(block, bytes, MADV_HUGEPAGE);
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    auto* base = static_cast<volatile char*>(block);
    std::vector<std::thread> workers;
    const size_t share = bytes / static_cast<size_t>(threads);
    for (int t = 0; t < threads; ++t) {
        size_t from = share * static_cast<size_t>(t), to = t + 1 == threads ? bytes : from + share;
        workers.emplace_back([=] {
            for (size_t i = from; i < to; i += page) base[i] = 0;
        });
    }
    for (auto& w : workers) w.join();
    // Handed back whole, once every page is backed: pieces handed back early
    // did not speed up the program's later faults.
    munmap(block, bytes);
}

}  // namespace

MemoryWarmup::MemoryWarmup(size_t bytes, int threads) {
    if (bytes == 0 || threads < 1) return;
    runner_ = std::thread([bytes, threads] { touch(bytes, threads); });
}

MemoryWarmup::~MemoryWarmup() { wait(); }

void MemoryWarmup::wait() {
    if (runner_.joinable()) runner_.join();
}

int MemoryWarmup::spareThreads() {
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 3, 0, 8);
}

}  // namespace platform
