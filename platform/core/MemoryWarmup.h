#pragma once

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace platform {

// Touches a block of fresh memory on spare cores, then hands it back.
//
// A virtual machine that returns its guest's unused memory to the host pays a
// trip to the host on the first touch of each page it takes back: about
// 1 GB/s on one core, which was half of the program's start-up. Touched here
// by several threads at once and released, those pages go back to the kernel
// already backed, and the faults the program takes next are cheap. Elsewhere
// this costs a few milliseconds of spare cores.
class MemoryWarmup {
public:
    // Nothing is done for no bytes or with no core to spare. The threads are
    // started before this returns: started later, they could wait out a
    // library load on another thread, which holds the lock a new thread takes.
    MemoryWarmup(size_t bytes, int threads);
    ~MemoryWarmup();  // waits for the touching to end
    MemoryWarmup(const MemoryWarmup&) = delete;
    MemoryWarmup& operator=(const MemoryWarmup&) = delete;

    // Waits for the touching to end and the memory to be handed back.
    void wait();

    // Threads worth giving it on this machine: the cores left after the
    // program's own thread and the rasteriser's, at most eight; 0 when none.
    static int spareThreads();

private:
    void touch(size_t from, size_t to);

    void* block_ = nullptr;
    size_t bytes_ = 0;
    std::atomic<int> touching_{0};  // the last thread to end hands the block back
    std::vector<std::thread> workers_;
};

}  // namespace platform
