#pragma once
// The mixing core: a fixed set of voices summed into 44,100 Hz interleaved
// stereo float frames. The main loop starts, retunes and stops voices; the
// render side (the audio device's thread, or the main loop itself when there
// is no device) calls render. render never allocates, locks or waits: each
// voice slot is handed over through an atomic state, Free -> Reserved (main)
// -> Playing (main publishes) -> Finished (render side) -> Free (main).

#include "platform/audio/SpscRing.h"

#include <atomic>
#include <cstdint>

namespace platform::audio {

constexpr int kOutputRate = 44100;

class MixerCore {
public:
    static constexpr int kVoices = 32;

    MixerCore();

    // Main side. reserve gives a free slot or -1 when all are busy.
    int reserve();
    // A decoded sound: `count` stereo frames, played from `start` to the end
    // `plays` times (each repeat starts again at `start`).
    void startStatic(int v, const float* frames, uint32_t count, uint32_t start, uint32_t plays, float gainL,
                     float gainR);
    // A sound fed frame by frame through `ring` (interleaved stereo floats);
    // it finishes once the ring is empty after endStream.
    void startStream(int v, SpscRing<float>* ring, float gainL, float gainR);
    void endStream(int v);
    void setGain(int v, float gainL, float gainR);
    void setMaster(float gainL, float gainR);
    // Asks the render side to drop the voice; it reaches Finished at the next render.
    void stop(int v);
    bool isFinished(int v) const;
    bool isFree(int v) const;
    // Frames the voice has sent to the output so far.
    uint64_t played(int v) const;
    // Finished or Reserved back to Free; the caller may then free what the voice read.
    void release(int v);
    // Frames of silence a fed voice gave because its ring ran dry before its end.
    uint64_t underrunFrames() const { return underrun_.load(std::memory_order_relaxed); }

    // Render side: overwrites `out` with `frames` interleaved stereo frames.
    void render(float* out, uint32_t frames);

private:
    enum State : uint8_t { Free, Reserved, Playing, Finished };
    struct Voice {
        std::atomic<uint8_t> state{Free};
        std::atomic<bool> stopAsked{false};
        std::atomic<bool> streamEnded{false};
        std::atomic<float> gainL{1}, gainR{1};
        std::atomic<uint64_t> played{0};
        // Set by the main side before Playing is published.
        const float* frames = nullptr;
        uint32_t count = 0, start = 0, plays = 0;
        SpscRing<float>* ring = nullptr;
        // Render side only.
        uint32_t cursor = 0, playsLeft = 0;
    };
    void mixStatic(Voice& v, float* out, uint32_t frames, float gl, float gr);
    void mixStream(Voice& v, float* out, uint32_t frames, float gl, float gr);

    Voice voices_[kVoices];
    std::atomic<float> masterL_{1}, masterR_{1};
    std::atomic<uint64_t> underrun_{0};
};

}  // namespace platform::audio
