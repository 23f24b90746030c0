#pragma once
// Records one take from the shared microphone into one growing sample buffer
// (32-bit big-endian float mono samples at 44,100 a second, no header), reports
// the microphone level while it records, and plays the take forwards or
// backwards, at normal or slowed speed, through a variable-speed player that
// reads that very buffer. The buffer is the take's only copy.

#include "tool/MultiEvent.h"

#include "mp3/FrequencyChangeSound.h"
#include "platform/audio/Mp3Encoder.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/core/ByteArray.h"

namespace view::pages::record {

class Recorder : public tool::MultiEvent {
    PLATFORM_CLASS(Recorder, tool::MultiEvent)
public:
    static constexpr const char* EVENT_MIC_DATA = "event_mic_data";
    static constexpr const char* EVENT_SOUND_COMPLETE = "event_sound_complete";
    // Declared for the record page's switch; never sent.
    static constexpr const char* EVENT_RECORDING_COMPLETE = "event_recording_complete";
    static constexpr const char* EVENT_NOT_ALLOWED = "event_not_allowed";

protected:
    Recorder();

public:
    bool recording = false;
    // Level of the latest microphone block, 0 to 1; NaN until one arrives.
    double mic_level = __builtin_nan("");
    platform::Ref<platform::SoundChannel> _current_channel;

    // Sets up the shared microphone and starts a new, empty take.
    void record();
    // Ends the capture; a take with samples becomes playable, an empty one writes "why".
    void stopRecording();
    // Speed 0.5 (times the multiplier) is the recorded speed: one frame of the player holds two samples.
    void forward(double multiplier = 1);
    void reverse(double multiplier = 1);
    void playRecordedSound() { reverse(1); }
    platform::Ref<platform::SoundChannel> playSound(double speed = 1);
    void stopPlaying();
    bool is_forwards() const;
    bool is_reversing() const;
    void destroy() override;

    // The first step of the export path (nothing starts it): the take as a WAV
    // stream of 1 channel, 16 bits, 44,100 samples a second, at position 0;
    // null without a take.
    platform::Ref<platform::ByteArray> exportWav();
    // The export path: that WAV stream encoded to MP3 off the main thread. On
    // completion, reported on the main thread, the MP3 becomes a compressed
    // sound held by the recorder and the take plays backwards from the raw
    // samples. False when there is no take or an export is already running.
    bool exportMp3();
    const platform::Ref<platform::Sound>& compressedSound() const { return compressed_; }

    // The take's buffer and its player (the record page never needs them; tests do).
    const platform::Ref<platform::ByteArray>& sampleBuffer() const { return bytes_; }
    const platform::Ref<mp3::FrequencyChangeSound>& player() const { return player_; }

private:
    void blockStep(platform::Notice* notice);
    void playerEvent(platform::Notice* notice);
    bool canPlay() const;
    void endCapture();
    void encodeComplete(platform::Notice* notice);
    void encodeFailed(platform::Notice* notice);
    void releaseExport();

    platform::Ref<platform::ByteArray> bytes_;
    platform::Ref<mp3::FrequencyChangeSound> player_;
    platform::Ref<platform::Function> blockFn_;
    platform::Ref<platform::Function> playerFn_;
    platform::Ref<platform::Mp3Encoder> encoder_;
    platform::Ref<platform::Sound> compressed_;
    bool capturing_ = false;
};

}  // namespace view::pages::record
