#pragma once

#include <cstddef>
#include <thread>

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
    // Nothing is done for no bytes or with no core to spare.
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
    std::thread runner_;
};

}  // namespace platform
