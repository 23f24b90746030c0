#include "platform/core/MemoryWarmup.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace platform {

MemoryWarmup::MemoryWarmup(size_t bytes, int threads) {
    if (bytes == 0 || threads < 1) return;
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) return;
    // Huge pages where the kernel gives them: fewer faults, and the blocks
    // handed back are the size the heap's huge pages take.
    madvise(block, bytes, MADV_HUGEPAGE);
    block_ = block;
    bytes_ = bytes;
    touching_ = threads;
    const size_t share = bytes / static_cast<size_t>(threads);
    workers_.reserve(static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t) {
        size_t from = share * static_cast<size_t>(t), to = t + 1 == threads ? bytes : from + share;
        try {
            workers_.emplace_back([this, from, to] { touch(from, to); });
        } catch (const std::system_error&) {
            // No more threads to be had: the shares not started count as done.
            if (touching_.fetch_sub(threads - t) == threads - t) munmap(block_, bytes_);
            break;
        }
    }
}

MemoryWarmup::~MemoryWarmup() { wait(); }

void MemoryWarmup::touch(size_t from, size_t to) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    auto* base = static_cast<volatile char*>(block_);
    for (size_t i = from; i < to; i += page) base[i] = 0;
    // Handed back whole, once every page is backed: pieces handed back early
    // did not speed up the program's later faults.
    if (touching_.fetch_sub(1) == 1) munmap(block_, bytes_);
}

void MemoryWarmup::wait() {
    for (auto& w : workers_)
        if (w.joinable()) w.join();
}

int MemoryWarmup::spareThreads() {
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 3, 0, 8);
}

}  // namespace platform
