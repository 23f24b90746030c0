#pragma once
// The system's audio devices (private to platform/audio). Their callbacks run
// on the device's own thread and only touch lock-free structures.

#include "platform/audio/MixerCore.h"
#include "platform/audio/SpscRing.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::audio {

// Devices of one direction the driver reports (0 without a driver).
int countAudioDevices(bool capture);

class OutputDevice {
public:
    // Opens the default output at 44,100 Hz stereo float, rendering from `core`.
    static std::unique_ptr<OutputDevice> open(MixerCore& core, std::string& error);
    ~OutputDevice();
    // Holds the callback off (the main side waits, never the device's thread).
    void lock();
    void unlock();

private:
    OutputDevice() = default;
    uint32_t id_ = 0;
};

class CaptureDevice {
public:
    // Opens the default capture at `rate` Hz mono float, handing samples to
    // `ring`; samples that find it full are counted in `dropped`.
    static std::unique_ptr<CaptureDevice> open(int rate, SpscRing<float>& ring, std::atomic<uint64_t>& dropped,
                                               std::string& error);
    ~CaptureDevice();

private:
    CaptureDevice() = default;
    uint32_t id_ = 0;
    SpscRing<float>* ring_ = nullptr;
    std::atomic<uint64_t>* dropped_ = nullptr;
    static void callback(void* self, uint8_t* stream, int len);
};

}  // namespace platform::audio
