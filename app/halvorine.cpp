// The program: reads the command line, registers the classes created by
// name and runs the shell.
#include "application/Packages.h"
#include "platform/core/Log.h"
#include "platform/runtime/RuntimeOptions.h"
#include "platform/runtime/Shell.h"

#include <cstdio>

int main(int argc, char** argv) {
    platform::RuntimeOptions options;
    std::string message;
    switch (platform::parseCommandLine(argc, argv, options, message)) {
        case platform::CommandLineResult::Help:
            std::fputs(platform::commandLineHelp().c_str(), stdout);
            return 0;
        case platform::CommandLineResult::Error:
            std::fprintf(stderr, "halvorine: %s\n", message.c_str());
            return 2;
        case platform::CommandLineResult::Run:
            break;
    }
    if (!options.logPath.empty() && !platform::setLogFile(options.logPath)) {
        std::fprintf(stderr, "halvorine: cannot write the log file \"%s\"\n", options.logPath.c_str());
        return 2;
    }
    application::registerAllClasses();
    return platform::Shell::run(options);
}
