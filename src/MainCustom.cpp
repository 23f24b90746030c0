#include "MainCustom.h"

// Start-up finds it by its bare name (view::registerClasses adds it).
PLATFORM_DEFINE_CLASS_NO_MEMBERS(MainCustom, "com.trevalon.app")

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
