/*
 * Checks the static environment record E, and the scale kept by A, against a controlled runtime,
 * screen and stage. The fixture sets the device flag and the screen first and resets E last; a
 * test then assigns a stage, an address or native sizes and reads the getters that combine them.
 * Because E's state is static, it outlives a test unless it is reset. The counter tests go through
 * E to a store on disk, where a further E::reset() stands for a restart and forces the next read
 * to come from the file.
 */
#include "application/global/A.h"
#include "application/global/E.h"
#include "support/ResetMembers.h"

#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/RuntimeOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

using application::global::A;
using application::global::E;
using platform::Value;

namespace {

// Each test gets a fresh environment record, its own store folder and the
// desktop profile unless it asks otherwise.
struct Env : ::testing::Test {
    std::string dir;
    void SetUp() override {
        // The process id and the test's name are part of the path, so tests running side by side
        // do not share a store.
        dir =
            std::filesystem::temp_directory_path() / ("halvorine-e-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same id would bring old counts into tests that
        // expect an empty store.
        std::filesystem::remove_all(dir);
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
        platform::runtimeOptions().device = false;
        platform::Runtime::instance().reset();
        platform::Runtime::instance().setScreen(96, 1080, 1920);
        E::reset();
    }
    void TearDown() override {
        // The store is closed here, before its folder is deleted below.
        E::reset();
        // The flag is global and would otherwise carry over into tests outside this fixture.
        platform::runtimeOptions().device = false;
        std::filesystem::remove_all(dir);
    }
    // Switches to the device profile. It resets E again, so a stage or field assigned before the
    // call is lost; call it first and assign afterwards.
    void device(double dpi) {
        platform::runtimeOptions().device = true;
        platform::Runtime::instance().setScreen(dpi, 1080, 1920);
        E::reset();
    }
};

TEST_F(Env, DesktopDpiRule) {
    EXPECT_TRUE(E::is_pc());
    EXPECT_EQ(E::platform(), "lnx");
    // A desktop screen of 96 is reported as 127, while 72 below stays 72. The scale is this figure
    // over 72, so 127 / 72 = 1.764.
    EXPECT_EQ(E::dpi(), 127);
    EXPECT_DOUBLE_EQ(E::dpi_scale(), 127.0 / 72);
    platform::Runtime::instance().setScreen(72, 1080, 1920);
    // No E::reset() is needed after setScreen: the dpi follows the runtime's current screen.
    EXPECT_EQ(E::dpi(), 72);
    EXPECT_EQ(E::dpi_scale(), 1);
}

TEST_F(Env, PhoneThresholds) {
    struct Row {
        double dpi;
        bool phone;
        double adjust;
    };
    // The rows sit on both sides of 300 because the two rules treat it differently: a phone needs
    // more than 300, whereas the 1.4 adjustment already applies at 300.
    for (Row r : {Row{300, false, 1.4}, Row{301, true, 1.4}, Row{299, false, 1}}) {
        device(r.dpi);
        EXPECT_TRUE(E::android());
        EXPECT_TRUE(E::is_device());
        EXPECT_EQ(E::on_phone(), r.phone) << r.dpi;
        EXPECT_EQ(A::dpi_scale_adjust(), r.adjust) << r.dpi;
    }
}

TEST_F(Env, NoStageMeansNativeSizeUnitScalesAndNoOffsets) {
    // With no stage the width falls back to the default native width, and the neutral scales and
    // offsets below leave a caller's figures unchanged.
    EXPECT_EQ(E::width(), 1024);
    EXPECT_EQ(E::scale_x(), 1);
    EXPECT_EQ(E::scale_y(), 1);
    EXPECT_EQ(E::ratio_scale(), 1);
    EXPECT_EQ(E::offset_x(), 0);
    EXPECT_EQ(E::offset_y(), 0);
    EXPECT_EQ(E::offset_x_scale_max(), 0);
}

TEST_F(Env, OffsetsTruncateTowardZero) {
    auto stage = platform::make<platform::Stage>();
    E::stage = stage;
    E::native_width = 1080;
    // The offset is half the difference from the native width, cut toward zero: 1077 gives -3 / 2
    // = -1.5, hence -1, where rounding down would give -2. 1079 gives -0.5, hence 0.
    for (auto [w, expected] : std::vector<std::pair<int, int>>{{1081, 0}, {1079, 0}, {1077, -1}, {1084, 2}}) {
        stage->setSize(w, 1920);
        EXPECT_EQ(E::offset_x(), expected) << w;
    }
}

TEST_F(Env, DeviceMeasuresTheScreenUntilToldOtherwise) {
    device(400);
    auto stage = platform::make<platform::Stage>();
    // The stage is made half the size of the 1080 x 1920 screen so that the result shows which of
    // the two was measured.
    stage->setSize(540, 960);
    E::stage = stage;
    EXPECT_EQ(E::width(), 1080);
    E::use_device_resolution_for_measurements = false;
    EXPECT_EQ(E::width(), 540);
}

TEST_F(Env, ProtocolsAndAddresses) {
    struct Row {
        const char* url;
        bool air, server, local;
    };
    // An https address counts as none of the three kinds; the server check accepts the http one.
    for (Row r : {Row{"app:/halvorine", true, false, false}, Row{"https://x.example/a", false, false, false},
                  Row{"http://x.example/a", false, true, false}, Row{"file:///tmp/a", false, false, true}}) {
        E::setUrl(r.url);
        EXPECT_EQ(E::on_air(), r.air) << r.url;
        EXPECT_EQ(E::on_server(), r.server) << r.url;
        EXPECT_EQ(E::on_local(), r.local) << r.url;
    }
    E::setUrl("app:/halvorine");
    E::app_name = "app-name";
    EXPECT_EQ(E::base_url(), E::development_url + "app-name");
    // base_url() also leaves its result in the public field _base_url.
    EXPECT_EQ(E::_base_url, E::base_url());
    EXPECT_EQ(E::app_data_url(), E::development_url + "app-namedata/app_data.xml");
}

TEST_F(Env, LoadAddressFromTheRuntimeWhenStartUpGaveNone) {
    EXPECT_EQ(E::url(), "");
    auto stage = platform::make<platform::Stage>();
    E::stage = stage;
    // The bare text "app", without a colon or path, is still enough for on_air().
    EXPECT_EQ(E::url(), "app");
    EXPECT_TRUE(E::on_air());
}

TEST_F(Env, CountersOnAFreshStoreAndAcrossRestarts) {
    // A key that was never stored counts as 0, and addCountSO returns the count after adding.
    EXPECT_EQ(E::getCountSO("record_count"), 0);
    EXPECT_EQ(E::addCountSO("record_count"), 1);
    EXPECT_EQ(E::addCountSO("record_count"), 2);
    E::reset();  // a restart: the store is opened again from disk
    EXPECT_EQ(E::addCountSO("record_count"), 3);
    EXPECT_TRUE(E::getSO("record_count").isNumber());
    EXPECT_TRUE(std::filesystem::exists(dir + "/halvorine/trevalon_app.sqlite3"));
}

TEST_F(Env, CountersOnBadStoredValues) {
    // Stored values are read as numbers, cut to whole ones and held between 0 and MAX_COUNT: -4
    // and "abc" give 0, 2.7 gives 2, and 1e300 gives the top, where adding changes nothing.
    // INT32_MAX + 1 shows that counts go beyond 32 bits.
    struct Row {
        Value stored;
        int64_t count;
        int64_t next;
    };
    constexpr int64_t top = E::MAX_COUNT;
    for (const Row& r :
         {Row{Value(-4), 0, 1}, Row{Value(true), 1, 2}, Row{Value("5"), 5, 6}, Row{Value("abc"), 0, 1},
          Row{Value(0), 0, 1}, Row{Value(2.7), 2, 3}, Row{Value(0.5), 0, 1},
          Row{Value(INT32_MAX), INT32_MAX, int64_t(INT32_MAX) + 1}, Row{Value(1e12), 1000000000000, 1000000000001},
          Row{Value(double(top - 1)), top - 1, top}, Row{Value(1e300), top, top}}) {
        E::setSO("c", r.stored);
        EXPECT_EQ(E::getCountSO("c"), r.count) << platform::toText(r.stored);
        EXPECT_EQ(E::addCountSO("c"), r.next) << platform::toText(r.stored);
    }
}

// Another connection holding the store's write lock: counting goes on from
// memory at once, and the last count is on disk after the next frame.
TEST_F(Env, CountersGoOnWhileAnotherConnectionHoldsTheStore) {
    E::setSO("record_count", Value(2));
    // The name and directory must be those of E's own store, or the two connections would not
    // compete for one file.
    auto other = platform::make<platform::LocalStore>("trevalon_app", platform::LocalStore::defaultDirectory());
    platform::LogCapture cap;
    {
        // The lock lasts for this block only, so the frame run after it is the first that can
        // write the waiting count.
        platform::LocalStore::Batch hold(*other);
        EXPECT_EQ(E::addCountSO("record_count"), 3);
        EXPECT_EQ(E::addCountSO("record_count"), 4);
        EXPECT_TRUE(E::so().pending());
    }
    platform::FrameLoop::instance().runFrame();
    EXPECT_FALSE(E::so().pending());
    EXPECT_EQ(cap.lines().size(), 2u);
    // Opening the store afresh makes the next read come from disk instead of the count held in
    // memory.
    E::reset();
    EXPECT_EQ(E::getCountSO("record_count"), 4);
}

TEST_F(Env, StoreNameIgnoresTheLaterApplicationName) {
    E::app_name = "app-name";
    E::setSO("k", true);
    EXPECT_EQ(E::so().name(), "trevalon_app");
    EXPECT_EQ(E::getSO("k"), Value(true));
    // A missing key gives undefined, which a caller can tell apart from a stored false.
    EXPECT_TRUE(E::getSO("missing").isUndefined());
}

TEST_F(Env, AppScaleStartsAsScaleXAndChangesOnlyWhenWritten) {
    auto stage = platform::make<platform::Stage>();
    stage->setSize(540, 960);
    E::stage = stage;
    E::native_width = 1080;
    E::native_height = 1920;
    // The first read fixes the scale at 540 / 1080 = 0.5. After the stage grows scale_x() would be
    // 1, yet the kept value stays until setScale() replaces it.
    EXPECT_DOUBLE_EQ(A::scale(), 0.5);
    stage->setSize(1080, 1920);
    EXPECT_DOUBLE_EQ(A::scale(), 0.5);
    A::setScale(E::scale_y());
    EXPECT_DOUBLE_EQ(A::scale(), 1);
}

// The record E reads the platform from: what is written into it is what the
// dpi, platform and measurement getters report.
TEST_F(Env, CapabilitiesIsTheRecordTheGettersRead) {
    platform::Runtime& caps = E::capabilities();
    EXPECT_EQ(&caps, &platform::Runtime::instance());
    // rfind with position 0 can match at the start alone, so comparing with 0 tests for a prefix.
    EXPECT_EQ(caps.versionText().rfind("LNX ", 0), 0u);
    EXPECT_EQ(caps.osText().rfind("Linux", 0), 0u);
    EXPECT_EQ(caps.screenDPI(), 96);
    EXPECT_EQ(caps.screenResolutionX(), 1080);
    EXPECT_EQ(caps.screenResolutionY(), 1920);

    device(400);
    EXPECT_EQ(E::capabilities().versionText().rfind("AND ", 0), 0u);
    EXPECT_EQ(E::platform(), "and");
    auto stage = platform::make<platform::Stage>();
    stage->setSize(540, 960);
    E::stage = stage;
    // Written through E's reference, the new screen wins over the 540 x 960 stage because a device
    // measures the screen. The dpi of 320 is reported unchanged.
    E::capabilities().setScreen(320, 720, 1280);
    EXPECT_EQ(E::dpi(), 320);
    EXPECT_EQ(E::width(), 720);
    EXPECT_EQ(E::height(), 1280);
}

// Comparisons such as < and >= with NaN are false, so a version check on such a text fails
// whichever way it is written.
TEST_F(Env, IosVersionOfATwoWordOsTextIsNaN) {
    // The desktop's OS text is "Linux <release>": no third word.
    EXPECT_TRUE(std::isnan(E::ios_version()));
}

TEST_F(Env, AResetBringsEveryStoredFieldBackToItsDefaultAndKeepsWhatWasStored) {
    auto stage = platform::make<platform::Stage>();
    E::stage = stage;
    E::native_width = 1080;
    E::native_height = 1920;
    E::native_dpi = 160;
    E::play_quality = "low";
    E::force_local = true;
    E::app_name = "other";
    E::site_data_location = "data/other.xml";
    E::development_url = "https://elsewhere.example/";
    E::use_device_resolution_for_measurements = false;
    E::version = "2.1.0";
    E::page_url = "https://x.example/page";
    E::_base_url = "https://x.example/base/";
    E::setUrl("http://x.example/a");
    E::setSO("kept", platform::Value(5.0));

    // A field added to E needs both an assignment above and an entry here. The load address and
    // the store are reached through functions, so they are checked separately at the end.
    const std::vector<testsupport::ResetMember> members = {
        RESET_MEMBER(E, stage),           RESET_MEMBER(E, native_width),
        RESET_MEMBER(E, native_height),   RESET_MEMBER(E, native_dpi),
        RESET_MEMBER(E, play_quality),    RESET_MEMBER(E, force_local),
        RESET_MEMBER(E, app_name),        RESET_MEMBER(E, site_data_location),
        RESET_MEMBER(E, development_url), RESET_MEMBER(E, use_device_resolution_for_measurements),
        RESET_MEMBER(E, version),         RESET_MEMBER(E, page_url),
        RESET_MEMBER(E, _base_url),
    };
    // Checked before the reset, since a field still at its default would pass the later check even
    // if reset() ignored it.
    for (const testsupport::ResetMember& m : members) ASSERT_FALSE(m.atDefault()) << m.name << " was not changed";

    E::reset();
    for (const testsupport::ResetMember& m : members) EXPECT_TRUE(m.atDefault()) << m.name;
    // The load address is forgotten; the store is closed, not emptied.
    EXPECT_EQ(E::url(), "");
    EXPECT_EQ(platform::toNumber(E::getSO("kept")), 5);
}

}  // namespace
