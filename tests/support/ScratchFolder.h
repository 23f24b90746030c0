#pragma once
// A fresh folder for the running test, under the test program's own
// temporary folder, emptied when made.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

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

namespace testsupport {

// A made-up source tree in a fresh folder: write files into it, empty it
// between cases.
class ScratchTree : public ::testing::Test {
protected:
    explicit ScratchTree(std::string tag) : tag_(std::move(tag)) {}
    void SetUp() override { clear(); }
    void TearDown() override { std::filesystem::remove_all(root_); }
    void clear() { root_ = freshScratchFolder(tag_); }
    void write(const std::string& file, const std::string& text) {
        std::filesystem::create_directories((root_ / file).parent_path());
        std::ofstream(root_ / file) << text;
    }
    std::filesystem::path root_;

private:
    std::string tag_;
};

}  // namespace testsupport
