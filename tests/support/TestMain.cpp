// Test entry: every test starts from a fresh main loop.
#include "platform/runtime/FrameLoop.h"

#include <gtest/gtest.h>

namespace {
class FreshLoop : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { platform::FrameLoop::instance().reset(); }
    void OnTestEnd(const ::testing::TestInfo&) override { platform::FrameLoop::instance().reset(); }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshLoop);
    return RUN_ALL_TESTS();
}
