// Capture of a 1080 by 1920 page into a texture sheet and its upload: each
// of the seven children of the home page clip from the clip library becomes
// an atlas on one sheet (a cached copy drawn with its three faint halo
// copies, packed and copied onto the sheet), then the sheet is cropped,
// turned into bytes and uploaded.
//
// The raw is a yardstick, not an equivalent: it draws the same page once into one 1080 by 1920 pixel
// buffer with the platform layer's drawing call, turns it into bytes and
// uploads one texture of that size.
//
// Both rows are wall time, with the CPU column counting the whole process:
// the GL driver's rasteriser threads and the sheet's packing thread work
// beside the main one.
#include "app/Packages.h"
#include "game/display/TextureManager.h"
#include "platform/display/Clip.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/svg/ClipLibrary.h"
#include "platform/gpu/GlHost.h"
#include "platform/gpu/GpuContext.h"
#include "platform/gpu/GpuSlot.h"
#include "platform/loop/FrameLoop.h"

#include "Ratio.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr int kW = 1080, kH = 1920;

GpuContext* context() {
    static bool registered = false;
    if (!registered) app::registerAllClasses();
    registered = true;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The rasteriser's threads, as in the tests and the other GL benchmarks.
    setenv("LP_NUM_THREADS", "2", 0);
    GpuSlot& slot = GpuSlot::first();
    if (!slot.context()) {
        slot.requestContext({"baseline", "baselineExtended", "standard", "standardExtended"});
        FrameLoop::instance().runFrame();
    }
    return slot.context();
}

// The home page on a GPU context, or null with the benchmark skipped.
Ref<Clip> homePage(benchmark::State& state) {
    if (!context()) {
        state.SkipWithError("no GPU context");
        return nullptr;
    }
    ClipLibrary& library = ClipLibrary::instance();
    if (!library.has("page_home_clip")) library.registerAll(ClipLibrary::defaultDir());
    Ref<Clip> page = library.create("page_home_clip");
    if (!page) state.SkipWithError("no page_home_clip in the clip library");
    return page;
}

void BM_CapturePageIntoASheetAndUpload(benchmark::State& state) {
    Ref<Clip> page = homePage(state);
    if (!page) return;
    std::vector<Ref<DisplayObject>> children(page->children().begin(), page->children().end());
    for (auto _ : state) {
        auto manager = tool::MultiEvent::create<game::display::TextureManager>(nullptr, nullptr, "bench");
        for (const auto& child : children) manager->buildAtlas(child.get(), child->name());
        manager->uploadCurrentBufferToTexture();
        glhost::finish();
        benchmark::DoNotOptimize(manager->getTexture(0));
        manager->destroy();
    }
    state.counters["children"] = static_cast<double>(children.size());
}
BENCHMARK(BM_CapturePageIntoASheetAndUpload)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_CapturePageIntoASheetAndUploadRaw(benchmark::State& state) {
    Ref<Clip> page = homePage(state);
    if (!page) return;
    GpuContext* c = context();
    std::vector<uint8_t> bytes(static_cast<size_t>(kW) * kH * 4);
    for (auto _ : state) {
        auto buffer = make<PixelBuffer>(kW, kH, true, 0);
        buffer->draw(page, nullptr, nullptr, "normal", nullptr, true, "best");
        buffer->copyToBGRA(bytes.data(), false);
        auto texture = c->createRectangleTexture(kW, kH);
        texture->uploadFromBytes(bytes);
        glhost::finish();
        texture->dispose();
    }
}
BENCHMARK(BM_CapturePageIntoASheetAndUploadRaw)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

BENCH_RAW_YARDSTICK(BM_CapturePageIntoASheetAndUpload, BM_CapturePageIntoASheetAndUploadRaw,
                    "one draw of the page, no halo copies and no packing");
BENCH_RATIO_MAIN();
