// The built program as a user runs it: exit codes and the exact lines of
// script and option errors, --help, the no-display line, and screenshots
// headless and in a window on a virtual X server, and the entry class found
// among those the start-up registered.
#include "TestPaths.h"
#include "platform/display/PixelBuffer.h"
#include "support/RunProgram.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

using namespace platform;

namespace {

using Result = testsupport::CommandResult;
using testsupport::readPng;
using testsupport::slurp;

std::string temp(const std::string& name) {
    return testing::TempDir() + "program_" + testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
}

// Runs `prefix HALVORINE_PROGRAM args` through the shell; prefix sets the environment.
Result run(const std::string& args, const std::string& prefix = "") {
    // The program loads the GL driver, whose worker threads the leak checker
    // can crash on at exit (see TestMain); address checks stay on.
    return testsupport::runCommand(
        "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" " + prefix + " '" HALVORINE_PROGRAM "' " + args,
        temp("stderr.txt"));
}

std::string script(const std::string& text) {
    std::string path = temp("script.txt");
    std::ofstream(path) << text;
    return path;
}

TEST(Program, BadScriptsAndOptionsExitWithTwoAndOneLine) {
    struct Case {
        std::string text;
        std::string line;  // after "halvorine: FILE"
    };
    const Case cases[] = {
        {"frames 2\nfly 1 2\n", ":2: unknown command \"fly\""},
        {"# start\nwait soon\n", ":2: bad number \"soon\""},
        {"tap 1\n", ":1: \"tap\" takes two numbers"},
    };
    for (const auto& c : cases) {
        std::string path = script(c.text);
        Result r = run("--headless --script '" + path + "'");
        EXPECT_EQ(r.code, 2) << c.text;
        EXPECT_EQ(r.err, "halvorine: " + path + c.line + "\n") << c.text;
    }
    Result missing = run("--headless --script /nonexistent/session.txt");
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.err, "halvorine: /nonexistent/session.txt: cannot read the script\n");
    std::string bad = script("shot /nonexistent/dir/a.png\n");
    Result unwritable = run("--headless --script '" + bad + "'");
    EXPECT_EQ(unwritable.code, 2);
    EXPECT_NE(unwritable.err.find("halvorine: " + bad + ":1: cannot write \"/nonexistent/dir/a.png\": "),
              std::string::npos)
        << unwritable.err;
    Result option = run("--frobnicate");
    EXPECT_EQ(option.code, 2);
    EXPECT_EQ(option.err, "halvorine: unknown option \"--frobnicate\" (try --help)\n");
}

TEST(Program, HelpListsTheOptionsOnStandardOutput) {
    Result r = run("--help");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Usage: halvorine [OPTIONS]\n", 0), 0u) << r.out;
    for (const char* word : {"--headless", "--script FILE", "--size WxH", "--log FILE", "--mic-input FILE.wav",
                             "--audio-output FILE.wav", "shot FILE.png"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

TEST(Program, WithoutADisplayItSaysSoInOneLine) {
    Result r = run("", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "halvorine: no display: neither DISPLAY nor WAYLAND_DISPLAY is set; run headless instead: halvorine "
              "--headless [--script FILE]\n");
}

TEST(Program, WithoutAGlDriverItSaysSoInOneLine) {
    // No EGL vendor library to load: neither a window nor a GL context can be made.
    std::string path = script("frames 2\n");
    Result r = run("--headless --main NoSuchEntry --script '" + path + "'",
                   "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/vendor.json");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.err.starts_with("halvorine: cannot open a window: ") ||
                r.err.starts_with("halvorine: no OpenGL ES context: "))
        << r.err;
}

TEST(Program, AHeadlessSessionSavesTheStageAndWritesItsLogFile) {
    std::string shot = temp("shot.png"), log = temp("log.txt");
    std::remove(log.c_str());
    std::string path = script("frames 2\nwait 0.25\nshot " + shot + "\nquit\n");
    Result r = run("--headless --size 64x48 --main NoSuchEntry --log '" + log + "' --script '" + path + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    auto png = readPng(shot);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), 64);
    EXPECT_EQ(png->height(), 48);
    EXPECT_EQ(png->getPixel32(10, 10), 0xFFFFFFFFu);
    std::ifstream in(log);
    EXPECT_TRUE(in.good()) << "the log file is made";
}

TEST(Program, TheEntryClassIsOneThatItsPackageRegistered) {
    // The program registers every package's classes at start-up; a library
    // clip stands in for an application class here.
    struct Case {
        const char* main;
        bool created;
    } cases[] = {{"page_home_clip", true}, {"NoSuchEntry", false}};
    for (const auto& c : cases) {
        std::string shot = temp(std::string(c.main) + ".png");
        Result r = run(std::string("--headless --size 108x192 --main ") + c.main + " --script '" +
                       script("frames 1\nshot " + shot + "\nquit\n") + "'");
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("no application is built in") == std::string::npos, c.created) << c.main << ": " << r.err;
        auto png = readPng(shot);
        ASSERT_TRUE(png) << c.main;
        int painted = 0;
        for (int y = 0; y < png->height(); ++y)
            for (int x = 0; x < png->width(); ++x) painted += png->getPixel32(x, y) != 0xFFFFFFFFu;
        EXPECT_EQ(painted > 0, c.created) << c.main << ": the entry draws over the white stage";
    }
}

TEST(Program, TheDefaultEntryStartsTheApplicationAndShowsItsLoadingRing) {
    std::string shot = temp("shell.png"), log = temp("shell_log.txt");
    std::remove(log.c_str());
    Result r = run("--headless --size 108x192 --log '" + log + "' --script '" +
                   script("frames 3\nshot " + shot + "\nquit\n") + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("no application is built in"), std::string::npos) << r.err;
    EXPECT_NE(slurp(log).find("Main - INIT SPLASJ\n"), std::string::npos);
    auto png = readPng(shot);
    ASSERT_TRUE(png);
    // The portrait launch picture covers the stage in its dark blue field;
    // the application's pink ring spins over it in the middle of the screen,
    // where the picture's word runs: only the ring is red without green.
    const uint32_t field = 0xFF1E2A44u;
    EXPECT_EQ(png->getPixel32(2, 2), field);
    EXPECT_EQ(png->getPixel32(2, 60), field);
    int ring = 0;
    for (int y = 80; y < 112; ++y)
        for (int x = 38; x < 70; ++x) {
            uint32_t p = png->getPixel32(x, y);
            ring += ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x80;
        }
    EXPECT_GT(ring, 20);
}

TEST(Program, TheAppReachesItsHomePageOpensTheInfoScreenAndClosesIt) {
    // A store of its own, so earlier runs' arrivals do not bring the rating prompt.
    std::filesystem::path store = testsupport::freshScratchFolder("program-home");
    std::string home = temp("home.png"), info = temp("info.png"), closed = temp("closed.png"),
                log = temp("home_log.txt");
    std::remove(log.c_str());
    // The info button stands about design (200, 1740) and the info screen's
    // close button about (890, 395); the window shows the design at half size.
    Result r = run("--headless --log '" + log + "' --script '" +
                       script("frames 120\nshot " + home + "\ntap 100 870\nframes 30\nshot " + info +
                              "\ntap 445 197\nframes 30\nshot " + closed + "\nquit\n") +
                       "'",
                   "XDG_DATA_HOME='" + store.string() + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    std::string lines = slurp(log);
    EXPECT_NE(lines.find("TIME TO CREATE HOME  PAGE = "), std::string::npos) << "the home page is in";
    EXPECT_NE(lines.find("prepare sceen : com.trevalon.view.pages.home.screens::ScreenInfo"), std::string::npos);
    EXPECT_EQ(lines.find("REQUEST PAGE: null"), std::string::npos);
    auto before = readPng(home), shown = readPng(info), after = readPng(closed);
    ASSERT_TRUE(before && shown && after);
    // The screen's cover darkens the page's top corner while it is shown.
    auto brightness = [](uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
    EXPECT_LT(brightness(shown->getPixel32(4, 4)) * 2, brightness(before->getPixel32(4, 4)));
    EXPECT_EQ(after->getPixel32(4, 4), before->getPixel32(4, 4)) << "closed, the page shows as before";
    EXPECT_EQ(after->getPixel32(270, 440), before->getPixel32(270, 440));
    std::filesystem::remove_all(store);
}

// Another program holds the app's store through the whole run: the run goes
// on, and at its end names in one line the changes that did not reach the
// disk, which keeps what the first run wrote.
TEST(Program, ARunOnALockedStoreEndsNamingWhatDidNotReachTheDisk) {
    std::filesystem::path store = testsupport::freshScratchFolder("program-locked");
    const std::string env = "XDG_DATA_HOME='" + store.string() + "'";
    const std::string session = script("frames 3\nquit\n");
    Result setUp = run("--headless --script '" + session + "'", env);
    ASSERT_EQ(setUp.code, 0) << setUp.err;
    const std::string file = (store / "halvorine" / "trevalon_app.sqlite3").string();
    auto loads = [&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = 'loads'", -1, &st, nullptr);
        std::string out =
            sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "<none>";
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    };
    ASSERT_EQ(loads(), "1");

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &holder, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::string log = temp("log.txt");
    std::remove(log.c_str());
    Result locked = run("--headless --log '" + log + "' --script '" + session + "'", env);
    EXPECT_EQ(locked.code, 0) << locked.err;
    EXPECT_EQ(sqlite3_get_autocommit(holder), 0) << "the lock was held throughout";
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    std::string lines = slurp(log);
    EXPECT_NE(lines.find("LocalStore - " + file + " is in use by another program (database is locked); "),
              std::string::npos)
        << lines;
    const std::string end = "LocalStore - " + file +
                            " is still in use by another program; these changes did not "
                            "reach the disk: ";
    size_t at = lines.find(end);
    ASSERT_NE(at, std::string::npos) << lines;
    std::string named = lines.substr(at + end.size(), lines.find('\n', at) - at - end.size());
    for (const char* key : {"loads", "random_write_test"})
        EXPECT_NE(named.find(key), std::string::npos) << key << " in: " << named;
    EXPECT_EQ(loads(), "1");
    std::filesystem::remove_all(store);
}

TEST(Program, AWindowedSessionKeepsRealTimeAndSavesTheWindow) {
    ASSERT_EQ(std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xauth >/dev/null 2>&1"), 0)
        << "xvfb-run and xauth are missing: scripts/install-deps installs them";
    std::string shot = temp("window.png");
    std::string path = script("wait 0.5\nshot " + shot + "\n");
    auto start = std::chrono::steady_clock::now();
    Result r = run("--size 80x120 --main NoSuchEntry --script '" + path + "'",
                   // The X client libraries keep allocations for the process; the
                   // leak checker of sanitizer builds is told so here too.
                   "xvfb-run -a -s '-screen 0 640x480x24' env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY "
                   "LSAN_OPTIONS=suppressions=" HALVORINE_TEST_DIR "/lsan.supp:print_suppressions=0");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.code, 0) << r.err;
    // Real time is the subject here, so it is read off the real clock. The
    // span holds the whole process and with it the session's own 0.5 s wait,
    // so the bound holds however loaded the machine is.
    EXPECT_GE(seconds, 0.5) << "frames keep pace with the clock in a window";
    auto png = readPng(shot);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), 80);
    EXPECT_EQ(png->height(), 120);
    EXPECT_EQ(png->getPixel32(40, 60), 0xFFFFFFFFu);
}

TEST(Program, ScriptsThatCannotEndAreRefusedAtStart) {
    std::string folder = testing::TempDir();
    struct Case {
        std::string args;
        std::string err;
    };
    std::string waits = script("frames 1\nwait 1e300\n");
    const Case cases[] = {
        {"--headless --script '" + waits + "'",
         "halvorine: " + waits + ":2: bad number \"1e300\": wait takes at most 3600 seconds\n"},
        {"--headless --script /dev/zero", "halvorine: /dev/zero:1: line longer than 4096 bytes\n"},
        {"--headless --script '" + folder + "'", "halvorine: " + folder + ": a folder, not a script\n"},
    };
    for (const auto& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
}

TEST(Program, AnUnwritableAudioOutputFailsAtStart) {
    std::string path = script("frames 2\n");
    struct Case {
        std::string out;
        std::string reason;  // "" where the system's words may vary
    } cases[] = {
        {"/nonexistent/dir/out.wav", "No such file or directory"},
        {testing::TempDir(), ""},
        // Opens like any file; only a write finds it full.
        {"/dev/full", "No space left on device"},
    };
    for (const auto& c : cases) {
        Result r = run("--headless --audio-output '" + c.out + "' --script '" + path + "'");
        EXPECT_EQ(r.code, 2) << c.out;
        EXPECT_EQ(r.err.rfind("halvorine: cannot write the audio output \"" + c.out + "\": " + c.reason, 0), 0u)
            << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // The check writes into an existing file and takes it back: a run that
    // stops before its sound starts leaves the file as it was.
    std::string kept = temp("kept.wav");
    std::ofstream(kept, std::ios::binary) << "an earlier take";
    Result r = run("--audio-output '" + kept + "' --script '" + path + "'",
                   "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(slurp(kept), "an earlier take");
}

// The disk fills during the run (a file size limit on the program, its signal
// ignored, stands in for it): the run goes on to its end, says so once as it
// happens, and ends with exit 2 and the reason; the file's header counts what
// it holds.
TEST(Program, AnAudioOutputThatFillsDuringTheRunEndsItWithTwo) {
    std::string wav = temp("out.wav"), errPath = temp("stderr.txt");
    std::remove(wav.c_str());
    std::string path = script("frames 120\n");  // 2 s of sound, 705,600 bytes
    constexpr rlim_t kLimit = 256 * 1024;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::freopen(errPath.c_str(), "w", stderr);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = kLimit;
        setrlimit(RLIMIT_FSIZE, &limit);
        execl(HALVORINE_PROGRAM, HALVORINE_PROGRAM, "--headless", "--size", "32x32", "--main", "NoSuchEntry",
              "--audio-output", wav.c_str(), "--script", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string err = slurp(errPath);
    ASSERT_TRUE(WIFEXITED(status)) << status << err;
    EXPECT_EQ(WEXITSTATUS(status), 2) << err;
    std::vector<std::string> audioLines;
    std::string last;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line); last = line)
        if (line.starts_with("Audio - ")) audioLines.push_back(line);
    ASSERT_EQ(audioLines.size(), 1u) << err;
    EXPECT_EQ(audioLines[0],
              "Audio - cannot write " + wav + " (File too large): the rest of the run's sound is not written");
    EXPECT_EQ(last, "halvorine: the audio output \"" + wav + "\" is incomplete: File too large");
    // RIFF size and data size agree with the file as it stands.
    std::string bytes = slurp(wav);
    EXPECT_EQ(bytes.size(), kLimit);
    ASSERT_GE(bytes.size(), 44u);
    uint32_t riff = 0;
    std::memcpy(&riff, bytes.data() + 4, 4);
    EXPECT_EQ(riff + 8, bytes.size());
    size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    uint32_t dataBytes = 0;
    std::memcpy(&dataBytes, bytes.data() + data + 4, 4);
    EXPECT_EQ(data + 8 + dataBytes, bytes.size());
}

// SIGTERM and SIGINT stop a run that would go on for an hour: it ends after
// its frame, finishes its sound output and exits with 128 + the signal.
TEST(Program, AStopSignalEndsTheRunCleanly) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        std::string started = temp("started.png"), wav = temp("out.wav"), errPath = temp("stderr.txt");
        std::remove(started.c_str());
        std::remove(wav.c_str());
        std::string path = script("frames 1\nshot " + started + "\nwait 3000\n");
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::freopen(errPath.c_str(), "w", stderr);
            // The leak checker is off for the same reason as in run().
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            execl(HALVORINE_PROGRAM, HALVORINE_PROGRAM, "--headless", "--size", "32x32", "--main", "NoSuchEntry",
                  "--audio-output", wav.c_str(), "--script", path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // The picture shows the session is past its start and inside the long wait.
        int status = 0;
        bool gone = false;
        for (int i = 0; i < 3000 && !gone && !std::filesystem::exists(started); ++i) {
            gone = waitpid(child, &status, WNOHANG) == child;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!gone && !std::filesystem::exists(started)) kill(child, SIGKILL);
        ASSERT_TRUE(!gone && std::filesystem::exists(started)) << slurp(errPath);
        kill(child, sig);
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of ending: " << status;
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
        // The WAV header was completed on the way out: its RIFF size matches the file.
        std::string bytes = slurp(wav);
        ASSERT_GE(bytes.size(), 44u);
        uint32_t riff = 0;
        std::memcpy(&riff, bytes.data() + 4, 4);
        EXPECT_EQ(riff + 8, bytes.size());
    }
}

TEST(Program, WithoutAUsableAudioDriverTheRunSaysSoOnce) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xauth >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no X server to start";
    std::string path = script("frames 3\n");
    Result r = run("--size 40x40 --main NoSuchEntry --script '" + path + "'",
                   "xvfb-run -a -s '-screen 0 640x480x24' env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY "
                   "SDL_AUDIODRIVER=no_such_driver "
                   "LSAN_OPTIONS=suppressions=" HALVORINE_TEST_DIR "/lsan.supp:print_suppressions=0");
    EXPECT_EQ(r.code, 0) << r.err;
    size_t audioLines = 0;
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("Audio - ")) continue;
        ++audioLines;
        EXPECT_TRUE(line.starts_with("Audio - no output device (") && line.ends_with("): sounds are skipped")) << line;
    }
    EXPECT_EQ(audioLines, 1u) << r.err;
}

}  // namespace
