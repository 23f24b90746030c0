#pragma once
// What the home page's two screens do alike: the version line written into
// the clip before it is captured, the screen group handed over to the
// screen once captured, the controls wired to the screen scene's pointer
// monitor.

#include "ui/ScreenGPU.h"

#include <string>

namespace view::pages::home::screens {

class ScreenControls {
public:
    static constexpr const char* VERSION_FIELD = "txt_version";
    static constexpr const char* VERSION_PREFIX = "Halvorine: V ";

    // "Halvorine: V " and the app's version.
    static std::string versionLine();
    // On the pipeline's notice that the clip instance is made: its version
    // field takes the line, so the line is captured with the clip.
    static void writeVersion(ui::ScreenGPU& thisScreen);
    // The recorded frame applied once, then the screen moves the controls.
    static void takeOverGroup(ui::ScreenGPU& thisScreen);
    // The control named so reacts to `thisEvent` (the monitor's EVENT_DOWN
    // or EVENT_CLICK) and is hit-tested from now on; a control the clip
    // lacks is left out.
    static void wire(ui::ScreenGPU& thisScreen, const std::string& thisName, const std::string& thisEvent,
                     const platform::Ref<platform::Function>& thisAction);

    ScreenControls() = delete;
};

}  // namespace view::pages::home::screens
