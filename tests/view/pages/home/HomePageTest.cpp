// The home page as the app reaches it: the real entry and application on a
// scratch store and a 540 by 960 stage, the GPU context, the virtual clock.
// Presses go to the stage at the middle of each button's hit rectangle as
// the latest render left it, so they travel the scene's pointer monitor.
#include "view/pages/home/PageHome.h"

#include "ApplicationCustom.h"
#include "MainCustom.h"
#include "V.h"
#include "application/DialogManager.h"
#include "application/FreshShell.h"
#include "application/PageContext.h"
#include "application/global/E.h"
#include "game/display/GPU.h"
#include "globals/C.h"
#include "helpers/Clip.h"
#include "helpers/Listen.h"
#include "helpers/S.h"
#include "support/StandInBrowser.h"
#include "ui/Dialog.h"
#include "view/RegisterClasses.h"
#include "view/dialogs/RatingPrompt.h"
#include "view/pages/home/screens/ScreenControls.h"
#include "view/pages/home/screens/ScreenInfo.h"
#include "view/pages/home/screens/ScreenRate.h"
#include "view/pages/record/PageRecord.h"

#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"
#include "platform/display/TextField.h"
#include "platform/display/svg/ClipLibrary.h"
#include "platform/gpu/GpuErrorNotice.h"
#include "platform/gpu/GpuSlot.h"
#include "platform/loop/FrameLoop.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweener.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using application::global::E;
using game::display::GPU;
using platform::make;
using platform::Ref;
using view::pages::home::PageHome;
using view::pages::home::screens::ScreenInfo;
using view::pages::home::screens::ScreenRate;

namespace {

const char* const STORE_FROM_SCREENS = "market://details?id=air.com.trevalon.halvorine";

struct Home : testsupport::StandInBrowser {
    std::string dir;
    Ref<platform::Stage> stage;
    Ref<application::Main> entry;
    platform::LogCapture log;

    void SetUp() override {
        StandInBrowser::SetUp();
        dir = shelltest::freshShell("home", stage);
        platform::Runtime::instance().setScreen(96, 540, 960);
        stage->setSize(540, 960);
        platform::GpuSlot::first().reset();
        GPU::reset();
        GPU::stage_3d = nullptr;
        globals::C::reset();
        helpers::S::reset();
        platform::ClipLibrary::instance().registerAll(platform::ClipLibrary::defaultDir());
        view::registerClasses();
    }
    void TearDown() override {
        platform::Tweener::removeAllTweens();
        shelltest::endGpuApp(entry, stage, dir);
        helpers::S::reset();
        StandInBrowser::TearDown();
    }

    static void frame() { platform::FrameLoop::instance().runFrame(); }
    static void frames(int n) { platform::FrameLoop::instance().runFrames(n); }
    application::Application* app() const { return entry ? entry->app() : nullptr; }
    PageHome* home() const { return app() ? dynamic_cast<PageHome*>(app()->page()) : nullptr; }
    application::DialogManager* dialogs() const { return app()->chrome()->dialogs(); }

    // Runs frames until a home page is in and its intro has ended.
    void settleOnHome() {
        for (int i = 0; i < 900 && !(home() && !app()->transition() && home()->screen_rate); ++i) frame();
        ASSERT_TRUE(home());
        ASSERT_FALSE(app()->transition());
        // The intro ends at its first timer tick; the screens capture on their own.
        for (int i = 0; i < 900 && !(home()->screen_info->ready && home()->screen_rate->ready); ++i) frame();
        ASSERT_TRUE(home()->screen_info->ready);
        ASSERT_TRUE(home()->screen_rate->ready);
        frames(30);
    }
    // The program's way in: the app's entry, found by its name and made
    // (which builds it) before it goes on the stage.
    void arrive() {
        auto made = platform::ClassRegistry::instance().findByName("MainCustom");
        ASSERT_TRUE(made);
        entry = platform::cast<application::Main>(made->create());
        ASSERT_TRUE(entry);
        stage->addChildAt(entry, 0);
        settleOnHome();
    }
    // Comes back to the home page, as from the record page.
    void arriveAgain() {
        app()->transitionTo(&PageHome::staticClass());
        for (int i = 0; i < 60 && !app()->transition(); ++i) frame();
        settleOnHome();
    }

    // The middle of the entity's hit rectangle in the scene's grid.
    static std::pair<double, double> middle(game::scene::EntityManager* scene, game::entity::Entity* e) {
        EXPECT_TRUE(scene && e);
        if (!scene || !e || !scene->proximity) return {-1, -1};
        auto it = scene->proximity->rects.find(e->id);
        EXPECT_NE(it, scene->proximity->rects.end()) << "entity " << e->id << " is not hit-tested";
        if (it == scene->proximity->rects.end()) return {-1, -1};
        const platform::Rectangle& r = *it->second;
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void down(game::scene::EntityManager* scene, game::entity::Entity* e) {
        auto [x, y] = middle(scene, e);
        stage->pointerMove(x, y);
        stage->pointerDown(x, y);
        frame();
    }
    void up(game::scene::EntityManager* scene, game::entity::Entity* e) {
        auto [x, y] = middle(scene, e);
        stage->pointerUp(x, y);
        frame();
    }
    void tap(game::scene::EntityManager* scene, game::entity::Entity* e) {
        down(scene, e);
        up(scene, e);
    }
    // Runs the page's screen queue until the screen is revealed and takes
    // presses (a screen shown before stays marked revealed until prepared).
    void untilRevealed(ui::ScreenGPU* s) {
        auto shown = [s] { return s->is_revealed && s->interactions()->active(); };
        for (int i = 0; i < 120 && !shown(); ++i) frame();
        ASSERT_TRUE(shown());
        frames(2);
    }
    size_t recordRequests() const {
        size_t n = 0;
        for (const std::string& l : log.lines()) n += l.starts_with("REQUEST PAGE: ") && l.ends_with("::PageRecord");
        return n;
    }
    static int channels() { return platform::Mixer::instance().activeChannels(); }
};

// The driver's answer may come before the context page is in, or after,
// while "LOADING" slides away: either way the message says why and stays.
TEST_F(Home, WithoutAnyContextTheMessageStaysAndNoPageFollows) {
    for (bool afterTransitionOn : {false, true}) {
        SCOPED_TRACE(afterTransitionOn ? "after the transition-on" : "before the transition-on");
        TearDown();
        SetUp();
        auto made = platform::ClassRegistry::instance().findByName("MainCustom");
        ASSERT_TRUE(made);
        entry = platform::cast<application::Main>(made->create());
        stage->addChildAt(entry, 0);
        for (int i = 0; i < 300 && !GPU::stage_3d; ++i) frame();
        ASSERT_TRUE(GPU::stage_3d) << "the context was asked for";
        // No answer from the driver yet: the request is dropped for the test's own.
        platform::GpuSlot::first().reset();
        auto* context = dynamic_cast<application::PageContext*>(app()->page());
        ASSERT_TRUE(context);
        if (afterTransitionOn) {
            for (int i = 0; i < 60 && !context->transitioned_on(); ++i) frame();
            ASSERT_TRUE(context->transitioned_on());
            frames(3);
        }
        platform::GpuSlot::first().dispatchEvent(
            make<platform::GpuErrorNotice>("error", platform::GpuSlot::kErrorNoDriver, "no driver"));
        frames(120);
        ui::Dialog* shown = dialogs()->has_new_dialog() ? dialogs()->new_dialog() : dialogs()->last();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title_field()->text(), application::PageContext::NO_GRAPHICS_TITLE);
        ASSERT_TRUE(shown->clip());
        EXPECT_TRUE(shown->clip()->stage()) << "the message stays on screen";
        EXPECT_EQ(home(), nullptr);
        EXPECT_EQ(E::getCountSO("home_count"), 0);
    }
}

TEST_F(Home, EachArrivalCountsAndTheTenthPromptsWithTheHomeText) {
    arrive();
    EXPECT_TRUE(log.containsPart("TIME TO CREATE HOME  PAGE = "));
    EXPECT_EQ(E::getCountSO("home_count"), 1) << "a fresh store counts the first arrival";
    frames(60);
    EXPECT_FALSE(dialogs()->has_new_dialog()) << "no prompt, and the \"LOADING\" message has gone";
    EXPECT_FALSE(dialogs()->has_dialogs());

    E::setSO("home_count", 8);
    arriveAgain();
    EXPECT_EQ(E::getCountSO("home_count"), 9);
    EXPECT_FALSE(dialogs()->has_new_dialog());

    arriveAgain();
    EXPECT_EQ(E::getCountSO("home_count"), 10);
    ui::Dialog* prompt = dialogs()->has_new_dialog() ? dialogs()->new_dialog() : dialogs()->last();
    ASSERT_TRUE(prompt) << "the tenth arrival prompts";
    EXPECT_EQ(prompt->title_field()->text(), view::dialogs::RatingPrompt::TITLE);
    EXPECT_EQ(prompt->message_field()->text(), view::dialogs::RatingPrompt::HOME_MESSAGE);
    EXPECT_EQ(E::getCountSO("record_count"), 0) << "arrivals never move the record count";

    // While the prompt is up, a press on it over the record button reaches
    // no button; "Not just now" then only takes the prompt away.
    frames(60);
    auto pressAt = [this](double x, double y) {
        stage->pointerMove(x, y);
        stage->pointerDown(x, y);
        frame();
        stage->pointerUp(x, y);
        frames(30);
    };
    auto [rx, ry] = middle(home()->entities(), home()->button_record());
    pressAt(rx, ry);
    EXPECT_EQ(recordRequests(), 0u) << "the press stays on the prompt";
    EXPECT_TRUE(dialogs()->has_dialogs() || dialogs()->has_new_dialog());
    Ref<platform::Rectangle> cancel = prompt->cancel()->getBounds(stage.get());
    pressAt(cancel->x + cancel->width / 2, cancel->y + cancel->height / 2);
    frames(30);
    EXPECT_FALSE(dialogs()->has_dialogs()) << "the prompt is gone";
    EXPECT_FALSE(dialogs()->has_new_dialog());
    EXPECT_TRUE(E::getSO("rate_button_pressed").isUndefined()) << "nothing is stored";
    EXPECT_EQ(recordRequests(), 0u);
    EXPECT_EQ(home()->screen(), nullptr);
    EXPECT_TRUE(home()->interactions()->active()) << "the page's buttons take presses again";
}

TEST_F(Home, RateAndInfoStandOutFromTheirPlacesInTheClipAndAreHitTestedThere) {
    arrive();
    auto clip = platform::cast<platform::DisplayContainer>(platform::ClassRegistry::instance().create(PageHome::CLIP));
    ASSERT_TRUE(clip);
    struct Case {
        const char* name;
        double shift;
    } cases[] = {{"mc_button_rate", 85}, {"mc_button_info", -85}, {"mc_button_record", 0}};
    const double scale = globals::V::scale();
    ASSERT_DOUBLE_EQ(scale, 0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::entity::Entity* e = home()->getQuick(c.name);
        platform::DisplayObject* authored = clip->getChildByName(c.name);
        ASSERT_TRUE(e && authored);
        EXPECT_TRUE(e->monitor_proximity);
        EXPECT_NEAR(e->x(), authored->x() + c.shift, 1e-6);
        // The hit rectangle is the drawn bounds, moved with the button.
        Ref<platform::Rectangle> drawn = authored->getBounds(clip.get());
        auto [x, y] = middle(home()->entities(), e);
        EXPECT_NEAR(x, (drawn->x + drawn->width / 2 + c.shift) * scale + globals::V::offset_x(), 3)
            << "the hit rectangle follows";
        EXPECT_NEAR(y, (drawn->y + drawn->height / 2) * scale, 3);
    }
}

TEST_F(Home, RecordAsksForTheRecordPageOnceThreeTenthsOfASecondAfterTheFirstPress) {
    arrive();
    PageHome* page = home();
    game::scene::EntityManager* scene = page->entities();
    log.clear();
    const int before = channels();
    down(scene, page->button_record());
    EXPECT_TRUE(helpers::S::isPlaying("s_button_press_1"));
    EXPECT_GT(channels(), before);
    EXPECT_GT(page->button_record()->alpha, 1) << "the press flash";
    EXPECT_GT(page->button_record()->scaleX(), 1);
    EXPECT_FALSE(page->interactions()->active()) << "no further press on this page counts";
    // Info and record again in quick succession do nothing.
    stage->pointerUp(0, 0);
    frame();
    down(scene, page->button_info());
    stage->pointerUp(0, 0);
    down(scene, page->button_record());
    EXPECT_EQ(page->screen(), nullptr);
    EXPECT_EQ(recordRequests(), 0u);
    // 0.3 s is 18 frames of the virtual clock; four have run since the press.
    frames(12);
    EXPECT_EQ(recordRequests(), 0u) << "not before 0.3 s";
    frames(4);
    EXPECT_EQ(recordRequests(), 1u) << "once, 0.3 s after the first press";
    EXPECT_FALSE(page->screen_info->is_revealed);
    frames(30);
    EXPECT_EQ(recordRequests(), 1u);
}

// The application class stands above the pages: the top's hook tells the
// page its application is the app's own, and without it the page stays.
TEST_F(Home, RecordMovesOnOnlyUnderTheAppsOwnApplicationAsTheTopsHookFindsIt) {
    using view::templates::page::PageCustom;
    arrive();
    PageHome* page = home();
    ASSERT_NE(globals::V::app, nullptr);
    EXPECT_EQ(page->app(), globals::V::app);
    auto previous = std::exchange(PageCustom::app_finder, nullptr);
    EXPECT_EQ(page->app(), nullptr);
    log.clear();
    down(page->entities(), page->button_record());
    stage->pointerUp(0, 0);
    frames(30);
    PageCustom::app_finder = previous;
    EXPECT_EQ(recordRequests(), 0u);
}

TEST_F(Home, InfoShowsTheVersionItsRateTextOpensTheStoreAndStaysOpenAndCloseGivesThePageBack) {
    arrive();
    PageHome* page = home();
    ScreenInfo* info = page->screen_info.get();
    EXPECT_EQ(log.count("we got a live one"), 2u) << "each screen wrote its version line into its clip";

    // The line the screens write, into the field a fresh clip carries.
    EXPECT_EQ(view::pages::home::screens::ScreenControls::versionLine(), "Halvorine: V 1.0.4");
    auto fresh = platform::ClassRegistry::instance().create(ScreenInfo::CLIP);
    info->graphics->graphics->capture_instance = platform::cast<platform::DisplayObject>(fresh);
    view::pages::home::screens::ScreenControls::writeVersion(*info);
    auto* field = helpers::Clip::field(platform::cast<platform::DisplayContainer>(fresh).get(), "txt_version");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "Halvorine: V 1.0.4");
    info->graphics->graphics->capture_instance = nullptr;

    down(page->entities(), page->button_info());
    stage->pointerUp(0, 0);
    untilRevealed(info);
    EXPECT_EQ(page->screen(), info);
    EXPECT_FALSE(page->interactions()->active());
    EXPECT_TRUE(info->interactions()->active());

    // The rate text: the store page with "air.", the choice stored, no sound, the screen stays.
    const int before = channels();
    tap(info->entities(), info->button_rate());
    EXPECT_EQ(E::getSO("rate_button_pressed"), platform::Value(true));
    EXPECT_EQ(opened(1), std::vector<std::string>{STORE_FROM_SCREENS});
    EXPECT_EQ(channels(), before) << "no sound";
    EXPECT_GT(info->button_rate()->alpha, 1) << "the text lights up";
    EXPECT_EQ(info->button_rate()->scaleX(), 1) << "without growing";
    frames(30);
    EXPECT_EQ(page->screen(), info) << "the screen stays open";

    // Visit: the publisher's site, though analytics was never started.
    tap(info->entities(), info->button_visit());
    EXPECT_EQ(opened(2), (std::vector<std::string>{
                             STORE_FROM_SCREENS,
                             "https://www.publisher.example?utm_source=halvorine_tag&utm_medium=banner&utm_campaign="
                             "visit_quillfen"}));

    // Close, on the press: the sound, and the page's buttons take presses again.
    down(info->entities(), info->button_close());
    EXPECT_TRUE(helpers::S::isPlaying("s_button_press_1"));
    stage->pointerUp(0, 0);
    frames(2);
    EXPECT_EQ(page->screen(), nullptr);
    EXPECT_TRUE(page->interactions()->active());
    EXPECT_FALSE(info->interactions()->active());
}

TEST_F(Home, RateRevealsOnAClickAndItsButtonOpensTheStoreAndCloses) {
    arrive();
    PageHome* page = home();
    ScreenRate* rate = page->screen_rate.get();
    down(page->entities(), page->button_rate());
    frames(10);
    EXPECT_EQ(page->screen(), nullptr) << "a press alone does not reveal it";
    up(page->entities(), page->button_rate());
    EXPECT_TRUE(log.contains("do rate"));
    untilRevealed(rate);
    EXPECT_FALSE(page->interactions()->active());

    tap(rate->entities(), rate->button_rate());
    EXPECT_EQ(E::getSO("rate_button_pressed"), platform::Value(true));
    EXPECT_EQ(opened(1), std::vector<std::string>{STORE_FROM_SCREENS});
    frames(2);
    EXPECT_EQ(page->screen(), nullptr) << "the rate button closes the screen";
    EXPECT_TRUE(page->interactions()->active());

    // Its close text closes it on the press, and the page prompts no more.
    tap(page->entities(), page->button_rate());
    untilRevealed(rate);
    down(rate->entities(), rate->button_close());
    stage->pointerUp(0, 0);
    frames(2);
    EXPECT_EQ(page->screen(), nullptr);
    E::setSO("home_count", 9);
    arriveAgain();
    EXPECT_EQ(E::getCountSO("home_count"), 10);
    EXPECT_FALSE(dialogs()->has_new_dialog()) << "the user chose to rate";
}

}  // namespace
