/*
 * Turns the command line into run options, writes the help text and opens the debug log.
 * parseCommandLine fills the options object it is given, while runtimeOptions holds the set shared
 * by the whole platform layer. startLog takes the path given with --log; when that is empty it
 * combines defaultLogPath, makeFolders and a rename of the previous log. Both parseCommandLine and
 * startLog return a result and leave the reason in message for the caller to show.
 */
#include "platform/runtime/RuntimeOptions.h"

#include "platform/core/Log.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace platform {

// Made with its defaults at the first call. Callers get the object itself, so a change through
// this reference is seen everywhere.
RuntimeOptions& runtimeOptions() {
    static RuntimeOptions options;
    return options;
}

namespace {
// Splits at the first 'x' and needs a whole number on both sides: "540x960" gives 540 and 960,
// while "540x960x2" fails because "960x2" has characters left over. Negative numbers pass here;
// the caller checks the range.
bool parseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto num = [](std::string_view s, int& out) {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // Without the second test "960px" would count as 960, as from_chars stops quietly at the
        // first character it cannot use.
        return ec == std::errc() && p == s.data() + s.size();
    };
    std::string_view all(text);
    return num(all.substr(0, x), w) && num(all.substr(x + 1), h);
}

// Tries to open the file, so that a wrong path is reported while the command line is read and not
// in the middle of the run.
bool readable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

// Each missing folder on the way is made private to the user, as the XDG
// rules ask; "" when the folder is there, else the reason it is not.
std::string makeFolders(const std::filesystem::path& folder) {
    std::filesystem::path at;
    int error = 0;
    for (const auto& part : folder) {
        at /= part;
        // A folder that is already there, the root included, counts as done. Any other failure is
        // noted but does not end the walk, because a system may refuse mkdir for a folder that
        // exists; the stat below decides.
        if (::mkdir(at.c_str(), 0700) == 0 || errno == EEXIST) continue;
        error = errno;
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "";
    // With no mkdir error noted, the last name exists but is something other than a folder, hence
    // ENOTDIR.
    return std::strerror(error ? error : ENOTDIR);
}
}  // namespace

std::string defaultLogPath() {
    namespace fs = std::filesystem;
    const char* state = std::getenv("XDG_STATE_HOME");
    // An empty variable starts with the terminating zero, so it counts as relative too. With
    // XDG_STATE_HOME=state and HOME=/home/me the path is
    // /home/me/.local/state/halvorine/halvorine.log.
    if (state && state[0] == '/') return (fs::path(state) / "halvorine" / "halvorine.log").string();
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return "";
    return (fs::path(home) / ".local" / "state" / "halvorine" / "halvorine.log").string();
}

// On Started, message is left untouched. A path given by the user that cannot be opened is an
// Error, while trouble with the default path merely turns the log off.
LogStartResult startLog(const std::string& logPath, std::string& message) {
    if (logPath == "-") {
        setLogFile("");
        return LogStartResult::Started;
    }
    // No folders are made and nothing is renamed for a path the user gave.
    if (!logPath.empty()) {
        if (setLogFile(logPath)) return LogStartResult::Started;
        message = "cannot write the log file \"" + logPath + "\": " + std::strerror(errno);
        return LogStartResult::Error;
    }
    // The trace is for developers: without a place for it, the run goes on
    // quietly rather than fill the user's terminal.
    const char* off = "; the debug log is off for this run (--log FILE or --log - keeps it)";
    std::string path = defaultLogPath();
    if (path.empty()) {
        setLogOff();
        message = std::string("no home folder for the debug log (neither XDG_STATE_HOME nor HOME is absolute)") + off;
        return LogStartResult::Off;
    }
    std::string why = makeFolders(std::filesystem::path(path).parent_path());
    if (why.empty()) {
        // Must come before the Fresh start, which would otherwise wipe the previous run's log. An
        // older ".1" is replaced, so one earlier run is kept. The result is ignored because on a
        // first run there is nothing to rename.
        std::rename(path.c_str(), (path + ".1").c_str());
        if (setLogFile(path, LogFileStart::Fresh)) return LogStartResult::Started;
        why = std::strerror(errno);
    }
    setLogOff();
    message = "cannot write the debug log \"" + path + "\" (" + why + ")" + off;
    return LogStartResult::Off;
}

std::string commandLineHelp() {
    // Worked out at each call, so the help shows the place that holds in the user's present
    // environment.
    std::string place = defaultLogPath();
    // The text is written by hand: the defaults must be kept in step with RuntimeOptions, the size
    // and options with parseCommandLine, and the script commands and key names with the tables in
    // Script.cpp.
    return "Usage: halvorine [OPTIONS]\n"
           "A voice recorder that plays every take backwards, forwards and slowed: it\n"
           "opens the app's window (or runs it headless) and records from the microphone.\n"
           "\n"
           "Options:\n"
           "  --headless            run without a window (offscreen video, virtual clock:\n"
           "                        each frame advances exactly 1/60 s, as fast as it can)\n"
           "  --script FILE         run a scripted session, then quit (see below)\n"
           "  --size WxH            stage size in pixels (default 540x960)\n"
           "  --device              phone profile: Escape and the Back key are the back key\n"
           "  --main CLASS          entry class to create (default MainCustom)\n"
           "  --log FILE            add the developers' debug log to FILE; --log - sends it\n"
           "                        to stderr (default: see below)\n"
           "  --mic-input FILE.wav  use FILE.wav as the microphone\n"
           "  --audio-output FILE.wav  write the sound output to FILE.wav\n"
           "  -h, --help            show this help\n"
           "\n"
           "Without --log the debug log goes to $XDG_STATE_HOME/halvorine/halvorine.log\n"
           "(~/.local/state/halvorine/ when XDG_STATE_HOME is unset or relative); here:\n"
           "  " +
           (place.empty() ? std::string("nowhere, as there is no home folder") : place) +
           "\n"
           "Each run starts it afresh and keeps the run before as halvorine.log.1, so the\n"
           "log of a run that went wrong is still there after starting again. When it\n"
           "cannot be written the run goes on without it and says so in one line.\n"
           "Messages for the user (bad options, no display, no sound output) are on stderr.\n"
           "Relative paths, on the command line and in a script, are taken from the\n"
           "folder the program is started in.\n"
           "\n"
           "Script commands, one a line; '#' starts a comment:\n"
           "  wait SECONDS          let time pass (frames run)\n"
           "  frames N              run N frames\n"
           "  down X Y              pointer down at stage pixel (X, Y)\n"
           "  move X Y              pointer move\n"
           "  up X Y                pointer up\n"
           "  tap X Y               down, then up on the next frame\n"
           "  wheel X Y DELTA       pointer to (X, Y), then the wheel by DELTA steps\n"
           "                        (away from the user positive)\n"
           "  type TEXT             type the rest of the line (up to a '#') into the\n"
           "                        focused text field\n"
           "  key NAME              press and release a key: back, tab, shift-tab, enter,\n"
           "                        backspace, delete, left, right, up, down, home, end,\n"
           "                        shift-left, shift-right, shift-up, shift-down,\n"
           "                        shift-home, shift-end\n"
           "  permission granted|denied|none   the microphone permission answer\n"
           "  shot FILE.png         save the stage as the user sees it\n"
           "  quit                  end the session (it also ends after its last line)\n"
           "Each input command takes one frame. Errors in a script give\n"
           "\"halvorine: FILE:LINE: reason\" and exit code 2.\n";
}

// Words are applied from left to right straight into the options, so a repeated option takes its
// last value, and after an Error those read earlier remain set.
CommandLineResult parseCommandLine(int argc, const char* const* argv, RuntimeOptions& o, std::string& message) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            // A following word that begins with two dashes is taken as the next option, so "--log
            // --headless" is an error. A single dash passes, which "--log -" relies on.
            if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
                message = arg + " needs a value";
                return false;
            }
            // Moves the outer loop's index as well, so that the value is not read again as an
            // option.
            out = argv[++i];
            return true;
        };
        // Ends the reading at once: words after --help are not checked, and even a wrong one there
        // does not give an error.
        if (arg == "-h" || arg == "--help") return CommandLineResult::Help;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--device") {
            o.device = true;
        } else if (arg == "--size") {
            std::string v;
            if (!value(v)) return CommandLineResult::Error;
            int w = 0, h = 0;
            // parseSize has to come first, as w and h mean nothing until it succeeds. Both limits
            // are included: 32x4096 is accepted, 31x4096 is not.
            if (!parseSize(v, w, h) || w < 32 || h < 32 || w > 4096 || h > 4096) {
                message = "--size takes WIDTHxHEIGHT, each 32 to 4096 (not \"" + v + "\")";
                return CommandLineResult::Error;
            }
            o.width = w;
            o.height = h;
        } else if (arg == "--main") {
            if (!value(o.mainClass)) return CommandLineResult::Error;
        } else if (arg == "--script") {
            if (!value(o.scriptPath)) return CommandLineResult::Error;
            if (!readable(o.scriptPath)) {
                message = o.scriptPath + ": cannot read the script";
                return CommandLineResult::Error;
            }
        } else if (arg == "--log") {
            if (!value(o.logPath)) return CommandLineResult::Error;
        } else if (arg == "--mic-input") {
            if (!value(o.micInputPath)) return CommandLineResult::Error;
            if (!readable(o.micInputPath)) {
                message = o.micInputPath + ": cannot read the microphone input";
                return CommandLineResult::Error;
            }
        } else if (arg == "--audio-output") {
            if (!value(o.audioOutputPath)) return CommandLineResult::Error;
        } else {
            message = "unknown option \"" + arg + "\" (try --help)";
            return CommandLineResult::Error;
        }
    }
    return CommandLineResult::Run;
}

}  // namespace platform
