#include "platform/net/Links.h"

#include "platform/core/Log.h"
#include "platform/net/Transfers.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace platform {

bool navigateToURL(const std::string& url, const std::string&) {
    std::string scheme = net::schemeOf(url);
    if (scheme != "http" && scheme != "https" && scheme != "market") {
        logLine("navigateToURL - refused address: " + url);
        return false;
    }
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F) {
            logLine("navigateToURL - refused address: " + url);
            return false;
        }
    char program[] = "xdg-open";
    std::string arg = url;
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        logLine(std::string("navigateToURL - could not start xdg-open: ") + std::strerror(rc));
        return false;
    }
    // Collected in the background, so the opener leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace platform
