// Scripted sessions: the script text parsed and checked.
#include "platform/runtime/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<platform::ScriptCommand> commands;
    std::string error;
    platform::parseScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.script", commands, error);
    return 0;
}
