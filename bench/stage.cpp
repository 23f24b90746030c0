// Frames of the stage at 1080x1920 put together from layers against the same
// frames rasterised whole: a dialog sliding over a cover, and the preloader
// ring spinning. Times are the main thread's CPU a frame; the GPU rasteriser's
// worker threads (the software driver's fill, a phone GPU's work) are the
// process CPU beyond that, counted apart.
#include "platform/display/Stage.h"
#include "helpers/Create.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/StageLayers.h"
#include "platform/gpu/GlHost.h"
#include "platform/gpu/StageCompositor.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <string>

using namespace platform;

namespace {

constexpr int kW = 1080, kH = 1920, kFrames = 30;

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

Ref<Shape> box(uint32_t colour, double x, double y, double w, double h, double alpha = 1) {
    auto s = make<Shape>();
    s->graphics()->beginFill(colour, alpha);
    s->graphics()->drawRect(x, y, w, h);
    s->graphics()->endFill();
    return s;
}

struct Cost {
    double main = 0, fill = 0;  // seconds a frame
};

// Runs the frames with the layers on or off; `step` changes the tree before each.
Cost run(Stage& stage, bool layered, const std::function<void(int)>& step) {
    StageLayers layers;
    layers.setLayered(layered);
    StageCompositor compositor;
    layers.update(stage);
    compositor.compose(kW, kH, stage.color(), nullptr, layers.layers());
    glhost::finish();
    double main0 = seconds(CLOCK_THREAD_CPUTIME_ID), all0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
    for (int f = 0; f < kFrames; ++f) {
        step(f);
        layers.update(stage);
        compositor.compose(kW, kH, stage.color(), nullptr, layers.layers());
        glhost::finish();
    }
    double main = seconds(CLOCK_THREAD_CPUTIME_ID) - main0, all = seconds(CLOCK_PROCESS_CPUTIME_ID) - all0;
    return {main / kFrames, (all - main) / kFrames};
}

void report(benchmark::State& state, Stage& stage, const std::function<void(int)>& step) {
    Cost layered, whole;
    for (auto _ : state) {
        layered = run(stage, true, step);
        whole = run(stage, false, step);
        state.SetIterationTime(layered.main);
    }
    state.counters["layered_main_ms"] = layered.main * 1000;
    state.counters["layered_fill_ms"] = layered.fill * 1000;
    state.counters["whole_main_ms"] = whole.main * 1000;
    state.counters["whole_fill_ms"] = whole.fill * 1000;
    state.counters["whole_over_layered"] = whole.main / layered.main;
}

Ref<Stage> coveredStage() {
    std::string why;
    glhost::ensure(why);
    auto stage = make<Stage>();
    stage->setSize(kW, kH);
    stage->addChild(box(0x204060, 0, 0, kW, kH, 0.9));
    return stage;
}

void BM_StageDialogSlide(benchmark::State& state) {
    auto stage = coveredStage();
    auto dialog = make<Sprite>();
    dialog->graphics()->beginFill(0xF4F4F4, 1);
    dialog->graphics()->drawRoundRect(0, 0, 600, 400, 24, 24);
    dialog->graphics()->endFill();
    for (int i = 0; i < 3; ++i) dialog->addChild(box(0x3080E0, 40 + i * 180, 300, 160, 60));
    dialog->setY(760);
    stage->addChild(dialog);
    // Half a second at 60 frames a second from off the left edge to the middle, eased.
    report(state, *stage, [&](int f) {
        double t = (f % kFrames) / double(kFrames - 1);
        dialog->setX(-600 + (240 + 600) * (1 - (1 - t) * (1 - t)));
    });
}
BENCHMARK(BM_StageDialogSlide)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StagePreloaderSpin(benchmark::State& state) {
    auto stage = coveredStage();
    auto preloader = helpers::Create::preloader();
    preloader->setX(kW / 2.0);
    preloader->setY(kH / 2.0);
    stage->addChild(preloader);
    auto* ring = preloader->getDynamic("ring").as<DisplayObject>();
    // The preloader keeps its ring as a picture of its own, a layer that only turns.
    // What the preloader's cycle does every frame.
    report(state, *stage, [&](int) { ring->setRotation(ring->rotation() + 8); });
}
BENCHMARK(BM_StagePreloaderSpin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
