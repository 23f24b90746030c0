/*
 * Boxes the pixels where one frame's quads differ from those of the frame before. A frame runs
 * through begin, then add for each quad in draw order, then end, which compares the two frames and
 * swaps them. Quads are boxed by projecting their corners through the view, and a frame or corner
 * that cannot be compared or projected widens the damage to the whole frame.
 */
#include "game/display/SceneDamage.h"

#include <algorithm>
#include <cmath>

namespace game::display {

using platform::WindowBox;

void SceneDamage::begin(const Matrix& view, int width, int height, double clearColour) {
    now_.view = view;
    now_.width = width;
    now_.height = height;
    now_.clearColour = clearColour;
    // After the swap in end, now_ still holds the quads of an older frame, so they must go before
    // the first add.
    now_.quads.clear();
}

void SceneDamage::add(uint64_t sheet, const float* quad) {
    Quad& q = now_.quads.emplace_back();
    q.sheet = sheet;
    std::copy(quad, quad + kFloatsPerQuad, q.v.begin());
}

WindowBox SceneDamage::bounds(const Quad& q) const {
    const Matrix& m = now_.view;
    double left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < 4; ++i) {
        const double x = q.v[i * 6], y = q.v[i * 6 + 1], z = q.v[i * 6 + 2];
        const double cx = m[0] * x + m[4] * y + m[8] * z + m[12];
        const double cy = m[1] * x + m[5] * y + m[9] * z + m[13];
        const double cw = m[3] * x + m[7] * y + m[11] * z + m[15];
        // Behind the eye or at infinity: no box holds it safely.
        if (!(cw > 0)) return {0, 0, now_.width, now_.height};
        // From -1..1 to pixels, with y turned to run down: at width 800, cx / cw = 0.5 gives px =
        // 600.
        const double px = (cx / cw + 1) / 2 * now_.width, py = (1 - cy / cw) / 2 * now_.height;
        if (i == 0 || px < left) left = px;
        if (i == 0 || px > right) right = px;
        if (i == 0 || py < top) top = py;
        if (i == 0 || py > bottom) bottom = py;
    }
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom))
        return {0, 0, now_.width, now_.height};
    WindowBox b;
    // Left 10.3 and right 20.2 give 9 to 22. A quad well off screen clamps to the same edge on
    // both sides and comes out empty.
    b.x0 = static_cast<int>(std::clamp(std::floor(left) - 1, 0.0, double(now_.width)));
    b.y0 = static_cast<int>(std::clamp(std::floor(top) - 1, 0.0, double(now_.height)));
    b.x1 = static_cast<int>(std::clamp(std::ceil(right) + 1, 0.0, double(now_.width)));
    b.y1 = static_cast<int>(std::clamp(std::ceil(bottom) + 1, 0.0, double(now_.height)));
    return b.empty() ? WindowBox{} : b;
}

WindowBox SceneDamage::end() {
    const WindowBox all{0, 0, now_.width, now_.height};
    const bool comparable = known_ && was_.view == now_.view && was_.width == now_.width &&
                            was_.height == now_.height && was_.clearColour == now_.clearColour;
    WindowBox damage = all;
    // The views are equal here, so bounds, which projects through now_.view, serves the old quads
    // too.
    if (comparable) {
        damage = {};
        // Draw order counts where quads overlap: quads are matched place for place.
        const size_t both = std::min(was_.quads.size(), now_.quads.size());
        for (size_t i = 0; i < both; ++i)
            if (!(was_.quads[i] == now_.quads[i]))
                damage = damage.unite(bounds(was_.quads[i])).unite(bounds(now_.quads[i]));
        for (size_t i = both; i < was_.quads.size(); ++i) damage = damage.unite(bounds(was_.quads[i]));
        for (size_t i = both; i < now_.quads.size(); ++i) damage = damage.unite(bounds(now_.quads[i]));
    }
    // Must follow the last bounds call, which reads now_.
    std::swap(was_, now_);
    known_ = true;
    return damage;
}

}  // namespace game::display
