#include "fuzz/FuzzSupport.h"

#include "platform/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <unistd.h>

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

const std::string& scratchFile(const uint8_t* data, size_t size, const std::string& ext) {
    std::string& path = scratchPaths()[ext];
    if (path.empty()) {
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

}  // namespace fuzz
