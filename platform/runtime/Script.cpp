#include "platform/runtime/Script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

bool number(const std::string& text, double& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size() && std::isfinite(out);
}

struct Syntax {
    const char* name;
    ScriptCommand::Kind kind;
    int numbers;  // how many numbers follow; -1: one word
};

constexpr Syntax kCommands[] = {
    {"wait", ScriptCommand::Kind::Wait, 1},    {"frames", ScriptCommand::Kind::Frames, 1},
    {"down", ScriptCommand::Kind::Down, 2},    {"move", ScriptCommand::Kind::Move, 2},
    {"up", ScriptCommand::Kind::Up, 2},        {"tap", ScriptCommand::Kind::Tap, 2},
    {"key", ScriptCommand::Kind::KeyBack, -1}, {"permission", ScriptCommand::Kind::Permission, -1},
    {"shot", ScriptCommand::Kind::Shot, -1},   {"quit", ScriptCommand::Kind::Quit, 0},
};

// Checks one line; an empty reason means it is good.
std::string parseLine(const std::vector<std::string>& w, ScriptCommand& c) {
    const Syntax* syntax = nullptr;
    for (const auto& s : kCommands)
        if (w[0] == s.name) syntax = &s;
    if (!syntax) return "unknown command \"" + w[0] + "\"";
    c.kind = syntax->kind;
    size_t args = w.size() - 1;
    if (syntax->numbers >= 0) {
        if (args != static_cast<size_t>(syntax->numbers)) {
            static const char* counts[] = {"no arguments", "one number", "two numbers"};
            return "\"" + w[0] + "\" takes " + counts[syntax->numbers];
        }
        double v[2] = {0, 0};
        for (size_t i = 0; i < args; ++i)
            if (!number(w[i + 1], v[i])) return "bad number \"" + w[i + 1] + "\"";
        c.x = v[0];
        c.y = v[1];
        if (c.kind == ScriptCommand::Kind::Wait && c.x < 0)
            return "bad number \"" + w[1] + "\": seconds cannot be negative";
        if (c.kind == ScriptCommand::Kind::Frames && (c.x < 0 || c.x != std::floor(c.x) || c.x > 1e9))
            return "bad number \"" + w[1] + "\": frames takes a whole number from 0";
        return "";
    }
    if (args != 1) return "\"" + w[0] + "\" takes one word";
    c.text = w[1];
    switch (c.kind) {
        case ScriptCommand::Kind::KeyBack:
            if (c.text != "back") return "unknown key \"" + c.text + "\" (only \"back\")";
            break;
        case ScriptCommand::Kind::Permission:
            if (c.text != "granted" && c.text != "denied" && c.text != "none")
                return "permission takes granted, denied or none (not \"" + c.text + "\")";
            break;
        case ScriptCommand::Kind::Shot:
            if (c.text.size() < 5 || c.text.compare(c.text.size() - 4, 4, ".png") != 0)
                return "shot takes a file name ending in .png (not \"" + c.text + "\")";
            break;
        default:
            break;
    }
    return "";
}

}  // namespace

bool parseScript(const std::string& text, const std::string& fileName, std::vector<ScriptCommand>& out,
                 std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        auto w = words(line);
        if (w.empty()) continue;
        ScriptCommand c;
        c.line = number;
        std::string reason = parseLine(w, c);
        if (!reason.empty()) {
            error = fileName + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
        out.push_back(std::move(c));
    }
    return true;
}

bool loadScript(const std::string& path, std::vector<ScriptCommand>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the script";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    return parseScript(s.str(), path, out, error);
}

}  // namespace platform
