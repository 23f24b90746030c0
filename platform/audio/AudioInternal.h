#pragma once
// Shared state of the platform's audio pieces (private to platform/audio).

#include "platform/audio/Audio.h"
#include "platform/core/SourceDir.h"
#include "platform/loop/FrameLoop.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::audio {

struct AudioSettings {
    std::string outputPath;
    AudioOutputFormat outputFormat = AudioOutputFormat::Float;
    std::string assetsDir = std::string(HALVORINE_SOURCE_DIR) + "/assets";
    MicrophoneInput micInput = MicrophoneInput::Device;
    std::string micPath;
};
AudioSettings& settings();

// True when the main loop runs on its virtual clock (headless runs, tests).
bool onVirtualClock();

// A handler in one stage of every frame that knows when the main loop has
// dropped it (a reset of the loop drops every handler), so its owner can set
// itself up again.
class FrameAttachment {
public:
    bool attached() const { return !alive_.expired(); }
    void attach(FramePhase phase, std::function<void()> fn);
    void detach();

private:
    std::weak_ptr<int> alive_;
    uint64_t id_ = 0;
};

// Milliseconds to frames at `rate`, tolerant of the clock's rounding.
uint64_t framesAt(double ms, int rate);

// Frames at the output rate to milliseconds (a sound's length, a channel's position).
double framesToMs(uint64_t frames);

// Resets the microphone's permission and capture state (the microphone's own file).
void resetMicrophoneSetup();
bool applyPermissionAnswer(std::string_view answer);
void shutdownMicrophone();

}  // namespace platform::audio
