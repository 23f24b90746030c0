#include "MainCustom.h"

// In a package of its own until it replaces the shell's stand-in of this name.
PLATFORM_DEFINE_CLASS(MainCustom, "com.trevalon.app", )

void MainCustom::setVariables() {
    MainAir::setVariables();
    _native_width = 1080;
    _native_height = 1920;
    _play_quality = "high";
}

void MainCustom::initEnvironment() {
    MainAir::initEnvironment();
    // No script access is granted to other domains: the app loads nothing
    // that would need it.
    initAnalytics();
}
