// The runtime's identity, settings and the scripted permission hand-off.
#include "platform/runtime/Runtime.h"

#include "platform/core/Log.h"
#include "platform/runtime/RuntimeHooks.h"
#include "platform/runtime/RuntimeOptions.h"
#include "platform/runtime/StageInput.h"

#include <gtest/gtest.h>

using namespace platform;

// Checks the process-wide runtime: its version text, screen size, descriptor, settings and
// scripted permission, and the mapping of key codes. Runtime and its options are single shared
// objects that the tests write to directly, so the fixture puts both back to their defaults before
// and after each of its tests. Without that, a device flag or stage size set by one test would
// change the answers in the next.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtimeOptions() = RuntimeOptions();
        Runtime::instance().reset();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(RuntimeTest, VersionTextNamesTheDesktopOrThePhone) {
    Runtime& r = Runtime::instance();
    EXPECT_EQ(r.versionText(), "LNX 1,0,0,0");
    // The text is worked out from the options at each call: the same Runtime object changes its
    // prefix as soon as the flag flips.
    runtimeOptions().device = true;
    EXPECT_EQ(r.versionText(), "AND 1,0,0,0");
    // rfind with start 0 can match only at position 0, so this is a "starts with" check.
    EXPECT_EQ(r.osText().rfind("Linux ", 0), 0u) << r.osText();
    EXPECT_EQ(r.contentURL().rfind("app:", 0), 0u);
}

TEST_F(RuntimeTest, ScreenFallsBackToTheStageSizeUntilTheShellKnowsIt) {
    Runtime& r = Runtime::instance();
    runtimeOptions().width = 300;
    runtimeOptions().height = 500;
    EXPECT_EQ(r.screenResolutionX(), 300);
    EXPECT_EQ(r.screenResolutionY(), 500);
    r.setScreen(110, 1920, 1080);
    EXPECT_EQ(r.screenDPI(), 110);
    EXPECT_EQ(r.screenResolutionX(), 1920);
    r.setScreen(96, 0, 0);
}

TEST_F(RuntimeTest, TheDescriptorAmongTheAssetsGivesIdAndVersion) {
    Runtime& r = Runtime::instance();
    r.setDescriptorPath("");
    EXPECT_EQ(r.applicationId(), "com.trevalon.halvorine");
    const std::string& d = r.applicationDescriptor();
    EXPECT_NE(d.find("<versionNumber>1.0.4</versionNumber>"), std::string::npos);
    EXPECT_NE(d.find("xmlns=\"urn:trevalon:app-descriptor:1.0\""), std::string::npos);
    // The capture has to stand before the path changes, or the log line could be written before it
    // listens.
    LogCapture cap;
    r.setDescriptorPath("/nonexistent/descriptor.xml");
    EXPECT_EQ(r.applicationId(), "");
    EXPECT_TRUE(cap.contains("Runtime: no app descriptor at /nonexistent/descriptor.xml"));
    r.setDescriptorPath("");
}

TEST_F(RuntimeTest, SettingsAndExit) {
    Runtime& r = Runtime::instance();
    EXPECT_TRUE(r.autoExit());
    EXPECT_FALSE(r.executeInBackground());
    r.setIdleMode("keepAwake");
    EXPECT_EQ(r.idleMode(), "keepAwake");
    LogCapture cap;
    // A refused mode is logged and leaves the earlier one in force.
    r.setIdleMode("sleepy");
    EXPECT_EQ(r.idleMode(), "keepAwake");
    EXPECT_TRUE(cap.contains("Runtime: unknown idle mode \"sleepy\""));
    EXPECT_FALSE(r.exitRequested());
    // The call only records the request and its code; it returns, and the process goes on.
    r.exit(3);
    EXPECT_TRUE(r.exitRequested());
    EXPECT_EQ(r.exitCode(), 3);
}

TEST_F(RuntimeTest, ScriptedPermissionReachesTheHandlerAndIsKept) {
    std::vector<std::string> heard;
    setScriptedPermission("denied");
    setScriptedPermissionHandler([&](const std::string& a) { heard.push_back(a); });
    EXPECT_EQ(scriptedPermission(), "denied") << "a handler connected later still reads the answer";
    setScriptedPermission("granted");
    setScriptedPermission("none");
    EXPECT_EQ(heard, (std::vector<std::string>{"granted", "none"}));
    // The handler holds a reference to the local vector, so it must be disconnected before the
    // test returns. The next answer then leaves the count at 2.
    setScriptedPermissionHandler(nullptr);
    setScriptedPermission("granted");
    EXPECT_EQ(heard.size(), 2u);
}

// SDL's key codes: characters as themselves, other keys as their scan code
// with bit 30 set.
constexpr int32_t sdlKey(int scancode) { return scancode | (1 << 30); }
// For example, the left arrow has scan code 80, which gives 1073741904 with bit 30 set, while 'a'
// is simply 97.
constexpr int32_t SDLK_ESCAPE = 27, SDLK_AC_BACK = sdlKey(270), SDLK_a = 'a', SDLK_z = 'z', SDLK_5 = '5',
                  SDLK_RETURN = 13, SDLK_SPACE = ' ', SDLK_LEFT = sdlKey(80), SDLK_DOWN = sdlKey(81),
                  SDLK_F1 = sdlKey(58), SDLK_BACKSPACE = 8, SDLK_DELETE = 127, SDLK_KP_0 = sdlKey(98),
                  SDLK_KP_9 = sdlKey(97), SDLK_MENU = sdlKey(118);

TEST(KeyCodes, KeysMapToTheLanguagesCodesAndTheBackKeyByProfile) {
    struct Case {
        int32_t sdl;
        bool device;
        uint32_t code;
    };
    // Letters arrive in lower case and leave as upper case codes: 97 becomes 65. SDL numbers
    // keypad 9 (97) just before keypad 0 (98), but the result runs upwards from 0 to 9 (96 to
    // 105), so one fixed offset cannot serve both. A key with no code gives 0.
    const Case cases[] = {
        {SDLK_ESCAPE, false, 27},   {SDLK_ESCAPE, true, Runtime::kBackKeyCode},
        {SDLK_AC_BACK, false, Runtime::kBackKeyCode}, {SDLK_AC_BACK, true, Runtime::kBackKeyCode},
        {SDLK_a, false, 65},        {SDLK_z, false, 90},      {SDLK_5, false, 53},
        {SDLK_RETURN, false, 13},   {SDLK_SPACE, false, 32},  {SDLK_LEFT, false, 37},
        {SDLK_DOWN, false, 40},     {SDLK_F1, false, 112},    {SDLK_BACKSPACE, false, 8},
        {SDLK_DELETE, false, 46},   {SDLK_KP_0, false, 96},   {SDLK_KP_9, false, 105},
        {SDLK_MENU, false, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(keyCodeForSdl(c.sdl, c.device), c.code) << c.sdl << " " << c.device;
}
