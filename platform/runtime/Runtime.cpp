/*
 * Holds the run's identity, settings and exit request in one shared Runtime object, and works out
 * the folders the program uses. The shell hands in the screen values and descriptor path, and the
 * getters fall back to the run's options or the assets folder when those are not set. The app
 * descriptor is read from disk on first use and kept; applicationId parses that kept text at each
 * call.
 */
#include "platform/runtime/Runtime.h"

#include "platform/core/Log.h"
#include "platform/core/SourceDir.h"
#include "platform/runtime/RuntimeOptions.h"

#include <SDL.h>
#include <sys/utsname.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

PLATFORM_DEFINE_CLASS(Runtime, "platform.runtime")

void Runtime::bindMembers(ClassBuilder<Runtime>& b) {
    b.property<&Runtime::versionText>("version");
    b.property<&Runtime::osText>("os");
    b.property<&Runtime::screenDPI>("screenDPI");
    b.property<&Runtime::screenResolutionX>("screenResolutionX");
    b.property<&Runtime::screenResolutionY>("screenResolutionY");
    b.property<&Runtime::contentURL>("url");
    b.property<&Runtime::idleMode, &Runtime::setIdleMode>("systemIdleMode");
    b.property<&Runtime::executeInBackground, &Runtime::setExecuteInBackground>("executeInBackground");
    b.property<&Runtime::autoExit, &Runtime::setAutoExit>("autoExit");
}

Runtime& Runtime::instance() {
    static Runtime* r = [] {
        // Lives for the whole run: its maker's reference is never dropped.
        return make<Runtime>(MadeBy<Runtime>()).release_unsafe();
    }();
    return *r;
}

std::string Runtime::versionText() const { return runtimeOptions().device ? "AND 1,0,0,0" : "LNX 1,0,0,0"; }

// Gives for example "Linux 6.1.0", or plain "Linux" when uname fails.
std::string Runtime::osText() const {
    struct utsname u {};
    if (uname(&u) != 0) return "Linux";
    return std::string("Linux ") + u.release;
}

double Runtime::screenDPI() const { return dpi_; }
// A width of 0 means setScreen has given none, so the stage width from the options (540 by
// default) stands in; the height works the same way.
int Runtime::screenResolutionX() const { return screenW_ ? screenW_ : runtimeOptions().width; }
int Runtime::screenResolutionY() const { return screenH_ ? screenH_ : runtimeOptions().height; }

void Runtime::setScreen(double dpi, int width, int height) {
    dpi_ = dpi;
    screenW_ = width;
    screenH_ = height;
}

// An unknown mode is logged and leaves the earlier one in force.
void Runtime::setIdleMode(const std::string& mode) {
    if (mode != "normal" && mode != "keepAwake") {
        logLine("Runtime: unknown idle mode \"" + mode + "\"");
        return;
    }
    idleMode_ = mode;
    // The screen saver calls belong to SDL's video part. While that is not running the mode is
    // just remembered, and screenKeptAwake answers false.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (mode == "keepAwake")
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
}

bool Runtime::screenKeptAwake() const { return SDL_WasInit(SDL_INIT_VIDEO) && !SDL_IsScreenSaverEnabled(); }

// Nothing stops here: the request is noted for the loop to find, and a later call replaces the
// code.
void Runtime::exit(int code) {
    exitRequested_ = true;
    exitCode_ = code;
}

void Runtime::setDescriptorPath(const std::string& path) {
    descriptorPath_ = path;
    // Makes the next applicationDescriptor call read the new file instead of returning the kept
    // text.
    descriptorRead_ = false;
}

const std::string& Runtime::applicationDescriptor() const {
    if (!descriptorRead_) {
        // Set before the file is opened, so a missing descriptor is also remembered: it is logged
        // once and then stays empty until setDescriptorPath.
        descriptorRead_ = true;
        std::string path = descriptorPath_.empty() ? assetsDirectory() + "/app-descriptor.xml" : descriptorPath_;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            logLine("Runtime: no app descriptor at " + path);
            descriptor_.clear();
        } else {
            std::ostringstream s;
            s << in.rdbuf();
            descriptor_ = s.str();
        }
    }
    return descriptor_;
}

std::string Runtime::applicationId() const {
    pugi::xml_document doc;
    const std::string& text = applicationDescriptor();
    if (!doc.load_buffer(text.data(), text.size())) return "";
    // pugixml gives an empty text for a missing element, so a descriptor without an id yields "".
    return doc.document_element().child("id").text().as_string();
}

// The screen values and the descriptor belong to the shell's start-up and are left as they are.
void Runtime::reset() {
    idleMode_ = "normal";
    background_ = false;
    autoExit_ = true;
    exitRequested_ = false;
    exitCode_ = 0;
}

std::string assetsDirectory() { return applicationDirectory() + "/assets"; }

std::string applicationDirectory() { return HALVORINE_SOURCE_DIR; }

std::string desktopDirectory() {
    const char* xdg = std::getenv("XDG_DESKTOP_DIR");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : ".") + "/Desktop";
}

}  // namespace platform
