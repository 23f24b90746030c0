#pragma once
// The static frame scheduler: work once at the next frame tick (`next`) and
// work at every tick (`repeat`). Both lists are run by position with their
// length read anew before each call, so work that `next` adds while the
// run-once list runs runs in the same pass.

#include "platform/core/Function.h"
#include "platform/display/Clip.h"

#include <vector>

namespace helpers {

class Cycle {
public:
    using Fn = platform::Ref<platform::Function>;

    static void next(const Fn& fn);
    static void onceRemove(const Fn& fn);
    static void repeat(const Fn& fn);
    static void repeatRemove(const Fn& fn);
    static void clearTemp();
    static void clearPerm();
    static void clear();
    // One pass; the per-frame listener of the scheduler's clip.
    static void cycle();

    // The clip whose per-frame notice drives the scheduler.
    static platform::Clip* cycle_object();
    static size_t pendingOnce();
    static size_t everyFrameCount();
};

}  // namespace helpers
