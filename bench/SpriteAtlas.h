/*
 * Builds an animation atlas in code for a sprite of four identical frames. atlas() gets each
 * frame's corners from rawOver(), which scales pixels to clip space by w2() and h2(). These read
 * the stage size when called, so it must be set before atlas() runs.
 */
#pragma once
// The 64 by 64 four-frame sprite the engine benchmarks draw: one atlas on
// sheet 0 whose frames are centred on the entity.

#include "application/global/E.h"
#include "game/display/AnimationAtlas.h"

#include <cstdint>
#include <vector>

namespace benchsprite {

inline double w2() { return 2 / application::global::E::width(); }
inline double h2() { return 2 / application::global::E::height(); }

inline game::display::AnimationFrame::RawVertex rawOver(double l, double t, double r, double b) {
    // Clip space is 2 units across and its y points up, hence the flip for y. At a width of 640, l
    // = -32 gives -1 - 32 * 2 / 640 = -1.1.
    const double xl = -1 + l * w2(), xr = -1 + r * w2(), yt = 1 - t * h2(), yb = 1 - b * h2();
    // Bottom-left, top-left, top-right, bottom-right, each as x, y, u, v, with v 0 at the top.
    return {xl, yb, 0, 1, xl, yt, 0, 0, xr, yt, 1, 0, xr, yb, 1, 1};
}

inline platform::Ref<game::display::AnimationAtlas> atlas(int32_t managerId = 0) {
    using namespace game::display;
    AnimationAtlas::Frames frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back(platform::make<AnimationFrame>(0, platform::Rectangle::of(0, 0, 64, 64),
                                                        platform::Rectangle::of(0, 0, 1, 1), rawOver(-32, -32, 32, 32),
                                                        platform::Rectangle::of(-32, -32, 64, 64)));
    auto cycles = AnimationAtlas::makeCycles();
    cycles->add("default",
                platform::Value(platform::make<AnimationCycle>("default", std::vector<int32_t>{1, 2, 3, 4}, 0,
                                                               platform::Rectangle::of(-32, -32, 64, 64))));
    return platform::make<AnimationAtlas>("sprite", managerId, frames, cycles);
}

}  // namespace benchsprite
