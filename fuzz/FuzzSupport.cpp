/*
 * Gives fuzz targets a quiet log, the registered classes, and scratch files and a data folder
 * named by process id, so that processes running side by side keep apart. The paths live in
 * function-level statics shared with the handlers that delete them at normal exit.
 */
#include "fuzz/FuzzSupport.h"

#include "app/Packages.h"
#include "platform/core/Log.h"
#include "platform/store/LocalStore.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

// The parsers log a line for every bad input; millions of them would only slow the run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::setLogFile("/dev/null");
    return 0;
}

namespace fuzz {

namespace {
std::map<std::string, std::string>& scratchPaths() {
    static std::map<std::string, std::string> paths;
    return paths;
}
void removeScratchFiles() {
    for (auto& [ext, path] : scratchPaths()) std::remove(path.c_str());
}
}  // namespace

// Each extension has one file, overwritten by the next call with that extension; the returned
// reference stays valid because map entries do not move.
const std::string& scratchFile(const uint8_t* data, size_t size, const std::string& ext) {
    std::string& path = scratchPaths()[ext];
    if (path.empty()) {
        // The lookup above has already added the entry, so a size of 1 means the first extension
        // and the handler is registered once. The map, built before that, outlives the handler's
        // run.
        if (scratchPaths().size() == 1) std::atexit(removeScratchFiles);
        const char* dir = std::getenv("TMPDIR");
        path = std::string(dir && *dir ? dir : "/tmp") + "/halvorine-fuzz-" + std::to_string(getpid()) + ext;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

void startSystem() {
    static const bool started = (app::registerAllClasses(), true);
    (void)started;
}

namespace {
std::string& scratchHome() {
    static std::string home;
    return home;
}
void removeScratchHome() {
    std::error_code ignored;
    // The error code keeps a failed removal from throwing during exit.
    std::filesystem::remove_all(scratchHome(), ignored);
}
}  // namespace

const std::string& dataFolder() {
    static const std::string folder = [] {
        const char* dir = std::getenv("TMPDIR");
        scratchHome() =
            std::string(dir && *dir ? dir : "/tmp") + "/halvorine-fuzz-" + std::to_string(getpid()) + "-home";
        std::filesystem::create_directories(scratchHome());
        std::atexit(removeScratchHome);
        ::setenv("XDG_DATA_HOME", scratchHome().c_str(), 1);
        // Asked for only after XDG_DATA_HOME is set, so a default that follows it falls inside the
        // scratch home.
        const std::string data = platform::LocalStore::defaultDirectory();
        std::filesystem::create_directories(data);
        return data;
    }();
    return folder;
}

void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) std::abort();
}

}  // namespace fuzz
