// What a GPU frame's quads damage against the frame before, without a
// driver: moved, appeared, gone, changed frame, alpha or sheet pixels, and
// the changes that are damage of the whole frame.
#include "game/display/SceneDamage.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <vector>

namespace platform {
std::ostream& operator<<(std::ostream& o, const WindowBox& b) {
    return o << "[" << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << ")";
}
}  // namespace platform

namespace game::display {
namespace {

using platform::WindowBox;
using Matrix = SceneDamage::Matrix;

// Pixels of a 256 by 128 frame to clip space, as the renderer's view does
// (sizes whose steps floats hold exactly).
constexpr Matrix kView = {2.0f / 256, 0, 0, 0, 0, -2.0f / 128, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};

struct Quad {
    uint64_t sheet = 1;
    float x = 0, y = 0, w = 10, h = 10, u = 0, alpha = 1;
    std::array<float, SceneDamage::kFloatsPerQuad> floats() const {
        const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h}, us[4] = {u, u + 1, u + 1, u},
                    vs[4] = {0, 0, 1, 1};
        std::array<float, SceneDamage::kFloatsPerQuad> v{};
        for (int i = 0; i < 4; ++i) {
            v[i * 6] = xs[i];
            v[i * 6 + 1] = ys[i];
            v[i * 6 + 3] = us[i];
            v[i * 6 + 4] = vs[i];
            v[i * 6 + 5] = alpha;
        }
        return v;
    }
};

struct Frame {
    Matrix view = kView;
    int width = 256, height = 128;
    double clear = 0xFF000000u;
    std::vector<Quad> quads{{1, 20, 20}, {1, 100, 50}, {2, 150, 10}};
};

WindowBox draw(SceneDamage& damage, const Frame& f) {
    damage.begin(f.view, f.width, f.height, f.clear);
    for (const Quad& q : f.quads) damage.add(q.sheet, q.floats().data());
    return damage.end();
}

const WindowBox kAll{0, 0, 256, 128};
const WindowBox kFirst{19, 19, 31, 31};  // the first quad with its pixel of rounding each way

TEST(SceneDamage, WhatChangedInTheQuadsIsTheFramesDamage) {
    struct Case {
        const char* change;
        std::function<void(Frame&)> make;
        WindowBox damage;
    } cases[] = {
        {"nothing", [](Frame&) {}, {}},
        {"a quad moved", [](Frame& f) { f.quads[0].x = 40; }, {19, 19, 51, 31}},
        {"a quad moved far: one box round both places", [](Frame& f) { f.quads[0].y = 80; }, {19, 19, 31, 91}},
        {"a quad appeared",
         [](Frame& f) {
             f.quads.push_back({1, 60, 70});
         },
         {59, 69, 71, 81}},
        {"a quad went", [](Frame& f) { f.quads.pop_back(); }, {149, 9, 161, 21}},
        {"another frame of its sheet", [](Frame& f) { f.quads[0].u = 0.5f; }, kFirst},
        {"its alpha", [](Frame& f) { f.quads[0].alpha = 0.5f; }, kFirst},
        {"its sheet's pixels (a new stamp)", [](Frame& f) { f.quads[0].sheet = 7; }, kFirst},
        {"two quads swapped in draw order", [](Frame& f) { std::swap(f.quads[0], f.quads[1]); }, {19, 19, 111, 61}},
        {"a quad partly outside the frame, clipped", [](Frame& f) { f.quads[2].x = 250; }, {149, 9, 256, 21}},
        {"the view (a zoom or a camera move)", [](Frame& f) { f.view[0] *= 2; }, kAll},
        {"the clear colour", [](Frame& f) { f.clear = 0xFF102030u; }, kAll},
        {"the frame's size", [](Frame& f) { f.width = 128; }, {0, 0, 128, 128}},
    };
    for (const Case& k : cases) {
        SceneDamage damage;
        draw(damage, Frame());
        Frame next;
        k.make(next);
        EXPECT_EQ(draw(damage, next), k.damage) << k.change;
    }
}

TEST(SceneDamage, AFirstFrameAndOneAfterThePixelsWereLostAreDamagedWhole) {
    SceneDamage damage;
    EXPECT_EQ(draw(damage, Frame()), kAll) << "the first frame";
    EXPECT_EQ(draw(damage, Frame()), WindowBox{}) << "the same again";
    damage.invalidate();
    EXPECT_EQ(draw(damage, Frame()), kAll) << "after the pixels were lost";
    // A quad that moved over two frames damages only against the last.
    Frame a, b;
    a.quads[0].x = 40;
    b.quads[0].x = 60;
    draw(damage, a);
    EXPECT_EQ(draw(damage, b), (WindowBox{39, 19, 71, 31}));
}

TEST(SceneDamage, AQuadNoBoxCanHoldDamagesTheWholeFrame) {
    SceneDamage damage;
    draw(damage, Frame());
    Frame next;
    next.quads[0].x = std::numeric_limits<float>::infinity();
    EXPECT_EQ(draw(damage, next), kAll) << "a coordinate at infinity";
    Frame behind;
    behind.view[15] = -1;  // every vertex behind the eye
    draw(damage, behind);
    behind.quads[0].x = 30;
    EXPECT_EQ(draw(damage, behind), kAll);
}

}  // namespace
}  // namespace game::display
