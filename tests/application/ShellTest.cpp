// Start-up through the entry object to the running application, the
// application's store and sound start, and the chrome's stacking, cover and
// loading bar, on a stage of the recorder's 1080 x 1920 and the virtual clock.
#include "application/Chrome.h"
#include "application/RegisterClasses.h"
#include "application/air/MainAir.h"
#include "application/global/A.h"
#include "application/global/E.h"
#include "helpers/Clip.h"
#include "helpers/Cycle.h"
#include "helpers/Misc.h"
#include "helpers/S.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/display/Bitmap.h"
#include "platform/display/KeyNotice.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/PointerNotice.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/loop/FrameLoop.h"
#include "platform/net/NetNotices.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/RuntimeOptions.h"

#include "FreshShell.h"

#include <gtest/gtest.h>

#include <filesystem>

using application::Application;
using application::Chrome;
using application::global::E;
using platform::make;
using platform::Ref;
using platform::Runtime;

namespace shelltest {

// An entry object that records every figure it shows.
class Entry : public application::air::MainAir {
    PLATFORM_CLASS(Entry, application::air::MainAir)
public:
    // Whole percents in the order they were shown. Because the entire history is kept, a test can
    // also catch a figure shown too often or at the wrong moment.
    std::vector<double> figures;
    void displayProgress() override {
        // Rounds half up to a whole number, so a fraction such as 0.3, whose product with 100 may
        // fall a hair off 30, still compares exactly with 30.
        figures.push_back(std::floor(_progress * 100 + 0.5));
        MainAir::displayProgress();
    }
    std::string percentText() const {
        // Gives an empty string once the preloader is gone or when it has no such field, so a
        // comparison fails with a readable message instead of following a null pointer.
        platform::TextField* f = _preloader ? helpers::Clip::field(_preloader.get(), "txt_percent") : nullptr;
        return f ? f->text() : "";
    }
};

PLATFORM_DEFINE_CLASS_NO_MEMBERS(Entry, "tests.application")

// A chrome that sets its own cover alpha in its hook, as the recorder's does.
class DimChrome : public Chrome {
    PLATFORM_CLASS(DimChrome, Chrome)
protected:
    using Chrome::Chrome;
    // Differs on purpose from the 0.3 that PresetApp puts in the bag, so the value that remains
    // tells which of the two was applied last.
    void setVariables() override { cover_alpha = 0.9; }
};

// A page as the placement reads it: a clip and three switches.
class Page : public application::Async {
    PLATFORM_CLASS(Page, application::Async)
public:
    Ref<platform::Sprite> clip = make<platform::Sprite>();
    bool allow_auto_scale = true;
    bool allow_offset_x = true;
    // Off while the x switch is on, so a single placement shows both outcomes: x takes the offset
    // and y keeps what it had.
    bool allow_offset_y = false;

protected:
    using Async::Async;
};

// An application that presets its chrome before the base reads it and
// can be handed a page.
class PresetApp : public Application {
    PLATFORM_CLASS(PresetApp, Application)
public:
    PresetApp() {
        // This body runs after the Application constructor, so the presets only count because the
        // base reads them later, when it makes its chrome.
        chrome_class = &Chrome::build<DimChrome>;
        // One key that the hook of DimChrome also sets and one that it leaves alone, to show that
        // the hook overrides single values and does not discard the bag.
        chrome_props = platform::Bag::of({{"cover_alpha", 0.3}, {"show_feedback", true}});
    }
    // Only stores the page. Nothing is placed until scaleAndPositionPage or a resize runs.
    void setPage(const Ref<application::Async>& p) { page_ = p; }
};

PLATFORM_DEFINE_CLASS_NO_MEMBERS(DimChrome, "tests.application")

PLATFORM_DEFINE_CLASS(Page, "tests.application")

void Page::bindMembers(platform::ClassBuilder<Page>& b) {
    // The string is the name the field is bound under and is not tied to the C++ identifier by the
    // compiler, so a rename has to change both.
    b.field<&Page::clip>("clip");
    b.field<&Page::allow_auto_scale>("allow_auto_scale");
    b.field<&Page::allow_offset_x>("allow_offset_x");
    b.field<&Page::allow_offset_y>("allow_offset_y");
}

PLATFORM_DEFINE_CLASS_NO_MEMBERS(PresetApp, "tests.application")

}  // namespace shelltest

namespace {

using shelltest::Entry;

// The tests work on process-wide state: the E record and its store, the mute flags, the runtime
// and its options, and the random source. Whatever a test changes there must be undone in
// TearDown, or it leaks into the next test.
struct Shell : ::testing::Test {
    std::string dir;
    Ref<platform::Stage> stage;
    // Holds the entries beyond the helper that made them. Tests that start several times clear
    // this list and the stage between rounds.
    std::vector<Ref<Entry>> entries;

    // Both results are needed: the directory is returned for removal later, and the stage is
    // filled in through the second argument.
    void SetUp() override { dir = shelltest::freshShell("shell", stage); }
    void TearDown() override {
        // The order matters: the entries and the stage's children go first, while the global state
        // they may use is still there. E is reset next, which closes the store, and the directory
        // is deleted last, when nothing holds it open.
        entries.clear();
        // Googletest runs TearDown even after a fatal failure in SetUp, so the stage may still be
        // null here.
        if (stage) stage->removeChildren();
        stage = nullptr;
        E::reset();
        helpers::S::setMuteEvent(false);
        helpers::S::setMuteLoop(false);
        platform::runtimeOptions().device = false;
        Runtime::instance().reset();
        // Drops the fixed source a test may have installed, so later tests do not draw the same
        // number for ever.
        platform::setRandomSource(nullptr);
        std::filesystem::remove_all(dir);
    }
    void asDevice() {
        platform::runtimeOptions().device = true;
        Runtime::instance().setScreen(96, 1080, 1920);
        // Comes after the option and the screen are set, so that E keeps nothing from the desktop
        // state. Call asDevice before start, since the entry acts on the device switch during
        // start-up.
        E::reset();
    }
    // The program's way: made with nothing, built by initDefault, put at the stage's bottom.
    Ref<Entry> start(int frames = 1) {
        auto e = make<Entry>();
        // With one frame the application exists after the first call of frame(); until then app()
        // is null. A larger count leaves room to drive the loading stages by hand.
        e->setTotalFrames(frames);
        e->_app_class_name = shelltest::plainApplication();
        e->initDefault();
        // Index 0 puts the entry beneath what initDefault has already placed on the stage, such as
        // the splash and the preloader.
        stage->addChildAt(e, 0);
        entries.push_back(e);
        return e;
    }
    // An entry that starts the test application with the preset chrome.
    Ref<Entry> startPreset() {
        // The entry finds its application class by name, so the class has to be registered before
        // the frame that creates it.
        platform::ClassRegistry::instance().add<shelltest::PresetApp>();
        auto e = make<Entry>();
        e->_app_class_name = shelltest::PresetApp::staticQualifiedName();
        e->initDefault();
        stage->addChildAt(e, 0);
        entries.push_back(e);
        return e;
    }
    // Fades advance by calling this repeatedly, not by waiting, so the loops in the tests run a
    // few more frames than the fade needs.
    void frame() { platform::FrameLoop::instance().runFrame(); }
};

TEST_F(Shell, ProgressFiguresOfTheThreeStages) {
    auto e = start(3);
    // Half of the first stage shows 30%, half of the second 65% and the end of the third 100%: the
    // stages share one scale and each fills its own part of it.
    e->dispatchEvent(make<platform::ProgressNotice>("progress", 50, 100));
    EXPECT_EQ(e->percentText(), "30%");
    // A total of 0 would make the ratio a division by zero; the figure falls back to 0% although
    // 10 bytes have arrived.
    e->dispatchEvent(make<platform::ProgressNotice>("progress", 10, 0));
    EXPECT_EQ(e->percentText(), "0%") << "an unknown total shows the stage's start";
    // The stage is set by hand and no frame is run, so each figure depends only on the stage
    // number and the fraction passed in.
    e->_loadstage = 2;
    e->loadProgress(0.5);
    EXPECT_EQ(e->percentText(), "65%");
    e->_loadstage = 3;
    e->loadProgress(1);
    EXPECT_EQ(e->percentText(), "100%");
    EXPECT_EQ(e->figures, (std::vector<double>{30, 0, 65, 100}));
}

TEST_F(Shell, ARootOfOneFrameCreatesTheApplicationInItsFirstFrame) {
    // Opened before start, because the line is written during initDefault and not in the first
    // frame.
    platform::LogCapture log;
    auto e = start(1);
    EXPECT_TRUE(log.contains("Main - INIT SPLASJ"));
    EXPECT_EQ(stage->align(), "TL");
    EXPECT_EQ(stage->scaleMode(), "noScale");
    EXPECT_EQ(stage->quality(), "best") << "the capture quality while loading";
    ASSERT_TRUE(e->_preloader);
    EXPECT_EQ(e->_preloader->parent(), stage.get()) << "a desktop shows the preloader";
    EXPECT_EQ(e->app(), nullptr);
    frame();
    ASSERT_TRUE(e->app());
    // Compares the addresses of the class records, so a subclass of Application would not pass.
    EXPECT_EQ(&e->app()->classInfo(), &Application::staticClass()) << "the class named by the entry";
    EXPECT_EQ(e->_loadstage, 4);
    EXPECT_TRUE(e->figures.empty()) << "empty batches report no progress";
    EXPECT_EQ(e->_preloader, nullptr);
    EXPECT_EQ(stage->quality(), "low") << "the play quality once running";
    EXPECT_TRUE(e->app()->send_individual_events);
    // The design width, not the stage's 1080.
    EXPECT_EQ(E::native_width, 1024);
    EXPECT_EQ(E::url(), Runtime::instance().contentURL());
}

TEST_F(Shell, TheSplashCoversTheStageAndIsAPlaceholderWithoutLaunchPicture) {
    auto e = make<Entry>();
    // Both orientations are cleared, so no stage shape can find a picture. The entry is never
    // added to the stage here; initDefault alone puts the splash there.
    e->_splash_default = nullptr;
    e->_splash_default_portrait = nullptr;
    e->initDefault();
    entries.push_back(e);
    platform::DisplayObject* splash = e->splash_image();
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->parent(), stage.get());
    // The placeholder is made before the record knows the stage, at the
    // design size 1024 x 768, and scaled by the larger ratio (2.5): it
    // covers the stage, centred.
    EXPECT_NEAR(splash->height(), 1920, 1e-6);
    // The ratios are 1080 / 1024, about 1.05, and 1920 / 768 = 2.5. The larger gives 1024 * 2.5 =
    // 2560 across and 768 * 2.5 = 1920 down, so x is -740 and the same width hangs over on either
    // side.
    EXPECT_NEAR(splash->width(), 2560, 1e-6);
    EXPECT_NEAR(splash->x(), (1080 - 2560) / 2.0, 1e-6);
    EXPECT_NEAR(splash->y(), 0, 1e-6);
}

TEST_F(Shell, TheLaunchPictureFollowsTheStagesOrientation) {
    // Portrait means strictly taller than wide. The square stage takes the landscape picture, and
    // the two sizes one pixel off square pin the boundary from both sides.
    struct Case {
        int width, height;
        bool portrait;
    } cases[] = {{1080, 1920, true}, {1920, 1080, false}, {1000, 1000, false}, {1001, 1000, false}, {1000, 1001, true}};
    for (const auto& c : cases) {
        // Set before start, because the picture is chosen while the entry initialises.
        stage->setSize(c.width, c.height);
        auto e = start();
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        auto* holder = dynamic_cast<platform::DisplayContainer*>(e->splash_image());
        ASSERT_TRUE(holder);
        ASSERT_EQ(holder->numChildren(), 1);
        auto* picture = dynamic_cast<platform::Bitmap*>(holder->getChildAt(0));
        ASSERT_TRUE(picture);
        const platform::ClassInfo& shown = picture->classInfo();
        EXPECT_EQ(&shown, c.portrait ? e->_splash_default_portrait : e->_splash_default);
        ASSERT_TRUE(picture->bitmapData());
        int pw = picture->bitmapData()->width(), ph = picture->bitmapData()->height();
        EXPECT_EQ(ph > pw, c.portrait);
        // Scaled to cover the stage, centred on it.
        EXPECT_GE(holder->width() + 1e-6, c.width);
        EXPECT_GE(holder->height() + 1e-6, c.height);
        // One side has to match the stage exactly; together with the two checks above, this means
        // the picture is scaled just enough to cover and no further.
        EXPECT_TRUE(std::abs(holder->width() - c.width) < 1e-6 || std::abs(holder->height() - c.height) < 1e-6);
        EXPECT_NEAR(holder->x(), (c.width - holder->width()) / 2, 1e-6);
        EXPECT_NEAR(holder->y(), (c.height - holder->height()) / 2, 1e-6);

        // The picture itself: a plain field, the word across the middle.
        auto pixels = make<platform::PixelBuffer>(pw, ph, true, 0);
        pixels->draw(Ref<platform::Object>(picture));
        EXPECT_EQ(pixels->getPixel32(2, 2), 0xFF1E2A44u) << "the field";
        // Taken at the left edge of the middle row, where the band shows and no letter reaches.
        EXPECT_EQ(pixels->getPixel32(2, ph / 2), 0xFF2C3E63u) << "the band behind the word";
        int ink = 0;
        // Counts only pixels of the exact letter colour, so blended edge pixels are left out. The
        // low threshold keeps the check independent of the letter shapes.
        for (int x = 0; x < pw; ++x) ink += pixels->getPixel32(x, ph / 2) == 0xFFF2F2EEu;
        EXPECT_GT(ink, 10) << "the letters";
        entries.clear();
        stage->removeChildren();
    }
}

TEST_F(Shell, TheBackKeyQuitsOnADeviceOnly) {
    // The second case shows that Escape (27) is not taken for the back key on a device, the third
    // that the back key itself does nothing on a desktop.
    struct Case {
        bool device;
        uint32_t key;
        bool quits;
    } cases[] = {{true, Runtime::kBackKeyCode, true}, {true, 27, false}, {false, Runtime::kBackKeyCode, false}};
    for (const auto& c : cases) {
        if (c.device)
            asDevice();
        else {
            platform::runtimeOptions().device = false;
            E::reset();
        }
        // The first case ends with an exit requested; without this reset the two cases that expect
        // none would still see it.
        Runtime::instance().reset();
        auto e = start();
        frame();
        ASSERT_TRUE(e->app());
        EXPECT_EQ(Runtime::instance().idleMode(), "keepAwake");
        EXPECT_TRUE(Runtime::instance().executeInBackground());
        EXPECT_FALSE(Runtime::instance().autoExit());
        EXPECT_EQ(e->_preloader, nullptr);
        auto key = make<platform::KeyNotice>("keyDown");
        key->keyCode = c.key;
        // Sent to the runtime object and not to the stage, since that is where the application
        // listens for it.
        Runtime::instance().dispatchEvent(key);
        EXPECT_EQ(Runtime::instance().exitRequested(), c.quits) << c.device << " " << c.key;
        entries.clear();
        stage->removeChildren();
    }
}

TEST_F(Shell, ADeviceLogsActivateAndDeactivate) {
    asDevice();
    auto e = start();
    // The preloader is still made on a device; it just has no parent.
    EXPECT_EQ(e->_preloader->parent(), nullptr) << "a device never shows the preloader";
    frame();
    // Opened after the first frame, so the exact comparison below sees no start-up lines.
    platform::LogCapture log;
    // Moves the mode away from the start-up value, so that finding "keepAwake" at the end proves
    // the notices set it again.
    Runtime::instance().setIdleMode("normal");
    Runtime::instance().dispatchEvent(make<platform::Notice>("activate"));
    Runtime::instance().dispatchEvent(make<platform::Notice>("deactivate"));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"ACTIVATE", "DEACTIVATE"}));
    EXPECT_EQ(Runtime::instance().idleMode(), "keepAwake");
}

TEST_F(Shell, WithoutAnApplicationClassStartUpStopsWithOneLine) {
    auto e = make<Entry>();
    e->_app_class_name = "NoSuchApplication";
    e->initDefault();
    stage->addChildAt(e, 0);
    entries.push_back(e);
    platform::LogCapture log;
    frame();
    EXPECT_EQ(e->app(), nullptr);
    EXPECT_EQ(log.count("Main - no application class is registered as \"NoSuchApplication\"; start-up stops"), 1u);
    EXPECT_TRUE(Runtime::instance().exitRequested());
    EXPECT_EQ(Runtime::instance().exitCode(), 1);
    EXPECT_EQ(e->_preloader, nullptr);
    // A second frame shows that the failed start is not tried again. The count below matches part
    // of the line, so a repeat in slightly different words would be found too.
    frame();
    size_t said = 0;
    for (const auto& line : log.lines()) said += line.find("no application class") != std::string::npos;
    EXPECT_EQ(said, 1u);
}

TEST_F(Shell, TheStoreCountsLoadsOverTwoStarts) {
    struct Start {
        // The member holds what the store said when the run began, so it is false in the first run
        // although the stored flag is already true by the time it is checked.
        bool firstRunMember;
        int32_t loads;
    } starts[] = {{false, 1}, {true, 2}};
    for (const auto& s : starts) {
        // Forces the second round to read the count and the flag back from the closed store rather
        // than from memory, which is how loads goes from 1 to 2.
        E::reset();  // the store closes as a run ends
        auto e = start();
        frame();
        Application* app = e->app();
        ASSERT_TRUE(app);
        EXPECT_TRUE(app->so_acessesed);
        EXPECT_EQ(app->first_run_complete, s.firstRunMember);
        EXPECT_TRUE(helpers::Misc::isTrue(E::getSO("first_run_complete")));
        EXPECT_EQ(E::getCountSO("loads"), s.loads);
        entries.clear();
        stage->removeChildren();
    }
}

TEST_F(Shell, TheRandomWriteTestRoundTripsAWholeDouble) {
    const double r = 0.1234567890123456789;  // not exact in fewer than 17 digits
    // Installed before start, because the random value is written to the store during start-up.
    platform::setRandomSource([r] { return r; });
    auto e = start();
    frame();
    ASSERT_TRUE(e->app());
    EXPECT_TRUE(e->app()->so_acessesed);
    // Compared without a tolerance: a store that wrote fewer digits would return a neighbouring
    // double and fail.
    EXPECT_EQ(E::getSO("random_write_test").asNumber(), r);
}

TEST_F(Shell, StoredMuteFlagsReachTheSoundFacade) {
    // Stored before start, which is when the application passes the flags on. One is a boolean and
    // the other a non-empty string, and both have to count as true.
    E::setSO("mute_sounds", platform::Value(true));
    E::setSO("mute_music", platform::Value("yes"));
    auto e = start();
    frame();
    EXPECT_TRUE(helpers::S::mute_events);
    EXPECT_TRUE(helpers::S::mute_loops);
}

TEST_F(Shell, TheLoadingBarOfAPortraitStage) {
    E::stage = stage;
    // With scale 1 the measures below are plain stage pixels: the bar is 1080 / 2 = 540 wide and
    // sits at 1920 - 50 = 1870.
    application::global::A::setScale(1);
    auto e = start();
    frame();
    Chrome* chrome = e->app()->chrome();
    ASSERT_TRUE(chrome);
    Tools::PowerBar* bar = chrome->load_bar.get();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->name(), "LOADING");
    EXPECT_EQ(bar->width, 540);
    EXPECT_EQ(bar->height, 30);
    EXPECT_EQ(bar->percent(), 0);
    auto* clip = bar->clip();
    EXPECT_EQ(clip->y(), 1870);
    EXPECT_NEAR(clip->x() + clip->width() / 2, 540, 1) << "centred across the stage";
    EXPECT_EQ(clip->parent(), nullptr) << "not shown until showLoader";
    chrome->showLoader();
    EXPECT_EQ(clip->parent(), stage.get());
    chrome->updateLoadPercent(0.5);
    // Half of the bar's 540 pixels.
    EXPECT_NEAR(bar->power()->width(), 270, 1e-6);
    chrome->hideLoader();
    EXPECT_EQ(clip->parent(), nullptr);
}

TEST_F(Shell, TheChromeStacksOverTheFirstShownLayer) {
    auto e = start();
    frame();
    Chrome* chrome = e->app()->chrome();
    auto page = make<platform::Sprite>();
    chrome->addToStage(page.get());
    EXPECT_EQ(stage->getChildIndex(page.get()), stage->numChildren() - 1) << "nothing shown: on top";

    // The chrome clip shown: pages go under it, covers and screens above it.
    e->app()->showChrome();
    auto page2 = make<platform::Sprite>();
    auto screen = make<platform::Sprite>();
    chrome->addToStage(page2.get());
    chrome->addToStage(screen.get(), true, true);
    // The page lands directly beneath the chrome clip, not at the bottom of the stage, so it still
    // covers earlier pages.
    EXPECT_EQ(stage->getChildIndex(page2.get()) + 1, stage->getChildIndex(chrome->clip()));
    EXPECT_GT(stage->getChildIndex(screen.get()), stage->getChildIndex(chrome->clip()));

    // The feedback field shown stays above everything added through the chrome.
    chrome->show_feedback = true;
    chrome->addFeedback(platform::Value("one"));
    // Lines are separated by a carriage return, not a line feed.
    EXPECT_EQ(chrome->feedback()->text(), "_feedback\rone");
    auto dialog = make<platform::Sprite>();
    chrome->addToStage(dialog.get(), true, true);
    // The same flags that lifted the screen above the chrome clip do not lift the dialog above the
    // feedback field; it ends directly beneath it.
    EXPECT_EQ(stage->getChildIndex(dialog.get()) + 1, stage->getChildIndex(chrome->feedback()));
}

TEST_F(Shell, TheCoverFadesInAndOutAndSaysItIsGoneOnce) {
    auto e = start();
    frame();
    Chrome* chrome = e->app()->chrome();
    int removed = 0;
    auto count = platform::Function::of([&removed] { ++removed; });
    chrome->addEventListener(Chrome::COVER_REMOVED, count);
    EXPECT_FALSE(chrome->fadeCover()) << "not in the tree: nothing to fade";
    int clicks = 0, otherClicks = 0;
    auto click = platform::Function::of([&clicks] { ++clicks; });
    auto other = platform::Function::of([&otherClicks] { ++otherClicks; });
    // Sets a different handler and alpha first, so the checks below show that the second
    // activation replaces both.
    chrome->activateCover(other, 0.5, nullptr, 0);
    // Held here: replacing the cover below drops the chrome's hold.
    Ref<platform::DisplayContainer> cover(chrome->activateCover(click, -1, nullptr, 0.175));
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->name(), "chrome_cover");
    EXPECT_EQ(cover->parent(), stage.get());
    for (int i = 0; i < 12; ++i) frame();
    // The alpha of -1 resolves to 0.8, neither the -1 itself nor the 0.5 left by the activation
    // before.
    EXPECT_NEAR(cover->alpha(), 0.8, 1e-9);
    EXPECT_NEAR(cover->width(), 1080, 1e-6);
    cover->dispatchEvent(make<platform::PointerNotice>("click"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(otherClicks, 0) << "one click handler: the later activation's";

    EXPECT_TRUE(chrome->fadeCover());
    // A second call during the fade still reports true, but it must not lead to a second notice;
    // the count below stays at 1.
    EXPECT_TRUE(chrome->fadeCover());
    for (int i = 0; i < 12; ++i) frame();
    EXPECT_EQ(cover->parent(), nullptr);
    EXPECT_EQ(removed, 1);

    // An activation during the fade out turns it around: no notice.
    chrome->activateCover(nullptr, 0.6, nullptr, 0);
    EXPECT_TRUE(chrome->fadeCover(0.175));
    // One frame sets the fade out under way, so the next activation meets it halfway.
    frame();
    chrome->activateCover(nullptr, 0.6, nullptr, 0.05);
    // Runs past the 0.175 of the fade out as well as the 0.05 of the new fade. A fade out still
    // alive would have removed the cover by now and raised the count.
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(cover->parent(), stage.get());
    EXPECT_NEAR(cover->alpha(), 0.6, 1e-9);
    EXPECT_EQ(removed, 1);

    // A cover replaced leaves the tree.
    auto next = make<platform::Sprite>();
    chrome->setCover(next);
    EXPECT_EQ(cover->parent(), nullptr);
    EXPECT_EQ(chrome->cover(), next.get());
}

// Every listener of the cover goes when it fades out: the click handler of
// an earlier activation runs no more, whether the cover is clicked during
// its fade or after a later activation.
TEST_F(Shell, ACoverClickHandlerDoesNotOutliveItsFade) {
    auto e = start();
    frame();
    Chrome* chrome = e->app()->chrome();
    std::vector<std::string> ran;
    auto h1 = platform::Function::of([&ran] { ran.push_back("h1"); });
    auto h2 = platform::Function::of([&ran] { ran.push_back("h2"); });
    Ref<platform::DisplayContainer> cover(chrome->activateCover(h1, -1, nullptr, 0));
    frame();
    ASSERT_TRUE(chrome->fadeCover());
    // Clicked before any frame has run, so the handler has to be gone as soon as the fade starts
    // and not when it ends.
    cover->dispatchEvent(make<platform::PointerNotice>("click"));
    EXPECT_TRUE(ran.empty()) << "clicked while it fades out";

    chrome->activateCover(h2, -1, nullptr, 0);
    frame();
    cover->dispatchEvent(make<platform::PointerNotice>("click"));
    EXPECT_EQ(ran, std::vector<std::string>{"h2"});

    // The same after the fade has ended and the cover left the tree.
    ASSERT_TRUE(chrome->fadeCover(0));
    // Even a fade of length 0 is given frames to finish before the cover is expected to have left
    // the tree.
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_EQ(cover->parent(), nullptr);
    chrome->activateCover(h1, -1, nullptr, 0);
    frame();
    // Cleared just before the click, so the list holds only what this click ran. The handler h1
    // was dropped by the first fade and works again because it was passed in anew.
    ran.clear();
    cover->dispatchEvent(make<platform::PointerNotice>("click"));
    EXPECT_EQ(ran, std::vector<std::string>{"h1"});
}

// The cover is drawn when first asked for, not when the chrome is placed; it
// still has the colour the chrome was placed with and the stage's size then.
TEST_F(Shell, ACoverMadeLateHasThePlacedColourAndTheStageSize) {
    auto e = startPreset();
    frame();
    Chrome* chrome = e->app()->chrome();
    const auto placed = static_cast<uint32_t>(chrome->cover_colour);
    // Colour and stage size both change before the first call of cover(). The drawn cover must
    // ignore the new colour but take the new size, which shows when each of them is read.
    chrome->cover_colour = 0x00FF00;
    stage->setSize(1000, 1900);
    platform::DisplayContainer* cover = chrome->cover();
    ASSERT_TRUE(cover);
    EXPECT_NEAR(cover->width(), 1000, 1e-6);
    EXPECT_NEAR(cover->height(), 1900, 1e-6);
    auto* picture = dynamic_cast<platform::Bitmap*>(cover->getChildAt(0));
    ASSERT_TRUE(picture && picture->bitmapData());
    EXPECT_EQ(picture->bitmapData()->getPixel(10, 10), placed);
}

TEST_F(Shell, APresetChromeClassIsUsedAndItsHookWinsOverItsBag) {
    auto e = startPreset();
    frame();
    ASSERT_TRUE(e->app());
    // The cast succeeds only if the application built its chrome with the preset builder.
    auto* chrome = dynamic_cast<shelltest::DimChrome*>(e->app()->chrome());
    ASSERT_TRUE(chrome);
    EXPECT_EQ(chrome->cover_alpha, 0.9) << "the hook runs again after the bag";
    EXPECT_TRUE(chrome->show_feedback) << "the bag's other keys stay";
    EXPECT_EQ(chrome->app(), e->app());
}

TEST_F(Shell, PlacementAndResizesReachThePageAndTheChrome) {
    auto e = startPreset();
    frame();
    auto* app = dynamic_cast<shelltest::PresetApp*>(e->app());
    ASSERT_TRUE(app);
    int resizes = 0;
    auto count = platform::Function::of([&resizes] { ++resizes; });
    app->addEventListener(Application::EVENT_RESIZE, count);
    app->scaleAndPositionPage();
    // The notice is sent even when there is no page to place.
    EXPECT_EQ(resizes, 1) << "no page: only the notice";

    auto page = tool::MultiEvent::create<shelltest::Page>(nullptr, nullptr, "page");
    // A mark that is neither 0 nor the offset of 34, so an untouched y can be told from one that
    // was reset or moved.
    page->clip->setY(7);
    app->setPage(page);
    // The scale and the offsets are set first, and the single resize below applies them all, which
    // raises the count by exactly one.
    app->setScale(0.5);
    app->offset_x = 12;
    app->offset_y = 34;
    stage->setSize(1000, 1900);  // the entry forwards the resize
    EXPECT_EQ(resizes, 2);
    EXPECT_EQ(page->clip->scaleX(), 0.5);
    EXPECT_EQ(page->clip->x(), 12);
    EXPECT_EQ(page->clip->y(), 7) << "allow_offset_y is off";
    EXPECT_EQ(app->chrome()->clip()->x(), 12);
    // The chrome takes both offsets; the y switch belongs to the page and holds back only the
    // page's clip.
    EXPECT_EQ(app->chrome()->clip()->y(), 34);
    EXPECT_EQ(app->chrome()->clip()->scaleX(), 0.5);
    // The cover follows the stage's width and is not halved by the scale of 0.5.
    EXPECT_NEAR(app->chrome()->cover()->width(), 1000, 1e-6);
}

TEST_F(Shell, TheFreezeFrameAndTheSplashFadeOnTheClock) {
    auto e = start();
    frame();
    Chrome* chrome = e->app()->chrome();
    auto data = make<platform::PixelBuffer>(4, 4);
    chrome->setFreezeFrameData(data);
    ASSERT_TRUE(chrome->freeze_frame());
    EXPECT_EQ(chrome->freeze_frame()->parent(), stage.get());
    EXPECT_EQ(chrome->freeze_frame_data(), data.get());
    chrome->destroy_freeze_frame(0.1);
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_EQ(chrome->freeze_frame(), nullptr);
    // The chrome takes over the pixels it is given and disposes of them with the freeze frame. The
    // reference held here keeps the object alive but not its picture, so a caller must not use the
    // data afterwards.
    EXPECT_TRUE(data->disposed());

    // Hidden as its fade ends, brought to the front and shown again.
    platform::DisplayObject* splash = e->splash_image();
    chrome->showSplash(false, 0.1);
    for (int i = 0; i < 8; ++i) frame();
    // The splash is hidden, not destroyed, which is why the same pointer can be used again below.
    EXPECT_FALSE(splash->visible());
    e->app()->showSplash(true, 0);
    frame();
    EXPECT_TRUE(splash->visible());
    // The fade out must not leave its low alpha behind: being visible again is not enough if the
    // splash stays transparent.
    EXPECT_EQ(splash->alpha(), 1);
    EXPECT_EQ(stage->getChildIndex(splash), stage->numChildren() - 1);
}

}  // namespace
