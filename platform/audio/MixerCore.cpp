/*
 * Mixes by adding: render clears the block, then each playing voice adds its frames, scaled by its
 * own gain times the master gain. One atomic state per voice decides which side may touch its
 * plain fields: the main side writes them between reserve and the release store of Playing, and
 * render reads them only after an acquire load shows Playing. Gains, stop requests and end marks
 * are separate atomics, so they can change while a voice plays.
 */
#include "platform/audio/MixerCore.h"

#include <algorithm>

namespace platform::audio {

MixerCore::MixerCore() = default;

int MixerCore::reserve() {
    for (int i = 0; i < kVoices; ++i) {
        uint8_t expect = Free;
        // The exchange claims the slot before anything in it is reset, and its acquire half pairs
        // with the release store in release. Clearing the flags here keeps a stop or end mark of
        // the slot's last use from ending the new voice.
        if (voices_[i].state.compare_exchange_strong(expect, Reserved, std::memory_order_acq_rel)) {
            Voice& v = voices_[i];
            v.stopAsked.store(false, std::memory_order_relaxed);
            v.streamEnded.store(false, std::memory_order_relaxed);
            v.played.store(0, std::memory_order_relaxed);
            v.frames = nullptr;
            v.ring = nullptr;
            v.count = v.start = v.plays = 0;
            return i;
        }
    }
    return -1;
}

void MixerCore::startStatic(int i, const float* frames, uint32_t count, uint32_t start, uint32_t plays, float gainL,
                            float gainR) {
    Voice& v = voices_[i];
    v.frames = frames;
    v.count = count;
    v.start = start;
    v.plays = plays;
    v.cursor = start;
    // A start at or past the end gets no plays, so the first render sends nothing and marks the
    // voice Finished. It also guarantees that a voice with plays left has at least one frame per
    // pass, without which the loop in mixStatic would never advance.
    v.playsLeft = (start < count) ? plays : 0;
    v.gainL.store(gainL, std::memory_order_relaxed);
    v.gainR.store(gainR, std::memory_order_relaxed);
    // Must stay the last store: it publishes the plain fields above to the render side.
    v.state.store(Playing, std::memory_order_release);
}

void MixerCore::startStream(int i, SpscRing<float>* ring, float gainL, float gainR) {
    Voice& v = voices_[i];
    v.ring = ring;
    v.gainL.store(gainL, std::memory_order_relaxed);
    v.gainR.store(gainR, std::memory_order_relaxed);
    v.state.store(Playing, std::memory_order_release);
}

void MixerCore::endStream(int i) { voices_[i].streamEnded.store(true, std::memory_order_release); }

void MixerCore::setGain(int i, float gainL, float gainR) {
    voices_[i].gainL.store(gainL, std::memory_order_relaxed);
    voices_[i].gainR.store(gainR, std::memory_order_relaxed);
}

void MixerCore::setMaster(float gainL, float gainR) {
    masterL_.store(gainL, std::memory_order_relaxed);
    masterR_.store(gainR, std::memory_order_relaxed);
}

void MixerCore::stop(int i) { voices_[i].stopAsked.store(true, std::memory_order_release); }

bool MixerCore::isFinished(int i) const { return voices_[i].state.load(std::memory_order_acquire) == Finished; }
bool MixerCore::isFree(int i) const { return voices_[i].state.load(std::memory_order_acquire) == Free; }

uint64_t MixerCore::played(int i) const { return voices_[i].played.load(std::memory_order_acquire); }

void MixerCore::release(int i) { voices_[i].state.store(Free, std::memory_order_release); }

void MixerCore::render(float* out, uint32_t frames) {
    // Voices add to what is there, so the block must start at zero; with no voice playing it stays
    // silent.
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    float ml = masterL_.load(std::memory_order_relaxed);
    float mr = masterR_.load(std::memory_order_relaxed);
    for (Voice& v : voices_) {
        if (v.state.load(std::memory_order_acquire) != Playing) continue;
        // A stop is seen between blocks, before any frame of this one is mixed. Once Finished is
        // stored, render no longer touches the voice's frames or ring, which is what lets the main
        // side free them.
        if (v.stopAsked.load(std::memory_order_acquire)) {
            v.state.store(Finished, std::memory_order_release);
            continue;
        }
        float gl = v.gainL.load(std::memory_order_relaxed) * ml;
        float gr = v.gainR.load(std::memory_order_relaxed) * mr;
        if (v.ring)
            mixStream(v, out, frames, gl, gr);
        else
            mixStatic(v, out, frames, gl, gr);
    }
}

// Copies in runs that end at the block's or the sound's end, whichever is nearer. With count 1000,
// start 200, plays 2 and blocks of 512, the second block takes 288 frames to the end, jumps back
// to 200 and takes 224 more; the fourth block takes the last 64 and finishes, 1600 frames in all.
void MixerCore::mixStatic(Voice& v, float* out, uint32_t frames, float gl, float gr) {
    uint32_t n = 0;
    while (n < frames && v.playsLeft > 0) {
        uint32_t run = std::min(frames - n, v.count - v.cursor);
        const float* src = v.frames + size_t(v.cursor) * 2;
        float* dst = out + size_t(n) * 2;
        for (uint32_t k = 0; k < run; ++k) {
            dst[2 * k] += src[2 * k] * gl;
            dst[2 * k + 1] += src[2 * k + 1] * gr;
        }
        n += run;
        v.cursor += run;
        if (v.cursor >= v.count) {
            --v.playsLeft;
            v.cursor = v.start;
        }
    }
    // A plain load and store are enough, since only the render side writes this count while the
    // voice plays.
    v.played.store(v.played.load(std::memory_order_relaxed) + n, std::memory_order_release);
    if (v.playsLeft == 0) v.state.store(Finished, std::memory_order_release);
}

void MixerCore::mixStream(Voice& v, float* out, uint32_t frames, float gl, float gr) {
    // Read the end mark before the ring: frames written before the mark are then surely seen.
    bool ended = v.streamEnded.load(std::memory_order_acquire);
    constexpr uint32_t kChunk = 512;
    float tmp[kChunk * 2];
    uint32_t n = 0;
    while (n < frames) {
        uint32_t want = std::min(frames - n, kChunk);
        // The ring counts floats, two to a frame: 512 wanted frames ask for 1024 floats, and 600
        // floats read are 300 frames.
        uint32_t got = static_cast<uint32_t>(v.ring->read(tmp, size_t(want) * 2) / 2);
        float* dst = out + size_t(n) * 2;
        for (uint32_t k = 0; k < got; ++k) {
            dst[2 * k] += tmp[2 * k] * gl;
            dst[2 * k + 1] += tmp[2 * k + 1] * gr;
        }
        n += got;
        if (got < want) break;
    }
    v.played.store(v.played.load(std::memory_order_relaxed) + n, std::memory_order_release);
    // If 300 of 512 frames came, the other 212 stay silent: they count as underrun before the end
    // mark, and finish the voice after it. A ring that empties exactly at a block's end finishes
    // the voice one render later.
    if (n < frames) {
        if (ended)
            v.state.store(Finished, std::memory_order_release);
        else
            underrun_.fetch_add(frames - n, std::memory_order_relaxed);
    }
}

}  // namespace platform::audio
