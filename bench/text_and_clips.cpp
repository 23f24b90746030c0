// Costs of laying out text and of making library clips from their files.
#include "platform/display/PixelBuffer.h"
#include "platform/display/TextField.h"
#include "platform/display/svg/ClipLibrary.h"

#include <benchmark/benchmark.h>

using namespace platform;

static void LayoutWrappedParagraph(benchmark::State& state) {
    auto tf = make<TextField>();
    tf->setDefaultTextFormat(make<TextFormat>(Value("font_2"), Value(48)));
    tf->setWordWrap(true);
    tf->setWidth(1000);
    tf->setAutoSize("left");
    std::string text;
    for (int i = 0; i < 10; ++i) text += "We'd love to hear what you think about this app. ";
    for (auto _ : state) {
        tf->setText(text);
        benchmark::DoNotOptimize(tf->textHeight());
    }
}
BENCHMARK(LayoutWrappedParagraph);

static void DrawTextField(benchmark::State& state) {
    auto tf = make<TextField>();
    tf->setDefaultTextFormat(make<TextFormat>(Value("font_1"), Value(80)));
    tf->setAutoSize("left");
    tf->setText("Tell us what you think!");
    auto b = make<PixelBuffer>(1080, 120, true, 0);
    for (auto _ : state) b->draw(tf);
}
BENCHMARK(DrawTextField);

static void MakeRecordPageClip(benchmark::State& state) {
    ClipLibrary::instance().registerAll(ClipLibrary::defaultDir());
    for (auto _ : state) benchmark::DoNotOptimize(ClipLibrary::instance().create("page_record_clip"));
}
BENCHMARK(MakeRecordPageClip);

static void ReadRecordPageFile(benchmark::State& state) {
    std::string path = ClipLibrary::defaultDir() + "/page_record_clip.svg";
    for (auto _ : state) benchmark::DoNotOptimize(ClipLibrary::loadFile(path));
}
BENCHMARK(ReadRecordPageFile);
