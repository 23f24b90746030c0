// Costs of the per-frame rotation paths: one pooled point turned and handed
// back, and a four-corner list turned in place.
#include "helpers/Trig.h"
#include "helpers/Pool.h"

#include <benchmark/benchmark.h>

using helpers::Pool;
using helpers::Trig;

static void RotatePointPooled(benchmark::State& state) {
    double angle = 0;
    for (auto _ : state) {
        platform::Ref<platform::Point> p = Trig::rotatePoint(angle, 5, 5, 30, 12);
        benchmark::DoNotOptimize(p->x);
        Pool::setPoint(p);
        angle += 0.5;
    }
}
BENCHMARK(RotatePointPooled);

static void RotateCornersInPlace(benchmark::State& state) {
    platform::Ref<platform::Array> corners = platform::make<platform::Array>();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {64.0, 0.0}, {64.0, 32.0}, {0.0, 32.0}})
        corners->push(platform::Point::at(x, y));
    auto pivot = platform::Point::at(32, 16);
    for (auto _ : state) {
        Trig::rotatePointsVector(corners, 1, pivot.get(), false);
        benchmark::DoNotOptimize(corners->items.data());
    }
}
BENCHMARK(RotateCornersInPlace);
