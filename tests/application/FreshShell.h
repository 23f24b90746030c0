#pragma once
// What every shell test starts from: a store folder of its own, the
// application's classes registered, a desktop runtime with a 1080 by 1920
// screen, a fresh environment record and scheduler, and a stage of that size.
// Entries that start an application name `plainApplication()`.
#include "V.h"
#include "application/Application.h"
#include "application/Main.h"
#include "application/RegisterClasses.h"
#include "application/global/E.h"
#include "game/display/GPU.h"
#include "helpers/Cycle.h"
#include "helpers/Listen.h"
#include "platform/display/Stage.h"
#include "platform/gpu/GpuSlot.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/RuntimeOptions.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace shelltest {

// The application that shell tests start: the shell's own, with no pages of
// an app of its own (the app's entry and application are the view package's).
inline std::string plainApplication() { return application::Application::staticQualifiedName(); }

// Returns the test's store folder; the stage comes back through `stage`.
inline std::string freshShell(const std::string& prefix, platform::Ref<platform::Stage>& stage) {
    std::string dir =
        std::filesystem::temp_directory_path() / ("halvorine-" + prefix + "-" + std::to_string(::getpid()) + "-" +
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

// Ends a test that started a GPU app: the entry and the stage go, with what
// the app leaves in static state (the GPU and its context slot, the view
// record, the chrome's default hover handlers) and the environment record;
// the store folder is removed.
inline void endGpuApp(platform::Ref<application::Main>& entry, platform::Ref<platform::Stage>& stage,
                      const std::string& dir) {
    entry = nullptr;
    if (stage) stage->removeChildren();
    stage = nullptr;
    game::display::GPU::reset();
    platform::GpuSlot::first().reset();
    globals::V::app = nullptr;
    helpers::Listen::default_button_over = nullptr;
    helpers::Listen::default_button_out = nullptr;
    application::global::E::reset();
    platform::Runtime::instance().reset();
    std::filesystem::remove_all(dir);
}

}  // namespace shelltest
