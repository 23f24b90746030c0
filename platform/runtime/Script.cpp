/*
 * Reads a scripted session into a list of checked commands and runs none of them. loadScript and
 * parseScript both feed parseStream, which takes bounded lines from readLine, cuts comments,
 * splits words and has parseLine check them against the kCommands and kKeys tables. Reasons travel
 * back as strings, where empty means good, and parseStream puts the file name and line number in
 * front. The first bad line ends the reading and empties the list, so parseStream never leaves
 * half a script behind.
 */
#include "platform/runtime/Script.h"

#include "platform/runtime/Runtime.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

// A script is a short list of steps: these bounds keep a damaged or endless
// file (a device, a binary) from running for hours or filling the memory.
constexpr size_t kMaxLineBytes = 4096;
constexpr int kMaxLines = 100000;
constexpr double kMaxSeconds = 3600;     // for one wait, and for the whole script
// Turns frames into seconds: the 3600 seconds allowed make 216000 frames at most.
constexpr double kFramesPerSecond = 60;  // how frames count against the whole
constexpr size_t kMaxEchoBytes = 40;

// A word as an error line shows it: cut after a few dozen bytes, on a character's start.
std::string echo(const std::string& word) {
    if (word.size() <= kMaxEchoBytes) return word;
    // Steps back while the first byte left out is a UTF-8 continuation byte (10xxxxxx). If a
    // two-byte character fills bytes 39 and 40, the cut moves from 40 to 39 and the character is
    // dropped whole.
    size_t cut = kMaxEchoBytes;
    while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
    return word.substr(0, cut) + "...";
}

// Splits at any white space, which also removes the CR of a CR LF line end; a blank line gives an
// empty list.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// The whole word must be a number: "12a" and "+5" are refused. from_chars accepts "inf" and "nan",
// so the finite test is needed to keep them out of the range checks.
bool number(const std::string& text, double& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size() && std::isfinite(out);
}

struct Syntax {
    const char* name;
    ScriptCommand::Kind kind;
    int numbers;  // how many numbers follow; -1: one word; -2: the rest of the line
};

// A new command needs a row here and, when its values have limits, a check in parseLine. More than
// three numbers would also need larger v and counts arrays there.
constexpr Syntax kCommands[] = {
    {"wait", ScriptCommand::Kind::Wait, 1},   {"frames", ScriptCommand::Kind::Frames, 1},
    {"down", ScriptCommand::Kind::Down, 2},   {"move", ScriptCommand::Kind::Move, 2},
    {"up", ScriptCommand::Kind::Up, 2},       {"tap", ScriptCommand::Kind::Tap, 2},
    {"wheel", ScriptCommand::Kind::Wheel, 3}, {"key", ScriptCommand::Kind::Key, -1},
    {"type", ScriptCommand::Kind::Type, -2},  {"permission", ScriptCommand::Kind::Permission, -1},
    {"shot", ScriptCommand::Kind::Shot, -1},  {"quit", ScriptCommand::Kind::Quit, 0},
};

struct NamedKey {
    const char* name;
    uint32_t keyCode;
    bool shift;
};

// The shift- names carry the same code as the plain key and differ in the flag alone.
constexpr NamedKey kKeys[] = {
    {"back", Runtime::kBackKeyCode, false},
    {"tab", 9, false},
    {"shift-tab", 9, true},
    {"enter", 13, false},
    {"backspace", 8, false},
    {"delete", 46, false},
    {"left", 37, false},
    {"right", 39, false},
    {"up", 38, false},
    {"down", 40, false},
    {"home", 36, false},
    {"end", 35, false},
    {"shift-left", 37, true},
    {"shift-right", 39, true},
    {"shift-up", 38, true},
    {"shift-down", 40, true},
    {"shift-home", 36, true},
    {"shift-end", 35, true},
};

// The text after the command's name and the blank that ends it, kept as
// written but for the blanks at its end (a comment's, a CR LF line end's).
std::string restOfLine(const std::string& line, const std::string& name) {
    // The name is the line's first word with nothing but blanks before it, so the first match is
    // the command itself.
    size_t at = line.find(name) + name.size();
    // Skips exactly one blank, so further ones are typed: "type  hi " gives " hi". The test covers
    // a line that ends right after the name.
    if (at < line.size()) ++at;
    std::string rest = line.substr(at);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.pop_back();
    return rest;
}

// Checks one line; an empty reason means it is good.
std::string parseLine(const std::string& line, const std::vector<std::string>& w, ScriptCommand& c) {
    // The word list must not be empty; parseStream skips blank lines before calling. When a reason
    // is returned the command may be half filled, and the caller drops it.
    const Syntax* syntax = nullptr;
    for (const auto& s : kCommands)
        if (w[0] == s.name) syntax = &s;
    if (!syntax) return "unknown command \"" + echo(w[0]) + "\"";
    c.kind = syntax->kind;
    size_t args = w.size() - 1;
    if (syntax->numbers == -2) {
        c.text = restOfLine(line, w[0]);
        if (args == 0) return "\"" + w[0] + "\" takes the text to type";
        return "";
    }
    if (syntax->numbers >= 0) {
        if (args != static_cast<size_t>(syntax->numbers)) {
            // Indexed by the number of values a command takes, 0 to 3, so the order matters.
            static const char* counts[] = {"no arguments", "one number", "two numbers", "three numbers"};
            return "\"" + w[0] + "\" takes " + counts[syntax->numbers];
        }
        // Values the command does not take stay 0, so a tap has a delta of 0.
        double v[3] = {0, 0, 0};
        for (size_t i = 0; i < args; ++i)
            if (!number(w[i + 1], v[i])) return "bad number \"" + echo(w[i + 1]) + "\"";
        c.x = v[0];
        c.y = v[1];
        c.delta = v[2];
        // A step count of 2 or -3 passes; 1.5 differs from its floor and is refused.
        if (c.kind == ScriptCommand::Kind::Wheel && (c.delta != std::floor(c.delta) || std::fabs(c.delta) > 1000))
            return "bad number \"" + echo(w[3]) + "\": the wheel takes whole steps from -1000 to 1000";
        if (c.kind == ScriptCommand::Kind::Wait && c.x < 0)
            return "bad number \"" + echo(w[1]) + "\": seconds cannot be negative";
        if (c.kind == ScriptCommand::Kind::Wait && c.x > kMaxSeconds)
            return "bad number \"" + echo(w[1]) + "\": wait takes at most " + std::to_string(int(kMaxSeconds)) +
                   " seconds";
        if (c.kind == ScriptCommand::Kind::Frames &&
            (c.x < 0 || c.x != std::floor(c.x) || c.x > kMaxSeconds * kFramesPerSecond))
            return "bad number \"" + echo(w[1]) + "\": frames takes a whole number from 0 to " +
                   std::to_string(int(kMaxSeconds * kFramesPerSecond));
        return "";
    }
    if (args != 1) return "\"" + w[0] + "\" takes one word";
    c.text = w[1];
    switch (c.kind) {
        case ScriptCommand::Kind::Key: {
            // The name stays in text, while the code and shift flag are what the table adds.
            for (const auto& k : kKeys)
                if (c.text == k.name) {
                    c.keyCode = k.keyCode;
                    c.shift = k.shift;
                    return "";
                }
            return "unknown key \"" + echo(c.text) + "\" (keys: " + scriptKeyNames() + ")";
        }
        case ScriptCommand::Kind::Permission:
            if (c.text != "granted" && c.text != "denied" && c.text != "none")
                return "permission takes granted, denied or none (not \"" + echo(c.text) + "\")";
            break;
        case ScriptCommand::Kind::Shot:
            // Five characters is the shortest name, as in "a.png"; ".png" alone is refused. The
            // comparison is case-sensitive, so "a.PNG" fails too.
            if (c.text.size() < 5 || c.text.compare(c.text.size() - 4, 4, ".png") != 0)
                return "shot takes a file name ending in .png (not \"" + echo(c.text) + "\")";
            break;
        default:
            break;
    }
    return "";
}

}  // namespace

namespace {

// Reads one line of at most kMaxLineBytes; false at the end of the input.
bool readLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    char ch;
    bool any = false;
    // A last line without a newline still counts, through any; after a final newline no extra
    // empty line is reported.
    while (in.get(ch)) {
        any = true;
        if (ch == '\n') return true;
        // Tested before the byte is added, so a line of exactly 4096 bytes passes when its newline
        // follows. The rest of a longer line stays unread, so the caller has to stop there.
        if (line.size() == kMaxLineBytes) {
            tooLong = true;
            return true;
        }
        line += ch;
    }
    return any;
}

bool parseStream(std::istream& in, const std::string& fileName, std::vector<ScriptCommand>& out, std::string& error) {
    out.clear();
    std::string line;
    bool tooLong = false;
    int number = 0;
    double seconds = 0;
    // Reads number by reference, so the error names the line being worked on.
    auto fail = [&](const std::string& reason) {
        error = fileName + ":" + std::to_string(number) + ": " + reason;
        out.clear();
        return false;
    };
    while (readLine(in, line, tooLong)) {
        ++number;
        if (tooLong) return fail("line longer than " + std::to_string(kMaxLineBytes) + " bytes");
        if (number > kMaxLines) return fail("more than " + std::to_string(kMaxLines) + " lines");
        // Cut before the words are split, so a '#' starts a comment even inside the text of a type
        // command.
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        auto w = words(line);
        if (w.empty()) continue;
        ScriptCommand c;
        c.line = number;
        std::string reason = parseLine(line, w, c);
        if (!reason.empty()) return fail(reason);
        // Adds up the time asked for: "wait 3000" and "frames 36000" make 3000 + 600 = 3600
        // seconds, which just passes, and a further "wait 1" fails. Other commands add nothing and
        // are bounded by the line limit.
        if (c.kind == ScriptCommand::Kind::Wait) seconds += c.x;
        if (c.kind == ScriptCommand::Kind::Frames) seconds += c.x / kFramesPerSecond;
        if (seconds > kMaxSeconds)
            return fail("the script would run more than " + std::to_string(int(kMaxSeconds)) +
                        " seconds (frames count 60 a second)");
        out.push_back(std::move(c));
    }
    // Reaching the end of the input does not set the bad state, so this tells a read error from a
    // normal end.
    if (in.bad()) return fail("cannot read the script");
    return true;
}

}  // namespace

const char* scriptKeyNames() {
    // Built once from kKeys and kept for the whole run, so the returned pointer stays valid and
    // the list in error messages follows the table.
    static const std::string names = [] {
        std::string out;
        for (const auto& k : kKeys) out += (out.empty() ? "" : ", ") + std::string(k.name);
        return out;
    }();
    return names.c_str();
}

bool parseScript(const std::string& text, const std::string& fileName, std::vector<ScriptCommand>& out,
                 std::string& error) {
    std::istringstream in(text);
    return parseStream(in, fileName, out, error);
}

bool loadScript(const std::string& path, std::vector<ScriptCommand>& out, std::string& error) {
    std::error_code ec;
    // Checked apart because on Linux a folder can be opened as a stream and fails only when read.
    // The error_code form does not throw: a missing path gives false and is reported by the open
    // below.
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": a folder, not a script";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the script";
        return false;
    }
    return parseStream(in, path, out, error);
}

}  // namespace platform
