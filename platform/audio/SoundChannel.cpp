/*
 * Passes position, stop and transform changes to the mixer while voice_ is 0 or more. Without a
 * voice, position gives the stored end value and stop does nothing.
 */
#include "platform/audio/SoundChannel.h"

#include "platform/audio/Mixer.h"

namespace platform {

PLATFORM_DEFINE_CLASS(SoundChannel, "platform.media")

void SoundChannel::bindMembers(ClassBuilder<SoundChannel>& b) {
    b.property<&SoundChannel::position>("position");
    b.property<&SoundChannel::soundTransform, &SoundChannel::setSoundTransform>("soundTransform");
    b.method<&SoundChannel::stop>("stop");
}

SoundChannel::~SoundChannel() = default;

double SoundChannel::position() const { return voice_ >= 0 ? Mixer::instance().positionOf(*this) : endPosition_; }

void SoundChannel::stop() {
    if (voice_ >= 0) Mixer::instance().stopVoice(*this);
}

Ref<SoundTransform> SoundChannel::soundTransform() const { return make<SoundTransform>(volume_, pan_); }

// Copies the two values, so later changes to `t` have no effect until it is set again; null is
// ignored.
void SoundChannel::setSoundTransform(const Ref<SoundTransform>& t) {
    if (!t) return;
    volume_ = t->volume;
    pan_ = t->pan;
    if (voice_ >= 0) Mixer::instance().retune(*this);
}

}  // namespace platform
