/*
 * Keeps the audio settings in one shared object and passes changes on to the mixer and the
 * microphone. The output and microphone setters store their values first, then have the mixer
 * reconfigure or the microphone setup reset. Helpers tie callbacks to the frame loop and convert
 * between milliseconds and sample frames.
 */
#include "platform/audio/AudioInternal.h"

#include "platform/audio/Mixer.h"
#include "platform/audio/MixerCore.h"
#include "platform/loop/VirtualClock.h"

#include <cmath>

namespace platform {

namespace audio {

AudioSettings& settings() {
    static AudioSettings s;
    return s;
}

bool onVirtualClock() { return dynamic_cast<VirtualClock*>(&FrameLoop::instance().clock()) != nullptr; }

void FrameAttachment::attach(FramePhase phase, std::function<void()> fn) {
    detach();
    // The handler's closure holds this token too, so it lives at least as long as the loop keeps
    // the handler.
    auto token = std::make_shared<int>(0);
    alive_ = token;
    id_ = FrameLoop::instance().addHandler(phase, [token, fn = std::move(fn)] { fn(); });
}

void FrameAttachment::detach() {
    if (attached()) FrameLoop::instance().removeHandler(id_);
    alive_.reset();
}

uint64_t framesAt(double ms, int rate) {
    // Written this way round so that NaN gives 0 as well.
    if (!(ms > 0)) return 0;
    // Rounding may leave a whole frame count a hair short: 10 ms at 44,100 Hz is 441 frames, and
    // 440.9999999 must not floor to 440.
    return static_cast<uint64_t>(std::floor(ms * rate / 1000.0 + 1e-6));
}

double framesToMs(uint64_t frames) { return double(frames) * 1000.0 / kOutputRate; }

}  // namespace audio

void setAudioOutputFile(const std::string& path, AudioOutputFormat format) {
    audio::settings().outputPath = path;
    audio::settings().outputFormat = format;
    Mixer::instance().reconfigure();
}

void setSoundAssetsDir(const std::string& dir) { audio::settings().assetsDir = dir; }
std::string soundAssetsDir() { return audio::settings().assetsDir; }

void setMicrophoneInput(MicrophoneInput input, const std::string& wavPath) {
    audio::settings().micInput = input;
    audio::settings().micPath = wavPath;
    audio::resetMicrophoneSetup();
}

bool setMicrophonePermissionAnswer(std::string_view answer) { return audio::applyPermissionAnswer(answer); }

void shutdownAudio() {
    audio::shutdownMicrophone();
    Mixer::instance().shutdown();
}

std::string audioOutputFailure() { return Mixer::instance().outputFailure(); }

}  // namespace platform
