#pragma once
// Plays a buffer of stereo float frames (big-endian, left then right) at any
// speed, forwards or backwards, through the platform's dynamic sound output:
// each sample request is answered by reading the buffer at a fractional,
// moving position and blending the two nearest frames. Speed changes pitch
// and duration together. The buffer is read when play starts (and again if
// its length changes while playing). Running off the end in the direction of play
// detaches the player and sends "event_sound_complete" from inside the request;
// the frames already handed over still play. A stop silences them too.

#include "tool/MultiEvent.h"

#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/core/ByteArray.h"

#include <cstdint>
#include <vector>

namespace mp3 {

class FrequencyChangeSound : public tool::MultiEvent {
    PLATFORM_CLASS(FrequencyChangeSound, tool::MultiEvent)
public:
    static constexpr int32_t BLOCK_SIZE = 3072;
    static constexpr const char* EVENT_SOUND_COMPLETE = "event_sound_complete";
    static constexpr const char* BAD_DATA_MESSAGE =
        "An object that isn't a Class or a ByteArray was passed to FrequencyChangeSound";

    // Made with MultiEvent::create<FrequencyChangeSound>(nullptr, nullptr, data). A byte
    // buffer is used as it is (shared, never written); a sound's or a sound class's
    // samples are extracted into a buffer of the player's own. Anything else throws
    // std::invalid_argument with BAD_DATA_MESSAGE.
protected:
    explicit FrequencyChangeSound(const platform::Value& data);
    explicit FrequencyChangeSound(const platform::ClassInfo* soundClass);

public:
    // From the start (speed 0 or more) or the last whole frame (negative speed).
    // Called while already playing, it restarts from there.
    platform::Ref<platform::SoundChannel> play(double speed = 1, bool loop = false);
    // Detaches from the output's requests and stops the channel, so what the
    // output has queued is not heard either; no notice.
    void stop();
    bool isPlaying() const { return attached_; }

    // Input frames per output frame; NaN until the first play.
    double speed() const { return speed_; }
    void setSpeed(double s) { speed_ = s; }
    // Stored clamped to 0..1.
    double volume() const { return volume_; }
    void setVolume(double v);

    // Stops as stop does, releases the output and empties the input buffer (a
    // caller's buffer too).
    void destroy() override;

    // The dynamic sound whose requests the player answers.
    const platform::Ref<platform::Sound>& output() const { return output_; }

private:
    void useSound(platform::Sound* sound);
    void makeOutput();
    void requestStep(platform::Notice* notice);
    void complete();
    void detach();
    // Releases the current channel's listeners and stops it.
    void releaseChannel();
    // Reads the input into samples_; again whenever its length has changed.
    void decode();
    int64_t wholeFrames() const;

    platform::Ref<platform::ByteArray> input_;
    platform::Ref<platform::Sound> output_;
    platform::Ref<platform::SoundChannel> channel_;
    platform::Ref<platform::Function> step_;
    bool looping_ = false;
    bool attached_ = false;
    double speed_ = __builtin_nan("");
    double position_ = 0;
    double volume_ = 1;
    std::vector<float> samples_;  // the input's frames as native floats
    uint32_t decodedBytes_ = 0;
};

}  // namespace mp3
