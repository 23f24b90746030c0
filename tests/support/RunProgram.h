#pragma once
// Running a command as a user would, for tests of the built program and its
// scripts: its exit code and output, its peak memory, files read whole, PNG
// files decoded.
#include "platform/display/PixelBuffer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

extern char** environ;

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

struct MeasuredRun {
    int code = -1;  // the exit code, -1 when the program did not exit by itself
    std::string err;
    long peakKib = 0;  // the kernel's peak resident size of the program, in KiB
};

// Runs a program without a shell, with this process's environment but for
// `overrides`, its standard error kept in errPath; waits for it alone, so the
// peak resident size is its own and not that of an earlier child.
inline MeasuredRun runMeasured(const std::vector<std::string>& argv,
                               const std::map<std::string, std::string>& overrides, const std::string& errPath) {
    MeasuredRun r;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (!eq || !overrides.contains(std::string(*e, size_t(eq - *e)))) env.emplace_back(*e);
    }
    for (const auto& [name, value] : overrides) env.push_back(name + "=" + value);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const int failed = posix_spawn(&child, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        r.err = "cannot start " + argv[0] + ": " + std::strerror(failed);
        return r;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.peakKib = usage.ru_maxrss;
    r.err = slurp(errPath);
    return r;
}

inline platform::Ref<platform::PixelBuffer> readPng(const std::string& path) {
    std::string bytes = slurp(path);
    return platform::PixelBuffer::decodePNG(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace testsupport
