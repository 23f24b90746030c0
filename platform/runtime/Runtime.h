#pragma once
// The application runtime as the program sees it: its identity (version
// text, OS, screen, content address, app descriptor), the run settings
// (keep-awake, background running, automatic exit) and its notices:
//   "activate" / "deactivate"  the window gained or lost the focus;
//   "keyDown" / "keyUp"        a KeyNotice (display notices) for every key,
//                              the back key (kBackKeyCode) included.

#include "platform/core/Notifier.h"

#include <cstdint>
#include <string>

namespace platform {

class Runtime : public Notifier {
    PLATFORM_CLASS(Runtime, Notifier)
public:
    // The hardware back key of a phone.
    static constexpr uint32_t kBackKeyCode = 16777238;

    static Runtime& instance();

    // "LNX 1,0,0,0" on the desktop, "AND 1,0,0,0" in the phone profile.
    std::string versionText() const;
    // "Linux" and the kernel release.
    std::string osText() const;
    // Reported screen dots per inch (96 when the display does not say).
    double screenDPI() const;
    int screenResolutionX() const;
    int screenResolutionY() const;
    // The address the content was loaded from ("app:/halvorine").
    std::string contentURL() const { return "app:/halvorine"; }
    // The app descriptor document (XML text) and its application id.
    const std::string& applicationDescriptor() const;
    std::string applicationId() const;

    // "normal" or "keepAwake": keep-awake holds off the screen saver.
    const std::string& idleMode() const { return idleMode_; }
    void setIdleMode(const std::string& mode);
    // Whether the screen saver is held off right now (video running).
    bool screenKeptAwake() const;
    // Frames go on while the window is hidden or minimised.
    bool executeInBackground() const { return background_; }
    void setExecuteInBackground(bool on) { background_ = on; }
    // When on, the run ends as the window closes. A closed window ends the
    // run either way: with one window there is nothing left to show.
    bool autoExit() const { return autoExit_; }
    void setAutoExit(bool on) { autoExit_ = on; }

    // Ends the run after the current frame.
    void exit(int code = 0);
    bool exitRequested() const { return exitRequested_; }
    int exitCode() const { return exitCode_; }

    // Set by the shell as the run starts.
    void setScreen(double dpi, int width, int height);
    void setDescriptorPath(const std::string& path);
    // Forgets exit requests and settings; for tests.
    void reset();

    using Factory = Runtime;  // the one instance

protected:
    Runtime() = default;

private:
    std::string idleMode_ = "normal";
    bool background_ = false;
    bool autoExit_ = true;
    bool exitRequested_ = false;
    int exitCode_ = 0;
    double dpi_ = 96;
    int screenW_ = 0, screenH_ = 0;
    std::string descriptorPath_;
    mutable std::string descriptor_;
    mutable bool descriptorRead_ = false;
};

// Where the program's assets live.
std::string assetsDirectory();
// The program's own folder, which holds its assets folder.
std::string applicationDirectory();
// The user's desktop folder: $XDG_DESKTOP_DIR when it is absolute, else
// "Desktop" in the home folder.
std::string desktopDirectory();

}  // namespace platform
