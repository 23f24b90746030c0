#pragma once
// Sound output: sounds, their playback channels, the volume-and-pan transform
// and the one mixer that sums every channel into 44,100 stereo float frames a
// second.
//
// A Sound made from an embedded sound class holds decoded frames. A Sound made
// empty that has a "sampleData" listener when it is played is a dynamic sound:
// on the main thread, each time less than about 100 ms of it is queued, it
// sends a SampleDataNotice whose `data` the listener fills with up to 8192
// stereo frames (two 32-bit floats each, in the buffer's byte order). It plays
// every frame written and ends after them once a request is answered with
// fewer than 2048 frames or finds no listener. A channel sends "soundComplete"
// on the main thread when its sound has ended by itself (not after stop).

#include "platform/core/ByteArray.h"
#include "platform/core/Notifier.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace audio {
struct Pcm;
}

class SoundTransform : public Object {
    PLATFORM_CLASS(SoundTransform, Object)
public:
    explicit SoundTransform(double volume = 1, double pan = 0) : volume(volume), pan(pan) {}
    double volume = 1;  // 0 silent, 1 full
    double pan = 0;     // -1 left only, 0 centre, 1 right only
};

class SampleDataNotice : public Notice {
    PLATFORM_CLASS(SampleDataNotice, Notice)
public:
    static constexpr const char* SAMPLE_DATA = "sampleData";
    SampleDataNotice(Ref<ByteArray> data = nullptr, double position = 0)
        : Notice(SAMPLE_DATA), data(std::move(data)), position(position) {}
    Ref<ByteArray> data;
    double position = 0;  // samples (frames) handed over before this notice
};

class SoundChannel : public Notifier {
    PLATFORM_CLASS(SoundChannel, Notifier)
public:
    static constexpr const char* SOUND_COMPLETE = "soundComplete";
    SoundChannel() = default;
    ~SoundChannel() override;

    // Milliseconds into the sound (within the current repeat); frozen once the channel has ended.
    double position() const;
    void stop();
    // A copy of the channel's transform; setting takes effect at once.
    Ref<SoundTransform> soundTransform() const;
    void setSoundTransform(const Ref<SoundTransform>& t);
    bool playing() const { return voice_ >= 0; }

private:
    friend class Mixer;
    int voice_ = -1;
    double endPosition_ = 0;
    double volume_ = 1, pan_ = 0;
};

class Sound : public Notifier {
    PLATFORM_CLASS(Sound, Notifier)
public:
    Sound();
    ~Sound() override;

    // Length in milliseconds (0 for a dynamic sound).
    double length() const;
    // Plays from `startTime` ms; `loops` is how many times in all (0 and 1 play once),
    // each repeat starting again at `startTime`. Null when every channel is busy.
    Ref<SoundChannel> play(double startTime = 0, int loops = 0, const Ref<SoundTransform>& transform = nullptr);
    // Writes up to `length` stereo float frames from frame `startPosition` (-1:
    // where the last extract ended) into `target` at its position, in its byte
    // order. Returns the frames written.
    double extract(const Ref<ByteArray>& target, double length, double startPosition = -1);
    // Embedded sounds cannot be closed; this does nothing for them.
    void close();

    // Decoded frames (44,100 Hz stereo), or null for a dynamic sound.
    const std::shared_ptr<const audio::Pcm>& frames() const { return pcm_; }

    // Takes a downloaded sound file (WAV, FLAC, Ogg: what the decoder reads);
    // false with a reason when it cannot be decoded.
    bool takeFileBytes(const std::vector<uint8_t>& bytes, std::string& error);
    // Takes `length` bytes of a compressed stream (MP3, or any file the
    // decoder reads) from the buffer's position 0; false, with a log line,
    // when they cannot be decoded.
    bool loadCompressedDataFromByteArray(const Ref<ByteArray>& bytes, uint32_t length);

protected:
    // An embedded sound: decodes <assets>/sounds/<name>.wav (once per name).
    explicit Sound(const std::string& assetName);

private:
    std::shared_ptr<const audio::Pcm> pcm_;
    uint64_t extractAt_ = 0;
};

// The one mixer (the language's global sound mixer).
class Mixer : public Object {
    PLATFORM_CLASS(Mixer, Object)
public:
    using Factory = Mixer;  // the one instance
    static Mixer& instance();

    // The global transform applied to every channel; a copy.
    Ref<SoundTransform> soundTransform() const;
    void setSoundTransform(const Ref<SoundTransform>& t);
    // Voice routing of a phone; stored only on a desktop.
    bool useSpeakerphoneForVoice = false;

    // Channels playing now.
    int activeChannels() const;
    // Frames of silence given because a dynamic sound's supplier fell behind.
    uint64_t underrunFrames() const;
    // Why the output file lacks sound of this run ("" while it holds all of
    // it): it could not be opened, or a write or its finishing failed. Kept
    // after the file is closed, until the next one opens.
    const std::string& outputFailure() const;

    // Output of runs without a device, kept in memory while capturing (for tests).
    void captureOutput(bool on);
    std::vector<float> takeCapturedOutput();

    // Sets up again from the current settings, dropping every channel silently.
    void reconfigure();
    void shutdown();

    // Used by Sound and SoundChannel.
    Ref<SoundChannel> start(const Ref<Sound>& sound, double startTime, int loops, const Ref<SoundTransform>& t);
    void stopVoice(SoundChannel& channel);
    double positionOf(const SoundChannel& channel) const;
    void retune(const SoundChannel& channel);

protected:
    Mixer();
    ~Mixer() override;

private:
    struct State;
    void ensureAttached();
    void attach();
    void openSinks();
    void closeSinks();
    void dropVoices();
    void onFrame();
    void reclaim();
    void topUp();
    void renderDue();
    std::unique_ptr<State> s_;
    double volume_ = 1, pan_ = 0;
};

}  // namespace platform
