// The prompt tests read the stored counters and the rate key afresh; the
// places follow the screen and the user's folders.
#include "globals/Q.h"

#include "TestPaths.h"
#include "application/global/E.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/RuntimeOptions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

using application::global::E;
using globals::Q;
using platform::Value;

namespace {

// The folder name holds the process id and the running test's name, so neither parallel processes
// nor other tests share stored values. The name can be asked for here because the fixture is built
// while its test is current.
struct Store : ::testing::Test {
    std::string dir =
        std::filesystem::temp_directory_path() / ("halvorine-q-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        std::filesystem::remove_all(dir);
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
        // The data folder and the device option are in place before the two resets, so what is
        // read after them comes from this test's empty folder.
        platform::runtimeOptions().device = false;
        platform::Runtime::instance().reset();
        E::reset();
    }
    void TearDown() override {
        E::reset();
        std::filesystem::remove_all(dir);
    }
};

TEST_F(Store, EachTestIsDueAtMultiplesOfTenOfItsOwnCounterUntilRated) {
    struct Row {
        Value record, home, rated;
        bool pester, pester_home;
    } rows[] = {
        // Unwritten keys read as a count of 0: the callers raise the count before they ask.
        {Value(), Value(), Value(), true, true},
        {9, 10, Value(), false, true},
        {10, 11, Value(), true, false},
        {20, 30, false, true, true},
        {"40", 7, "no", true, false},
        {10, 10, true, false, false},
        {10, 10, "true", false, false},
        {10, 10, 1, false, false},
        {-10, 2.5, Value(), true, false},  // not a positive count: 0; 2.5 reads as 2
        {2147483650.0, 2147483647, Value(), true, false},
    };
    // A count is due when it divides by ten, and 0 does. The text "40" counts as 40, and -10 falls
    // to 0 and is due. 2147483650 lies past the signed 32-bit range; clamped to 2147483647 it
    // would end in 7 and not be due. The text "no" is not a rating, while true, "true" and 1 are.
    for (const Row& r : rows) {
        SCOPED_TRACE(platform::toText(r.record) + " / " + platform::toText(r.home) + " / " + platform::toText(r.rated));
        // All three keys are written for each row, undefined ones included, so nothing carries
        // over from the row before.
        E::setSO("record_count", r.record);
        E::setSO("home_count", r.home);
        E::setSO("rate_button_pressed", r.rated);
        EXPECT_EQ(Q::should_pester(), r.pester);
        EXPECT_EQ(Q::should_pester_home(), r.pester_home);
        // Asking changes nothing.
        EXPECT_EQ(E::getSO("record_count"), r.record);
        EXPECT_EQ(E::getSO("home_count"), r.home);
    }
}

TEST_F(Store, TheWebViewIsInsetNinetyDesignUnitsAtTheVerticalScale) {
    auto stage = platform::make<platform::Stage>();
    E::stage = stage;
    E::native_width = 1080;
    E::native_height = 1920;
    struct Case {
        int w, h;
        double x, width, height;
    } cases[] = {{1080, 1920, 90, 900, 1740}, {540, 960, 45, 450, 870}, {1080, 2340, 109.6875, 860.625, 2120.625}};
    // The inset is 90 * h / 1920 on all four sides, even when the width scales differently. For
    // 1080x2340 it is 90 * 2340 / 1920 = 109.6875, which leaves 1080 - 219.375 = 860.625 across
    // and 2120.625 down.
    for (const Case& c : cases) {
        stage->setSize(c.w, c.h);
        auto r = Q::webview_rect();
        EXPECT_DOUBLE_EQ(r->x, c.x) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(r->y, c.x);
        EXPECT_DOUBLE_EQ(r->width, c.width);
        EXPECT_DOUBLE_EQ(r->height, c.height);
    }
}

TEST(Places, TheSaveFolderIsOnTheUsersDesktop) {
    // Copies the text, since the pointer from getenv may no longer hold after a later setenv. An
    // unset variable stays distinct from an empty one, so put can restore either.
    auto keep = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto put = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    };
    auto home = keep("HOME"), desktop = keep("XDG_DESKTOP_DIR");
    struct Case {
        std::optional<std::string> desktop;
        const char* expected;
    } cases[] = {{std::nullopt, "/home/someone/Desktop/stonerill"},
                 {"/data/Schreibtisch", "/data/Schreibtisch/stonerill"},
                 {"relative/desk", "/home/someone/Desktop/stonerill"}};
    ::setenv("HOME", "/home/someone", 1);
    // The relative desktop path is passed over and the folder under HOME is used, as if the
    // variable were unset. The checks are not fatal, so a failing row still reaches the two lines
    // that restore the environment.
    for (const Case& c : cases) {
        put("XDG_DESKTOP_DIR", c.desktop);
        EXPECT_EQ(Q::SAVE_LOCATION(), c.expected);
    }
    put("HOME", home);
    put("XDG_DESKTOP_DIR", desktop);
    EXPECT_EQ(Q::CONTENT_LOCATION(), std::string(HALVORINE_SOURCE_DIR) + "/content");
}

}  // namespace
