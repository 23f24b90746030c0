// The variable-speed player answering one sample request: one 3072-frame block,
// backwards at the slowed speed, from a 30-second take.
#include "mp3/FrequencyChangeSound.h"

#include "platform/loop/FrameLoop.h"

#include <benchmark/benchmark.h>

#include <cmath>

using mp3::FrequencyChangeSound;
using namespace platform;

static void BM_OneBlock(benchmark::State& state) {
    FrameLoop::instance().reset();
    const int samples = 44100 * 30;
    auto take = make<ByteArray>();
    for (int i = 0; i < samples; ++i) take->writeFloat(std::sin(i * 0.01) * 0.5);
    auto player = tool::MultiEvent::create<FrequencyChangeSound>(nullptr, nullptr, Value(take));
    player->play(-0.4, true);  // looping, so it never runs out while measured
    auto data = make<ByteArray>();
    auto request = make<SampleDataNotice>(data);
    for (auto _ : state) {
        data->setLength(0);
        data->setPosition(0);
        player->output()->dispatchEvent(request);
        benchmark::DoNotOptimize(data->data());
    }
    if (data->length() != uint32_t(FrequencyChangeSound::BLOCK_SIZE) * 8) state.SkipWithError("not a whole block");
    state.SetItemsProcessed(state.iterations() * FrequencyChangeSound::BLOCK_SIZE);
    player->destroy();
    FrameLoop::instance().reset();
}
BENCHMARK(BM_OneBlock);
