#include "platform/net/Links.h"

#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/net/Transfers.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {

namespace {

// One opener started and not yet collected. The waiter writes `status` and
// `known` and then sets `done`; the main thread reads them only after that.
struct Opening {
    std::string url;
    pid_t pid = 0;
    int status = 0;
    bool known = false;
    std::atomic<bool> done{false};
    std::thread waiter;

    void collect(int options) {
        int st = 0;
        pid_t got;
        do got = waitpid(pid, &st, options);
        while (got < 0 && errno == EINTR);
        if (got == 0) return;  // still running (only when not blocking)
        known = got == pid;
        status = st;
        done.store(true, std::memory_order_release);
    }
};

// The openers still running. Only the main thread touches the list: the log
// is not safe from other threads, so a waiter only marks its opening done
// and the frame loop's platform stage writes the line.
class Openings {
public:
    static Openings& instance() {
        static Openings openings;
        return openings;
    }

    void add(std::string url, pid_t pid) {
        if (!hooked_) {
            hooked_ = true;
            FrameLoop::instance().addStandingHandler(FramePhase::Platform, [] { Openings::instance().poll(); });
        }
        auto opening = std::make_shared<Opening>();
        opening->url = std::move(url);
        opening->pid = pid;
        try {
            // The waiter holds the opening itself, so it never reaches
            // anything that goes away before it ends.
            opening->waiter = std::thread([opening] { opening->collect(0); });
        } catch (const std::system_error&) {
            // No thread to spare: the frames ask, without waiting, instead.
        }
        pending_.push_back(std::move(opening));
    }

    void poll() {
        for (size_t i = 0; i < pending_.size();) {
            Opening& o = *pending_[i];
            if (!o.waiter.joinable()) o.collect(WNOHANG);
            if (!o.done.load(std::memory_order_acquire)) {
                ++i;
                continue;
            }
            if (o.waiter.joinable()) o.waiter.join();
            report(o);
            pending_.erase(pending_.begin() + static_cast<long>(i));
        }
    }

    size_t running() const { return pending_.size(); }

    ~Openings() {
        // At the end of the program an opener may still run (a browser the
        // opener waits for): its waiter is let go, and touches only its own
        // opening, never the log.
        for (auto& o : pending_) {
            if (!o->waiter.joinable()) continue;
            if (o->done.load(std::memory_order_acquire))
                o->waiter.join();
            else
                o->waiter.detach();
        }
    }

private:
    Openings() = default;

    static void report(const Opening& o) {
        if (!o.known) return;
        if (WIFEXITED(o.status) && WEXITSTATUS(o.status) != 0)
            logLine("navigateToURL - xdg-open exited with status " + std::to_string(WEXITSTATUS(o.status)) + ": " +
                    o.url);
        else if (WIFSIGNALED(o.status))
            logLine("navigateToURL - xdg-open ended by signal " + std::to_string(WTERMSIG(o.status)) + ": " + o.url);
    }

    std::vector<std::shared_ptr<Opening>> pending_;
    bool hooked_ = false;
};

}  // namespace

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
    // Collected in the background, so the opener leaves no zombie behind and
    // the main thread never waits for it.
    Openings::instance().add(url, pid);
    return true;
}

size_t openersRunning() { return Openings::instance().running(); }

}  // namespace platform
