#pragma once
// A sound to play, 44,100 stereo float frames a second.
//
// A Sound made from an embedded sound class holds decoded frames. A Sound made
// empty that has a "sampleData" listener when it is played is a dynamic sound:
// on the main thread, each time less than about 100 ms of it is queued, it
// sends a SampleDataNotice whose `data` the listener fills with up to 8192
// stereo frames. It plays every frame written and ends after them once a
// request is answered with fewer than 2048 frames or finds no listener.

#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundTransform.h"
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

}  // namespace platform
