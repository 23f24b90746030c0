#pragma once
// What every shell test starts from: a store folder of its own, the
// application's classes registered, a desktop runtime with a 1080 by 1920
// screen, a fresh environment record and scheduler, and a stage of that size.
// Entries that start an application name `plainApplication()`.
#include "application/Application.h"
#include "application/RegisterClasses.h"
#include "application/global/E.h"
#include "helpers/Cycle.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/RuntimeOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace shelltest {

// The application that shell tests start: the shell's own, with no pages of
// an app of its own (the app's entry and application are the view package's).
inline std::string plainApplication() { return application::Application::staticQualifiedName(); }

// Returns the test's store folder; the stage comes back through `stage`.
inline std::string freshShell(const std::string& prefix, platform::Ref<platform::Stage>& stage) {
    std::string dir = std::filesystem::temp_directory_path() /
                      ("halvorine-" + prefix + "-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    application::registerClasses();
    platform::ClassRegistry::instance().add<application::Application>();
    platform::runtimeOptions().device = false;
    platform::Runtime::instance().reset();
    platform::Runtime::instance().setScreen(96, 1080, 1920);
    application::global::E::reset();
    helpers::Cycle::clear();
    stage = platform::make<platform::Stage>();
    stage->setSize(1080, 1920);
    return dir;
}

}  // namespace shelltest
