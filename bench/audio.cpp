// Cost of mixing one 3072-frame block (the size of the player's answers) with
// a few sounds playing, and of handing a supplier's answer to the render side.
#include "platform/audio/MixerCore.h"
#include "platform/core/ByteArray.h"

#include <benchmark/benchmark.h>

#include <cmath>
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

}  // namespace
