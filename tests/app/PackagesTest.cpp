// The one start-up place for classes created by name: each package's
// registration runs once, what a package adds is found by name, and a class
// that nobody added is not, however complete its own description is.
#include "TestPaths.h"
#include "app/Packages.h"
#include "game/entity/Entity.h"
#include "helpers/Clip.h"
#include "helpers/Net.h"
#include "platform/audio/Sound.h"
#include "platform/core/ClassInfo.h"
#include "platform/display/Clip.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Font.h"
#include "platform/display/Sprite.h"
#include "tool/Countdown.h"
#include "units/UnitBase.h"
#include "view/templates/page/PageCustom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace packagestest {

// Stand-ins for an entry class: one that its package adds, one that it does not.
class RegisteredMain : public platform::Sprite {
    PLATFORM_CLASS(RegisteredMain, platform::Sprite)
};
class UnregisteredMain : public platform::Sprite {
    PLATFORM_CLASS(UnregisteredMain, platform::Sprite)
};
PLATFORM_DEFINE_CLASS(RegisteredMain, "tests.packages", )
PLATFORM_DEFINE_CLASS(UnregisteredMain, "tests.packages", )

std::vector<std::string> calls;
void registerFirst() {
    calls.push_back("first");
    platform::ClassRegistry::instance().add<RegisteredMain>();
}
void registerSecond() { calls.push_back("second"); }

}  // namespace packagestest

namespace {

using app::Package;
using platform::ClassRegistry;

TEST(Packages, EveryFolderOfTheSystemAndThePlatformHaveOneRegistration) {
    std::multiset<std::string> listed;
    std::set<void (*)()> functions;
    for (const Package& p : app::packages()) {
        listed.insert(std::string(p.name));
        ASSERT_TRUE(p.registerClasses) << p.name;
        functions.insert(p.registerClasses);
    }
    // The files at the top of src/ (the app's entry and application) are the app's own package.
    std::multiset<std::string> expected{"platform", "app"};
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(HALVORINE_SOURCE_DIR) / "src"))
        if (entry.is_directory()) expected.insert(entry.path().filename().string());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(functions.size(), app::packages().size()) << "one function per package";
    EXPECT_EQ(app::packages().front().name, "platform") << "the platform's classes come first";
}

TEST(Packages, TheStartUpCallsEachPackageOnceInOrder) {
    packagestest::calls.clear();
    app::registerAllClasses({{"first", &packagestest::registerFirst}, {"second", &packagestest::registerSecond}});
    EXPECT_EQ(packagestest::calls, (std::vector<std::string>{"first", "second"}));
}

TEST(Packages, OnlyWhatAPackageAddedIsFoundByName) {
    auto& reg = ClassRegistry::instance();
    EXPECT_EQ(reg.find("tests.packages::UnregisteredMain"), nullptr);
    EXPECT_EQ(reg.create("tests.packages::UnregisteredMain"), nullptr);
    app::registerAllClasses({{"tests", &packagestest::registerFirst}});
    const platform::ClassInfo* found = reg.find("tests.packages::RegisteredMain");
    ASSERT_EQ(found, &packagestest::RegisteredMain::staticClass());
    EXPECT_TRUE(platform::cast<packagestest::RegisteredMain>(reg.create("tests.packages.RegisteredMain")));
    // Registering one class never brings its neighbours along.
    EXPECT_EQ(reg.find("tests.packages::UnregisteredMain"), nullptr);
}

TEST(Packages, ThePlatformsNamedClassesAreFoundAfterStartUp) {
    // The test programs start as the program does (see TestMain.cpp).
    struct Case {
        const char* name;
        const platform::ClassInfo* base;
    } cases[] = {
        {"platform.display::Sprite", &platform::DisplayContainer::staticClass()},
        {"platform.display::Clip", &platform::Sprite::staticClass()},
        {"font_1", &platform::Font::staticClass()},
        {"font_2", &platform::Font::staticClass()},
        {"s_escape", &platform::Sound::staticClass()},
        {"s_button_press_1", &platform::Sound::staticClass()},
        {"page_home_clip", &platform::Clip::staticClass()},
    };
    for (const auto& c : cases) {
        const platform::ClassInfo* info = ClassRegistry::instance().find(c.name);
        ASSERT_TRUE(info && info->create) << c.name;
        EXPECT_TRUE(info->isA(*c.base)) << c.name;
        EXPECT_TRUE(ClassRegistry::instance().create(c.name)) << c.name;
    }
}

// Lower layers call a few behaviours of higher ones through hooks; the
// start-up sets every one, and a test program that started as the program
// does sees them set.
TEST(Packages, TheStartUpSetsTheHooksOfTheLowerLayers) {
    struct Hook {
        const char* name;
        void (*clear)();
        bool (*isSet)();
    } hooks[] = {
        {"the units' scroller", [] { units::UnitBase::scroller_maker = nullptr; },
         [] { return bool(units::UnitBase::scroller_maker); }},
        {"the text of clip copies", [] { helpers::Clip::text_replacer = nullptr; },
         [] { return bool(helpers::Clip::text_replacer); }},
        {"the entities' behaviour", [] { game::entity::Entity::behaviour_maker = nullptr; },
         [] { return bool(game::entity::Entity::behaviour_maker); }},
        {"the helpers' clip loads", [] { helpers::Net::clip_loader = nullptr; },
         [] { return bool(helpers::Net::clip_loader); }},
        {"the countdown's flash", [] { tool::Countdown::strobe_maker = nullptr; },
         [] { return bool(tool::Countdown::strobe_maker); }},
        {"the pages' application", [] { view::templates::page::PageCustom::app_finder = nullptr; },
         [] { return bool(view::templates::page::PageCustom::app_finder); }},
    };
    for (const auto& h : hooks) {
        EXPECT_TRUE(h.isSet()) << h.name;
        h.clear();
        EXPECT_FALSE(h.isSet()) << h.name;
    }
    app::registerAllClasses();
    for (const auto& h : hooks) EXPECT_TRUE(h.isSet()) << h.name;
}

}  // namespace
