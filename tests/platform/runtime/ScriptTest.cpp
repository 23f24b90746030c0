// Script text: commands, comments, and the exact error lines for bad ones.
#include "platform/runtime/Script.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;
using K = ScriptCommand::Kind;

// Turns script text into commands and compares each field, or compares the one error line when the
// text is refused. Most tests hand text straight to parseScript with a made-up file name, which
// shows up in the errors; loadScript is used where reading the file itself matters. Tests share no
// state: each has its own command list and error string, and the list counts only after a call
// that returned true.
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
        "   quit\n"
        "wheel 10 20 -3\n"
        "type Ada  Lovelace   # typed as written, up to the comment\n"
        "type\t x\r\n"
        "key shift-tab\n";
    std::vector<ScriptCommand> cmds;
    std::string error;
    ASSERT_TRUE(parseScript(text, "s.txt", cmds, error)) << error;
    // One shape serves all kinds: a frame count travels in x, a word or file name in text, and
    // what a kind does not use stays 0 or empty.
    struct Want {
        K kind;
        double x, y;
        const char* text;
        int line;
    };
    const Want want[] = {
        {K::Wait, 0.5, 0, "", 2},         {K::Frames, 3, 0, "", 4},
        {K::Down, 10, 20.5, "", 5},       {K::Move, -4, 7, "", 6},
        {K::Up, 100, 0, "", 7},           {K::Tap, 5, 6, "", 8},
        {K::Key, 0, 0, "back", 9},        {K::Permission, 0, 0, "denied", 10},
        {K::Shot, 0, 0, "out/a.png", 11}, {K::Quit, 0, 0, "", 12},
        {K::Wheel, 10, 20, "", 13},       {K::Type, 0, 0, "Ada  Lovelace", 14},
        {K::Type, 0, 0, " x", 15},        {K::Key, 0, 0, "shift-tab", 16},
    };
    // This must stop the test on a mismatch, because the loop and the fixed indexes below would
    // otherwise read past the end of a list.
    ASSERT_EQ(cmds.size(), std::size(want));
    for (size_t i = 0; i < cmds.size(); ++i) {
        EXPECT_EQ(cmds[i].kind, want[i].kind) << i;
        EXPECT_EQ(cmds[i].x, want[i].x) << i;
        EXPECT_EQ(cmds[i].y, want[i].y) << i;
        EXPECT_EQ(cmds[i].text, want[i].text) << i;
        EXPECT_EQ(cmds[i].line, want[i].line) << i;
    }
    // Index 10 is the wheel line; its position went into x and y, and the steps have a field of
    // their own.
    EXPECT_EQ(cmds[10].delta, -3);
    EXPECT_EQ(cmds[6].keyCode, 16777238u);
    EXPECT_FALSE(cmds[6].shift);
    // Shift is a flag beside the code: shift-tab has the same code 9 as tab.
    EXPECT_EQ(cmds[13].keyCode, 9u);
    EXPECT_TRUE(cmds[13].shift);
}

TEST(Script, EveryKeyNameHasItsCode) {
    struct Case {
        const char* name;
        uint32_t keyCode;
        bool shift;
    };
    // "back" is not in this table; its code is checked with the full script above.
    const Case cases[] = {
        {"tab", 9, false},        {"shift-tab", 9, true},   {"enter", 13, false},      {"backspace", 8, false},
        {"delete", 46, false},    {"left", 37, false},      {"right", 39, false},      {"home", 36, false},
        {"end", 35, false},       {"shift-left", 37, true}, {"shift-right", 39, true}, {"shift-home", 36, true},
        {"shift-end", 35, true},  {"up", 38, false},        {"down", 40, false},       {"shift-up", 38, true},
        {"shift-down", 40, true},
    };
    for (const auto& c : cases) {
        std::vector<ScriptCommand> cmds;
        std::string error;
        // The text has no line break at its end, so this also shows that an unfinished last line
        // is read.
        ASSERT_TRUE(parseScript(std::string("key ") + c.name, "s.txt", cmds, error)) << error;
        EXPECT_EQ(cmds[0].keyCode, c.keyCode) << c.name;
        EXPECT_EQ(cmds[0].shift, c.shift) << c.name;
        EXPECT_NE(std::string(scriptKeyNames()).find(c.name), std::string::npos) << c.name;
    }
}

TEST(Script, BadLinesNameTheFileTheLineAndTheReason) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The line number is that of the offending line, with good, blank and comment lines counted
    // before it. A word that is not wholly a number ("2x"), and "nan", get the bare message; a
    // number outside the allowed range also gets the reason. Command names are case-sensitive, so
    // "WAIT" is unknown.
    const Case cases[] = {
        {"frames 1\njump 3\n", "s.txt:2: unknown command \"jump\""},
        {"wait abc", "s.txt:1: bad number \"abc\""},
        {"wait -1", "s.txt:1: bad number \"-1\": seconds cannot be negative"},
        {"wait nan", "s.txt:1: bad number \"nan\""},
        {"frames 2.5", "s.txt:1: bad number \"2.5\": frames takes a whole number from 0 to 216000"},
        {"down 10", "s.txt:1: \"down\" takes two numbers"},
        {"tap 1 2 3", "s.txt:1: \"tap\" takes two numbers"},
        {"move 1 2x", "s.txt:1: bad number \"2x\""},
        {"quit now", "s.txt:1: \"quit\" takes no arguments"},
        {"key f13",
         "s.txt:1: unknown key \"f13\" (keys: back, tab, shift-tab, enter, backspace, delete, left, right, up, "
         "down, home, end, shift-left, shift-right, shift-up, shift-down, shift-home, shift-end)"},
        {"type", "s.txt:1: \"type\" takes the text to type"},
        {"type   # only a comment", "s.txt:1: \"type\" takes the text to type"},
        {"wheel 1 2", "s.txt:1: \"wheel\" takes three numbers"},
        {"wheel 1 2 0.5", "s.txt:1: bad number \"0.5\": the wheel takes whole steps from -1000 to 1000"},
        {"wheel 1 2 5000", "s.txt:1: bad number \"5000\": the wheel takes whole steps from -1000 to 1000"},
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
    // The stream is a temporary, destroyed at the end of this statement, so the file is written
    // and closed before loadScript opens it.
    std::ofstream(path) << "frames 1\n";
    EXPECT_TRUE(loadScript(path, cmds, error));
    // The list was already passed to the failed call above; exactly one command shows that nothing
    // was left over from it.
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].kind, K::Frames);
}

TEST(Script, RunsThatCouldNotEndAreRefusedBeforeTheyStart) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"wait 1e300", "s.txt:1: bad number \"1e300\": wait takes at most 3600 seconds"},
        {"wait 1e9", "s.txt:1: bad number \"1e9\": wait takes at most 3600 seconds"},
        {"frames 1e9", "s.txt:1: bad number \"1e9\": frames takes a whole number from 0 to 216000"},
        {"wait 3000\nframes 1\nframes 36000\n",
         "s.txt:3: the script would run more than 3600 seconds (frames count 60 a second)"},
        // The line itself is cut in the message: a long bad word shows its first 40 bytes.
        {"frob" + std::string(10'000'000, 'x'), "s.txt:1: line longer than 4096 bytes"},
        {"frob" + std::string(100, 'x'), "s.txt:1: unknown command \"frob" + std::string(36, 'x') + "...\""},
        {"shot " + std::string(39, 'a') + "\xC3\xA9" + std::string(60, 'b'),
         "s.txt:1: shot takes a file name ending in .png (not \"" + std::string(39, 'a') + "...\")"},
        {std::string(100001, '\n') + "quit", "s.txt:100001: more than 100000 lines"},
    };
    for (const auto& c : cases) {
        // Only the start goes into the trace, since one case is ten million bytes long.
        SCOPED_TRACE(c.text.substr(0, 60));
        std::vector<ScriptCommand> cmds;
        std::string error;
        EXPECT_FALSE(parseScript(c.text, "s.txt", cmds, error));
        EXPECT_EQ(error, c.error);
        // A refused script leaves no commands at all, even if its earlier lines were good, so a
        // caller cannot run half of it.
        EXPECT_TRUE(cmds.empty());
    }
    // The limits themselves are allowed.
    std::vector<ScriptCommand> cmds;
    std::string error;
    EXPECT_TRUE(parseScript("wait 3600\n", "s.txt", cmds, error)) << error;
    EXPECT_TRUE(parseScript("frames 216000\n", "s.txt", cmds, error)) << error;
    // Exactly 4096 bytes pass, and the line break is not counted among them.
    EXPECT_TRUE(parseScript(std::string(4096, ' ') + "\nquit\n", "s.txt", cmds, error)) << error;
}

TEST(Script, DevicesAndFoldersAreNotReadAsScripts) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    // An endless device: the first line never ends, and reading stops at the limit.
    EXPECT_FALSE(loadScript("/dev/zero", cmds, error));
    EXPECT_EQ(error, "/dev/zero:1: line longer than 4096 bytes");
    std::string dir = testing::TempDir();
    EXPECT_FALSE(loadScript(dir, cmds, error));
    // The message names the path as it was given and has no line number, since no line was read. A
    // folder needs a check of its own because Linux lets one be opened for reading.
    EXPECT_EQ(error, dir + ": a folder, not a script");
}
