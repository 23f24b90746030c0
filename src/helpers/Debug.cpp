/*
 * Measures the time between successive calls on the frame loop's clock, rounded down to whole
 * milliseconds.
 */
#include "helpers/Debug.h"

#include "platform/loop/FrameLoop.h"

#include <cmath>

namespace helpers {

double Debug::last_time_stamp = 0;

double Debug::stamp() {
    double now = std::floor(platform::FrameLoop::instance().millisecondsSinceStart());
    double elapsed = now - last_time_stamp;
    last_time_stamp = now;
    return elapsed;
}

}  // namespace helpers
