// The frame's plan without a driver: from the stage shown, the stage now and
// what the back buffer holds, whether nothing, the damaged part or the whole
// window is drawn.
#include "platform/gpu/FramePlan.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace platform;

namespace platform {
std::ostream& operator<<(std::ostream& o, const WindowBox& b) {
    return o << "[" << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << ")";
}
}  // namespace platform

namespace {

const char* nameOf(FrameWay w) {
    switch (w) {
        case FrameWay::Nothing:
            return "nothing";
        case FrameWay::Damaged:
            return "damaged";
        case FrameWay::Whole:
            return "whole";
    }
    return "?";
}

const char* nameOf(FrameBase b) {
    switch (b) {
        case FrameBase::StageColour:
            return "stage colour";
        case FrameBase::GpuFrame:
            return "GPU frame";
        case FrameBase::GpuColour:
            return "GPU frame's colour";
        case FrameBase::Hider:
            return "hiding layer";
        case FrameBase::HiderCopy:
            return "hiding layer copied";
    }
    return "?";
}

const uint8_t kPixels[4] = {};

// A 10 by 10 layer at x, y; pixels are never read by the plan.
StageLayer layer(uint64_t id, double x, double y, uint64_t version = 1) {
    StageLayer l;
    l.bgra = kPixels;
    l.width = l.height = 10;
    l.id = id;
    l.version = version;
    l.place.tx = x;
    l.place.ty = y;
    return l;
}

// A 100 by 80 stage with a GPU frame and two layers.
StageScene scene() {
    StageScene s;
    s.width = 100;
    s.height = 80;
    s.colour = 0x336699;
    s.gpu = 1;
    s.gpuFrame = 5;
    s.layers = {layer(1, 10, 10), layer(2, 50, 40)};
    return s;
}

const WindowBox kAll{0, 0, 100, 80};
const WindowBox kFirst{9, 9, 21, 21};     // layer 1 at 10, 10 with its pixel of filtering
const WindowBox kSecond{49, 39, 61, 51};  // layer 2 at 50, 40

}  // namespace

// The stage now against the stage shown, on a window that keeps its pixels.
TEST(FramePlan, WhatChangedDecidesTheWayAndTheDamage) {
    struct Case {
        const char* change;
        std::function<void(StageScene&)> make;
        FrameWay way;
        WindowBox damage;
    } cases[] = {
        {"nothing", [](StageScene&) {}, FrameWay::Nothing, {}},
        {"a layer drawn anew", [](StageScene& s) { s.layers[0].version = 2; }, FrameWay::Damaged, kFirst},
        {"a layer moved", [](StageScene& s) { s.layers[0].place.tx = 30; }, FrameWay::Damaged, {9, 9, 41, 21}},
        {"a layer tinted", [](StageScene& s) { s.layers[1].alpha = 0.5f; }, FrameWay::Damaged, kSecond},
        {"a layer gone", [](StageScene& s) { s.layers.erase(s.layers.begin()); }, FrameWay::Damaged, kFirst},
        {"a layer new", [](StageScene& s) { s.layers.push_back(layer(3, 80, 0)); }, FrameWay::Damaged, {79, 0, 91, 11}},
        {"two layers changed, one box round both",
         [](StageScene& s) {
             s.layers[0].version = 2;
             s.layers[1].version = 2;
         },
         FrameWay::Damaged,
         {9, 9, 61, 51}},
        {"a layer partly outside the window, clipped",
         [](StageScene& s) { s.layers[1].place.tx = 95; },
         FrameWay::Damaged,
         {49, 39, 100, 51}},
        {"the layers' order", [](StageScene& s) { std::swap(s.layers[0], s.layers[1]); }, FrameWay::Whole, kAll},
        {"the stage colour", [](StageScene& s) { s.colour = 0; }, FrameWay::Whole, kAll},
        {"a new GPU frame, its damage unknown", [](StageScene& s) { s.gpuFrame = 6; }, FrameWay::Whole, kAll},
        {"a new GPU frame that changed a box",
         [](StageScene& s) {
             s.gpuFrame = 6;
             s.gpuDamageKnown = true;
             s.gpuDamage = {30, 60, 40, 70};
         },
         FrameWay::Damaged,
         {30, 60, 40, 70}},
        {"a new GPU frame's box with a layer's, one box round both",
         [](StageScene& s) {
             s.gpuFrame = 6;
             s.gpuDamageKnown = true;
             s.gpuDamage = {30, 60, 40, 70};
             s.layers[0].version = 2;
         },
         FrameWay::Damaged,
         {9, 9, 40, 70}},
        {"a new GPU frame's box partly outside the window, clipped",
         [](StageScene& s) {
             s.gpuFrame = 6;
             s.gpuDamageKnown = true;
             s.gpuDamage = {-5, 70, 10, 95};
         },
         FrameWay::Damaged,
         {0, 70, 10, 80}},
        {"a new GPU frame that changed nothing",
         [](StageScene& s) {
             s.gpuFrame = 6;
             s.gpuDamageKnown = true;
         },
         FrameWay::Nothing,
         {}},
        {"another GPU context, its damage said known",
         [](StageScene& s) {
             s.gpu = 2;
             s.gpuDamageKnown = true;
         },
         FrameWay::Whole, kAll},
        {"a GPU frame of another size, its damage said known",
         [](StageScene& s) {
             s.gpuFrame = 6;
             s.gpuWidth = 50;
             s.gpuDamageKnown = true;
             s.gpuDamage = {30, 60, 40, 70};
         },
         FrameWay::Whole, kAll},
        {"the window's size", [](StageScene& s) { s.width = 90; }, FrameWay::Whole, {0, 0, 90, 80}},
    };
    const StageScene shown = scene();
    WindowTarget target{true, true, 0};
    for (const Case& k : cases) {
        StageScene next = scene();
        k.make(next);
        const FramePlan plan = planFrame(&shown, next, target, DamageHistory());
        EXPECT_STREQ(nameOf(plan.way), nameOf(k.way)) << k.change;
        EXPECT_EQ(plan.damage, k.damage) << k.change;
        // A kept back buffer needs only the damage; a whole frame is all of the window.
        const WindowBox region = plan.way == FrameWay::Whole ? WindowBox{0, 0, next.width, next.height} : plan.damage;
        EXPECT_EQ(plan.region, region) << k.change;
    }
}

// The same damage on back buffers that hold more or less of what was shown.
TEST(FramePlan, WhatTheBackBufferHoldsDecidesWhatIsDrawnAgain) {
    DamageHistory history;
    history.push({70, 0, 80, 10});  // two frames ago
    history.push({0, 70, 10, 80});  // the last frame
    struct Case {
        const char* target;
        WindowTarget window;
        FrameWay way;
        WindowBox region;
    } cases[] = {
        {"kept across swaps", {true, true, 0}, FrameWay::Damaged, kFirst},
        {"a buffer of age 1: the last frame", {true, false, 1}, FrameWay::Damaged, kFirst},
        {"age 2: the last frame's damage too", {true, false, 2}, FrameWay::Damaged, {0, 9, 21, 80}},
        {"age 3: the two last frames'", {true, false, 3}, FrameWay::Damaged, {0, 0, 80, 80}},
        {"older than the history knows", {true, false, 4}, FrameWay::Whole, kAll},
        {"age unknown (a plain swap)", {true, false, 0}, FrameWay::Whole, kAll},
        {"the window lost what it showed (expose, resize)", {false, true, 1}, FrameWay::Whole, kAll},
    };
    const StageScene shown = scene();
    StageScene next = scene();
    next.layers[0].version = 2;
    for (const Case& k : cases) {
        const FramePlan plan = planFrame(&shown, next, k.window, history);
        EXPECT_STREQ(nameOf(plan.way), nameOf(k.way)) << k.target;
        EXPECT_EQ(plan.region, k.region) << k.target;
        // The history keeps what changed, whatever was drawn.
        EXPECT_EQ(plan.damage, k.window.holdsShown ? kFirst : kAll) << k.target;
    }
    // Nothing changed: nothing is drawn, whatever the back buffer holds.
    for (const WindowTarget& t :
         {WindowTarget{true, true, 0}, WindowTarget{true, false, 0}, WindowTarget{true, false, 3}})
        EXPECT_EQ(planFrame(&shown, shown, t, history).way, FrameWay::Nothing);
    EXPECT_EQ(planFrame(nullptr, shown, {true, true, 0}, history).way, FrameWay::Whole) << "the first frame";
}

// The GPU context's own back buffers: the same rows for a damage alone.
TEST(FramePlan, DamageAloneOnABackBufferOfAnAge) {
    DamageHistory history;
    history.push({0, 70, 10, 80});  // the last frame
    const WindowBox box{30, 60, 40, 70};
    struct Case {
        const char* target;
        WindowTarget buffer;
        WindowBox damage;
        FrameWay way;
        WindowBox region;
    } cases[] = {
        {"age 2: the last frame's damage too", {true, false, 2}, box, FrameWay::Damaged, {0, 60, 40, 80}},
        {"age 1", {true, false, 1}, box, FrameWay::Damaged, box},
        {"older than the history knows", {true, false, 3}, box, FrameWay::Whole, kAll},
        {"a buffer that holds nothing known", {false, false, 2}, box, FrameWay::Whole, kAll},
        {"no damage", {true, false, 2}, {}, FrameWay::Nothing, {}},
        {"damage of all of it", {true, false, 1}, kAll, FrameWay::Whole, kAll},
    };
    for (const Case& k : cases) {
        const FramePlan plan = planDamage(k.damage, 100, 80, k.buffer, history);
        EXPECT_STREQ(nameOf(plan.way), nameOf(k.way)) << k.target;
        EXPECT_EQ(plan.region, k.region) << k.target;
    }
}

// A region that comes to the whole window is drawn whole, unscissored.
TEST(FramePlan, DamageOfTheWholeWindowIsDrawnWhole) {
    DamageHistory history;
    history.push(kAll);
    const StageScene shown = scene();
    StageScene next = scene();
    next.layers[0].version = 2;
    const FramePlan plan = planFrame(&shown, next, {true, false, 2}, history);
    EXPECT_EQ(plan.way, FrameWay::Whole);
    EXPECT_EQ(plan.damage, kFirst);
}

// Under a layer that hides the whole window and is shown as it was, nothing
// beneath counts; what lies over it still does.
TEST(FramePlan, UnderALayerThatHidesTheWindowNothingCounts) {
    StageScene shown = scene();
    shown.layers = {layer(1, 10, 10), layer(9, 0, 0), layer(2, 50, 40)};
    shown.layers[1].width = 100;
    shown.layers[1].height = 80;
    shown.hider = 1;
    struct Case {
        const char* change;
        std::function<void(StageScene&)> make;
        FrameWay way;
    } cases[] = {
        {"a new GPU frame", [](StageScene& s) { s.gpuFrame = 9; }, FrameWay::Nothing},
        {"the stage colour", [](StageScene& s) { s.colour = 0; }, FrameWay::Nothing},
        {"a layer under it", [](StageScene& s) { s.layers[0].version = 7; }, FrameWay::Nothing},
        {"a layer over it", [](StageScene& s) { s.layers[2].version = 7; }, FrameWay::Damaged},
        {"the hiding layer drawn anew", [](StageScene& s) { s.layers[1].version = 7; }, FrameWay::Whole},
        {"no longer hiding (its pixels changed)",
         [](StageScene& s) {
             s.layers[1].version = 7;
             s.hider = -1;
             s.gpuFrame = 9;
         },
         FrameWay::Whole},
    };
    for (const Case& k : cases) {
        StageScene next = shown;
        k.make(next);
        EXPECT_STREQ(nameOf(planFrame(&shown, next, {true, true, 0}, DamageHistory()).way), nameOf(k.way)) << k.change;
    }
}

// What goes under the layers is one choice of the plan, the same whether the
// frame is drawn whole or in part, but for a frame of one colour: a clear
// whole, drawn as a frame in part (a scissored clear has the driver build a
// program of its own for it in every run).
TEST(FramePlan, WhatLiesUnderTheLayersIsTheCheapestWayToTheSamePixels) {
    struct Case {
        const char* stage;
        std::function<void(StageScene&)> make;
        FrameBase base;
        size_t firstLayer;
        bool inPartAsAFrame = false;  // drawn in part, the GPU frame drawn instead
    } cases[] = {
        {"no GPU frame", [](StageScene& s) { s.gpu = 0, s.gpuFrame = 0; }, FrameBase::StageColour, 0},
        {"a GPU frame short of the window", [](StageScene& s) { s.gpuWidth = 64; }, FrameBase::StageColour, 0},
        {"a GPU frame filling the window", [](StageScene&) {}, FrameBase::GpuFrame, 0},
        {"a GPU frame larger than the window", [](StageScene& s) { s.gpuHeight = 100; }, FrameBase::GpuFrame, 0},
        {"a GPU frame of one colour filling the window", [](StageScene& s) { s.gpuOneColour = true; },
         FrameBase::GpuColour, 0, true},
        {"a GPU frame of one colour short of the window",
         [](StageScene& s) {
             s.gpuOneColour = true;
             s.gpuHeight = 79;
         },
         FrameBase::StageColour, 0},
        {"a layer hiding the window, untinted", [](StageScene& s) { s.hider = 1, s.hiderCopies = true; },
         FrameBase::HiderCopy, 1},
        {"a layer hiding the window, tinted", [](StageScene& s) { s.hider = 1; }, FrameBase::Hider, 1},
        {"a layer hiding a GPU frame of one colour",
         [](StageScene& s) {
             s.gpuOneColour = true;
             s.hider = 0;
             s.hiderCopies = true;
         },
         FrameBase::HiderCopy, 0},
    };
    for (const Case& k : cases) {
        StageScene next = scene();
        next.gpuWidth = 100;
        next.gpuHeight = 80;
        next.layers.push_back(layer(3, 70, 60));  // over all, to change
        k.make(next);
        const StageScene shown = next;
        for (const StageScene* was : {static_cast<const StageScene*>(nullptr), &shown}) {
            StageScene now = next;
            if (was) now.layers[2].version = 2;  // drawn in part
            const FramePlan plan = planFrame(was, now, {true, true, 0}, DamageHistory());
            ASSERT_EQ(plan.way, was ? FrameWay::Damaged : FrameWay::Whole) << k.stage;
            const FrameBase base = was && k.inPartAsAFrame ? FrameBase::GpuFrame : k.base;
            EXPECT_STREQ(nameOf(plan.base), nameOf(base)) << k.stage << (was ? ", in part" : ", whole");
            EXPECT_EQ(plan.firstLayer, k.firstLayer) << k.stage;
        }
    }
}

TEST(FramePlan, TheHistoryKeepsTheNewestFramesFirst) {
    DamageHistory h;
    for (int i = 0; i < 12; ++i) h.push({i, 0, i + 1, 1});
    ASSERT_EQ(h.size(), DamageHistory::kFrames);
    EXPECT_EQ(h[0].x0, 11);
    EXPECT_EQ(h[DamageHistory::kFrames - 1].x0, 2);
    h.clear();
    EXPECT_EQ(h.size(), 0u);
}
