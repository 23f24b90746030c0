// Page transitions on the virtual clock: the first page's fade, a forward
// slide, requests dropped during a transition, the path back, the parallel type,
// the caching modes and the query;
// then a page's screens: the cover and the slide of a reveal, and closing.
#include "application/Application.h"
#include "application/Chrome.h"
#include "application/DialogManager.h"
#include "application/RegisterClasses.h"
#include "application/air/MainAir.h"
#include "application/global/E.h"
#include "helpers/Clip.h"
#include "helpers/Cycle.h"
#include "platform/core/Log.h"
#include "platform/display/PointerNotice.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/loop/FrameLoop.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/RuntimeOptions.h"
#include "ui/Dialog.h"
#include "ui/Page.h"
#include "ui/Screen.h"

#include "FreshShell.h"
#include "support/StandInBrowser.h"

#include <gtest/gtest.h>

#include <filesystem>

using application::Application;
using application::global::E;
using platform::make;
using platform::Ref;
using platform::Runtime;

namespace transtest {

// A page that counts the times it is told it is in, and may ask for the next
// page from there.
class CountPage : public ui::Page {
    PLATFORM_CLASS(CountPage, ui::Page)
public:
    // Static because the application makes its pages from their class and the tests hold no
    // instance to ask. The fixture sets it to zero before each test.
    static inline int completed = 0;
    static inline const platform::ClassInfo* next = nullptr;
    void transitionOnComplete() override {
        ++completed;
        // The base runs first, so the page has finished its own completion before it asks for
        // another one.
        Page::transitionOnComplete();
        if (const platform::ClassInfo* n = next) {
            // Cleared before the request is made, so the request happens once; otherwise a
            // CountPage asking for CountPage would do so without end.
            next = nullptr;
            application()->transitionTo(n);
        }
    }

protected:
    CountPage() { page_name = "COUNT PAGE"; }
};

// A second destination without a name or behaviour of its own; the tests use its type to tell
// which page has come in.
class OtherPage : public ui::Page {
    PLATFORM_CLASS(OtherPage, ui::Page)
protected:
    OtherPage() = default;
};

// A page drawn on a timeline clip, which a dialog may hide.
class TimelinePage : public ui::Page {
    PLATFORM_CLASS(TimelinePage, ui::Page)
protected:
    // Named in the constructor, so the choice is already made when the page builds its clip.
    TimelinePage() { clip_class_ = &platform::Clip::staticClass(); }
};

class PagesApp : public Application {
    PLATFORM_CLASS(PagesApp, Application)
public:
    // What the next application is made with; a fixture sets these first.
    static inline std::string type = TRANSITION_TYPE_SERIAL;
    static inline bool cache = false;
    static inline std::string cacheType = CACHE_TYPE_AUTO;
    PagesApp() {
        start_location_ = &CountPage::staticClass();
        transition_type_ = type;
        cache_transitions_ = cache;
        cache_type_ = cacheType;
    }
    platform::DisplayContainer* cacheOff() const { return cache_off_.get(); }
    platform::DisplayContainer* cacheOn() const { return cache_on_.get(); }
};

// A screen that may centre its visual middle, or wait to be told it is ready.
class TestScreen : public ui::Screen {
    PLATFORM_CLASS(TestScreen, ui::Screen)
public:
    bool centre = false;
    void prepare() override {
        Screen::prepare();
        // Set after the base has prepared the screen, so its own positions cannot overwrite them.
        // Not-a-number is the mark for "centre by the visible bounds".
        if (centre) x_pos = y_pos = std::nan("");
    }
    // Gives the readiness signal by hand for a screen made late; nothing else sends it for such a
    // screen.
    void readyNow() { doReady(); }

protected:
    TestScreen(ui::Page* page, bool late) : Screen(page), late_(late) {}
    // A late screen builds its display but skips the rest of the usual start, so a request for it
    // waits until readyNow().
    void init() override {
        if (late_)
            initDisplay();
        else
            Screen::init();
    }
    bool late_;
};

PLATFORM_DEFINE_CLASS_NO_MEMBERS(TestScreen, "tests.transitions")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(CountPage, "tests.transitions")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(OtherPage, "tests.transitions")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(TimelinePage, "tests.transitions")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(PagesApp, "tests.transitions")

}  // namespace transtest

namespace {

using transtest::CountPage;
using transtest::OtherPage;

// Runs the real entry and application on a new shell, with time moved only by frame(). SetUp
// leaves the first page's transition already running, so most tests begin with settle(). The log
// capture starts before SetUp and therefore includes the first page's lines.
struct Transitions : ::testing::Test {
    std::string dir;
    Ref<platform::Stage> stage;
    Ref<application::air::MainAir> entry;
    platform::LogCapture log;

    void SetUp() override {
        dir = shelltest::freshShell("trans", stage);
        // Registered before the entry starts, because the entry is given the application's class
        // by name and has to find it in the registry.
        platform::ClassRegistry::instance().add<transtest::PagesApp>();
        CountPage::completed = 0;
        CountPage::next = nullptr;
        entry = make<application::air::MainAir>();
        entry->_app_class_name = transtest::PagesApp::staticQualifiedName();
        entry->initDefault();
        stage->addChildAt(entry, 0);
        // One frame is enough for the application to exist and to start its first transition; the
        // page itself comes later.
        frame();
    }
    // The entry and the stage's children go before the runtime is reset, so they are destroyed
    // while the services they used still exist. The application settings are restored last, so a
    // derived fixture's mode does not carry over to the next test.
    void TearDown() override {
        entry = nullptr;
        if (stage) stage->removeChildren();
        stage = nullptr;
        E::reset();
        Runtime::instance().reset();
        std::filesystem::remove_all(dir);
        transtest::PagesApp::type = Application::TRANSITION_TYPE_SERIAL;
        transtest::PagesApp::cache = false;
        transtest::PagesApp::cacheType = Application::CACHE_TYPE_AUTO;
    }
    Application* app() const { return entry->app(); }
    void frame() { platform::FrameLoop::instance().runFrame(); }
    // Frames until the application's transition and its notice are over.
    int settle(int limit = 400) {
        int n = 0;
        // Both conditions are needed: the transition flag goes off when the movement ends, but the
        // queue still has the completion notice to give in a later frame.
        while ((app()->transition() || app()->transition_queue()->state() != tool::CycleQueue::STATE_COMPLETE) &&
               n < limit) {
            frame();
            ++n;
        }
        return n;
    }
    // Keeps the lines that start with one of the shell's prefixes, in order, plus the bare "wait".
    // Finding a prefix at position 0 is a starts-with test, so a line that merely contains one is
    // left out.
    std::vector<std::string> shellLines() const {
        std::vector<std::string> out;
        for (const std::string& l : log.lines())
            if (l.rfind("REQUEST PAGE", 0) == 0 || l.rfind("Application -", 0) == 0 ||
                l.rfind("APPLICATION -", 0) == 0 || l.rfind("application -", 0) == 0 || l == "wait")
                out.push_back(l);
        return out;
    }
    // Null both when there is no page yet and when the current one is not a ui::Page, so loops
    // that run during a transition must check it.
    ui::Page* page() const { return dynamic_cast<ui::Page*>(app()->page()); }
};

TEST_F(Transitions, TheFirstPageFadesInWithTheLinesInOrder) {
    ASSERT_TRUE(app());
    EXPECT_TRUE(app()->transition());
    int sent = 0;
    // Added while the transition is still running, so the one notice of the first page is counted.
    app()->addEventListener(Application::TRANSITION_COMPLETE, platform::Function::of([&sent] { ++sent; }));
    // The page is made in the next frame and is ready one frame later.
    frame();
    ASSERT_TRUE(page());
    EXPECT_FALSE(page()->clip()->parent()) << "attached only once ready";
    bool sawLayer = false;
    double lastAlpha = -1;
    bool rising = true;
    for (int i = 0; i < 200 && app()->transition(); ++i) {
        frame();
        platform::DisplayObject* clip = page()->clip();
        // The flag is tested again after the frame, because the frame that ends the transition
        // also puts the blend mode back and is not part of the fade.
        if (clip->parent() && app()->transition()) {
            sawLayer |= clip->blendMode() == "layer";
            // Starting from -1 lets the first sample pass whatever it is; from then on a fall in
            // alpha in a single frame clears the flag for good.
            rising &= clip->alpha() >= lastAlpha;
            lastAlpha = clip->alpha();
        }
    }
    // The loop above stops with the movement; these frames let the completion notice out, which
    // the log, the listener and the page counter below depend on.
    settle();
    EXPECT_TRUE(sawLayer) << "blend mode layer during the fade";
    EXPECT_TRUE(rising);
    EXPECT_EQ(page()->clip()->blendMode(), "normal");
    EXPECT_DOUBLE_EQ(page()->clip()->alpha(), 1);
    EXPECT_EQ(page()->clip()->x(), app()->offset_x) << "the first page never slides";
    EXPECT_EQ(shellLines(),
              (std::vector<std::string>{"REQUEST PAGE: tests.transitions::CountPage", "Application - prepareTransOn",
                                        "APPLICATION - ATTACH PAGE COUNT PAGE", "application - transOn",
                                        "Application - notify page trans complete"}));
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(CountPage::completed, 1);
    EXPECT_TRUE(app()->loaded());
}

TEST_F(Transitions, AForwardSlideAndRequestsDroppedWhileItRuns) {
    settle();
    // Holds the clip after its page is destroyed, so its position and parent can still be read.
    Ref<platform::DisplayObject> oldClip(page()->clip());
    app()->transitionTo(&OtherPage::staticClass(), true, "a=1");
    // Dropped rather than queued: neither the path nor the query changes. The path is the first
    // page and OtherPage, hence two entries.
    app()->transitionTo(&CountPage::staticClass(), true, "lost");
    EXPECT_EQ(app()->navigation_path().size(), 2u) << "the second request is lost";
    EXPECT_EQ(app()->page_query, "a=1");
    // The outgoing page moves left with the back-in ease: first a little right.
    double minX = 0, maxX = 0;
    for (int i = 0; i < 400 && oldClip->parent(); ++i) {
        frame();
        minX = std::min(minX, oldClip->x());
        maxX = std::max(maxX, oldClip->x());
        // Ten frames in, the slide is still running, so the step back must be ignored; the path of
        // two below confirms it.
        if (i == 10) app()->transitionBack();
    }
    // The page ends one stage width, 1080, to the left. The pull to the right before that comes
    // from the ease, and more than 50 pixels of it must be seen.
    EXPECT_DOUBLE_EQ(minX, -1080);
    EXPECT_GT(maxX, 50);
    EXPECT_EQ(app()->navigation_path().size(), 2u) << "no step back during a transition";
    settle();
    EXPECT_TRUE(dynamic_cast<OtherPage*>(app()->page()));
    EXPECT_EQ(oldClip->parent(), nullptr) << "the outgoing page left the stage";
    EXPECT_DOUBLE_EQ(page()->clip()->x(), app()->offset_x);
    EXPECT_EQ(log.count("wait"), 1u);
    // The path records the destination as its last entry, and the page left behind as the one
    // before it.
    EXPECT_EQ(app()->last_navigation_path_location(), &OtherPage::staticClass());
    EXPECT_EQ(app()->prev_navigation_path_location(), &CountPage::staticClass());
}

// The parallel type: both pages move in the same frames, and the outgoing
// one is gone by the end.
struct ParallelTransitions : Transitions {
    void SetUp() override {
        // Must precede the base SetUp, which makes the application and with it copies this
        // setting.
        transtest::PagesApp::type = Application::TRANSITION_TYPE_PARALLEL;
        Transitions::SetUp();
    }
};

TEST_F(ParallelTransitions, BothPagesMoveTogetherAndTheOutgoingOneIsDestroyed) {
    settle();
    ASSERT_TRUE(app()->transition_parallel());
    Ref<platform::DisplayObject> oldClip(page()->clip());
    // The first page came in on the parallel list too, its conclusion logging "wait".
    size_t waits = log.count("wait");
    app()->transitionTo(&OtherPage::staticClass());
    int together = 0;
    double minOld = 0;
    for (int i = 0; i < 400 && app()->transition(); ++i) {
        double oldX = oldClip->x();
        // Until the incoming page is made, page() is still the outgoing one; the cast keeps its
        // clip from being taken for the incoming clip and compared with itself.
        platform::DisplayObject* in = dynamic_cast<OtherPage*>(app()->page()) ? page()->clip() : nullptr;
        double inX = in ? in->x() : 0;
        frame();
        minOld = std::min(minOld, oldClip->x());
        // Counts a frame only if both clips are on the stage and both moved in it. Pages sliding
        // one after the other would leave the count at 0.
        if (in && in->parent() && oldClip->parent() && in->x() != inX && oldClip->x() != oldX) ++together;
    }
    settle();
    EXPECT_GT(together, 10) << "the pages slide in the same frames";
    EXPECT_LE(minOld, -1080) << "the outgoing page leaves by the stage's width";
    EXPECT_TRUE(dynamic_cast<OtherPage*>(app()->page()));
    EXPECT_EQ(oldClip->parent(), nullptr) << "destroyed when the transition concludes";
    EXPECT_DOUBLE_EQ(page()->clip()->x(), app()->offset_x);
    EXPECT_EQ(log.count("wait"), waits + 1);
}

// The caching modes: bitmap caching on the moving clips, or bitmap copies
// that move in their place.
struct CachedTransitions : Transitions, ::testing::WithParamInterface<std::string> {
    void SetUp() override {
        // The mode is fixed before the application is made, and the base TearDown restores both
        // settings.
        transtest::PagesApp::cache = true;
        transtest::PagesApp::cacheType = GetParam();
        Transitions::SetUp();
    }
    transtest::PagesApp* pagesApp() const { return dynamic_cast<transtest::PagesApp*>(app()); }
};

TEST_P(CachedTransitions, TheMovingPagesAreCachedAndTheIncomingClipEndsInPlace) {
    // The two modes are opposites here: one caches the clips and never replaces them, the other
    // replaces them and never caches them. Each expectation below is therefore either this flag or
    // its negation.
    bool copy = GetParam() == Application::CACHE_TYPE_COPY;
    settle();
    ASSERT_TRUE(pagesApp());
    EXPECT_FALSE(page()->clip()->cacheAsBitmap()) << "caching ends with the first page's fade";
    EXPECT_FALSE(pagesApp()->cacheOn());
    Ref<platform::DisplayObject> oldClip(page()->clip());
    app()->transitionTo(&OtherPage::staticClass());
    // These states last only for part of the transition, so each is sampled every frame and
    // remembered once seen.
    bool oldCached = false, inCached = false, oldReplaced = false, inReplaced = false;
    double offWidth = 0;
    for (int i = 0; i < 400 && app()->transition(); ++i) {
        frame();
        oldCached |= oldClip->cacheAsBitmap();
        if (platform::DisplayContainer* off = pagesApp()->cacheOff()) {
            // A replacement counts only when the copy is on the stage and the clip is off it; both
            // at once would draw the page twice.
            oldReplaced |= off->parent() && !oldClip->parent();
            // Kept in a variable because the container is gone when the transition is over.
            offWidth = off->width();
        }
        // The incoming page can exist before it has a clip, so both are checked.
        if (auto* in = dynamic_cast<OtherPage*>(app()->page()); in && in->clip()) {
            inCached |= in->clip()->cacheAsBitmap();
            if (platform::DisplayContainer* on = pagesApp()->cacheOn())
                inReplaced |= on->parent() && !in->clip()->parent();
        }
    }
    settle();
    EXPECT_EQ(oldCached, !copy);
    EXPECT_EQ(inCached, !copy);
    EXPECT_EQ(oldReplaced, copy) << "the outgoing copy takes the clip's place";
    EXPECT_EQ(inReplaced, copy) << "the incoming copy moves in the clip's stead";
    if (copy) {
        // A page may be wider than the stage; the copy takes only the 1080 that can be seen.
        EXPECT_DOUBLE_EQ(offWidth, 1080) << "cropped to the stage";
    }
    EXPECT_TRUE(dynamic_cast<OtherPage*>(app()->page()));
    EXPECT_FALSE(page()->clip()->cacheAsBitmap());
    // The copy moved in place of the clip, so the clip has to be put back on the stage at the end;
    // without that the page would vanish along with its copy.
    EXPECT_TRUE(page()->clip()->parent()) << "the incoming clip is on the stage at the end";
    EXPECT_DOUBLE_EQ(page()->clip()->x(), app()->offset_x);
    EXPECT_FALSE(pagesApp()->cacheOn());
    EXPECT_FALSE(pagesApp()->cacheOff());
    EXPECT_EQ(oldClip->parent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, CachedTransitions,
                         ::testing::Values(Application::CACHE_TYPE_AUTO, Application::CACHE_TYPE_COPY));

TEST_F(Transitions, TransitionBackAlongThePathSlidesTheOtherWay) {
    settle();
    // There is no earlier class to return to, so the request has no effect instead of emptying the
    // path.
    app()->transitionBack();
    EXPECT_FALSE(app()->transition()) << "one class on the path: nothing";
    app()->transitionTo(&OtherPage::staticClass());
    settle();
    app()->transitionBack();
    EXPECT_TRUE(app()->backward());
    // The path is shortened at the request, before the slide has run.
    EXPECT_EQ(app()->navigation_path().size(), 1u);
    double minX = 0, maxX = 0;
    while (app()->transition()) {
        frame();
        // Pages change during this loop, so the page, its clip and the clip's parent are each
        // checked before a position is read.
        if (page() && page()->clip() && page()->clip()->parent()) {
            minX = std::min(minX, page()->clip()->x());
            maxX = std::max(maxX, page()->clip()->x());
        }
    }
    settle();
    EXPECT_TRUE(dynamic_cast<CountPage*>(app()->page()));
    // The limit lies far beyond the small opposite pull of an easing, so only a page that really
    // travels in from the left can pass it.
    EXPECT_LT(minX, -500) << "the incoming page comes in from the left";
    EXPECT_TRUE(app()->forward()) << "forward again after the transition";
    // With false the page is shown but the path keeps its single entry, so a step back would not
    // lead through it.
    app()->transitionTo(&OtherPage::staticClass(), false);
    settle();
    EXPECT_EQ(app()->navigation_path().size(), 1u) << "not recorded";
}

TEST_F(Transitions, ARequestFromTransitionOnCompleteIsAccepted) {
    settle();
    // Set only after the first page has settled; set earlier, that page's own completion would use
    // it up.
    CountPage::next = &OtherPage::staticClass();
    app()->transitionTo(&CountPage::staticClass());
    settle();
    // If the first call has already run through both transitions, this one returns at once; if it
    // stopped between them, this one finishes the second.
    settle();
    EXPECT_TRUE(dynamic_cast<OtherPage*>(app()->page()));
    // One completion for the first page and one for the second CountPage. OtherPage is not
    // counted.
    EXPECT_EQ(CountPage::completed, 2);
}

TEST_F(Transitions, ARequestInTheFrameBeforeTheNoticeWaitsForIt) {
    settle();
    app()->transitionTo(&OtherPage::staticClass());
    // Run up to the frame after concludeTrans: transition off, notice not yet given.
    int n = 0;
    while (app()->transition() && n++ < 400) frame();
    // Confirms the narrow state this test is about: the movement is over, but the queue has not
    // reached its end.
    ASSERT_EQ(app()->transition_queue()->state(), tool::CycleQueue::STATE_MAIN);
    app()->transitionTo(&CountPage::staticClass());
    EXPECT_FALSE(app()->transition()) << "held, not started";
    // This one frame both gives the outstanding notice and starts the held request, in that order.
    frame();
    EXPECT_TRUE(app()->transition()) << "started right after the notice";
    settle();
    EXPECT_TRUE(dynamic_cast<CountPage*>(app()->page()));
    // One notice for each of the three pages shown, so holding the request neither swallowed nor
    // doubled the one for OtherPage.
    EXPECT_EQ(log.count("Application - notify page trans complete"), 3u);
}

TEST_F(Transitions, APlainPageShowsItsNameCentredInTheDesignSize) {
    settle();
    platform::DisplayContainer* title = page()->temp_title();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->parent(), page()->clip());
    EXPECT_EQ(page()->clip()->name(), "page_clip_COUNT PAGE");
    // The centring uses the design size, not the stage or the window, and the title's own measured
    // size: half of what is left over goes to each side.
    EXPECT_DOUBLE_EQ(title->x(), (E::native_width - title->width()) / 2);
    EXPECT_DOUBLE_EQ(title->y(), (E::native_height - title->height()) / 2);
    platform::TextField* field = helpers::Clip::field(title, "txt_title");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "COUNT PAGE");
    page()->updateTempTitle("ELSEWHERE");
    // The field found earlier shows the new text, so the title is changed in place and not
    // rebuilt.
    EXPECT_EQ(field->text(), "ELSEWHERE");
}

TEST_F(Transitions, TheQueryObject) {
    // The rules for odd input: a second '=' and what follows it are dropped, so "a=1=2" gives "1";
    // a part without '=' is present but undefined; the last of two equal keys wins.
    struct Case {
        const char* query;
        std::vector<std::pair<std::string, platform::Value>> entries;
    };
    const Case cases[] = {
        {"a=1&b=2", {{"a", platform::Value("1")}, {"b", platform::Value("2")}}},
        {"a=1=2", {{"a", platform::Value("1")}}},
        {"a=1&flag", {{"a", platform::Value("1")}, {"flag", platform::Value()}}},
        {"a=1&a=3", {{"a", platform::Value("3")}}},
        {"", {{"", platform::Value()}}},
    };
    for (const Case& c : cases) {
        // Written straight into the application without a transition, since the object is worked
        // out from the current query when it is asked for.
        app()->page_query = c.query;
        Ref<platform::Bag> q = app()->query_object();
        // Equal size together with each expected key being present means that no extra entry got
        // in.
        EXPECT_EQ(q->size(), c.entries.size()) << c.query;
        for (const auto& [k, v] : c.entries) {
            EXPECT_TRUE(q->has(k)) << c.query << " " << k;
            if (v.isString()) {
                EXPECT_EQ(q->get(k).asString(), v.asString()) << c.query << " " << k;
            }
            // Separates a key that is present without a value from one that has text; has() alone
            // cannot tell them apart.
            EXPECT_EQ(q->get(k).isUndefined(), v.isUndefined()) << c.query << " " << k;
        }
    }
}

TEST_F(Transitions, ADialogHidesATimelinePageWhileItShows) {
    struct Case {
        const char* what;
        const platform::ClassInfo* page;
        bool hide;
        bool hidden;
    } cases[] = {
        {"a timeline page, the switch on", &transtest::TimelinePage::staticClass(), true, true},
        {"a timeline page, the switch off", &transtest::TimelinePage::staticClass(), false, false},
        {"a page on a plain container has no timeline clip", &OtherPage::staticClass(), true, false},
    };
    application::DialogManager* dialogs = app()->chrome()->dialogs();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settle();
        // Not recorded on the path, so the cases do not pile up entries there.
        app()->transitionTo(c.page, false);
        settle();
        // Compares the exact class, so a page left over from the previous case stops the test
        // before its clip is examined.
        ASSERT_EQ(&page()->classInfo(), c.page);
        platform::DisplayObject* clip = page()->clip();
        EXPECT_EQ(platform::getMember(*page(), "mc").as<platform::DisplayObject>(),
                  c.page == &transtest::TimelinePage::staticClass() ? clip : nullptr);
        dialogs->hide_page_on_dialog = c.hide;
        int revealed = 0, removed = 0;
        // Both functions are kept in variables so that the same ones can be removed at the end of
        // the case. They refer to this case's counters, which are gone in the next round while the
        // dialog manager lives on.
        auto onRevealed = platform::Function::of([&revealed] { ++revealed; });
        auto onRemoved = platform::Function::of([&removed] { ++removed; });
        dialogs->addEventListener(application::DialogManager::REVEAL_COMPLETE, onRevealed);
        dialogs->addEventListener(application::DialogManager::REMOVE_COMPLETE, onRemoved);

        Ref<ui::Dialog> d = dialogs->message("Title", "Message");
        // Hidden from the start of the slide, while the box still moves.
        bool hiddenWhileSliding = false;
        // The place where the box will come to rest; as long as its x differs from this, it is
        // still sliding.
        double restX = dialogs->getDialogAtDisplayPosition(d.get())->x;
        for (int f = 0; f < 120 && !revealed; ++f) {
            frame();
            // Without this sample, a page hidden only at the end of the slide would look the same
            // as one hidden from its start.
            if (d->clip()->parent() && d->clip()->x() != restX) hiddenWhileSliding |= !clip->visible();
        }
        ASSERT_EQ(revealed, 1);
        EXPECT_EQ(hiddenWhileSliding, c.hidden);
        EXPECT_EQ(clip->visible(), !c.hidden) << "while the dialog shows";
        dialogs->hide();
        for (int f = 0; f < 120 && !removed; ++f) {
            frame();
            // The frame that removes the dialog may also show the page again, so that frame is
            // left out of the check.
            if (!removed && d->clip()->parent()) {
                EXPECT_EQ(clip->visible(), !c.hidden) << "until it is gone";
            }
        }
        ASSERT_EQ(removed, 1);
        EXPECT_TRUE(clip->visible()) << "shown again once the dialog is gone";
        dialogs->removeEventListener(application::DialogManager::REVEAL_COMPLETE, onRevealed);
        dialogs->removeEventListener(application::DialogManager::REMOVE_COMPLETE, onRemoved);
    }
}

// A page's screen of 200 x 100, made as the page's registry would.
struct Screens : Transitions {
    Ref<transtest::TestScreen> screen;
    void SetUp() override {
        Transitions::SetUp();
        settle();
        // Starts with a screen that becomes ready by itself; a test that needs the other kind
        // calls makeScreen again, which replaces the reference held here.
        makeScreen(false);
    }
    void makeScreen(bool late) {
        screen = tool::MultiEvent::create<transtest::TestScreen>(nullptr, nullptr, page(), late);
        auto box = platform::make<platform::Shape>();
        box->graphics()->beginFill(0xFFFFFF, 1);
        // The box starts at the clip's origin, so its middle is at (100, 50) and not at the
        // origin. The centring test depends on this offset.
        box->graphics()->drawRect(0, 0, 200, 100);
        screen->clip()->addChild(box);
        // Registered without giving a name; the tests then find it as "BLANK SCREEN".
        page()->addScreen(screen);
    }
    void TearDown() override {
        // Released before the base tears down the page and application that the screen was made
        // with.
        screen = nullptr;
        Transitions::TearDown();
    }
    // May be null or off the stage, so callers check both before they use it.
    platform::DisplayContainer* cover() const { return app()->chrome()->cover(); }
    bool queueDone() const { return page()->screen_queue()->state() == tool::CycleQueue::STATE_COMPLETE; }
};

TEST_F(Screens, ARevealFadesTheCoverThenSlidesTheCopyUpInItsPlace) {
    frame();  // the screen is ready one frame after it is made
    ASSERT_EQ(page()->requestScreenByName("BLANK SCREEN"), screen.get());
    std::vector<double> alphas;
    std::vector<double> copyYs;
    int frames = 0;
    while (!queueDone() && frames < 200) {
        frame();
        ++frames;
        // Samples stop once the copy has appeared, so the list holds the fade alone and its last
        // value is the alpha the cover settled at.
        if (cover() && cover()->parent() && copyYs.empty()) alphas.push_back(cover()->alpha());
        if (platform::DisplayObject* copy = page()->screen_cache()) {
            ASSERT_TRUE(copy->parent()) << "the copy is shown while it slides";
            EXPECT_EQ(copy->name(), "page_screen_cache");
            // Clip and copy must not be on the stage together, or the screen would be drawn twice
            // during the slide.
            EXPECT_FALSE(screen->clip()->parent()) << "the clip waits off the stage";
            copyYs.push_back(copy->y());
        }
    }
    ASSERT_TRUE(queueDone());
    // 0.175 s of fade at 60 frames a second, to the chrome's own alpha.
    ASSERT_GE(alphas.size(), 10u);
    // 0.175 x 60 is 10.5 frames; the range of 10 to 13 leaves room for the frames at either end.
    EXPECT_LE(alphas.size(), 13u);
    EXPECT_NEAR(alphas.back(), 0.8, 1e-9);
    EXPECT_TRUE(std::is_sorted(alphas.begin(), alphas.end()));
    // The clip's top starts at 1.5 x the stage height and ends at its place, 960.
    EXPECT_NEAR(copyYs.front() - copyYs.back(), 1.5 * 1920 - 960, 1e-6);
    // 0.35 s of "easeInOutSine": about 21 frames, always upward.
    EXPECT_GE(copyYs.size(), 20u);
    // 0.35 x 60 is 21 frames, again with a little room on both sides.
    EXPECT_LE(copyYs.size(), 24u);
    // y grows downwards, so moving up means falling values: read from back to front, the list must
    // be in rising order.
    EXPECT_TRUE(std::is_sorted(copyYs.rbegin(), copyYs.rend()));
    EXPECT_EQ(page()->screen_cache(), nullptr);
    ASSERT_TRUE(screen->clip()->parent());
    // Half of the 1080 x 1920 stage. By default it is the clip's origin that sits in the middle,
    // not the middle of what it draws.
    EXPECT_DOUBLE_EQ(screen->clip()->x(), 540);
    EXPECT_DOUBLE_EQ(screen->clip()->y(), 960);
    EXPECT_TRUE(screen->is_revealed);
    EXPECT_EQ(page()->screen(), screen.get());
    EXPECT_TRUE(log.contains("prepare sceen : tests.transitions::TestScreen"));
}

TEST_F(Screens, ANotANumberPositionCentresTheVisualMiddle) {
    frame();
    // Without caching the clip itself slides, so no copy may be left behind.
    screen->cache_transitions = false;
    screen->centre = true;
    page()->requestScreen(screen.get());
    for (int i = 0; i < 60 && !queueDone(); ++i) frame();
    ASSERT_TRUE(queueDone());
    EXPECT_FALSE(page()->screen_cache()) << "no copy without caching";
    // The origin is moved back by half the box: 540 - 100 is 440, and 960 - 50 is 910.
    EXPECT_DOUBLE_EQ(screen->clip()->x(), 440);
    EXPECT_DOUBLE_EQ(screen->clip()->y(), 910);
}

TEST_F(Screens, TheCoverClickClosesOnlyAfterTheReveal) {
    frame();
    page()->requestScreen(screen.get());
    // The fade takes more than ten frames, so after five the cover is on the stage but the screen
    // is not yet the current one.
    for (int i = 0; i < 5; ++i) frame();
    ASSERT_TRUE(cover() && cover()->parent());
    cover()->dispatchEvent(make<platform::PointerNotice>("click"));
    // Null here is the state before the reveal, not proof that the click was ignored; that follows
    // below, where the same request still ends with the screen showing.
    EXPECT_EQ(page()->screen(), nullptr) << "still on its way";
    for (int i = 0; i < 60 && !queueDone(); ++i) frame();
    ASSERT_EQ(page()->screen(), screen.get());
    // The same click now closes the screen at once, while the cover needs further frames to fade
    // out.
    cover()->dispatchEvent(make<platform::PointerNotice>("click"));
    EXPECT_EQ(page()->screen(), nullptr);
    EXPECT_EQ(screen->clip()->parent(), nullptr);
    int removed = 0;
    app()->chrome()->addEventListener(application::Chrome::COVER_REMOVED,
                                      platform::Function::of([&removed] { ++removed; }));
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(removed, 1) << "the cover fades out";
    EXPECT_EQ(page()->getScreen("BLANK SCREEN"), screen.get()) << "still registered";
}

TEST_F(Screens, CoverOptionsCloseAndTheRegistry) {
    struct Case {
        bool showCover;
        double alpha;
        double expected;  // -1: no cover
    };
    // An alpha of -1 means the chrome's own value, 0.8. With the cover switched off the given
    // alpha does not matter.
    for (const Case& c : {Case{true, 0.5, 0.5}, Case{true, -1, 0.8}, Case{false, 0.5, -1}}) {
        frame();
        screen->show_cover = c.showCover;
        screen->cover_alpha = c.alpha;
        page()->requestScreen(screen.get());
        for (int i = 0; i < 60 && !queueDone(); ++i) frame();
        ASSERT_TRUE(queueDone());
        // No cover can mean three things: it was never made, it is off the stage, or it is fully
        // transparent. Each is accepted.
        if (c.expected < 0)
            EXPECT_TRUE(!cover() || !cover()->parent() || cover()->alpha() == 0);
        else
            EXPECT_NEAR(cover()->alpha(), c.expected, 1e-9);
        screen->close();
        EXPECT_EQ(page()->screen(), nullptr) << "\"close\" takes it off";
        // Lets the cover fade out, so the next case measures its own alpha and not what is left of
        // this one.
        for (int i = 0; i < 20; ++i) frame();
    }
    screen->close();  // not current: nothing changes
    EXPECT_EQ(page()->requestScreenByName("NO SUCH SCREEN"), nullptr);
    EXPECT_TRUE(log.contains("Page - no screen is registered as \"NO SUCH SCREEN\""));
    page()->destroyScreenName("BLANK SCREEN");
    EXPECT_EQ(page()->getScreen("BLANK SCREEN"), nullptr);
    // The test still holds a reference, so the object outlives its removal, but its clip is
    // already gone; code that keeps a screen must expect that.
    EXPECT_EQ(screen->clip(), nullptr) << "destroyed with its clip";
}

TEST_F(Screens, ACloseBeforeTheRevealEndsIsSafeAndAPageTearsDownItsScreens) {
    // Not ready until told: the queue holds at the readiness wait.
    makeScreen(true);
    // The same screen is now registered under a second name as well, so the page meets it under
    // that name when it tears down its screens.
    page()->addScreen(screen, "late");
    page()->requestScreen(screen.get());
    // Fade and slide together take about 32 frames, so after 60 only the missing readiness can be
    // holding the queue.
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_FALSE(queueDone());
    // The screen is already the current one while the queue waits, which is why close() can act on
    // it before it is revealed.
    EXPECT_EQ(page()->screen(), screen.get());
    screen->close();
    // Readiness arriving after the close must not resume the reveal; the frames that follow would
    // show it.
    screen->readyNow();
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FALSE(screen->is_revealed);
    app()->transitionTo(&OtherPage::staticClass());
    settle();
    // Destroying the page reaches its screens too, even one that was closed and never revealed.
    EXPECT_EQ(screen->clip(), nullptr) << "the old page destroyed its screens";
}

TEST_F(Screens, MCReadsTheClipOnlyWhenItIsATimelineClip) {
    struct Case {
        const char* what;
        const platform::ClassInfo* clipClass;
        bool timeline;
    } cases[] = {{"no clip class: a plain container", nullptr, false},
                 {"a timeline clip class", &platform::Clip::staticClass(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made for the page but not added to it, so the page will not destroy it and the test does
        // so itself at the end of the case.
        auto s = tool::MultiEvent::create<ui::Screen>(nullptr, nullptr, page(), c.clipClass);
        ASSERT_TRUE(s->clip());
        platform::Value mc = platform::getMember(*s, "mc");
        // Read once through the reflected name and once through the method, since both must follow
        // the same rule: the clip if it is a timeline clip, otherwise null.
        EXPECT_EQ(mc.as<platform::DisplayObject>(), c.timeline ? s->clip() : nullptr);
        EXPECT_EQ(s->mc(), c.timeline ? s->clip() : nullptr);
        s->destroy();
    }
}

// The earlier brand's link: nothing in the app attaches it, so it is
// attached here as a page of the app would, and clicked.
class WickerlaneLink : public testsupport::StandInBrowser {};

TEST_F(WickerlaneLink, AClickAsksTheOpenerForTheEarlierBrandsSite) {
    // Made by class with nothing, as the application makes its pages.
    auto page = platform::cast<ui::Page>(OtherPage::staticClass().create());
    ASSERT_TRUE(page);
    auto link = make<platform::Sprite>();
    // Bound to a plain pointer, so the page has to outlive the link. It does, because it is
    // declared first and locals are destroyed in reverse order.
    link->addEventListener("click", platform::Function::bind(page.get(), &ui::Page::doWickerlane));
    link->dispatchEvent(make<platform::PointerNotice>("click"));
    EXPECT_EQ(opened(1), std::vector<std::string>{"https://www.wickerlane.example/"});
    // Called directly this time. The second entry shows that a repeated request is passed on again
    // and not merged with the first.
    page->doWickerlane();
    EXPECT_EQ(opened(2),
              (std::vector<std::string>{"https://www.wickerlane.example/", "https://www.wickerlane.example/"}));
}

}  // namespace
