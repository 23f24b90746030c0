// The start of a GPU application on the virtual clock: the context page's
// "LOADING", the meeting of the context's arrival and the page's
// transition-on (either order, and a context that exists already), the
// message when no context can be had; then the app's own application: its
// scale and offsets by stage, the ring between pages, the adjusted zoom, and
// the chrome's cover and hover tint.
#include "ApplicationCustom.h"
#include "MainCustom.h"
#include "V.h"
#include "application/ApplicationGPU.h"
#include "application/Chrome.h"
#include "application/DialogManager.h"
#include "application/PageContext.h"
#include "application/air/MainAir.h"
#include "application/global/E.h"
#include "game/display/GPU.h"
#include "helpers/Cycle.h"
#include "helpers/Listen.h"
#include "view/chrome/ChromeCustom.h"
#include "view/dialogs/DialogManagerCustom.h"
#include "view/templates/page/PageCustom.h"

#include "platform/core/Log.h"
#include "platform/display/PointerNotice.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/gpu/GpuErrorNotice.h"
#include "platform/gpu/GpuSlot.h"
#include "platform/loop/FrameLoop.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/RuntimeOptions.h"
#include "ui/Dialog.h"

#include "FreshShell.h"
#include "support/LibraryClips.h"

#include <gtest/gtest.h>

#include <filesystem>

using application::global::E;
using game::display::GPU;
using platform::make;
using platform::Ref;

namespace gpustart {

// The page after the context page: counts how often it is made.
class HomeStandIn : public ui::Page {
    PLATFORM_CLASS(HomeStandIn, ui::Page)
public:
    // Static, so a test can read it whether or not such a page exists; SetUp sets it back to 0.
    static inline int made = 0;

protected:
    HomeStandIn() = default;
    void init() override {
        ++made;
        Page::init();
    }
};

// A context page that asks for the context only `delay` frames after its
// own request time, so that its transition-on can end first.
class LateContextPage : public application::PageContext {
    PLATFORM_CLASS(LateContextPage, application::PageContext)
public:
    // Read when a page is constructed, so a test has to set it after SetUp and before the entry
    // starts.
    static inline int delay = 0;
    static inline int homes = 0;

protected:
    LateContextPage() = default;
    void initGPU() override {
        // Puts the request off by one frame for each count left. With a delay of 2, two calls
        // queue themselves again and the third asks for the context; with 0 the first call goes
        // straight through.
        if (left_-- > 0) {
            helpers::Cycle::next(platform::Function::bind(this, &LateContextPage::initGPU));
            return;
        }
        PageContext::initGPU();
    }
    void homePage() override {
        ++homes;
        // Recorded before the base class acts, here and in the two methods below, so that an event
        // which sets off another within the same call still stands before it in the list.
        events.push_back("home");
        PageContext::homePage();
    }
    void contextRecieved(platform::Notice* event) override {
        events.push_back("context");
        PageContext::contextRecieved(event);
    }

public:
    // Static, because the context page is already gone when the test compares the list.
    static inline std::vector<std::string> events;
    void transitionOnComplete() override {
        events.push_back("on");
        PageContext::transitionOnComplete();
    }

protected:
    // Copied once for each page; changing `delay` afterwards does not affect a page that is
    // already waiting.
    int left_ = delay;
};

// The shell's own transition-on speed (a fade of 0.5 s), so the context
// arrives long before the context page is in, unless the page asks late.
class StartApp : public application::ApplicationGPU {
    PLATFORM_CLASS(StartApp, application::ApplicationGPU)
public:
    static inline double on_speed = 0.5;
    StartApp() {
        start_location_ = &LateContextPage::staticClass();
        // The first page is given as a class but this one as a name, which is looked up when the
        // context page moves on, so the class must be registered by then.
        page_after_gpu = HomeStandIn::staticQualifiedName();
    }

protected:
    void setVariables() override {
        // The base class goes first so that the values assigned after it are the ones that stay.
        Super::setVariables();
        start_location_ = &LateContextPage::staticClass();
        transition_on_speed = on_speed;
    }
};

// A GPU page of the app's template with a clip of its own to capture.
class GpuHomeStandIn : public view::templates::page::PageCustom {
    PLATFORM_CLASS(GpuHomeStandIn, view::templates::page::PageCustom)
protected:
    // The clip is looked up while the page is being constructed, so a test has to register it
    // under this name before the page is made.
    GpuHomeStandIn() { clip_class_ = platform::ClassRegistry::instance().find("gpustart_home_clip"); }
};

// A GPU page of three classes that reports each capture to the application.
class ProgressStandIn : public view::templates::page::PageCustom {
    PLATFORM_CLASS(ProgressStandIn, view::templates::page::PageCustom)
public:
    static inline std::vector<double> bar;

protected:
    ProgressStandIn() = default;
    Ref<platform::Array> capture_ids() const override {
        return platform::Array::of({"gpustart_part_a", "gpustart_part_b", "gpustart_part_c"});
    }
    void createEntitiesBeforeClip() override {
        // The event is sent before the bar is read, so the value stored is the one the application
        // set in answer to it.
        send("event_element_captured");
        bar.push_back(chrome()->load_bar->percent());
    }
};

// The names formed with this package are the ones the registry finds and the request lines in the
// log carry.
PLATFORM_DEFINE_CLASS_NO_MEMBERS(HomeStandIn, "tests.gpustart")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(ProgressStandIn, "tests.gpustart")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(GpuHomeStandIn, "tests.gpustart")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(LateContextPage, "tests.gpustart")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(StartApp, "tests.gpustart")

}  // namespace gpustart

namespace {

using gpustart::HomeStandIn;
using gpustart::LateContextPage;

struct GPUStart : ::testing::Test {
    std::string dir;
    Ref<platform::Stage> stage;
    Ref<application::Main> entry;
    platform::LogCapture log;

    void SetUp() override {
        dir = shelltest::freshShell("gpustart", stage);
        // The slot, the GPU class and the page counters are static and outlast a test, so they are
        // cleared before anything starts.
        platform::GpuSlot::first().reset();
        GPU::reset();
        GPU::stage_3d = nullptr;
        // Drops what the setup itself logged, so that line counts start with the application.
        log.clear();
        auto& registry = platform::ClassRegistry::instance();
        // The entry creates its application from a name, which works only for classes registered
        // before it starts.
        registry.add<gpustart::StartApp>();
        registry.add<HomeStandIn>();
        registry.add<gpustart::GpuHomeStandIn>();
        registry.add<gpustart::ProgressStandIn>();
        registry.add<ApplicationCustom>();
        HomeStandIn::made = 0;
        LateContextPage::delay = 0;
        LateContextPage::homes = 0;
        LateContextPage::events.clear();
        gpustart::StartApp::on_speed = 0.5;
    }
    // Tests with several cases call this and SetUp themselves between cases, so the pair has to
    // work repeatedly within one test.
    void TearDown() override { shelltest::endGpuApp(entry, stage, dir); }
    template <class Entry = application::air::MainAir>
    void startEntry(const std::string& appClass) {
        auto e = make<Entry>();
        // The name must be set before initDefault. The entry then goes on the stage, and one frame
        // runs before the test looks at the application.
        e->_app_class_name = appClass;
        e->initDefault();
        stage->addChildAt(e, 0);
        entry = e;
        frame();
    }
    application::Application* app() const { return entry->app(); }
    // Null while another kind of page is current, so it also serves to ask whether the context
    // page is still there.
    application::PageContext* contextPage() const { return dynamic_cast<application::PageContext*>(app()->page()); }
    void frame() { platform::FrameLoop::instance().runFrame(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // The dialog standing last: the one shown.
    ui::Dialog* shownDialog() const {
        application::DialogManager* d = app()->chrome()->dialogs();
        // A dialog on its way in is not yet the last one of the stack, so it has to be asked for
        // first.
        if (d->has_new_dialog()) return d->new_dialog();
        return d->last();
    }
    int requests(const std::string& name) const {
        int n = 0;
        // The comparison adds 0 or 1. It matches the whole line, so a page whose name merely
        // begins the same way is not counted.
        for (const std::string& l : log.lines()) n += l == "REQUEST PAGE: " + name;
        return n;
    }
};

TEST_F(GPUStart, TheContextPageShowsLoadingWithoutButtonOrCoverAndAsksForTheContextNextFrame) {
    startEntry(gpustart::StartApp::staticQualifiedName());
    frame();  // the first step creates the context page
    application::PageContext* page = contextPage();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->show_temp_title);
    ui::Dialog* d = shownDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->title_field()->text(), "LOADING");
    // The field gives back line breaks as returns, hence "\r" at the start.
    EXPECT_EQ(d->message_field()->text(), "\rWon't be a minute");
    EXPECT_FALSE(d->ok_visible());
    // Without a block nothing is laid over the stage, unlike a dialog shown by message().
    EXPECT_FALSE(d->mouse_block);
    EXPECT_FALSE(log.contains("context returned")) << "the context is requested a frame later";
    // The first of these makes the request; the others give the context time to arrive.
    frames(3);
    EXPECT_TRUE(log.contains("context returned"));
    EXPECT_TRUE(GPU::auto_refresh);
    EXPECT_EQ(GPU::clear_colour, stage->color());
}

// Either order of the two events moves on once, at the second of them.
TEST_F(GPUStart, TheHomePageIsRequestedOnceAtTheLaterOfContextAndTransitionOn) {
    struct Case {
        const char* name;
        bool existing;  // a context made before the app starts arrives inside the request
        int delay;      // frames the context page waits before it asks
        bool context_first;
    } cases[] = {
        {"context first", true, 0, true},
        {"context first, asked for on the next frame", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp once, so each case first ends the shell that is there;
        // gtest's own TearDown ends the last one.
        TearDown();
        SetUp();
        if (c.existing) {
            // The context is made and given a frame to arrive before the application exists, so
            // its later request finds one at hand.
            GPU::getContext(stage.get());
            frame();
            ASSERT_TRUE(GPU::context);
        }
        // Comes after SetUp, which puts the speed back to 0.5.
        gpustart::StartApp::on_speed = 0;
        LateContextPage::delay = c.delay;
        startEntry(gpustart::StartApp::staticQualifiedName());
        for (int i = 0; i < 300 && HomeStandIn::made == 0; ++i) frame();
        using Events = std::vector<std::string>;
        // "home" stands last because moving on needs both of the other two events; either alone
        // must leave the page where it is.
        EXPECT_EQ(LateContextPage::events,
                  c.context_first ? (Events{"context", "on", "home"}) : (Events{"on", "context", "home"}));
        EXPECT_EQ(HomeStandIn::made, 1);
        // Two seconds at 60 frames a second, in which a second request for the home page would
        // show itself.
        frames(120);
        // Three separate counts: calls to move on, pages made, and requests logged. A repeated
        // call that the application dropped would still show in the first.
        EXPECT_EQ(LateContextPage::homes, 1);
        EXPECT_EQ(HomeStandIn::made, 1);
        EXPECT_EQ(requests(HomeStandIn::staticQualifiedName()), 1);
        EXPECT_TRUE(dynamic_cast<HomeStandIn*>(app()->page())) << "the context page was left";
        int waits = 0;
        // rfind with position 0 tests the start of the line, since a time that varies follows it.
        for (const std::string& l : log.lines()) waits += l.rfind("CONTEXT PAGE WAIT TIME: ", 0) == 0;
        EXPECT_EQ(waits, 1);
    }
}

TEST_F(GPUStart, AContextThatExistsAlreadyArrivesInsideTheRequest) {
    GPU::getContext(stage.get());
    frame();
    ASSERT_TRUE(GPU::context);
    LateContextPage::delay = 0;
    startEntry(gpustart::StartApp::staticQualifiedName());
    // Created on the first step, asking on the next frame: the context is
    // there when that frame's call returns.
    frame();
    application::PageContext* page = contextPage();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->context_ready);
    // The page asks on this frame and the context is marked ready before the frame ends, while the
    // fade of 0.5 s still has most of its way to go.
    frame();
    EXPECT_TRUE(page->context_ready);
    EXPECT_FALSE(page->transitioned_on());
}

TEST_F(GPUStart, AMissingNextPageStaysOnTheContextPageWithALogLine) {
    gpustart::StartApp::on_speed = 0;
    startEntry(gpustart::StartApp::staticQualifiedName());
    auto* app = dynamic_cast<application::ApplicationGPU*>(this->app());
    ASSERT_TRUE(app);
    // Still in time although the application has started, because the name is read when the
    // context page moves on.
    app->page_after_gpu = "NoSuchPage";
    frames(60);
    EXPECT_TRUE(log.contains("PageContext - no page is registered as \"NoSuchPage\""));
    // An unknown name must not leave the application without a page: the context page stays the
    // current one.
    EXPECT_TRUE(contextPage());
    EXPECT_EQ(HomeStandIn::made, 0);
}

// Without a context the "LOADING" message gives way to one that says so and
// stays; the GPU logs the reason once. Both orders of failure and
// transition-on.
TEST_F(GPUStart, WithoutAContextAMessageSaysGraphicsAreNotAvailable) {
    struct Case {
        const char* name;
        double on_speed;
        int delay;
        bool transitioned_on;  // when the failure comes
    } cases[] = {{"before the transition-on ends", 0.5, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        gpustart::StartApp::on_speed = c.on_speed;
        LateContextPage::delay = c.delay;
        startEntry(gpustart::StartApp::staticQualifiedName());
        // SetUp set stage_3d to null, so its being set shows that the context has been asked for.
        // The cap ends the wait if that never happens.
        for (int i = 0; i < 300 && !GPU::stage_3d; ++i) frame();
        application::PageContext* page = contextPage();
        ASSERT_TRUE(page);
        ASSERT_TRUE(GPU::stage_3d) << "the context was asked for";
        EXPECT_EQ(page->transitioned_on(), c.transitioned_on);
        // The driver's answer instead of a context: what the slot sends when
        // it has none to give.
        platform::GpuSlot::first().reset();
        platform::GpuSlot::first().dispatchEvent(
            make<platform::GpuErrorNotice>("error", platform::GpuSlot::kErrorNoDriver, "no driver"));
        // Long enough for the rest of the fade and for the "LOADING" dialog to slide out and the
        // new message to slide in.
        frames(120);
        EXPECT_TRUE(page->context_failed());
        EXPECT_TRUE(page->transitioned_on());
        int lines = 0;
        // Compares the start alone, as the reason follows on the same line.
        for (const std::string& l : log.lines()) lines += l.rfind("GPU - no context could be had: ", 0) == 0;
        EXPECT_EQ(lines, 1);
        ui::Dialog* d = shownDialog();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->title_field()->text(), application::PageContext::NO_GRAPHICS_TITLE);
        EXPECT_EQ(d->message_field()->text(), "\rGraphics are not available on this device")
            << "a text field keeps line breaks as returns";
        ASSERT_TRUE(d->clip());
        EXPECT_TRUE(d->clip()->stage()) << "the message stays on screen";
        EXPECT_EQ(HomeStandIn::made, 0);
    }
}

// The app's own application on stages of several shapes and screens of
// several densities.
TEST_F(GPUStart, TheAppScalesTheDesignToTheStageHeightAndCentresIt) {
    // Scale is the stage height over 1920, and the offset is half of what the scaled width of 1080
    // leaves over. For 1080 x 2340 that is 1.21875 and (1080 - 1316.25) / 2 = -118.125, so the
    // sides are cut; for 768 x 1024 it is (768 - 576) / 2 = 96, a border. The density multiplier
    // is density / 72 / 1.8, about 2.47 for 320, but a density of 72 gives 1. On the desktop 127
    // counts in place of the 96 that was set.
    struct Case {
        int w, h;
        double dpi;
        bool device;
        double scale, offset_x, dpi_multiplier;
    } cases[] = {
        {1080, 2340, 72, true, 1.21875, -118.125, 1},
        {768, 1024, 72, true, 1024.0 / 1920, 96, 1},
        {1080, 1920, 320, true, 1, 0, 320.0 / 72 / 1.8},
        {1080, 1920, 96, false, 1, 0, 127.0 / 72 / 1.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.dpi));
        TearDown();
        SetUp();
        // These come after SetUp, which sets a desktop of 1080 x 1920, and before the entry
        // starts, so that the application measures the case's own screen.
        platform::runtimeOptions().device = c.device;
        platform::Runtime::instance().setScreen(c.dpi, c.w, c.h);
        stage->setSize(c.w, c.h);
        startEntry<MainCustom>(ApplicationCustom::staticQualifiedName());
        auto* app = dynamic_cast<ApplicationCustom*>(this->app());
        ASSERT_TRUE(app);
        EXPECT_EQ(globals::V::app, app);
        EXPECT_DOUBLE_EQ(globals::V::scale(), c.scale);
        EXPECT_DOUBLE_EQ(globals::V::offset_x(), c.offset_x);
        EXPECT_EQ(globals::V::offset_y(), 0);
        EXPECT_NEAR(globals::V::dpi_multiplier(), c.dpi_multiplier, 1e-12);
        EXPECT_EQ(globals::V::chrome(), app->chrome());
        EXPECT_EQ(app->transition_on_speed, 0.00125);
        EXPECT_EQ(app->transition_off_speed, 0.00125);
        // The ring is centred on the screen: it stands its radius above the
        // loader's origin, at the app's scale.
        platform::Clip* ring = app->loader();
        ASSERT_TRUE(ring);
        EXPECT_DOUBLE_EQ(ring->scaleX(), c.scale);
        EXPECT_DOUBLE_EQ(ring->x(), c.w / 2.0);
        // On the 2340 stage the origin stands 72 * 1.21875 = 87.75 below the middle, at 1257.75.
        EXPECT_DOUBLE_EQ(ring->y() - 72 * c.scale, c.h / 2.0);
    }
    // The flag is process-wide and endGpuApp does not touch it, so the test puts it back itself.
    platform::runtimeOptions().device = false;
}

TEST_F(GPUStart, TheAppShowsTheRingUntilEachPageIsInAndEndsInTheAdjustedZoom) {
    // A height that gives a scale other than 1; at 1920 an adjusted zoom could not be told from an
    // untouched one.
    platform::Runtime::instance().setScreen(72, 1080, 2340);
    stage->setSize(1080, 2340);
    startEntry<MainCustom>(ApplicationCustom::staticQualifiedName());
    auto* app = dynamic_cast<ApplicationCustom*>(this->app());
    ASSERT_TRUE(app);
    app->page_after_gpu = HomeStandIn::staticQualifiedName();
    platform::Clip* ring = app->loader();
    EXPECT_EQ(ring->parent(), stage.get()) << "the first request shows the ring";
    EXPECT_EQ(stage->getChildAt(stage->numChildren() - 1), ring) << "on top";
    bool ringGoneOnContextPage = false;
    for (int i = 0; i < 200 && HomeStandIn::made == 0; ++i) {
        frame();
        // The ring comes back when the next page is requested, so its absence has to be caught
        // while the context page is still current.
        if (contextPage() && !ring->parent()) ringGoneOnContextPage = true;
    }
    EXPECT_TRUE(ringGoneOnContextPage) << "the context page's transOn takes it off";
    ASSERT_EQ(HomeStandIn::made, 1);
    for (int i = 0; i < 200 && app->transition(); ++i) frame();
    EXPECT_EQ(ring->parent(), nullptr) << "the home page's transOn takes it off again";
    ASSERT_TRUE(GPU::view_matrix);
    EXPECT_FLOAT_EQ((*GPU::view_matrix)[0], 1.21875f) << "gpu_zoom_adjust scales by the application's scale";
    EXPECT_DOUBLE_EQ(GPU::scale, 1.21875);
    // A request dropped while a transition runs still puts the ring on top.
    app->transitionTo(&HomeStandIn::staticClass());
    // Covers the ring on purpose. It would otherwise still be on top from the request before, and
    // the last check would pass without the second request doing anything.
    stage->addChild(make<platform::Shape>());
    app->transitionTo(&HomeStandIn::staticClass());
    EXPECT_EQ(stage->getChildAt(stage->numChildren() - 1), ring);
}

TEST_F(GPUStart, TheRingStaysWhileTheNextGpuPageCapturesAndGoesWhenItDraws) {
    // Registered before the application starts, because the page looks its clip up while it is
    // being made.
    testsupport::registerClip("gpustart_home_clip", "<g id=\"mc_button\" transform=\"translate(500,900)\">" +
                                                        testsupport::rect(80, 80) + "</g>");
    startEntry<MainCustom>(ApplicationCustom::staticQualifiedName());
    auto* app = dynamic_cast<ApplicationCustom*>(this->app());
    ASSERT_TRUE(app);
    app->page_after_gpu = gpustart::GpuHomeStandIn::staticQualifiedName();
    platform::Clip* ring = app->loader();
    // Looked up afresh on each call, since the application changes its page during the loop; null
    // until the home page is there.
    auto home = [&] { return dynamic_cast<gpustart::GpuHomeStandIn*>(app->page()); };
    int capturingFrames = 0;
    bool ringWhileCapturing = true;
    for (int i = 0; i < 600 && !(home() && home()->ready); ++i) {
        frame();
        if (home() && !home()->ready) {
            // The flag below starts as true and would stay so if no capture were ever seen, so the
            // frames are counted to show that it was really tested.
            ++capturingFrames;
            ringWhileCapturing = ringWhileCapturing && ring->parent() == stage.get();
        }
    }
    ASSERT_TRUE(home() && home()->ready);
    EXPECT_GT(capturingFrames, 1) << "the capture takes frames";
    EXPECT_TRUE(ringWhileCapturing) << "the ring shows while the page captures";
    ASSERT_NE(home()->getQuick("mc_button"), nullptr);
    // auto_refresh is on from the context's arrival and goes off when the page takes over the
    // drawing, which can be some frames after it is ready.
    for (int i = 0; i < 200 && GPU::auto_refresh; ++i) frame();
    EXPECT_FALSE(GPU::auto_refresh) << "the page draws by itself";
    EXPECT_EQ(ring->parent(), nullptr) << "the ring is gone once the page draws";
}

TEST_F(GPUStart, ACapturedElementMovesTheLoadBarToTheCapturedShare) {
    for (const char* part : {"gpustart_part_a", "gpustart_part_b", "gpustart_part_c"})
        testsupport::registerClip(part, testsupport::rect(40, 40));
    // Static and not cleared by SetUp, so the test empties it itself.
    gpustart::ProgressStandIn::bar.clear();
    startEntry<MainCustom>(ApplicationCustom::staticQualifiedName());
    auto* app = dynamic_cast<ApplicationCustom*>(this->app());
    ASSERT_TRUE(app);
    app->page_after_gpu = gpustart::ProgressStandIn::staticQualifiedName();
    for (int i = 0; i < 600 && gpustart::ProgressStandIn::bar.size() < 3; ++i) frame();
    // Each reading is taken before the clip it belongs to is captured, so it shows the share
    // already done: 0, 1 and 2 of 3. The full bar is therefore not among them.
    EXPECT_EQ(gpustart::ProgressStandIn::bar, (std::vector<double>{0, 1.0 / 3, 2.0 / 3}));
}

TEST_F(GPUStart, TheAppsChromeCoversAt90PercentAndTintsHoveredButtonsWhite) {
    startEntry<MainCustom>(ApplicationCustom::staticQualifiedName());
    auto* chrome = dynamic_cast<view::chrome::ChromeCustom*>(app()->chrome());
    ASSERT_TRUE(chrome);
    EXPECT_EQ(chrome->cover_alpha, 0.9);
    EXPECT_TRUE(dynamic_cast<view::dialogs::DialogManagerCustom*>(chrome->dialogs()))
        << "the app's dialogs have its look";
    // The handlers are static and set by the application's chrome, so a button must get its
    // actions after the start to pick them up; endGpuApp clears them again.
    ASSERT_TRUE(helpers::Listen::default_button_over);
    auto button = make<platform::Shape>();
    helpers::Listen::addActions(button.get(), platform::Function::of([](platform::Notice*) {}));
    stage->addChild(button);
    button->dispatchEvent(make<platform::PointerNotice>("mouseOver"));
    const platform::ColorTransform& over = button->colorTransformRef();
    // A mix of four fifths of the button's own colour and one fifth white: a red of 100 becomes 80
    // + 51 = 131, and 255 stays 255.
    EXPECT_NEAR(over.redMultiplier, 0.8, 1e-9);
    EXPECT_NEAR(over.redOffset, 0.2 * 255, 1e-6);
    button->dispatchEvent(make<platform::PointerNotice>("mouseOut"));
    const platform::ColorTransform& out = button->colorTransformRef();
    // Leaving must bring back exactly the untouched transform, so these are compared without a
    // tolerance.
    EXPECT_EQ(out.redMultiplier, 1);
    EXPECT_EQ(out.redOffset, 0);
}

}  // namespace
