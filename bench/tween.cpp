// One engine step over 1,000 running tweens of plain bags.
#include "platform/core/Core.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/tween/Tweener.h"

#include "Ratio.h"

#include <cstdint>
#include <vector>

using namespace platform;

namespace {

constexpr int kTweens = 1000;

void BM_UpdateThousandTweens(benchmark::State& state) {
    FrameLoop::instance().reset();
    std::vector<Ref<Bag>> targets;
    for (int i = 0; i < kTweens; ++i) {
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
    state.SetItemsProcessed(state.iterations() * kTweens);
    FrameLoop::instance().reset();
}
BENCHMARK(BM_UpdateThousandTweens);

// The same step by hand: each tween moves two numbers of its target from
// where they started to where they end, along the in-out cubic curve. Its
// targets may be freed or moved as ours may: the pool counts each time any
// target goes or moves, and a tween that has seen another count finds its
// target again by number (gone: the tween ends) before writing to it, as
// ours checks the one count of bag rewrites before writing to a bag.
struct Target {
    double x = 0, y = 0;
};
struct TargetPool {
    std::vector<Target> targets;
    uint64_t changes = 0;
    Target* find(size_t id) { return id < targets.size() ? &targets[id] : nullptr; }
};
struct PlainTween {
    Target* target;
    double startTime, endTime;
    double startX, endX, startY, endY;
    size_t id;
    uint64_t seen;
};

double easeInOutCubic(double t) {
    if (t < 0.5) return 4 * t * t * t;
    double u = 2 - 2 * t;
    return 1 - u * u * u / 2;
}

void BM_UpdateThousandTweensRaw(benchmark::State& state) {
    TargetPool pool;
    pool.targets.resize(kTweens);
    std::vector<PlainTween> tweens;
    for (size_t i = 0; i < pool.targets.size(); ++i) {
        Target& t = pool.targets[i];
        tweens.push_back({&t, 0, 1e12, t.x, 100, t.y, 50, i, pool.changes});
    }
    // Others may free or move targets: the count is read for real.
    benchmark::DoNotOptimize(pool);
    double now = 0;
    for (auto _ : state) {
        now += 1000.0 / 60;
        for (auto& t : tweens) {
            if (t.seen != pool.changes) {
                t.target = pool.find(t.id);
                t.seen = pool.changes;
            }
            if (!t.target) continue;
            double k = easeInOutCubic((now - t.startTime) / (t.endTime - t.startTime));
            t.target->x = t.startX + (t.endX - t.startX) * k;
            t.target->y = t.startY + (t.endY - t.startY) * k;
        }
        benchmark::DoNotOptimize(pool.targets.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_UpdateThousandTweensRaw);
BENCH_RAW_EQUIVALENT(BM_UpdateThousandTweens, BM_UpdateThousandTweensRaw);

}  // namespace

BENCH_RATIO_MAIN()
