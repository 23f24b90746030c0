#include "platform/runtime/RuntimeHooks.h"

namespace platform {

namespace {
std::string& lastAnswer() {
    static std::string answer;
    return answer;
}
std::function<void(const std::string&)>& handler() {
    static std::function<void(const std::string&)> h;
    return h;
}
}  // namespace

void setScriptedPermission(const std::string& answer) {
    lastAnswer() = answer;
    if (handler()) handler()(answer);
}

const std::string& scriptedPermission() { return lastAnswer(); }

void setScriptedPermissionHandler(std::function<void(const std::string&)> h) { handler() = std::move(h); }

}  // namespace platform
