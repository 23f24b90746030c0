/*
 * Keeps the last scripted permission answer and its one handler, and links the web loader to the
 * sounds, so that each side needs to know just this file.
 */
#include "platform/runtime/RuntimeHooks.h"

#include "platform/audio/Sound.h"
#include "platform/net/SoundDownload.h"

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
    // Stored before the handler runs, so a handler that calls scriptedPermission already reads the
    // new answer.
    lastAnswer() = answer;
    if (handler()) handler()(answer);
}

const std::string& scriptedPermission() { return lastAnswer(); }

void setScriptedPermissionHandler(std::function<void(const std::string&)> h) { handler() = std::move(h); }

void connectSoundDownloads() {
    setSoundBytesReceiver([](Notifier& target, const std::vector<uint8_t>& bytes, std::string& error) {
        // The loader knows its target merely as a Notifier; one that is not a Sound is refused
        // with a reason.
        auto* sound = dynamic_cast<Sound*>(&target);
        if (!sound) {
            error = "not a sound";
            return false;
        }
        return sound->takeFileBytes(bytes, error);
    });
}

}  // namespace platform
