// Saving a screenshot: a 1080 x 1920 picture of the app's home page encoded
// as PNG. The raw equivalent hands the same pixels to libpng with the same
// settings, into a buffer made ready beforehand.
#include "Ratio.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/svg/ClipLibrary.h"

#include <png.h>

#include <cstring>
#include <vector>

using namespace platform;

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

// The home page as a screenshot shows it: opaque, drawn on white.
const PixelBuffer& screenshot() {
    static Ref<PixelBuffer> picture = [] {
        ClipLibrary::instance().registerAll(ClipLibrary::defaultDir());
        auto p = make<PixelBuffer>(kWidth, kHeight, false, 0xFFFFFFFFu);
        p->draw(ClipLibrary::instance().create("page_home_clip"));
        return p;
    }();
    return *picture;
}

void EncodeScreenshot(benchmark::State& state) {
    const PixelBuffer& picture = screenshot();
    std::vector<uint8_t> png;
    for (auto _ : state) {
        if (!picture.encodePNG(png)) state.SkipWithError("encodePNG failed");
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(png.size());
}

void EncodeScreenshotRaw(benchmark::State& state) {
    const PixelBuffer& picture = screenshot();
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_BGRA;
    image.flags = PNG_IMAGE_FLAG_FAST;
    std::vector<uint8_t> out(PNG_IMAGE_PNG_SIZE_MAX(image));
    png_alloc_size_t size = 0;
    for (auto _ : state) {
        size = out.size();
        if (!png_image_write_to_memory(&image, out.data(), &size, 0, picture.data(), 0, nullptr))
            state.SkipWithError("libpng failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}

}  // namespace

BENCHMARK(EncodeScreenshot)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeScreenshotRaw)->Unit(benchmark::kMillisecond);
BENCH_RAW_EQUIVALENT(EncodeScreenshot, EncodeScreenshotRaw);
BENCH_RATIO_MAIN();
