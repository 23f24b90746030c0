#pragma once
// Settings of the platform's audio that the runtime, scripts and tests set:
// where sound output goes, where the embedded sounds live, where microphone
// samples come from and how the user answers the microphone permission.

#include <string>
#include <string_view>

namespace platform {

enum class AudioOutputFormat { Float, Pcm16 };

// "" (the default): the system's output device in runs on a real clock, no
// output at all in runs on the virtual clock. A path: a 44,100 Hz stereo WAV
// file written as the main loop's clock advances. Playing sounds are dropped
// silently when this changes.
void setAudioOutputFile(const std::string& path, AudioOutputFormat format = AudioOutputFormat::Float);

// The folder holding sounds/<class name>.wav; by default the source tree's assets.
void setSoundAssetsDir(const std::string& dir);
std::string soundAssetsDir();

enum class MicrophoneInput {
    Device,  // the system's capture device, if one exists (the default)
    File,    // a WAV file, converted to mono, paced by the main loop's clock
    None,    // no microphone: not supported
};
void setMicrophoneInput(MicrophoneInput input, const std::string& wavPath = "");

// How the user answers permission requests from now on: "granted", "denied",
// or "none" (never answered). The status reads "unknown" until the next
// request is answered, unless a request was already answered with this same
// answer (then it stays); requests still pending are answered at once (on the
// next frame). Returns false, changing nothing, for any other text. Without a
// call, a capture source counts as granted from the start.
bool setMicrophonePermissionAnswer(std::string_view answer);

// Closes devices and finishes an output file. Called once at exit.
void shutdownAudio();

// Why the output file set by setAudioOutputFile lacks some of the run's sound:
// it could not be opened, a write failed (a full disk) or it could not be
// finished. "" while it holds everything; still answered after shutdownAudio.
std::string audioOutputFailure();

}  // namespace platform
