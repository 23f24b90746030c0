#pragma once
// A stand-in browser for tests of links: BROWSER names a script that writes
// each address it is given to a file, and no desktop is visible, so the
// system opener falls back to it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class StandInBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("halvorine-browser-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        log = dir / "opened.log";
        auto script = dir / "browser.sh";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        saveEnv("BROWSER", script.string().c_str());
        saveEnv("DISPLAY", nullptr);
        saveEnv("WAYLAND_DISPLAY", nullptr);
        saveEnv("XDG_CURRENT_DESKTOP", nullptr);
    }
    void TearDown() override {
        for (auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::filesystem::remove_all(dir);
    }
    // The addresses opened so far, once there are `expected` of them. The
    // opener runs in its own process; the limit only keeps a broken one from
    // hanging the test.
    std::vector<std::string> opened(size_t expected) {
        std::vector<std::string> lines;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until) {
            lines.clear();
            std::ifstream f(log);
            for (std::string line; std::getline(f, line);) lines.push_back(line);
            if (lines.size() >= expected) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return lines;
    }

private:
    void saveEnv(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    std::filesystem::path dir, log;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

}  // namespace testsupport
