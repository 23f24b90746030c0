// Drawing throughput of the display layer: a portrait 1080 x 1920 clip of 50
// shapes with gradient fills and strokes and 10 text fields, then copies and
// GPU read-out.
#include "platform/display/Clip.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

// Bytes the program asks of the heap, to show what a draw allocates.
namespace {
// Running total of bytes requested, never reduced when memory is freed, so the difference of two
// readings is what was asked for in between and not what is still held. It is atomic because
// operator new can be called from several threads.
std::atomic<uint64_t> heapBytes{0};
[[gnu::noinline]] void release(void* p) { std::free(p); }
}  // namespace
// Replaces the global allocator for the whole program, so allocations made inside the display
// layer are counted too. A request for 0 bytes becomes malloc(1), since malloc(0) may return null
// and that would be taken here for a failure. Memory taken straight from malloc is not counted.
void* operator new(std::size_t n) {
    heapBytes += n;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }

using namespace platform;

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

// Each size, colour, angle and position comes from the loop index, with no random source, so each
// call builds the same scene and timings can be compared between runs.
Ref<Clip> makeScene() {
    auto clip = make<Clip>();
    auto bg = make<Shape>();
    auto box = make<Matrix>();
    box->createGradientBox(kWidth, kHeight, 3.14159265358979 / 2, 0, 0);
    bg->graphics()->beginGradientFill("linear", Array::of({0x203040u, 0x80A0C0u, 0x102030u}), Array::of({1, 1, 1}),
                                      Array::of({0, 128, 255}), box);
    bg->graphics()->drawRect(0, 0, kWidth, kHeight);
    clip->addChild(bg);
    for (int i = 0; i < 49; ++i) {
        auto s = make<Shape>();
        auto& g = *s->graphics();
        // Sizes run from 80 to 239: for i = 5, 185 % 160 = 25 gives 105. They stay below the 240
        // held back from the page size when the shape is placed.
        double size = 80 + (i * 37) % 160;
        auto m = make<Matrix>();
        m->createGradientBox(size, size, i * 0.3, 0, 0);
        g.lineStyle(2 + i % 4, 0x000000u + static_cast<uint32_t>(i * 5000), 1);
        // Even shapes get the radial fill and odd ones the linear, so rectangles and circles are
        // radial, round rectangles and curves linear. The largest addition to the first colour is
        // 48 * 40 = 1920, which stays inside the low 16 bits and leaves the red channel at 0xFF.
        g.beginGradientFill(i % 2 ? "linear" : "radial",
                            Array::of({0xFF0000u + static_cast<uint32_t>(i * 40), 0x00FF00u, 0x0000FFu}),
                            Array::of({1, 0.8, 1}), Array::of({0, 100, 255}), m);
        switch (i % 4) {
            case 0:
                g.drawRect(0, 0, size, size * 0.7);
                break;
            case 1:
                g.drawRoundRect(0, 0, size, size, 30);
                break;
            case 2:
                g.drawCircle(size / 2, size / 2, size / 2);
                break;
            default:
                // The second curve ends at the starting point (0, size), so the outline is closed
                // before the fill ends.
                g.moveTo(0, size);
                g.curveTo(size / 2, -size / 2, size, size);
                g.curveTo(size / 2, size * 0.6, 0, size);
        }
        g.endFill();
        // The remainders keep x in 0 to 839 and y in 0 to 1679: for i = 4, 844 % 840 puts x at 4.
        // The rotation set afterwards can still carry part of a shape over an edge.
        s->setX((i * 211) % (kWidth - 240));
        s->setY((i * 389) % (kHeight - 240));
        s->setRotation(i * 13);
        clip->addChild(s);
    }
    for (int i = 0; i < 10; ++i) {
        auto field = make<TextField>();
        auto format = make<TextFormat>();
        format->setFont(Value("font_1"));
        format->setSize(Value(24.0 + i * 4));
        format->setColor(Value(0xFFFFFFu));
        field->setDefaultTextFormat(format);
        field->setAutoSize("left");
        field->setText("Record, stop and play it backwards " + std::to_string(i));
        field->setX(40);
        field->setY(60 + i * 180);
        clip->addChild(field);
    }
    return clip;
}

void BM_DrawClip(benchmark::State& state) {
    bool transparent = state.range(0) != 0;
    auto clip = makeScene();
    auto target = make<PixelBuffer>(kWidth, kHeight, transparent, 0xFF000000);
    // One draw before the heap reading keeps what a first draw alone allocates out of the figure
    // per draw.
    target->draw(clip, nullptr, nullptr, "normal", nullptr, false, "high");
    uint64_t before = heapBytes;
    for (auto _ : state) {
        // The target is not cleared between draws. The background's opaque gradient is as large as
        // the target, so it covers the picture left by the draw before.
        target->draw(clip, nullptr, nullptr, "normal", nullptr, false, "high");
        benchmark::DoNotOptimize(target->data());
    }
    // Decimal megabytes averaged over the timed draws: 12,000,000 bytes over 3 iterations would
    // show as 4.
    state.counters["heap_MB_per_draw"] =
        static_cast<double>(heapBytes - before) / static_cast<double>(state.iterations()) / 1e6;
    state.SetLabel(transparent ? "transparent buffer" : "opaque buffer");
}
BENCHMARK(BM_DrawClip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CopyPixels(benchmark::State& state) {
    bool merge = state.range(0) != 0;
    // The source's alpha of 0x80 means that merging has to blend with the opaque destination and
    // cannot come down to a plain copy.
    auto src = make<PixelBuffer>(kWidth, kHeight, true, 0x80FF8040);
    auto dst = make<PixelBuffer>(kWidth, kHeight, true, 0xFF000000);
    auto r = src->rect();
    auto at = Point::at(0, 0);
    for (auto _ : state) {
        dst->copyPixels(src.get(), r, at, merge);
        benchmark::DoNotOptimize(dst->data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kWidth) * kHeight * 4);
    state.SetLabel(merge ? "merge alpha" : "replace");
}
BENCHMARK(BM_CopyPixels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadOutBGRA(benchmark::State& state) {
    bool premultiplied = state.range(0) != 0;
    // At alpha 0x80 the two output forms differ: the red channel is 0xFF when straight and about
    // 0x80 when premultiplied.
    auto src = make<PixelBuffer>(kWidth, kHeight, true, 0x80FF8040);
    std::vector<uint8_t> bytes(size_t(kWidth) * kHeight * 4);
    for (auto _ : state) {
        src->copyToBGRA(bytes.data(), premultiplied);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
    state.SetLabel(premultiplied ? "premultiplied" : "straight");
}
BENCHMARK(BM_ReadOutBGRA)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
