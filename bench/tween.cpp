// One engine step over 1,000 running tweens of plain bags.
#include "platform/core/Core.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/tween/Tweener.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace platform;

static void BM_UpdateThousandTweens(benchmark::State& state) {
    FrameLoop::instance().reset();
    std::vector<Ref<Bag>> targets;
    for (int i = 0; i < 1000; ++i) {
        targets.push_back(Bag::of({{"x", 0}, {"y", 0}}));
        // Long enough that none ends while the benchmark runs.
        Tweener::addTween(targets.back(),
                          Bag::of({{"x", 100}, {"y", 50}, {"time", 1e9}, {"transition", "easeInOutCubic"}}));
    }
    auto* clock = dynamic_cast<VirtualClock*>(&FrameLoop::instance().clock());
    for (auto _ : state) {
        clock->advance(1000.0 / 60);
        Tweener::update();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    FrameLoop::instance().reset();
}
BENCHMARK(BM_UpdateThousandTweens);
