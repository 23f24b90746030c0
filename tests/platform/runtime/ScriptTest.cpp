// Script text: commands, comments, and the exact error lines for bad ones.
#include "platform/runtime/Script.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;
using K = ScriptCommand::Kind;

TEST(Script, ReadsEveryCommandWithItsLineAndSkipsComments) {
    const std::string text =
        "# a session\n"
        "wait 0.5\n"
        "\n"
        "frames 3   # three frames\n"
        "down 10 20.5\n"
        "move -4 7\n"
        "up 1e2 0\n"
        "tap 5 6\n"
        "key back\n"
        "permission denied\n"
        "shot out/a.png\n"
        "   quit\n";
    std::vector<ScriptCommand> cmds;
    std::string error;
    ASSERT_TRUE(parseScript(text, "s.txt", cmds, error)) << error;
    struct Want {
        K kind;
        double x, y;
        const char* text;
        int line;
    };
    const Want want[] = {
        {K::Wait, 0.5, 0, "", 2},      {K::Frames, 3, 0, "", 4},  {K::Down, 10, 20.5, "", 5},
        {K::Move, -4, 7, "", 6},       {K::Up, 100, 0, "", 7},    {K::Tap, 5, 6, "", 8},
        {K::KeyBack, 0, 0, "back", 9}, {K::Permission, 0, 0, "denied", 10},
        {K::Shot, 0, 0, "out/a.png", 11}, {K::Quit, 0, 0, "", 12},
    };
    ASSERT_EQ(cmds.size(), std::size(want));
    for (size_t i = 0; i < cmds.size(); ++i) {
        EXPECT_EQ(cmds[i].kind, want[i].kind) << i;
        EXPECT_EQ(cmds[i].x, want[i].x) << i;
        EXPECT_EQ(cmds[i].y, want[i].y) << i;
        EXPECT_EQ(cmds[i].text, want[i].text) << i;
        EXPECT_EQ(cmds[i].line, want[i].line) << i;
    }
}

TEST(Script, BadLinesNameTheFileTheLineAndTheReason) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"frames 1\njump 3\n", "s.txt:2: unknown command \"jump\""},
        {"wait abc", "s.txt:1: bad number \"abc\""},
        {"wait -1", "s.txt:1: bad number \"-1\": seconds cannot be negative"},
        {"wait nan", "s.txt:1: bad number \"nan\""},
        {"frames 2.5", "s.txt:1: bad number \"2.5\": frames takes a whole number from 0"},
        {"down 10", "s.txt:1: \"down\" takes two numbers"},
        {"tap 1 2 3", "s.txt:1: \"tap\" takes two numbers"},
        {"move 1 2x", "s.txt:1: bad number \"2x\""},
        {"quit now", "s.txt:1: \"quit\" takes no arguments"},
        {"key enter", "s.txt:1: unknown key \"enter\" (only \"back\")"},
        {"permission maybe", "s.txt:1: permission takes granted, denied or none (not \"maybe\")"},
        {"permission", "s.txt:1: \"permission\" takes one word"},
        {"shot a.jpg", "s.txt:1: shot takes a file name ending in .png (not \"a.jpg\")"},
        {"# fine\n\nwait 1 # fine\nWAIT 1", "s.txt:4: unknown command \"WAIT\""},
    };
    for (const auto& c : cases) {
        std::vector<ScriptCommand> cmds;
        std::string error;
        EXPECT_FALSE(parseScript(c.text, "s.txt", cmds, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(Script, AFileThatCannotBeReadSaysSo) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    EXPECT_FALSE(loadScript("/nonexistent/session.txt", cmds, error));
    EXPECT_EQ(error, "/nonexistent/session.txt: cannot read the script");
    std::string path = testing::TempDir() + "script_ok.txt";
    std::ofstream(path) << "frames 1\n";
    EXPECT_TRUE(loadScript(path, cmds, error));
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].kind, K::Frames);
}
