#pragma once
// The runtime shell: the window (or its offscreen stand-in), the frame loop
// at 60 frames a second, input, the stage drawn over the GPU output once a
// frame, the entry class created by name, and scripted sessions.

#include "platform/runtime/RuntimeOptions.h"

#include <string>

namespace platform {

class Shell {
public:
    // Runs the program as the options say and returns its exit code: 0, 1
    // when it cannot start (no display, no GL), 2 for a bad script line.
    // Errors go to stderr as one "halvorine: ..." line.
    static int run(const RuntimeOptions& options);

    // Why a windowed run cannot open a window here, or "" when it can. For a
    // plain run without a display.
    static std::string noDisplayReason();

    // The session's window: false when none is open, else its size in
    // window units. The window keeps the size it opened with, since the
    // engine above freezes the screen size at its first use.
    static bool windowSize(int& width, int& height);
    static bool windowResizable();
};

}  // namespace platform
