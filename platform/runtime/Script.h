#pragma once
// Scripted sessions: one command a line, '#' starts a comment. The whole file
// is read and checked before the session starts, so a bad line never leaves
// a session half run. Lines hold at most 4,096 bytes and a script at most
// 100,000 lines; one wait, and the whole script (frames counted at 60 a
// second), last at most an hour.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ScriptCommand {
    enum class Kind { Wait, Frames, Down, Move, Up, Tap, Wheel, Key, Type, Permission, Shot, Quit };
    Kind kind = Kind::Quit;
    double x = 0, y = 0;   // stage pixels; seconds for Wait, count for Frames
    double delta = 0;      // Wheel: steps, away from the user positive
    std::string text;      // the key's name, the typed text, the permission answer or the picture's file
    uint32_t keyCode = 0;  // Key: the language's key code
    bool shift = false;    // Key: with a shift key held
    int line = 0;
};

// The keys a script can press by name ("back", "tab", "shift-tab", ...), as
// the help lists them.
const char* scriptKeyNames();

// Parses script text; on failure `error` is "FILE:LINE: reason".
bool parseScript(const std::string& text, const std::string& fileName, std::vector<ScriptCommand>& out,
                 std::string& error);
// Reads and parses a file; a file that cannot be read gives "FILE: reason".
bool loadScript(const std::string& path, std::vector<ScriptCommand>& out, std::string& error);

}  // namespace platform
