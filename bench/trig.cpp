// Costs of the per-frame rotation paths: one pooled point turned and handed
// back, and a four-corner list turned in place.
#include "helpers/Trig.h"
#include "helpers/Pool.h"

#include "Ratio.h"

#include <cmath>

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

// Turning a point about a fulcrum by hand: its distance and angle from the
// fulcrum, the angle moved on (in degrees), and the point put back.
struct PlainPoint {
    double x, y;
};
PlainPoint rotatePlain(double degrees, double fx, double fy, double x, double y) {
    const double r = std::hypot(x - fx, y - fy);
    const double turned = std::atan2(y - fy, x - fx) * 180 / M_PI + degrees;
    return {fx + std::cos(turned * M_PI / 180) * r, fy + std::sin(turned * M_PI / 180) * r};
}

static void RotatePointPooledRaw(benchmark::State& state) {
    double angle = 0;
    for (auto _ : state) {
        PlainPoint p = rotatePlain(angle, 5, 5, 30, 12);
        benchmark::DoNotOptimize(p.x);
        angle += 0.5;
    }
}
BENCHMARK(RotatePointPooledRaw);
BENCH_RAW_EQUIVALENT(RotatePointPooled, RotatePointPooledRaw);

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

static void RotateCornersInPlaceRaw(benchmark::State& state) {
    PlainPoint corners[4] = {{0, 0}, {64, 0}, {64, 32}, {0, 32}};
    for (auto _ : state) {
        for (auto& c : corners) c = rotatePlain(1, 32, 16, c.x, c.y);
        benchmark::DoNotOptimize(corners);
    }
}
BENCHMARK(RotateCornersInPlaceRaw);
BENCH_RAW_EQUIVALENT(RotateCornersInPlace, RotateCornersInPlaceRaw);

BENCH_RATIO_MAIN()
