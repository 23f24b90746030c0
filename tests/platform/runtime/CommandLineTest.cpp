// The program's options.
#include "platform/runtime/RuntimeOptions.h"

#include "platform/runtime/Script.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;

namespace {
CommandLineResult parse(std::vector<std::string> args, RuntimeOptions& o, std::string& msg) {
    std::vector<const char*> argv = {"halvorine"};
    for (auto& a : args) argv.push_back(a.c_str());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data(), o, msg);
}
}  // namespace

TEST(CommandLine, ReadsEveryOption) {
    std::string script = testing::TempDir() + "cl_script.txt", mic = testing::TempDir() + "cl_mic.wav";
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
    for (const char* word :
         {"--headless", "--script FILE", "--size WxH", "--device", "--main CLASS", "--log FILE", "--mic-input FILE.wav",
          "--audio-output FILE.wav", "--help", "wait SECONDS", "frames N", "down X Y", "move X Y", "up X Y", "tap X Y",
          "wheel X Y DELTA", "type TEXT", "key NAME", "permission granted|denied|none", "shot FILE.png", "quit"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    // Every key a script can press by name, each named in the help.
    std::string names = scriptKeyNames();
    for (size_t at = 0; at < names.size();) {
        size_t end = names.find(", ", at);
        if (end == std::string::npos) end = names.size();
        std::string name = names.substr(at, end - at);
        EXPECT_NE(help.find(" " + name + (end == names.size() ? "\n" : ",")), std::string::npos) << name;
        at = end + 2;
    }
}
