#pragma once
// Points $XDG_DATA_HOME at a fresh scratch folder for one test, so the app's
// data folder is the test's own, and puts the old value back afterwards.

#include "platform/store/LocalStore.h"
#include "support/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace testsupport {

class DataFolderHome {
public:
    explicit DataFolderHome(const std::string& tag) : scratch_(freshScratchFolder(tag)) {
        if (const char* old = std::getenv("XDG_DATA_HOME")) old_ = old;
        ::setenv("XDG_DATA_HOME", scratch_.c_str(), 1);
        std::filesystem::create_directories(dataFolder());
    }
    ~DataFolderHome() {
        if (old_)
            ::setenv("XDG_DATA_HOME", old_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        std::filesystem::remove_all(scratch_, ec);
    }
    DataFolderHome(const DataFolderHome&) = delete;
    DataFolderHome& operator=(const DataFolderHome&) = delete;

    // The scratch folder; the data folder lies inside it.
    const std::filesystem::path& scratch() const { return scratch_; }
    std::filesystem::path dataFolder() const { return platform::LocalStore::defaultDirectory(); }

private:
    std::filesystem::path scratch_;
    std::optional<std::string> old_;
};

}  // namespace testsupport
