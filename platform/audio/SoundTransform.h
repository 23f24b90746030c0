#pragma once
// The volume-and-pan transform of a sound channel, or of the whole mixer.

#include "platform/core/ClassInfo.h"

namespace platform {

class SoundTransform : public Object {
    PLATFORM_CLASS(SoundTransform, Object)
public:
    explicit SoundTransform(double volume = 1, double pan = 0) : volume(volume), pan(pan) {}
    double volume = 1;  // 0 silent, 1 full
    double pan = 0;     // -1 left only, 0 centre, 1 right only
};

}  // namespace platform
