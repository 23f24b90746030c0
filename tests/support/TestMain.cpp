// Test entry: every test starts from a fresh main loop, and the classes
// created by name are registered as the program's start-up registers them.
#include "app/Packages.h"
#include "platform/gpu/GlHost.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {
class FreshLoop : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { platform::FrameLoop::instance().reset(); }
    void OnTestEnd(const ::testing::TestInfo&) override { platform::FrameLoop::instance().reset(); }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshLoop);
    app::registerAllClasses();
    // A temporary folder of this process's own, so that test programs running
    // side by side (or two builds at once) never share their files.
    char folder[] = "/tmp/halvorine-test-XXXXXX";
    bool ownFolder = ::mkdtemp(folder) != nullptr;
    if (ownFolder) ::setenv("TEST_TMPDIR", folder, 1);
    // The program's default log would land in the user's home when a test
    // program is run by hand without the test environment; it goes here then.
    if (ownFolder && !std::getenv("XDG_STATE_HOME"))
        ::setenv("XDG_STATE_HOME", (std::string(folder) + "/state").c_str(), 1);
    int rc = RUN_ALL_TESTS();
    if (ownFolder) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
#if defined(__SANITIZE_ADDRESS__)
    // The software GL driver keeps worker threads that the leak checker's
    // thread stopper can crash on, so runs that loaded the driver skip the
    // leak check (address and undefined-behaviour checks still apply). Every
    // other run checks for leaks here, and leaks fail it.
    if (!platform::glhost::driverLoaded() && __lsan_do_recoverable_leak_check()) rc = 1;
    std::fflush(nullptr);
    std::_Exit(rc);
#endif
    return rc;
}
