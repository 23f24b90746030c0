// The variable-speed player answering one sample request: one 3072-frame block,
// backwards at the slowed speed, from a 30-second take.
#include "mp3/FrequencyChangeSound.h"

#include "platform/audio/SampleDataNotice.h"
#include "platform/loop/FrameLoop.h"

#include "Ratio.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using mp3::FrequencyChangeSound;
using namespace platform;

namespace {

// Counts single floats. BM_OneBlockRaw reads them as interleaved left and right, which makes
// 661,500 frames.
constexpr int kSamples = 44100 * 30;
constexpr int kBlock = 3072;

float sample(int i) { return float(std::sin(i * 0.01) * 0.5); }

// The take, the player and one request are set up before the loop, so only emptying the buffer and
// dispatching the request are timed.
void BM_OneBlock(benchmark::State& state) {
    FrameLoop::instance().reset();
    auto take = make<ByteArray>();
    for (int i = 0; i < kSamples; ++i) take->writeFloat(sample(i));
    auto player = tool::MultiEvent::create<FrequencyChangeSound>(nullptr, nullptr, Value(take));
    player->play(-0.4, true);  // looping, so it never runs out while measured
    auto data = make<ByteArray>();
    auto request = make<SampleDataNotice>(data);
    for (auto _ : state) {
        // The same buffer serves every iteration. Without emptying it, blocks would pile up and
        // the length check after the loop would fail.
        data->setLength(0);
        data->setPosition(0);
        player->output()->dispatchEvent(request);
        benchmark::DoNotOptimize(data->data());
    }
    // Two 4-byte floats make 8 bytes a frame. The buffer holds just the last block, so that is the
    // one checked.
    if (data->length() != uint32_t(FrequencyChangeSound::BLOCK_SIZE) * 8) state.SkipWithError("not a whole block");
    state.SetItemsProcessed(state.iterations() * FrequencyChangeSound::BLOCK_SIZE);
    player->destroy();
    FrameLoop::instance().reset();
}
BENCHMARK(BM_OneBlock);

// The same block by hand: native stereo floats, a blend of the two nearest
// frames stepping backwards, written out as big-endian floats.
void BM_OneBlockRaw(benchmark::State& state) {
    std::vector<float> take(kSamples);
    for (int i = 0; i < kSamples; ++i) take[i] = sample(i);
    const int64_t frames = kSamples / 2;
    const double speed = -0.4, volume = 1;
    // Starts on the last frame, 661499, and carries over from block to block. One step later it is
    // 661498.6, so a is 661499, b is 661498 and f is 0.4: 0.6 of a plus 0.4 of b.
    double position = double(frames - 1);
    std::vector<float> block(kBlock * 2);
    std::vector<uint32_t> out(kBlock * 2);
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i) {
            // Wraps before indexing: -0.2 becomes 661498.8, which keeps a within the take.
            if (position < 0) position += double(frames - 1);
            int64_t a = int64_t(std::ceil(position)), b = a - 1;
            // Reached when position is exactly 0. f is then 0, so b adds nothing but must still be
            // a valid index.
            if (b < 0) b += frames - 1;
            double f = double(a) - position;
            block[2 * i] = float((take[2 * a] * (1 - f) + take[2 * b] * f) * volume);
            block[2 * i + 1] = float((take[2 * a + 1] * (1 - f) + take[2 * b + 1] * f) * volume);
            position += speed;
        }
        for (int i = 0; i < kBlock * 2; ++i) {
            // Copying the bits out as an integer lets them be swapped without reading a float
            // through an integer pointer.
            uint32_t bits;
            std::memcpy(&bits, &block[i], 4);
            out[i] = __builtin_bswap32(bits);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_OneBlockRaw);
BENCH_RAW_EQUIVALENT(BM_OneBlock, BM_OneBlockRaw);

}  // namespace

BENCH_RATIO_MAIN()
