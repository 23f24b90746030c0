/*
 * Reads the steady clock in fractional milliseconds, so changes to the wall time don't move it.
 */
#include "platform/loop/RealClock.h"

#include <chrono>

namespace platform {

double RealClock::nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
