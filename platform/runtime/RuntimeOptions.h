#pragma once
// How this run was started: the command line, read once by the program and
// readable by every part of the platform layer (audio reads its files here).

#include <string>

namespace platform {

struct RuntimeOptions {
    bool headless = false;  // offscreen video on the virtual clock
    bool device = false;    // phone profile: back key, phone platform word
    int width = 540;        // stage size in pixels
    int height = 960;
    std::string mainClass = "MainCustom";
    std::string scriptPath;       // a scripted session; empty: interactive
    std::string logPath;          // the debug log's file; "-": stderr; empty: defaultLogPath()
    std::string micInputPath;     // WAV file that stands in for the microphone
    std::string audioOutputPath;  // WAV file that receives the sound output
};

// The options of this run (defaults until the program sets them).
RuntimeOptions& runtimeOptions();

enum class CommandLineResult { Run, Help, Error };

// Reads argv into `options`; on Error, `message` holds the reason.
CommandLineResult parseCommandLine(int argc, const char* const* argv, RuntimeOptions& options, std::string& message);

// The text of --help.
std::string commandLineHelp();

// The debug log's file when --log is not given: $XDG_STATE_HOME/halvorine/
// halvorine.log, where an unset or relative $XDG_STATE_HOME means
// ~/.local/state; "" when there is no absolute home folder either.
std::string defaultLogPath();

enum class LogStartResult { Started, Off, Error };

// Sends the debug log where `logPath` says: a file given is added to, "-" is
// stderr, none is defaultLogPath(), its folders made (0700) and the file made
// afresh, the run before kept as FILE.1. Error: a file given cannot be
// written. Off: the default file cannot be, and the log goes nowhere this
// run. Both with the reason in `message`.
LogStartResult startLog(const std::string& logPath, std::string& message);

}  // namespace platform
