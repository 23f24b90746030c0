// The frame-rate and memory monitor: its figures on the loop's clock with
// counted frames, its look, and its place over a started application.
#include "application/Application.h"
#include "application/Stats.h"
#include "application/air/MainAir.h"
#include "application/global/E.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Stage.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweener.h"

#include "FreshShell.h"

#include <gtest/gtest.h>

#include <filesystem>

using application::Stats;
using application::global::E;
using platform::make;
using platform::Ref;

namespace {

constexpr double kMiB = 1048576;

// Each frame lasts 1/60 s plus extraMsEach, since the clock is pushed on before runFrame adds its
// own step. The loop must be running on a VirtualClock; the ASSERT ends just this helper, not the
// test that called it.
void frames(int n, double extraMsEach = 0) {
    auto& loop = platform::FrameLoop::instance();
    auto* clock = dynamic_cast<platform::VirtualClock*>(&loop.clock());
    ASSERT_TRUE(clock);
    for (int i = 0; i < n; ++i) {
        clock->advance(extraMsEach);
        loop.runFrame();
    }
}

TEST(Stats, CountsTheFramesOfEachSecondOfTheClock) {
    // The extra time is chosen so that a whole number of frames fills one second: 25 + 16.667 =
    // 41.667 ms, and 24 of those make 1000 ms; 50 + 16.667 = 66.667 ms, and 15 of those do.
    struct Case {
        const char* what;
        double extraMs;  // added to each frame's 1/60 s
        int framesInASecond;
        const char* rate;
    } cases[] = {
        {"a frame every 1/60 s", 0, 60, "FPS 60"},
        {"frames held up by 25 ms", 25, 24, "FPS 24"},
        {"frames held up by 50 ms", 50, 15, "FPS 15"},
    };
    for (const auto& c : cases) {
        // The reset comes before the monitor is made, so that its first second does not start from
        // what the previous case left in the loop.
        platform::FrameLoop::instance().reset();
        auto stats = make<Stats>();
        stats->setMemorySource([] { return 12.5 * kMiB; });
        // Setting the source refreshes the text at once, while the rate stays as dashes until a
        // second has been measured. MB here means 1048576 bytes.
        EXPECT_EQ(stats->field()->text(), "FPS --\rMEM 12.5 MB") << c.what;
        frames(c.framesInASecond - 1, c.extraMs);
        EXPECT_TRUE(std::isnan(stats->fps())) << c.what << ": not a whole second yet";
        frames(1, c.extraMs);
        EXPECT_NEAR(stats->fps(), c.framesInASecond, 1e-9) << c.what;
        EXPECT_EQ(stats->field()->text(), std::string(c.rate) + "\rMEM 12.5 MB") << c.what;
    }
}

TEST(Stats, ReadsTheMemoryOnceASecond) {
    double bytes = 100 * kMiB;
    auto stats = make<Stats>();
    // The source captures bytes by reference, so the assignment below changes what the next
    // reading returns without setting a new source.
    stats->setMemorySource([&bytes] { return bytes; });
    EXPECT_EQ(stats->memory(), 100 * kMiB);
    bytes = 101.26 * kMiB;
    // 59 frames come to 983.3 ms, just short of the second; the 60th completes it and triggers the
    // reading.
    frames(59);
    EXPECT_EQ(stats->memory(), 100 * kMiB) << "not within the second";
    frames(1);
    EXPECT_EQ(stats->memory(), bytes);
    // The text rounds to one decimal, 101.26 to 101.3, while memory() keeps the exact figure.
    EXPECT_EQ(stats->field()->text(), "FPS 60\rMEM 101.3 MB");
    // A slow second (a frame held up by 1 s) shows as such, then the rate recovers.
    auto* clock = dynamic_cast<platform::VirtualClock*>(&platform::FrameLoop::instance().clock());
    clock->advance(1000);
    frames(1);
    // The rate is frames over the time that really passed: one frame in 1016.667 ms gives about
    // 0.98. The next second is counted from the end of that frame, so 60 ordinary frames bring
    // back 60.
    EXPECT_NEAR(stats->fps(), 1000.0 / (1000 + 1000.0 / 60), 1e-9);
    frames(60);
    EXPECT_NEAR(stats->fps(), 60, 1e-9);
}

TEST(Stats, TheProcessMemoryIsReadByDefault) {
    auto stats = make<Stats>();
    // Any running test program holds more than a megabyte and less than a terabyte.
    EXPECT_GT(stats->memory(), kMiB);
    EXPECT_LT(stats->memory(), kMiB * kMiB);
    EXPECT_NE(stats->field()->text().find(" MB"), std::string::npos);
}

TEST(Stats, IsADarkPanelWithItsFiguresOnIt) {
    auto stats = make<Stats>();
    stats->setMemorySource([] { return 3 * kMiB; });
    int w = static_cast<int>(stats->width()), h = static_cast<int>(stats->height());
    ASSERT_GT(w, stats->field()->textWidth());
    // The buffer starts fully transparent and is four pixels larger each way, so anything drawn
    // outside the panel's size would show at (w + 2, h + 2).
    auto buffer = make<platform::PixelBuffer>(w + 4, h + 4, true, 0);
    buffer->draw(Ref<platform::Object>(stats));
    // Alpha 0.8 * 255 = 204 = 0xCC, over the panel colour 0x000022.
    EXPECT_EQ(buffer->getPixel32(1, 1), 0xCC000022u) << "the panel at 0.8 over nothing";
    EXPECT_EQ(buffer->getPixel32(w + 2, h + 2), 0u) << "nothing beyond it";
    int lit = 0;
    // Only the green byte is tested. The panel's own green is 0, so a pixel above 0x80 must come
    // from the text.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) lit += ((buffer->getPixel32(x, y) >> 8) & 0xFF) > 0x80;
    EXPECT_GT(lit, 20) << "the figures are drawn in green";
    EXPECT_FALSE(stats->mouseEnabled());
}

struct StatsOnStage : ::testing::Test {
    std::string dir;
    Ref<platform::Stage> stage;
    Ref<application::air::MainAir> entry;

    void SetUp() override { dir = shelltest::freshShell("stats", stage); }
    // E::reset() closes the store, so it has to run before the folder that holds the store is
    // removed.
    void TearDown() override {
        platform::Tweener::removeAllTweens();
        entry = nullptr;
        if (stage) stage->removeChildren();
        stage = nullptr;
        E::reset();
        platform::Runtime::instance().reset();
        std::filesystem::remove_all(dir);
    }
    // The switch and the application's class name are set before initDefault() and before the
    // entry joins the stage. Index 0 puts the entry beneath whatever the stage already holds.
    void start(bool withStats) {
        entry = make<application::air::MainAir>();
        entry->_create_stats = withStats;
        entry->setTotalFrames(1);
        entry->_app_class_name = shelltest::plainApplication();
        entry->initDefault();
        stage->addChildAt(entry, 0);
    }
};

TEST_F(StatsOnStage, IsMadeAfterTheApplicationOnTopAndScaled) {
    start(true);
    EXPECT_EQ(entry->stats(), nullptr) << "not while loading";
    frames(1);
    ASSERT_TRUE(entry->app());
    platform::DisplayObject* stats = entry->stats();
    ASSERT_TRUE(dynamic_cast<Stats*>(stats));
    // The monitor is a child of the stage, not of the entry, so its index can be compared with the
    // stage's other children.
    EXPECT_EQ(stats->parent(), stage.get());
    EXPECT_EQ(stage->getChildIndex(stats), stage->numChildren() - 1);
    EXPECT_GT(stage->getChildIndex(stats), stage->getChildIndex(entry->splash_image())) << "above the splash";
    // 1080 x 1920 against the design size 1024 x 768: the smaller scale is the width's.
    EXPECT_DOUBLE_EQ(stats->scaleX(), 1080.0 / 1024);
    // Both axes use 1080 / 1024 = 1.055. The height's own scale, 1920 / 768 = 2.5, would stretch
    // the figures.
    EXPECT_DOUBLE_EQ(stats->scaleY(), 1080.0 / 1024);
    frames(60);
    EXPECT_NEAR(dynamic_cast<Stats*>(stats)->fps(), 60, 1e-9);
}

TEST_F(StatsOnStage, IsNotMadeWhenSwitchedOff) {
    start(false);
    frames(2);
    // The application must have started, or the missing monitor would prove nothing about the
    // switch.
    ASSERT_TRUE(entry->app());
    EXPECT_EQ(entry->stats(), nullptr);
    EXPECT_EQ(stage->getChildByName("stats"), nullptr);
}

}  // namespace
