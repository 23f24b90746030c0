#pragma once
// The app's questions about its stored counters, and its places.
//
// The two prompt tests read the store afresh: the callers raise their counter
// first and then ask. Once the user has chosen to rate the app, neither test
// is ever true again; until then each is true at every tenth count.

#include "platform/geom/Rectangle.h"

#include <string>

namespace globals {

class Q {
public:
    // Due at the record press whose count is a multiple of ten.
    static bool should_pester();
    // Due at the home arrival whose count is a multiple of ten.
    static bool should_pester_home();

    // The folder "stonerill" on the user's desktop.
    static std::string SAVE_LOCATION();
    // The folder "content" in the program's own folder.
    static std::string CONTENT_LOCATION();
    // The screen inset by 90 design units (at the vertical scale) on every side.
    static platform::Ref<platform::Rectangle> webview_rect();

    Q() = delete;

private:
    static bool due(const char* counterKey);
};

}  // namespace globals
