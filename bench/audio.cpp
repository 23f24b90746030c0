// Cost of mixing one 3072-frame block (the size of the player's answers) with
// a few sounds playing, and of handing a supplier's answer to the render side.
#include "platform/audio/MixerCore.h"
#include "platform/core/ByteArray.h"

#include "Ratio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using platform::audio::MixerCore;
using platform::audio::SpscRing;

namespace {

constexpr uint32_t kBlock = 3072;

std::vector<float> tone(uint32_t frames, float freq) {
    std::vector<float> s(size_t(frames) * 2);
    for (uint32_t i = 0; i < frames; ++i)
        s[2 * i] = s[2 * i + 1] = 0.2f * std::sin(6.2831853f * freq * float(i) / 44100);
    return s;
}

void MixStaticSounds(benchmark::State& state) {
    const int sounds = int(state.range(0));
    MixerCore core;
    std::vector<std::vector<float>> pcm;
    for (int i = 0; i < sounds; ++i) {
        pcm.push_back(tone(44100, 220.0f * float(i + 1)));
        core.startStatic(core.reserve(), pcm.back().data(), 44100, 0, 1u << 30, 0.8f, 0.6f);
    }
    std::vector<float> out(kBlock * 2);
    for (auto _ : state) {
        core.render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(MixStaticSounds)->Arg(1)->Arg(4)->Arg(8);

// Mixing by hand: each sound's frames scaled by its two gains and added to the
// cleared block, going round its buffer.
struct PlainSound {
    const std::vector<float>* pcm;
    uint32_t cursor;
    float gainL, gainR;
};

void mixPlain(std::vector<PlainSound>& sounds, float* out) {
    std::memset(out, 0, sizeof(float) * kBlock * 2);
    for (auto& s : sounds) {
        const uint32_t frames = uint32_t(s.pcm->size() / 2);
        const float* src = s.pcm->data();
        for (uint32_t k = 0; k < kBlock;) {
            const uint32_t run = std::min(kBlock - k, frames - s.cursor);
            const float* in = src + size_t(s.cursor) * 2;
            float* to = out + size_t(k) * 2;
            for (uint32_t j = 0; j < run; ++j) {
                to[2 * j] += in[2 * j] * s.gainL;
                to[2 * j + 1] += in[2 * j + 1] * s.gainR;
            }
            k += run;
            s.cursor += run;
            if (s.cursor == frames) s.cursor = 0;
        }
    }
}

void MixStaticSoundsRaw(benchmark::State& state) {
    std::vector<std::vector<float>> pcm;
    for (int i = 0; i < state.range(0); ++i) pcm.push_back(tone(44100, 220.0f * float(i + 1)));
    std::vector<PlainSound> sounds;
    for (auto& p : pcm) sounds.push_back({&p, 0, 0.8f, 0.6f});
    std::vector<float> out(kBlock * 2);
    for (auto _ : state) {
        mixPlain(sounds, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(MixStaticSoundsRaw)->Arg(1)->Arg(4)->Arg(8);
BENCH_RAW_EQUIVALENT(MixStaticSounds, MixStaticSoundsRaw);

// Three sound effects and one fed voice, as while a take plays back.
void MixEffectsAndAFedVoice(benchmark::State& state) {
    MixerCore core;
    std::vector<std::vector<float>> pcm;
    for (int i = 0; i < 3; ++i) {
        pcm.push_back(tone(44100, 330.0f * float(i + 1)));
        core.startStatic(core.reserve(), pcm.back().data(), 44100, 0, 1u << 30, 0.8f, 0.8f);
    }
    SpscRing<float> ring(kBlock * 4);
    auto feed = tone(kBlock, 440);
    int fed = core.reserve();
    core.startStream(fed, &ring, 1, 1);
    std::vector<float> out(kBlock * 2);
    for (auto _ : state) {
        ring.write(feed.data(), feed.size());
        core.render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(MixEffectsAndAFedVoice);

// The fed voice by hand: its block copied through a plain buffer and added.
void MixEffectsAndAFedVoiceRaw(benchmark::State& state) {
    std::vector<std::vector<float>> pcm;
    for (int i = 0; i < 3; ++i) pcm.push_back(tone(44100, 330.0f * float(i + 1)));
    std::vector<PlainSound> sounds;
    for (auto& p : pcm) sounds.push_back({&p, 0, 0.8f, 0.8f});
    auto feed = tone(kBlock, 440);
    std::vector<float> queue(kBlock * 2), out(kBlock * 2);
    for (auto _ : state) {
        std::memcpy(queue.data(), feed.data(), sizeof(float) * feed.size());
        mixPlain(sounds, out.data());
        for (size_t k = 0; k < out.size(); ++k) out[k] += queue[k];
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(MixEffectsAndAFedVoiceRaw);
BENCH_RAW_EQUIVALENT(MixEffectsAndAFedVoice, MixEffectsAndAFedVoiceRaw);

// The main loop's side of one answer: the supplier's big-endian floats read
// back out of its byte buffer and queued for the render side.
void HandOverOneAnswer(benchmark::State& state) {
    auto data = platform::make<platform::ByteArray>();
    for (uint32_t i = 0; i < kBlock * 2; ++i) data->writeFloat(0.001 * i);
    SpscRing<float> ring(kBlock * 2);
    std::vector<float> tmp(kBlock * 2), sink(kBlock * 2);
    for (auto _ : state) {
        data->setPosition(0);
        data->readFloats(tmp.data(), tmp.size());
        ring.write(tmp.data(), tmp.size());
        ring.read(sink.data(), sink.size());
        benchmark::DoNotOptimize(sink.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(HandOverOneAnswer);

// By hand: the bytes swapped into native floats, queued and taken out again.
void HandOverOneAnswerRaw(benchmark::State& state) {
    std::vector<uint32_t> bytes(kBlock * 2);
    for (uint32_t i = 0; i < kBlock * 2; ++i) {
        float f = float(0.001 * i);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        bytes[i] = __builtin_bswap32(bits);
    }
    std::vector<uint32_t> tmp(kBlock * 2);
    std::vector<float> queue(kBlock * 2), sink(kBlock * 2);
    for (auto _ : state) {
        for (size_t i = 0; i < bytes.size(); ++i) tmp[i] = __builtin_bswap32(bytes[i]);
        std::memcpy(queue.data(), tmp.data(), sizeof(float) * tmp.size());
        std::memcpy(sink.data(), queue.data(), sizeof(float) * queue.size());
        benchmark::DoNotOptimize(sink.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(HandOverOneAnswerRaw);
BENCH_RAW_EQUIVALENT(HandOverOneAnswer, HandOverOneAnswerRaw);

}  // namespace

BENCH_RATIO_MAIN()
