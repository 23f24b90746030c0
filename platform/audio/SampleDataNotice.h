#pragma once
// The notice "sampleData" of a dynamic sound: on the main thread, each time
// less than about 100 ms of the sound is queued, its `data` is handed to the
// listener to fill with up to 8192 stereo frames (two 32-bit floats each, in the
// buffer's byte order).

#include "platform/core/ByteArray.h"
#include "platform/core/Notifier.h"

namespace platform {

class SampleDataNotice : public Notice {
    PLATFORM_CLASS(SampleDataNotice, Notice)
public:
    static constexpr const char* SAMPLE_DATA = "sampleData";
    SampleDataNotice(Ref<ByteArray> data = nullptr, double position = 0)
        : Notice(SAMPLE_DATA), data(std::move(data)), position(position) {}
    Ref<ByteArray> data;
    double position = 0;  // samples (frames) handed over before this notice
};

}  // namespace platform
