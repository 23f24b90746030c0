#pragma once
// A fresh folder for the running test, under the test program's own
// temporary folder, emptied when made.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

inline std::filesystem::path freshScratchFolder(const std::string& tag) {
    const char* tmp = std::getenv("TEST_TMPDIR");
    std::filesystem::path folder =
        std::filesystem::path(tmp ? tmp : "/tmp") / (tag + "-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace testsupport
