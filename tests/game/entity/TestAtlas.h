#pragma once
// Small atlases for display and entity tests: frames whose quads are built
// as capture builds them, for the screen size the display reads.

#include "application/global/E.h"
#include "game/display/AnimationAtlas.h"

#include "platform/geom/Rectangle.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct Box {
    double x = 0, y = 0, width = 10, height = 10;
};

struct CycleSpec {
    std::string name;
    std::vector<int32_t> sequence;
    int32_t loopIndex = 0;
    Box hitter{};
};

inline double w2() { return 2 / application::global::E::width(); }
inline double h2() { return 2 / application::global::E::height(); }

// A frame over the pixels (l, t)-(r, b) about the registration point, on
// sheet `sheet`, with texture coordinates u0..u1, v0..v1.
inline platform::Ref<game::display::AnimationFrame> frameOver(double l, double t, double r, double b, int32_t sheet = 0,
                                                              double u0 = 0.1, double v0 = 0.2, double u1 = 0.3,
                                                              double v1 = 0.4) {
    const double xl = -1 + l * w2(), xr = -1 + r * w2();
    const double yt = 1 - t * h2(), yb = 1 - b * h2();
    game::display::AnimationFrame::RawVertex raw = {xl, yb, u0, v1, xl, yt, u0, v0, xr, yt, u1, v0, xr, yb, u1, v1};
    return platform::make<game::display::AnimationFrame>(sheet, platform::Rectangle::of(0, 0, r - l, b - t),
                                                         platform::Rectangle::of(0, 0, 1, 1), raw,
                                                         platform::Rectangle::of(l, t, r - l, b - t));
}

// `frames` frames over (-10, -20)-(30, 20) on sheets 0, 1, 2... and the cycles given.
inline platform::Ref<game::display::AnimationAtlas> makeAtlas(int frames, const std::vector<CycleSpec>& cycles,
                                                              const std::string& character = "thing") {
    game::display::AnimationAtlas::Frames list;
    for (int i = 0; i < frames; ++i) list.push_back(frameOver(-10, -20, 30, 20, i));
    auto named = game::display::AnimationAtlas::makeCycles();
    for (const CycleSpec& c : cycles)
        named->add(c.name, platform::Value(platform::make<game::display::AnimationCycle>(
                               c.name, c.sequence, c.loopIndex,
                               platform::Rectangle::of(c.hitter.x, c.hitter.y, c.hitter.width, c.hitter.height))));
    return platform::make<game::display::AnimationAtlas>(character, 3, std::move(list), named);
}

}  // namespace testsupport
