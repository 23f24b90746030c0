#pragma once
// Running a command as a user would, for tests of the built program and its
// scripts: its exit code and output, files read whole, PNG files decoded.
#include "platform/display/PixelBuffer.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

struct CommandResult {
    int code = -1;  // the exit code, -1 when the command did not exit by itself
    std::string out, err;
};

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs `command` through the shell with its standard error kept in errPath.
inline CommandResult runCommand(const std::string& command, const std::string& errPath) {
    CommandResult r;
    FILE* p = popen((command + " 2>'" + errPath + "'").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = slurp(errPath);
    return r;
}

inline platform::Ref<platform::PixelBuffer> readPng(const std::string& path) {
    std::string bytes = slurp(path);
    return platform::PixelBuffer::decodePNG(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace testsupport
