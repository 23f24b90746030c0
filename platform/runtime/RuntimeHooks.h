#pragma once
// Hand-offs between the runtime shell and other parts of the platform layer
// that the shell does not own.

#include <functional>
#include <string>

namespace platform {

// The microphone permission answer set by a script or a test: "granted",
// "denied" or "none" (never answered). The audio layer connects a handler;
// the last answer is kept so a handler connected later still reads it.
void setScriptedPermission(const std::string& answer);
// The last scripted answer; empty when none was given.
const std::string& scriptedPermission();
// Called with each answer from now on (replaces an earlier handler; an empty
// function disconnects).
void setScriptedPermissionHandler(std::function<void(const std::string&)> handler);

// Makes the web loader hand downloaded sound files to their sounds, so that
// neither the sound layer nor the web layer needs the other.
void connectSoundDownloads();

}  // namespace platform
