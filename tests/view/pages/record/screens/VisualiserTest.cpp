// The level trace: fifty dots made once in a scene, the kept levels placed
// from the right end of the design width with the newest level left out,
// and the dots drawn where the trace puts them.
#include "view/pages/record/screens/Visualiser.h"

#include "application/global/E.h"
#include "game/display/BackBuffer.h"
#include "game/display/GPU.h"
#include "game/display/GpuStage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using application::global::E;
using game::display::GPU;
using game::entity::Entity;
using platform::make;
using platform::Ref;
using view::pages::record::screens::Visualiser;

// Each test gets a new scene and trace on the GPU stage. Expected positions come from the 1080
// design width: 50 dots give a step of 1080 / 50 = 21.6, and the right end is 540 - 2 * 21.6 =
// 496.8.
class VisualiserTest : public testsupport::GpuStageTest {
protected:
    void SetUp() override {
        GpuStageTest::SetUp();
        // Set before the trace is built, since the expected x values hold only for this width.
        E::native_width = 1080;  // the app's design size
        E::native_height = 1920;
        textures = GPU::instance()->new_textures();
        scene = make<game::scene::EntityManager>(textures);
        trace = make<Visualiser>(scene.get());
    }
    void TearDown() override {
        // The trace was given a bare pointer to the scene, so it goes first, while the scene still
        // exists, and the base stage goes last.
        trace->destroy();
        scene->destroy();
        GpuStageTest::TearDown();
    }
    // Counts dots whose alpha is exactly 1; a partly faded dot would count as hidden.
    int shown() const {
        int n = 0;
        for (int i = 0; i < 50; ++i) n += trace->dot(i)->alpha == 1 ? 1 : 0;
        return n;
    }
    // One level and one update a frame, so the trace is placed again after each level.
    void feed(int frames, double level) {
        for (int i = 0; i < frames; ++i) {
            trace->add(level);
            trace->update();
        }
    }

    Ref<game::display::TextureManager> textures;
    Ref<game::scene::EntityManager> scene;
    Ref<Visualiser> trace;
};

TEST_F(VisualiserTest, FiftyHiddenDotsOfTheirOwnNamesAndAtlases) {
    for (int i = 0; i < 50; ++i) {
        const std::string name = "line_" + std::to_string(i);
        Entity* dot = trace->dot(i);
        ASSERT_NE(dot, nullptr) << i;
        EXPECT_EQ(scene->getEntityByName(name).get(), dot) << name;
        EXPECT_EQ(dot->atlas_name(), name);
        EXPECT_EQ(dot->alpha, 0) << name;
    }
    EXPECT_EQ(trace->dot(50), nullptr);
    EXPECT_NEAR(trace->dot(0)->width(), 16, 2) << "a disc of radius 8";
}

TEST_F(VisualiserTest, TheNewestLevelIsNotDrawnAndTheTraceGrowsLeftFromItsRightEnd) {
    // With n levels kept, n - 1 dots show and dot 0 sits at 496.8 - (n - 2) * 21.6. For n = 50
    // that is 496.8 - 1036.8 = -540. Past 50 levels the count and the ends stay put.
    struct Case {
        int frames;
        int shown;
        double firstX;  // of dot 0 when it shows
    } cases[] = {
        {1, 0, NAN},
        {2, 1, 496.8},              // one dot: the older level, at the right end
        {10, 9, 496.8 - 8 * 21.6},  // dots 0..8, dot 8 at the right end
        {50, 49, -540},             // the full width; dot 49 never shows
        {75, 49, -540},             // scrolled on, still 49
    };
    for (const Case& c : cases) {
        // The cases share one trace, so without this the levels of earlier rows would add to the
        // count.
        trace->reset();
        feed(c.frames, -300);
        EXPECT_EQ(shown(), c.shown) << c.frames;
        EXPECT_LE(trace->history.size(), 50u);
        // With no dot showing there is no newest dot to look up, and the NAN in that row must not
        // be compared.
        if (c.shown == 0) continue;
        EXPECT_NEAR(trace->dot(0)->x(), c.firstX, 1e-9) << c.frames;
        Entity* newest = trace->dot(c.shown - 1);
        EXPECT_NEAR(newest->x(), 496.8, 1e-9) << c.frames;
        EXPECT_EQ(newest->y(), -300) << c.frames;
        EXPECT_EQ(trace->dot(49)->alpha, 0) << c.frames;
    }
}

TEST_F(VisualiserTest, LevelsScrollLeftOneDotAFrameAndOldOnesDrop) {
    // Levels 0 to -59 go in before a single update; the last 50 are -10 to -59, so dot 48 takes
    // the last but one, -58.
    for (int i = 0; i < 60; ++i) trace->add(-double(i));
    trace->update();
    ASSERT_EQ(trace->history.size(), 50u);
    EXPECT_EQ(trace->history.front(), -10) << "the ten oldest dropped";
    EXPECT_EQ(trace->dot(0)->y(), -10);
    EXPECT_EQ(trace->dot(48)->y(), -58) << "level -59, the newest, is not drawn";
    trace->add(-60);
    trace->update();
    EXPECT_EQ(trace->dot(48)->y(), -59);
    EXPECT_EQ(trace->dot(0)->y(), -11);
}

TEST_F(VisualiserTest, ALevelThatIsNotANumberKeepsTheDotsHeight) {
    feed(3, -120);
    ASSERT_EQ(trace->dot(1)->y(), -120);
    // Reset hides the dots but must leave their y alone, as the check for -120 below relies on it.
    trace->reset();
    // Three levels show two dots, which makes dot 1 the one at the right end.
    feed(3, NAN);
    EXPECT_EQ(trace->dot(1)->alpha, 1);
    EXPECT_EQ(trace->dot(1)->y(), -120) << "the height it had";
    EXPECT_NEAR(trace->dot(1)->x(), 496.8, 1e-9) << "x is still placed";
}

TEST_F(VisualiserTest, ResetHidesEveryDotAndEmptiesTheHistory) {
    feed(50, -50);
    trace->reset();
    EXPECT_TRUE(trace->history.empty());
    EXPECT_EQ(shown(), 0);
    // One level alone is the newest and stays undrawn; had the old levels survived, 49 dots would
    // show here.
    feed(1, -50);
    EXPECT_EQ(shown(), 0) << "a new take starts with an empty trace";
}

TEST_F(VisualiserTest, TheDotsAreDrawnGreenWhereTheTracePutsThem) {
    // Moves the scene down so that level -300 lands on row 480 - 300 = 180.
    scene->y = 480;
    feed(50, -300);
    scene->cycle();
    GPU::instance()->render(*scene, nullptr, true, false);
    EXPECT_EQ(testsupport::backBufferPixel(497, 180), 0x00FF00u) << "dot 48";
    EXPECT_EQ(testsupport::backBufferPixel(475, 180), 0x00FF00u) << "dot 47";
    // Dots 47 and 48 are centred at 475.2 and 496.8 with radius 8, which leaves a gap from 483.2
    // to 488.8.
    EXPECT_EQ(testsupport::backBufferPixel(486, 180), 0u) << "between two dots";
    EXPECT_EQ(testsupport::backBufferPixel(518, 180), 0u) << "dot 49 stays hidden";
    EXPECT_EQ(testsupport::backBufferPixel(497, 480), 0u) << "nothing on the middle line";
}

}  // namespace
