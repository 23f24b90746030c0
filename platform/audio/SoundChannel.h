#pragma once
// The playback channel of a sound. A channel sends "soundComplete" on the main
// thread when its sound has ended by itself (not after stop).

#include "platform/audio/SoundTransform.h"
#include "platform/core/Notifier.h"

namespace platform {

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

}  // namespace platform
