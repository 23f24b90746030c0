// The program: reads the command line, registers the classes created by
// name and runs the shell.
#include "app/Packages.h"
#include "platform/core/Log.h"
#include "platform/runtime/RuntimeOptions.h"
#include "platform/runtime/Shell.h"

#include <cstdio>

int main(int argc, char** argv) {
    platform::RuntimeOptions options;
    std::string message;
    // Help and a bad command line both end the program here, with status 0 and 2, before a log is
    // started or a class registered.
    switch (platform::parseCommandLine(argc, argv, options, message)) {
        case platform::CommandLineResult::Help:
            std::fputs(platform::commandLineHelp().c_str(), stdout);
            return 0;
        case platform::CommandLineResult::Error:
            platform::tellUser(message);
            return 2;
        case platform::CommandLineResult::Run:
            break;
    }
    // Off and Error both tell the user, but only Error ends the program; with Off it runs on.
    switch (platform::startLog(options.logPath, message)) {
        case platform::LogStartResult::Error:
            platform::tellUser(message);
            return 2;
        case platform::LogStartResult::Off:
            platform::tellUser(message);
            break;
        case platform::LogStartResult::Started:
            break;
    }
    app::registerAllClasses();
    // The shell's result becomes the program's exit status.
    return platform::Shell::run(options);
}
