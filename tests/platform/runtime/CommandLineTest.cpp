// The program's options.
#include "platform/runtime/RuntimeOptions.h"

#include "platform/core/Log.h"
#include "platform/runtime/Script.h"
#include "support/RunProgram.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

using namespace platform;

namespace {
// Checks command-line parsing, the help text, the default log path and the opening of the log by
// calling the runtime's functions inside the test process. The parsing tests go through one helper
// that puts a program name in front of the arguments, as argv has it; its pointers borrow from
// `args`, which lives until the call returns. Environment variables and the log's sink belong to
// the whole process, so a scoped setter and a fixture restore them and no test leaks into the
// next. Expected messages are compared word for word, so a change of wording in the program has to
// be made here too.
CommandLineResult parse(std::vector<std::string> args, RuntimeOptions& o, std::string& msg) {
    std::vector<const char*> argv = {"halvorine"};
    for (auto& a : args) argv.push_back(a.c_str());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data(), o, msg);
}

// Sets (or, with nullopt, unsets) a variable of the environment while it lives.
class EnvSetting {
public:
    // Takes nullopt and "" as different requests: the first removes the variable, the second
    // leaves it set but empty, and the default log tests need both.
    EnvSetting(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string before the change, because the pointer from getenv
        // may stop being valid once setenv or unsetenv runs.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvSetting() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly over a later setting.
    EnvSetting(const EnvSetting&) = delete;
    EnvSetting& operator=(const EnvSetting&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// The log's sink is the process's: each test puts stderr back when it ends.
class LogStart : public testing::Test {
protected:
    // GoogleTest calls this even after a failed ASSERT has left the test body early, so a log file
    // opened there does not stay the sink for later tests.
    void TearDown() override { setLogFile(""); }
    std::filesystem::path folder_ = testsupport::freshScratchFolder("log-start");
};
}  // namespace

TEST(CommandLine, ReadsEveryOption) {
    std::string script = testing::TempDir() + "cl_script.txt", mic = testing::TempDir() + "cl_mic.wav";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before parsing starts. Both inputs must exist, since an unreadable script or microphone
    // file is an error.
    std::ofstream(script) << "quit\n";
    std::ofstream(mic) << "RIFF";
    RuntimeOptions o;
    std::string msg;
    ASSERT_EQ(parse({"--headless", "--device", "--size", "320x480", "--main", "Other", "--script", script, "--log",
                     "l.txt", "--mic-input", mic, "--audio-output", "out.wav"},
                    o, msg),
              CommandLineResult::Run)
        << msg;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.device);
    EXPECT_EQ(o.width, 320);
    EXPECT_EQ(o.height, 480);
    EXPECT_EQ(o.mainClass, "Other");
    EXPECT_EQ(o.scriptPath, script);
    EXPECT_EQ(o.logPath, "l.txt");
    EXPECT_EQ(o.micInputPath, mic);
    EXPECT_EQ(o.audioOutputPath, "out.wav");
}

TEST(CommandLine, DefaultsArePortraitWithTheAppsEntryClass) {
    RuntimeOptions o;
    std::string msg;
    ASSERT_EQ(parse({}, o, msg), CommandLineResult::Run);
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 960);
    EXPECT_EQ(o.mainClass, "MainCustom");
}

TEST(CommandLine, HelpAndErrors) {
    struct Case {
        std::vector<std::string> args;
        CommandLineResult result;
        const char* message;
    };
    // The sizes fail in different ways: "big" has no numbers, "10x10" is below the minimum of 32
    // and "100x" lacks its height. In "--script --headless" the second word is not taken as the
    // file name, so the value counts as missing.
    const Case cases[] = {
        {{"--help"}, CommandLineResult::Help, ""},
        {{"-h"}, CommandLineResult::Help, ""},
        {{"--fast"}, CommandLineResult::Error, "unknown option \"--fast\" (try --help)"},
        {{"--size", "big"}, CommandLineResult::Error, "--size takes WIDTHxHEIGHT, each 32 to 4096 (not \"big\")"},
        {{"--size", "10x10"}, CommandLineResult::Error, "--size takes WIDTHxHEIGHT, each 32 to 4096 (not \"10x10\")"},
        {{"--size", "100x"}, CommandLineResult::Error, "--size takes WIDTHxHEIGHT, each 32 to 4096 (not \"100x\")"},
        {{"--size"}, CommandLineResult::Error, "--size needs a value"},
        {{"--script", "--headless"}, CommandLineResult::Error, "--script needs a value"},
        {{"--script", "/nonexistent/s.txt"}, CommandLineResult::Error, "/nonexistent/s.txt: cannot read the script"},
        {{"--mic-input", "/nonexistent/m.wav"},
         CommandLineResult::Error,
         "/nonexistent/m.wav: cannot read the microphone input"},
    };
    for (const auto& c : cases) {
        RuntimeOptions o;
        std::string msg;
        EXPECT_EQ(parse(c.args, o, msg), c.result) << c.args[0];
        EXPECT_EQ(msg, c.message) << c.args[0];
    }
}

TEST(CommandLine, HelpNamesEveryOptionAndCommand) {
    std::string help = commandLineHelp();
    for (const char* word : {"--headless",
                             "--script FILE",
                             "--size WxH",
                             "--device",
                             "--main CLASS",
                             "--log FILE",
                             "--mic-input FILE.wav",
                             "--audio-output FILE.wav",
                             "--help",
                             "--log -",
                             "$XDG_STATE_HOME/halvorine/halvorine.log",
                             "halvorine.log.1",
                             "wait SECONDS",
                             "frames N",
                             "down X Y",
                             "move X Y",
                             "up X Y",
                             "tap X Y",
                             "wheel X Y DELTA",
                             "type TEXT",
                             "key NAME",
                             "permission granted|denied|none",
                             "shot FILE.png",
                             "quit"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    // Every key a script can press by name, each named in the help.
    std::string names = scriptKeyNames();
    // Walks a list joined by ", ". For "A, B" the first pass has end = 1 and moves on to 3; the
    // second finds no separator, takes end = 4, and at = 6 ends the loop.
    for (size_t at = 0; at < names.size();) {
        size_t end = names.find(", ", at);
        if (end == std::string::npos) end = names.size();
        std::string name = names.substr(at, end - at);
        // The leading space and the mark after the name keep a short name from matching inside a
        // longer one; the last name is followed by a line break instead of a comma.
        EXPECT_NE(help.find(" " + name + (end == names.size() ? "\n" : ",")), std::string::npos) << name;
        at = end + 2;
    }
}

TEST(CommandLine, TheDefaultLogFollowsTheXdgRules) {
    struct Case {
        std::optional<std::string> state, home;
        std::string path;
    };
    // A state folder counts only if it is absolute; relative, empty and unset values all fall back
    // to HOME, and without an absolute HOME the path is empty.
    const Case cases[] = {
        {"/s", "/h", "/s/halvorine/halvorine.log"},
        {"relative/s", "/h", "/h/.local/state/halvorine/halvorine.log"},
        {"", "/h", "/h/.local/state/halvorine/halvorine.log"},
        {std::nullopt, "/h", "/h/.local/state/halvorine/halvorine.log"},
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, "relative/h", ""},
    };
    for (const auto& c : cases) {
        EnvSetting state("XDG_STATE_HOME", c.state), home("HOME", c.home);
        EXPECT_EQ(defaultLogPath(), c.path) << c.state.value_or("(unset)") << " " << c.home.value_or("(unset)");
        // The help is built while both settings are alive, because the place it names depends on
        // them; an empty path must read as "nowhere".
        EXPECT_NE(commandLineHelp().find("here:\n  " + (c.path.empty() ? "nowhere" : c.path + "\n")), std::string::npos)
            << "the help names the place";
    }
}

TEST_F(LogStart, TheDefaultFileIsMadeAfreshEachRunInPrivateFoldersKeepingTheRunBefore) {
    EnvSetting state("XDG_STATE_HOME", (folder_ / "state" / "deeper").string());
    std::string message, log = (folder_ / "state" / "deeper" / "halvorine" / "halvorine.log").string();
    ASSERT_EQ(startLog("", message), LogStartResult::Started) << message;
    logLine("first run");
    // A second start in the same process stands in for the next run: the existing file moves to
    // ".1" and a new one begins.
    ASSERT_EQ(startLog("", message), LogStartResult::Started) << message;
    logLine("second run");
    setLogFile("");
    EXPECT_EQ(testsupport::slurp(log), "second run\n");
    EXPECT_EQ(testsupport::slurp(log + ".1"), "first run\n");
    for (auto made : {folder_ / "state", folder_ / "state" / "deeper", folder_ / "state" / "deeper" / "halvorine"}) {
        // The mask drops the file type bits, leaving the permissions: 0700 gives access to the
        // owner alone, also on the parent folders made along the way.
        struct stat st {};
        ASSERT_EQ(stat(made.c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
}

TEST_F(LogStart, AGivenFileIsAddedToAndDashIsStandardError) {
    std::string log = (folder_ / "given.txt").string(), message;
    std::ofstream(log) << "earlier\n";
    ASSERT_EQ(startLog(log, message), LogStartResult::Started);
    logLine("this run");
    // Capturing begins before "-" is chosen, so the switch and the line after it both fall within
    // the capture.
    testing::internal::CaptureStderr();
    ASSERT_EQ(startLog("-", message), LogStartResult::Started);
    logLine("on stderr");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "on stderr\n");
    EXPECT_EQ(testsupport::slurp(log), "earlier\nthis run\n");
}

TEST_F(LogStart, AnUnwritablePlaceStopsAGivenFileButOnlySilencesTheDefault) {
    // A regular file used as the state folder makes creating anything beneath it fail with "Not a
    // directory", even for root, whom permission bits would not stop.
    std::string notAFolder = (folder_ / "file").string();
    std::ofstream(notAFolder) << "x";
    struct Case {
        std::optional<std::string> state, home;
        std::string given;
        LogStartResult result;
        std::string message;
    };
    const std::string off = "; the debug log is off for this run (--log FILE or --log - keeps it)";
    // In the first case the default place is unusable too, yet the message names only the given
    // file.
    const Case cases[] = {
        {notAFolder, "/h", "/nonexistent/dir/log.txt", LogStartResult::Error,
         "cannot write the log file \"/nonexistent/dir/log.txt\": No such file or directory"},
        {notAFolder, "/h", "", LogStartResult::Off,
         "cannot write the debug log \"" + notAFolder + "/halvorine/halvorine.log\" (Not a directory)" + off},
        {std::nullopt, std::nullopt, "", LogStartResult::Off,
         "no home folder for the debug log (neither XDG_STATE_HOME nor HOME is absolute)" + off},
    };
    for (const auto& c : cases) {
        EnvSetting state("XDG_STATE_HOME", c.state), home("HOME", c.home);
        std::string message;
        EXPECT_EQ(startLog(c.given, message), c.result) << c.message;
        EXPECT_EQ(message, c.message);
        // The silence check applies only to Off; after Error just the result and message are
        // compared.
        if (c.result != LogStartResult::Off) continue;
        // Off means nowhere: not the terminal the user was spared.
        testing::internal::CaptureStderr();
        logLine("dropped");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.message;
    }
}
