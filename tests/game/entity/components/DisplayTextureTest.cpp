/*
 * Checks how a display over a small test atlas steps through a cycle, writes its quad into vertex
 * memory, keeps its hit rectangle and comes back from the pool. The helpers set the pattern:
 * display builds the object, step animates it while recording positions and wraps, and quadAt
 * reads written bytes back so that corners can be compared in pixels. Cycle sequences number
 * frames from 1, while positions and the atlas's frame list count from 0. Tables carry the
 * variants of one calculation; the single tests mostly cover what depends on earlier state, such
 * as a turned quad or a reused display.
 */
#include "game/entity/components/DisplayTexture.h"

#include "game/entity/TestAtlas.h"
#include "helpers/Listen.h"
#include "helpers/Pool.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using game::entity::components::DisplayTexture;
using platform::Bag;
using platform::ByteArray;
using platform::Function;
using platform::Ref;
using testsupport::h2;
using testsupport::makeAtlas;
using testsupport::w2;

namespace {

// Reads quads back from a vertex memory as floats.
struct Quad {
    // Four vertices of six floats each: x, y, depth, u, v and the last argument of getBytesInline.
    // The vertices run bottom-left, top-left, top-right, bottom-right.
    float v[24];
    float x(int vertex) const { return v[vertex * 6]; }
    float y(int vertex) const { return v[vertex * 6 + 1]; }
    float u(int vertex) const { return v[vertex * 6 + 3]; }
    float tv(int vertex) const { return v[vertex * 6 + 4]; }
    // Back to back-buffer pixels.
    double px(int vertex) const { return (x(vertex) + 1) / w2(); }
    // Screen y grows downwards and quad y upwards, hence 1 - y here against x + 1 for px.
    double py(int vertex) const { return (1 - y(vertex)) / h2(); }
};

// The checks that nothing was written rely on these bytes starting as zero.
Ref<ByteArray> memory(uint32_t quads) {
    Ref<ByteArray> m = platform::make<ByteArray>();
    m->setLength(quads * DisplayTexture::QUAD_BYTES);
    return m;
}

// Copies the bytes out, which avoids reading floats through a byte pointer. Nothing checks the
// index: it must be below the number of quads given to memory.
Quad quadAt(const ByteArray& m, uint32_t index) {
    Quad q;
    std::memcpy(q.v, m.data() + index * DisplayTexture::QUAD_BYTES, sizeof q.v);
    return q;
}

Ref<DisplayTexture> display(int frames, const std::vector<testsupport::CycleSpec>& cycles,
                            const Ref<Bag>& props = nullptr) {
    return DisplayTexture::create(makeAtlas(frames, cycles), props);
}

// Positions shown over `steps` animate calls, and the steps that sent "loop_complete".
struct Steps {
    std::vector<int32_t> positions;
    std::vector<int> wraps;
};

// Animates the display and notes the position after each call. The listener refers to this call's
// own locals, so callers only read the display afterwards and do not animate it again.
Steps step(const Ref<DisplayTexture>& d, int steps) {
    Steps run;
    int at = 0;
    d->dispatch_loop = true;
    // The notice arrives inside animate, before at is raised, so each entry in wraps is the
    // zero-based number of the step that wrapped.
    helpers::Listen::listen(d.get(), DisplayTexture::LOOP_COMPLETE,
                            Function::of([&run, &at] { run.wraps.push_back(at); }));
    for (at = 0; at < steps; ++at) {
        d->animate();
        run.positions.push_back(d->current_frame_index);
    }
    return run;
}

// The loop index is a zero-based position: stepping on from 3 goes back to position 2, not to 0,
// so the first two frames are shown only on the way in.
TEST(DisplayTextureStepping, FourFramesLoopingFromTheThird) {
    auto d = display(4, {{"default", {1, 2, 3, 4}, 2}});
    EXPECT_EQ(d->current_frame_index, 0);
    Steps run = step(d, 7);
    EXPECT_EQ(run.positions, (std::vector<int32_t>{1, 2, 3, 2, 3, 2, 3}));
    EXPECT_EQ(run.wraps, (std::vector<int>{3, 5}));
    EXPECT_EQ(d->_frame, d->atlas->frames[3]) << "the frame follows the position";
    // Position 3 holds sequence number 4, which is frames[3]; makeAtlas puts frame i on sheet i,
    // so the texture index is 3 as well.
    EXPECT_EQ(d->_texture_index, 3);
    EXPECT_TRUE(d->end_frame_reached());
}

struct StepCase {
    // Becomes part of the test's name, so it must be unique within the table and made of letters,
    // digits and underscores only.
    const char* name;
    std::vector<int32_t> sequence;
    int32_t loopIndex;
    // Positions moved by one animate call; the fraction is kept inside the display, and the index
    // shows the whole part.
    double fpsRatio;
    int32_t dir;
    int steps;
    std::vector<int32_t> positions;
    std::vector<int> wraps;
};

class DisplayStepTable : public ::testing::TestWithParam<StepCase> {};

TEST_P(DisplayStepTable, PositionsAndWraps) {
    const StepCase& c = GetParam();
    auto d = display(8, {{"default", c.sequence, c.loopIndex}});
    d->fps_ratio = c.fpsRatio;
    d->dir = c.dir;
    Steps run = step(d, c.steps);
    EXPECT_EQ(run.positions, c.positions);
    EXPECT_EQ(run.wraps, c.wraps);
}

// Going backwards, a step wraps to the last position as soon as it falls below the loop index:
// with loop index 2, position 2 goes to 3, not to 1. When the loop index is the last position, the
// display stays there and sends a notice on each further step. A cycle of one frame sends none.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayStepTable,
    ::testing::Values(
        // Two steps a frame; from 3.5 the wrap keeps the phase: 4.0 -> 0.
        StepCase{"half_speed", {1, 2, 3, 4}, 0, 0.5, 1, 9, {0, 1, 1, 2, 2, 3, 3, 0, 0}, {7}},
        // 4.5 wraps to 0.5: the phase goes on across the wrap.
        StepCase{"fraction_kept", {1, 2, 3, 4}, 0, 0.75, 1, 11, {0, 1, 2, 3, 3, 0, 1, 2, 2, 3, 0}, {5, 10}},
        // A whole frame of overshoot is dropped at the wrap.
        StepCase{"overshoot", {1, 2, 3, 4}, 1, 2.5, 1, 3, {2, 1, 3}, {1}},
        StepCase{"backwards", {1, 2, 3, 4}, 0, 1, -1, 3, {3, 2, 1}, {0}},
        StepCase{"backwards_below_loop", {1, 2, 3, 4}, 2, 1, -1, 4, {3, 2, 3, 2}, {0, 2}},
        StepCase{"holds_last", {1, 2, 3}, 2, 1, 1, 4, {1, 2, 2, 2}, {2, 3}},
        StepCase{"single_frame", {5}, 0, 1, 1, 3, {0, 0, 0}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The notice goes out in the middle of a step, so a listener may change the cycle and position
// under it. The third animate wraps "default"; the step must then not write its own result over
// the listener's. Position 1 of "walk" is sequence number 5, which is frames[4].
TEST(DisplayTextureStepping, AListenerThatPlaysAnotherCycleWinsTheStep) {
    auto d = display(6, {{"default", {1, 2, 3}, 0}, {"walk", {4, 5, 6}, 0}});
    d->dispatch_loop = true;
    helpers::Listen::listen(d.get(), DisplayTexture::LOOP_COMPLETE, Function::of([raw = d.get()] {
                                raw->play("walk");
                                raw->current_frame_index = 1;
                            }));
    for (int i = 0; i < 3; ++i) d->animate();
    EXPECT_EQ(d->animation(), "walk");
    EXPECT_EQ(d->current_frame_index, 1) << "the listener's position, not the wrap's 0";
    EXPECT_EQ(d->_frame, d->atlas->frames[4]);
}

TEST(DisplayTextureStepping, TimeSteppedByTheClock) {
    auto& loop = platform::FrameLoop::instance();
    // At the default 40 frames a second, 100 ms is 4 steps. The 200 ms that follow are 8 more: 4 +
    // 8 = 12, which wraps over 8 positions to 4.
    auto d = display(8, {{"default", {1, 2, 3, 4, 5, 6, 7, 8}, 0}});
    d->time_step = true;
    loop.runFrames(6);  // 100 ms since the start, which the first step measures from
    d->animate();
    EXPECT_EQ(d->current_frame_index, 4);
    loop.runFrames(12);  // 200 ms: eight frames, past the end by four
    d->animate();
    EXPECT_EQ(d->current_frame_index, 4);

    auto back = display(8, {{"default", {1, 2, 3, 4, 5, 6, 7, 8}, 4}});
    back->time_step = true;
    back->dir = -1;
    back->animate();  // the clock stands at 300 ms: 12 back from 0
    // Whatever the size of a backward step, the wrapped position must not fall below the loop
    // index.
    EXPECT_GE(back->current_frame_index, 4);
    EXPECT_EQ(back->current_frame_index, 4) << "4 + ((-12 - 4) mod 4)";
}

TEST(DisplayTextureCycles, PlayRestartsAndFallsBack) {
    auto d = display(6, {{"idle", {1, 2, 3}, 0}, {"default", {4, 5}, 0}, {"walk", {6}, 0}});
    EXPECT_EQ(d->sequence_length(), 2) << "init starts \"default\"";
    d->play("idle");
    d->animate();
    d->play("idle");
    EXPECT_EQ(d->current_frame_index, 0) << "playing the cycle showing restarts it";
    // The name asked for is kept although the atlas lacks it; only the frames come from elsewhere.
    // "default" begins with sequence number 4, hence frames[3].
    d->play("missing");
    EXPECT_EQ(d->animation(), "missing");
    EXPECT_EQ(d->current_sequence, "missing");
    EXPECT_EQ(d->_frame, d->atlas->frames[3]) << "falls back to \"default\"";

    // Without a "default" the cycle added first is used, so the order of this list matters.
    auto noDefault = display(6, {{"idle", {1, 2, 3}, 0}, {"walk", {6}, 0}});
    noDefault->play("missing");
    EXPECT_EQ(noDefault->_frame, noDefault->atlas->frames[0]) << "then to the first cycle";
    EXPECT_EQ(noDefault->sequence_length(), 3);
}

TEST(DisplayTextureQuad, AtScaleOneTheRawVertexMovesToThePosition) {
    auto d = display(1, {{"default", {1}, 0}});
    auto m = memory(2);
    d->getBytesInline(m.get(), DisplayTexture::QUAD_BYTES, 120, 45, 0.25, 0, 0.5);
    const auto& raw = *d->_frame->_raw_vertex;
    Quad q = quadAt(*m, 1);
    // The raw vertex holds x, y, u, v for each corner, so corners start at every fourth number,
    // while the written quad has six floats a corner.
    const int rawOf[4] = {0, 4, 8, 12};
    for (int v = 0; v < 4; ++v) {
        SCOPED_TRACE(v);
        EXPECT_FLOAT_EQ(q.x(v), static_cast<float>(raw[rawOf[v]] + 120 * w2()));
        // The position is in pixels and is turned into quad units by w2 and h2; y is subtracted
        // because it grows downwards on screen.
        EXPECT_FLOAT_EQ(q.y(v), static_cast<float>(raw[rawOf[v] + 1] - 45 * h2()));
        EXPECT_FLOAT_EQ(q.v[v * 6 + 2], 0.25f);
        EXPECT_FLOAT_EQ(q.u(v), static_cast<float>(raw[rawOf[v] + 2]));
        EXPECT_FLOAT_EQ(q.tv(v), static_cast<float>(raw[rawOf[v] + 3]));
        EXPECT_FLOAT_EQ(q.v[v * 6 + 5], 0.5f);
    }
    EXPECT_EQ(quadAt(*m, 0).v[0], 0) << "nothing written before the offset";
}

TEST(DisplayTextureQuad, AQuadThatDoesNotFitIsNotWritten) {
    auto d = display(1, {{"default", {1}, 0}});
    auto m = memory(1);
    // The memory has room for exactly one quad, so starting 4 bytes in leaves too little. The quad
    // must be left out whole, not cut short.
    d->getBytesInline(m.get(), 4, 0, 0, 0, 0, 1);
    for (uint32_t i = 0; i < m->length(); ++i) ASSERT_EQ(m->data()[i], 0);
}

// Pixel corners of the frame (-10, -20)-(30, 20) after scale, rotation and mirroring.
struct PixelCase {
    const char* name;
    double scaleX, scaleY, rotation;
    bool reverse;
    // Bottom-left, top-left, top-right, bottom-right, relative to the position.
    double corners[4][2];
    bool uSwapped;
};

class DisplayQuadPixels : public ::testing::TestWithParam<PixelCase> {};

// The quad is drawn at (200, 100) and the position taken off again, so the table holds offsets.
// The tolerance allows for the trip through floats in quad units.
TEST_P(DisplayQuadPixels, CornersLandWhereTheEntityShowsThem) {
    const PixelCase& c = GetParam();
    auto d = display(1, {{"default", {1}, 0}});
    d->scale_x = c.scaleX;
    d->scale_y = c.scaleY;
    d->reverse = c.reverse;
    auto m = memory(1);
    d->getBytesInline(m.get(), 0, 200, 100, 0, c.rotation, 1);
    Quad q = quadAt(*m, 0);
    for (int v = 0; v < 4; ++v) {
        SCOPED_TRACE(v);
        EXPECT_NEAR(q.px(v) - 200, c.corners[v][0], 1e-3);
        EXPECT_NEAR(q.py(v) - 100, c.corners[v][1], 1e-3);
    }
    // Vertex 0 is on the left and vertex 2 on the right; 0.1 and 0.3 are the u range frameOver
    // gives by default.
    EXPECT_FLOAT_EQ(q.u(0), c.uSwapped ? 0.3f : 0.1f);
    EXPECT_FLOAT_EQ(q.u(2), c.uSwapped ? 0.1f : 0.3f);
}

// Scale comes first: -10 and 30 at scale 2 give -20 and 60. Mirroring comes before the turn: the
// bottom-left corner (-10, 20) of turned_90_mirrored starts from (-30, 20) and turns to (-20,
// -30). A mirrored quad keeps its vertices in left-to-right order and exchanges u instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayQuadPixels,
    ::testing::Values(PixelCase{"scaled", 2, 0.5, 0, false, {{-20, 10}, {-20, -10}, {60, -10}, {60, 10}}, false},
                      // Mirrored: from x - right to x - left, u exchanged.
                      PixelCase{"mirrored", 1, 1, 0, true, {{-30, 20}, {-30, -20}, {10, -20}, {10, 20}}, true},
                      PixelCase{"mirrored_scaled", 2, 1, 0, true, {{-60, 20}, {-60, -20}, {20, -20}, {20, 20}}, true},
                      // Clockwise on screen: (x, y) -> (-y, x).
                      PixelCase{"turned_90", 1, 1, 90, false, {{-20, -10}, {20, -10}, {20, 30}, {-20, 30}}, false},
                      // Mirrored about the turned horizontal axis.
                      PixelCase{
                          "turned_90_mirrored", 1, 1, 90, true, {{-20, -30}, {20, -30}, {20, 10}, {-20, 10}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// One display goes to 75 degrees at once, the other by way of 30, so its second draw adds only 45
// to corners already turned. Both must end alike, within the rounding of the extra turn.
TEST(DisplayTextureQuad, ARotationChangeTurnsByTheDifference) {
    auto direct = display(1, {{"default", {1}, 0}});
    auto stepped = display(1, {{"default", {1}, 0}});
    auto m = memory(2);
    direct->getBytesInline(m.get(), 0, 50, 60, 0, 75, 1);
    stepped->getBytesInline(m.get(), DisplayTexture::QUAD_BYTES, 50, 60, 0, 30, 1);
    stepped->getBytesInline(m.get(), DisplayTexture::QUAD_BYTES, 50, 60, 0, 75, 1);
    EXPECT_EQ(stepped->rotation_last_rendered, 75);
    Quad a = quadAt(*m, 0), b = quadAt(*m, 1);
    for (int i = 0; i < 24; ++i) EXPECT_NEAR(a.v[i], b.v[i], 1e-5) << i;

    // A new scale rebuilds the corners and turns them by the whole rotation.
    stepped->scale_x = 2;
    direct->scale_x = 2;
    // NaN equals no rotation, so this display draws as if it had no earlier one. The other relies
    // on the scale change alone to start again from unturned corners.
    direct->rotation_last_rendered = DisplayTexture::NaN;
    stepped->getBytesInline(m.get(), DisplayTexture::QUAD_BYTES, 50, 60, 0, 75, 1);
    direct->getBytesInline(m.get(), 0, 50, 60, 0, 75, 1);
    a = quadAt(*m, 0);
    b = quadAt(*m, 1);
    for (int i = 0; i < 24; ++i) EXPECT_NEAR(a.v[i], b.v[i], 1e-5) << i;
}

// Scale and rotation stay the same between the two draws, so only the frame's rectangle tells that
// the corners kept from the first are out of date. The right edge goes from 10 * 2 = 20 to 40 * 2
// = 80.
TEST(DisplayTextureQuad, AChangedFrameRectangleIsRebuilt) {
    auto atlas = makeAtlas(0, {{"default", {1, 2}, 0}});
    atlas->frames.push_back(testsupport::frameOver(0, 0, 10, 10));
    atlas->frames.push_back(testsupport::frameOver(0, 0, 40, 20));
    auto d = DisplayTexture::create(atlas);
    d->scale_x = 2;
    auto m = memory(1);
    d->getBytesInline(m.get(), 0, 0, 0, 0, 0, 1);
    EXPECT_NEAR(quadAt(*m, 0).px(2), 20, 1e-3);
    d->animate();
    d->getBytesInline(m.get(), 0, 0, 0, 0, 0, 1);
    EXPECT_NEAR(quadAt(*m, 0).px(2), 80, 1e-3);
    EXPECT_NEAR(quadAt(*m, 0).py(0), 20, 1e-3);
}

// Hit rectangle of a cycle hitter at (-10, -20), 20 by 40, for an entity at (100, 50).
struct HitCase {
    const char* name;
    double scaleX, rotation;
    // With hitterRotate off, the rectangle ignores the rotation altogether.
    bool reverse, hitterRotate;
    double x, y, w, h;
};

class DisplayHitRectangle : public ::testing::TestWithParam<HitCase> {};

TEST_P(DisplayHitRectangle, FollowsPositionScaleMirrorAndRightAngles) {
    const HitCase& c = GetParam();
    auto d = display(1, {{"default", {1}, 0, testsupport::Box{-10, -20, 20, 40}}});
    d->reverse = c.reverse;
    d->hitter_rotate = c.hitterRotate;
    d->rotation = c.rotation;
    // The fields above are plain writes; the rectangle checked is the one after place, which takes
    // mirror, scale and rotation into account together.
    d->setScale(c.scaleX, 1);
    d->place(100, 50);
    const platform::Rectangle& r = *d->hitter_rect;
    EXPECT_DOUBLE_EQ(r.x, c.x);
    EXPECT_DOUBLE_EQ(r.y, c.y);
    EXPECT_DOUBLE_EQ(r.width, c.w);
    EXPECT_DOUBLE_EQ(r.height, c.h);
}

// Turns go about the top-left corner of the unturned rectangle, not about the entity. From (90,
// 30) with size 20 by 40, a quarter turn clockwise covers x 90 - 40 = 50 to 90 and y 30 to 50,
// with width and height exchanged. A full circle is taken off first, so 450 acts as 90, and an
// angle such as 45 leaves the rectangle unturned.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayHitRectangle,
                         ::testing::Values(HitCase{"plain", 1, 0, false, true, 90, 30, 20, 40},
                                           HitCase{"scaled", 2, 0, false, true, 80, 30, 40, 40},
                                           // x - (ox + w) * sx .. x - ox * sx.
                                           HitCase{"mirrored", 1, 0, true, true, 90, 30, 20, 40},
                                           HitCase{"mirrored_scaled", 2, 0, true, true, 80, 30, 40, 40},
                                           HitCase{"turned_90", 1, 90, false, true, 50, 30, 40, 20},
                                           HitCase{"turned_180", 1, 180, false, true, 70, -10, 20, 40},
                                           HitCase{"turned_270", 1, 270, false, true, 90, 10, 40, 20},
                                           HitCase{"turned_450", 1, 450, false, true, 50, 30, 40, 20},
                                           HitCase{"turned_45", 1, 45, false, true, 90, 30, 20, 40},
                                           HitCase{"turned_not_allowed", 1, 90, false, false, 90, 30, 20, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayTextureHitter, MirroredRectangleSpansFromTheFarEdge) {
    // ox 5 and w 30 make the mirror's rectangle asymmetric about x.
    auto d = display(1, {{"default", {1}, 0, testsupport::Box{5, 0, 30, 10}}});
    // The box in the table runs from -10 to 10, so its mirror image is the same rectangle and
    // shows nothing. Here the mirrored span is 30 to 90, where an unmirrored one would be 110 to
    // 170.
    d->setScale(2, 1);
    d->reverse = true;
    d->place(100, 0);
    EXPECT_DOUBLE_EQ(d->hitter_rect->left(), 100 - (5 + 30) * 2);
    EXPECT_DOUBLE_EQ(d->hitter_rect->right(), 100 - 5 * 2);
}

TEST(DisplayTextureHitter, OffsetBoundsScaleButIgnoreMirrorAndRotation) {
    auto d = display(1, {{"default", {1}, 0, testsupport::Box{-10, -20, 20, 40}}});
    d->reverse = true;
    d->rotation = 90;
    // Setting the scale rebuilds the bounds with no place needed: x is -10 * -2 = 20 and width 20
    // * -2 = -40. With a negative scale x is therefore the right edge, and code reading the bounds
    // must allow for that.
    d->setScale(-2, 0.5);
    const platform::Rectangle& b = *d->hitter_offset_bounds;
    EXPECT_EQ(b.x, 20);
    EXPECT_EQ(b.y, -10);
    EXPECT_EQ(b.width, -40) << "the sign is kept";
    EXPECT_EQ(b.height, 20);
}

// Playing a cycle does not touch the offset bounds; they change when updateHitter(true) asks for
// it. The placed rectangle behaves differently, as the next test shows.
TEST(DisplayTextureHitter, ACycleChangeKeepsTheOldBoundsUntilRebuilt) {
    auto d = display(2, {{"default", {1}, 0, testsupport::Box{0, 0, 10, 10}},
                         {"big", {2}, 0, testsupport::Box{-50, -50, 100, 100}}});
    d->play("big");
    EXPECT_EQ(d->hitter_offset_bounds->width, 10);
    d->updateHitter(true);
    EXPECT_EQ(d->hitter_offset_bounds->width, 100);
    EXPECT_EQ(d->hitter_offset_bounds->x, -50);
}

TEST(DisplayTextureHitter, APlacedRectangleTakesTheSizeOfTheCycleShown) {
    // Placing reads the shown cycle's hit rectangle: whichever way the atlas
    // or the animation changed, the next placing sees the new one.
    auto d = display(
        2, {{"default", {1}, 0, testsupport::Box{0, 0, 10, 10}}, {"big", {2}, 0, testsupport::Box{0, 0, 100, 50}}});
    auto other = makeAtlas(1, {{"default", {1}, 0, testsupport::Box{0, 0, 30, 20}}});
    struct Step {
        const char* what;
        std::function<void()> change;
        double width, height;
    };
    // The rows build on one another and must stay in order: the missing name falls back to 30 by
    // 20 only because the atlas was exchanged one row earlier. Writing _animation or atlas
    // directly goes round play, so a size remembered at play time would be stale here.
    const Step steps[] = {
        {"at first", [] {}, 10, 10},
        {"a played cycle", [&] { d->play("big"); }, 100, 50},
        {"the animation written directly", [&] { d->_animation = "default"; }, 10, 10},
        {"another atlas", [&] { d->atlas = other; }, 30, 20},
        {"a name the atlas lacks falls back to its default", [&] { d->_animation = "big"; }, 30, 20},
        {"a torn-down atlas has no cycle left", [&] { other->destroy(); }, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        d->place(0, 0);
        EXPECT_EQ(d->hitter_rect->width, s.width);
        EXPECT_EQ(d->hitter_rect->height, s.height);
    }
    EXPECT_EQ(d->cycle(), nullptr) << "no cycle outlives its atlas's teardown";
}

TEST(DisplayTexturePool, ATakenDisplayHoldsTheResetValues) {
    // An empty pool makes sure that the take below can only hand back the display pooled in this
    // test.
    helpers::Pool::clear();
    auto d = display(2, {{"default", {1, 2}, 1}});
    // Each value set here differs from its reset value, so anything the pool fails to restore
    // shows up below.
    d->hitter_rotate = false;
    d->fps = 10;
    d->scale_x = 3;
    d->entity_name = "old";
    d->offset()->x = 5;
    d->offset_scale()->y = 1;
    d->animate();
    d->pool();
    EXPECT_FALSE(d->atlas) << "the shared atlas is dropped, not destroyed";

    Ref<DisplayTexture> again = DisplayTexture::take();
    // An assertion, because the checks that follow mean nothing if this is some other display. It
    // also shows that pooling reuses the object itself.
    ASSERT_EQ(again, d);
    EXPECT_TRUE(again->hitter_rotate);
    EXPECT_EQ(again->fps, 40);
    EXPECT_EQ(again->scale_x, 1);
    EXPECT_EQ(again->fps_ratio, 1);
    EXPECT_EQ(again->dir, 1);
    EXPECT_EQ(again->_loop_index, -1);
    EXPECT_EQ(again->_texture_index, -1);
    EXPECT_EQ(again->entity_name, "");
    EXPECT_EQ(again->start_animation, "default");

    again->init(makeAtlas(3, {{"default", {1, 2, 3}, 0}}), Bag::of({{"entity_name", "new"}, {"fps_ratio", 2}}));
    EXPECT_EQ(again->entity_name, "new");
    EXPECT_EQ(again->offset()->x, 0) << "points of the earlier use are not kept";
    EXPECT_EQ(again->offset_scale()->y, 0);
    again->animate();
    // The ratio of 2 from the property bag moves two positions in one step, from 0 to 2.
    EXPECT_EQ(again->current_frame_index, 2);
    auto m = memory(1);
    again->getBytesInline(m.get(), 0, 0, 0, 0, 0, 1);
    // The frame's right edge is at 30; a scale of 3 left from the earlier use would put it at 90.
    EXPECT_NEAR(quadAt(*m, 0).px(2), 30, 1e-3) << "a reused display draws at scale 1 again";
}

// The properties have init make a hit object that carries the entity's name and passes its pointer
// notices on to the display. The notices are dispatched on the hit object but heard on the
// display, and the exact list would show a notice forwarded twice.
TEST(DisplayTextureHitter, AHitObjectForwardsEachPointerNoticeOnce) {
    auto d = display(1, {{"default", {1}, 0, testsupport::Box{0, 0, 20, 10}}},
                     Bag::of({{"create_hitter", true}, {"add_mouse_events", true}, {"entity_name", "btn"}}));
    ASSERT_TRUE(d->_hitter);
    EXPECT_EQ(d->_hitter->name(), "btn");
    std::vector<std::string> heard;
    d->listen(Function::of([&heard, raw = d.get()] { heard.push_back(raw->event()); }));
    d->_hitter->dispatch("mouseUp");
    d->_hitter->dispatch("click");
    EXPECT_EQ(heard, (std::vector<std::string>{"mouseUp", "click"}));
}

}  // namespace
