// Test entry: every test starts from a fresh main loop.
#include "platform/gpu/GlHost.h"
#include "platform/runtime/FrameLoop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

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
    int rc = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
    // After a GL context was lost and made again, the software driver leaves
    // worker threads in a state that the leak checker's thread stopper
    // crashes on; such runs skip the leak check. Every other run checks.
    if (platform::glhost::generation() <= 1 && __lsan_do_recoverable_leak_check()) rc = 1;
    std::fflush(nullptr);
    std::_Exit(rc);
#endif
    return rc;
}
