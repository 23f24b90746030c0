#include "platform/net/Links.h"

#include "Pump.h"
#include "platform/core/Log.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;
using testnet::pumpUntil;
namespace fs = std::filesystem;

namespace {

// A stand-in for the system opener itself, first on PATH: it notes the
// address it was given and then ends as the case says.
class LinkOpener : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::freshScratchFolder("opener");
        const char* old = std::getenv("PATH");
        if (old) savedPath = old;
        setenv("PATH", (dir.string() + (old ? ":" + std::string(old) : "")).c_str(), 1);
    }
    void TearDown() override {
        if (savedPath)
            setenv("PATH", savedPath->c_str(), 1);
        else
            unsetenv("PATH");
        fs::remove_all(dir);
    }
    void standIn(const std::string& ending) {
        std::ofstream(dir / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << (dir / "given").string() << "'\n"
                                        << ending << "\n";
        fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    }
    std::string given() const {
        std::ifstream in(dir / "given");
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
    std::optional<std::string> savedPath;
};

TEST_F(LinkOpener, AnOpenerThatDoesNotEndWellIsReportedInOneLineAndEachIsReaped) {
    struct Row {
        const char* ending;
        std::string line;  // "" when nothing is reported
    };
    const std::string url = "market://details?id=air.com.example.opener";
    for (const Row& r : {Row{"exit 0", ""}, Row{"exit 3", "navigateToURL - xdg-open exited with status 3: " + url},
                         Row{"kill -KILL $$", "navigateToURL - xdg-open ended by signal 9: " + url}}) {
        SCOPED_TRACE(r.ending);
        standIn(r.ending);
        LogCapture log;
        ASSERT_TRUE(navigateToURL(url));
        // Frames run until the opener's end has been reported; the limit only
        // keeps a broken opener from hanging the test.
        ASSERT_TRUE(pumpUntil([] { return openersRunning() == 0; }));
        // A reported end is reported once, not again in later frames.
        FrameLoop::instance().runFrames(3);
        EXPECT_EQ(given(), url + "\n");  // the stand-in was the one started
        std::vector<std::string> about;
        for (const std::string& l : log.lines())
            if (l.find(url) != std::string::npos) about.push_back(l);
        EXPECT_EQ(about, r.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.line});
        // Nothing is left for anyone to collect: no zombie stays behind.
        int status = 0;
        EXPECT_LE(waitpid(-1, &status, WNOHANG), 0);
    }
}

// The program ends while its opener still runs (a browser the opener waits
// for): the end neither waits for the opener nor breaks, and leaves nothing
// behind to write to a log that is gone.
TEST_F(LinkOpener, AProgramMayEndWhileItsOpenerStillRuns) {
    // The stand-in runs until told to end (or, should the program wrongly wait
    // for it, a minute at most), notes its end, and holds none of the test
    // program's outputs open meanwhile.
    const std::string go = (dir / "go").string(), ended = (dir / "ended").string();
    standIn("exec >/dev/null 2>&1 </dev/null\ni=0\nwhile [ $i -lt 1200 ] && [ -d '" + dir.string() + "' ] && [ ! -e '" +
            go + "' ]; do sleep 0.05; i=$((i+1)); done\n: > '" + ended + "'");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // exit, not _exit: the program's own teardown is what is tried here.
        std::exit(navigateToURL("https://www.example.com/long") ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_FALSE(fs::exists(ended));  // the program's end did not wait for the opener
    std::ofstream(go) << "";          // lets the opener, now nobody's child, end
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

TEST_F(LinkOpener, AnOpenerThatCannotStartIsSaidAtOnce) {
    setenv("PATH", dir.string().c_str(), 1);  // the folder holds no opener
    LogCapture log;
    EXPECT_FALSE(navigateToURL("https://www.example.com/"));
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"navigateToURL - could not start xdg-open: No such file or directory"});
    EXPECT_EQ(openersRunning(), 0u);
}

}  // namespace
