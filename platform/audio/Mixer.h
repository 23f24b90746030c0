#pragma once
// The one mixer that sums every playing sound channel into 44,100 stereo float
// frames a second.

#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundTransform.h"
#include "platform/core/ClassInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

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
