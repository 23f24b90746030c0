// The record page on the virtual clock, with the microphone fed from a WAV
// file: the counted presses and the rating prompt, the permission asked
// again, the 30-second limit, the automatic backward playback with its
// conveyor, the Quillfen restart, the end of a take, the recording screen's
// stop button and level trace, the advert and leaving the page.
#include "view/pages/record/PageRecord.h"

#include "ApplicationCustom.h"
#include "MainCustom.h"
#include "V.h"
#include "application/DialogManager.h"
#include "application/global/E.h"
#include "game/display/GPU.h"
#include "helpers/Listen.h"
#include "helpers/Mic.h"
#include "helpers/S.h"
#include "ui/Dialog.h"
#include "view/RegisterClasses.h"
#include "view/dialogs/RatingPrompt.h"

#include "platform/audio/Audio.h"
#include "platform/audio/AudioFixture.h"
#include "platform/core/Log.h"
#include "platform/display/TextField.h"
#include "platform/display/svg/ClipLibrary.h"
#include "platform/gpu/GpuSlot.h"
#include "platform/loop/FrameLoop.h"
#include "platform/runtime/Runtime.h"

#include "application/FreshShell.h"
#include "support/StandInBrowser.h"

#include <gtest/gtest.h>

#include <cmath>

using application::global::E;
using game::display::GPU;
using game::entity::Entity;
using helpers::Mic;
using platform::make;
using platform::Ref;
using view::pages::record::PageRecord;
using view::pages::record::Recorder;
using view::pages::record::screens::ScreenRecord;

namespace recordtest {

// The app, with the record page in place of the home page after the context.
class RecordApp : public ApplicationCustom {
    PLATFORM_CLASS(RecordApp, ApplicationCustom)
public:
    RecordApp() = default;

protected:
    // The base call comes first, so that the page name set here is the one that stays whatever the
    // base puts in the field.
    void setVariables() override {
        Super::setVariables();
        page_after_gpu = PageRecord::staticQualifiedName();
    }
};

PLATFORM_DEFINE_CLASS_NO_MEMBERS(RecordApp, "tests.recordpage")

}  // namespace recordtest

namespace {

// Full-scale samples: every block measures level 1.
std::vector<float> loud(double seconds) {
    // The length is cut to whole samples: 0.25 seconds gives 11025. Even samples are -1 and odd
    // ones 1, so any stretch of two or more holds both extremes.
    std::vector<float> s(size_t(seconds * 44100));
    for (size_t i = 0; i < s.size(); ++i) s[i] = i % 2 ? 1.0f : -1.0f;
    return s;
}

// Each test sets the microphone file or the permission answer if it needs other than the defaults,
// calls start(), then drives the page by calling its handlers directly or by tapping the stage.
// Time moves only through frames() and what is built on it, so every wait is a count of frames, 60
// to the second.
class PageRecordTest : public testsupport::StandInBrowser {
protected:
    void SetUp() override {
        StandInBrowser::SetUp();
        scratch = audiotest::scratchDir();
        dir = shelltest::freshShell("recordpage", stage);
        // The GPU slot, the GPU class and the microphone are shared by the whole process, so what
        // an earlier test left in them has to go before an app is built.
        platform::GpuSlot::first().reset();
        GPU::reset();
        GPU::stage_3d = nullptr;
        Mic::reset();
        view::registerClasses();
        auto& registry = platform::ClassRegistry::instance();
        // start() names the app by its class name and setVariables() names the page the same way,
        // so both must be in the registry before the entry is initialised.
        registry.add<recordtest::RecordApp>();
        registry.add<MainCustom>();
        registry.add<PageRecord>();
        platform::ClipLibrary::instance().registerAll(platform::ClipLibrary::defaultDir());
        // One second of full level is the default input. A test that wants another calls micFrom()
        // again before start(), which replaces the same file.
        micFrom(loud(1));
    }
    // page() is null when the test left the record page or never started the app, so there may be
    // nothing to destroy.
    void TearDown() override {
        // The take lets go of the shared microphone, as leaving the page does.
        if (PageRecord* p = page()) p->destroy();
        Mic::reset();
        // The input choice outlives the fixture; it is put back so that a later test does not read
        // a file that is about to be deleted.
        platform::setMicrophoneInput(platform::MicrophoneInput::Device);
        shelltest::endGpuApp(entry, stage, dir);
        // Removed only after the app has ended, since the microphone's WAV file lies in this
        // directory.
        std::filesystem::remove_all(scratch);
        StandInBrowser::TearDown();
    }

    void micFrom(const std::vector<float>& samples) {
        audiotest::writeWav(scratch / "mic.wav", samples, 1);
        platform::setMicrophoneInput(platform::MicrophoneInput::File, (scratch / "mic.wav").string());
    }
    // The app on a small screen of that density (the page's geometry is in
    // design units), run until the record page's intro has ended and its
    // buttons can be pressed.
    void start(double dpi = 72) {
        // The density and the size have to be set before initDefault() builds the app. 216 by 384
        // is a fifth of the 1080 by 1920 design area in each direction.
        platform::Runtime::instance().setScreen(dpi, 216, 384);
        stage->setSize(216, 384);
        auto e = make<MainCustom>();
        e->_app_class_name = recordtest::RecordApp::staticQualifiedName();
        e->initDefault();
        stage->addChildAt(e, 0);
        entry = e;
        // An ASSERT leaves only the function it stands in and needs that function to return void.
        // That is why this helper and the others that assert return nothing.
        ASSERT_TRUE(runUntil([this] {
            return page() && page()->button_record() && page()->button_record()->monitor_proximity;
        })) << "the record page never became pressable";
        frames(2);  // the trace is built the frame after
    }
    PageRecord* page() const {
        // Null without an entry or an app, and also when the current page is of another class. The
        // tests use that last case to see that the record page was left.
        return entry && entry->app() ? dynamic_cast<PageRecord*>(entry->app()->page()) : nullptr;
    }
    // The page's own recording screen, whether or not it is showing. page()->screen() is the one
    // on show and is null when there is none, so comparing the two tells whether the recording
    // screen is up. Needs the record page to be current.
    ScreenRecord* screen() const { return page()->screen_record.get(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) platform::FrameLoop::instance().runFrame();
    }
    // The condition is tested before each frame, so one that already holds costs no time, and once
    // more after the last. The default cap of 900 frames is 15 seconds of virtual time.
    bool runUntil(const std::function<bool()>& done, int cap = 900) {
        for (int i = 0; i < cap && !done(); ++i) frames(1);
        return done();
    }
    // A press of record that records, run until capture has begun.
    void recordTake() {
        page()->doRecord();
        // The screen object serves every take, so recording_started may still be true from the
        // take before. Waiting for it to be false on the shown screen first keeps the next wait
        // from passing at once on the old value.
        ASSERT_TRUE(runUntil([this] { return page()->screen() == screen() && !screen()->recording_started; }, 60));
        ASSERT_TRUE(runUntil([this] { return screen()->recording_started; }, 60)) << "capture never began";
    }
    // The stop button, then the half second until the take plays backwards.
    void stopTake() {
        // Calls the handler with the button's id, past the hit test; -1 stands in when the button
        // has not been built yet.
        screen()->doStop(screen()->button_stop() ? screen()->button_stop()->id : -1);
        frames(1);
    }
    // A take of half a second, stopped, run until it plays backwards on its own.
    Recorder* reversedTake() {
        recordTake();
        frames(30);
        stopTake();
        Recorder* take = page()->recorder();
        // The delay is 30 frames, and 40 leaves some slack. This helper returns a value and so
        // cannot assert: a playback that never starts comes back as null, which the caller has to
        // check.
        return runUntil([take] { return take->is_reversing(); }, 40) ? take : nullptr;
    }
    ui::Dialog* shownDialog() const {
        application::DialogManager* d = page()->dialogs();
        if (!d) return nullptr;
        // A dialog still waiting to be taken up counts as shown and goes before the last one in
        // the manager.
        if (d->has_new_dialog()) return d->new_dialog();
        return d->last();
    }
    // A press and release on the middle of the entity's hit rectangle as the last draw left it.
    void tap(game::scene::EntityManager* scene, Entity* e) {
        ASSERT_TRUE(scene && e && scene->proximity);
        // The rectangles are keyed by entity id and date from the last draw, so an entity that has
        // just moved or appeared needs a frame before it can be tapped.
        auto it = scene->proximity->rects.find(e->id);
        ASSERT_NE(it, scene->proximity->rects.end()) << e->name() << " is not hit-tested";
        tapAt(it->second->x + it->second->width / 2, it->second->y + it->second->height / 2);
    }
    void tapAt(double x, double y) {
        stage->pointerMove(x, y);
        stage->pointerDown(x, y);
        // A frame between press and release lets the app handle them as separate events; a whole
        // tap therefore takes two frames.
        frames(1);
        stage->pointerUp(x, y);
        frames(1);
    }
    // The name of the sequence the entity is showing, which is how the tests read a button's
    // state. A missing entity or texture makes the comparison fail instead of crashing.
    static std::string cycleOf(Entity* e) {
        return e && e->display_texture ? e->display_texture->current_sequence : "";
    }
    // The sign is the direction: positive forwards, negative backwards. The size is 0.5 normally
    // and 0.4 in Quillfen mode. Needs a take whose player exists.
    double speed() const { return page()->recorder()->player()->speed(); }

    std::filesystem::path scratch;
    std::string dir;
    Ref<platform::Stage> stage;
    Ref<application::Main> entry;
    platform::LogCapture log;
};

TEST_F(PageRecordTest, TheIntroHidesTheControlsThenMakesEveryButtonPressable) {
    start();
    PageRecord* p = page();
    for (Entity* hidden : {p->button_play(), p->button_reverse(), p->button_quillfenify(), p->button_save(),
                           p->button_share(), p->coming_soon()}) {
        ASSERT_NE(hidden, nullptr);
        // The controls are invisible yet already hit-tested, so a press can reach them before
        // there is a take. The handlers themselves must then do nothing, which the calls further
        // down check.
        EXPECT_EQ(hidden->alpha, 0) << hidden->name();
        EXPECT_TRUE(hidden->monitor_proximity) << hidden->name();
    }
    EXPECT_EQ(cycleOf(p->button_play()), "off");
    EXPECT_EQ(cycleOf(p->button_reverse()), "off");
    EXPECT_EQ(p->button_record()->alpha, 1);
    EXPECT_TRUE(p->ad()->monitor_proximity);
    EXPECT_TRUE(Mic::is_granted()) << "asked for at the end of the intro";
    ASSERT_NE(screen()->visualiser(), nullptr) << "the trace is built after the intro";
    EXPECT_EQ(p->recorder(), nullptr);
    // Before the first take the hidden controls do nothing at all.
    p->doPlay();
    p->doReverse();
    p->doToggleQuillfen();
    EXPECT_FALSE(p->quillfenify());
    EXPECT_EQ(p->leave_animation(), nullptr);
    EXPECT_EQ(cycleOf(p->button_play()), "off");
}

TEST_F(PageRecordTest, EveryTenthPressPromptsInsteadOfRecording) {
    start();
    // Eleven presses go one past the prompt, to show that the tenth does not block the next and
    // that the count runs on instead of starting over.
    for (int press = 1; press <= 11; ++press) {
        SCOPED_TRACE("press " + std::to_string(press));
        // Kept only to compare addresses: the prompt must leave the recorder as it was, an
        // ordinary press must replace it.
        Recorder* before = page()->recorder();
        if (press == 10) {
            page()->doRecord();
            frames(90);
            ui::Dialog* d = shownDialog();
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->title_field()->text(), view::dialogs::RatingPrompt::TITLE);
            EXPECT_EQ(page()->screen(), nullptr) << "no recording screen";
            EXPECT_EQ(page()->recorder(), before) << "nothing recorded";
            page()->dialogs()->hide();
            frames(40);
        } else {
            recordTake();
            EXPECT_NE(page()->recorder(), before) << "a new recorder for every take";
            EXPECT_EQ(page()->screen(), screen());
            EXPECT_EQ(page()->banner()->alpha, 0);
            stopTake();
            EXPECT_EQ(page()->screen(), nullptr);
        }
        // The press that prompts is counted as well, so the count equals the number of presses in
        // every round.
        EXPECT_EQ(E::getCountSO("record_count"), press);
    }
}

TEST_F(PageRecordTest, PressesReachTheButtonsWhereTheyAreDrawnAndNotThroughThePrompt) {
    start();
    // With 8 stored, the first tap below is the ninth press and still records, and the next tap on
    // record is the tenth and prompts. This saves eight takes.
    E::setSO("record_count", 8);
    tap(page()->entities(), page()->button_record());
    EXPECT_EQ(E::getCountSO("record_count"), 9);
    ASSERT_TRUE(runUntil([this] { return screen()->recording_started; }, 120));
    frames(50);
    tap(screen()->entities(), screen()->button_stop());
    EXPECT_EQ(page()->screen(), nullptr) << "stopped on the screen's button";
    Recorder* take = page()->recorder();
    ASSERT_TRUE(runUntil([take] { return take->is_reversing(); }, 60));
    frames(30);  // the buttons have slid in
    tap(page()->entities(), page()->button_reverse());
    EXPECT_FALSE(take->is_reversing()) << "the same direction again stops";

    // The tenth press: the prompt, and a press on it over the record button stays on it.
    tap(page()->entities(), page()->button_record());
    EXPECT_EQ(E::getCountSO("record_count"), 10);
    frames(60);
    ui::Dialog* prompt = shownDialog();
    ASSERT_NE(prompt, nullptr);
    // Aims at the record button's place while the prompt covers it. Had the press gone through,
    // the count would be 11.
    tap(page()->entities(), page()->button_record());
    frames(40);
    EXPECT_EQ(E::getCountSO("record_count"), 10);
    EXPECT_EQ(page()->screen(), nullptr);
    // Bounds are taken in stage coordinates because tapAt() feeds the stage's pointer directly.
    Ref<platform::Rectangle> cancel = prompt->cancel()->getBounds(stage.get());
    tapAt(cancel->x + cancel->width / 2, cancel->y + cancel->height / 2);
    EXPECT_TRUE(runUntil([this] { return !page()->dialogs()->has_dialogs(); }, 120))
        << "\"Not just now\" takes it away";
    EXPECT_EQ(E::getCountSO("record_count"), 10) << "and reaches no button under it";
    tap(page()->entities(), page()->button_record());
    EXPECT_EQ(E::getCountSO("record_count"), 11);
    EXPECT_TRUE(runUntil([this] { return page()->screen() == screen() && screen()->recording_started; }, 120));
}

TEST_F(PageRecordTest, APressWhileDeniedAsksAgainAndAGrantHandlesItAgainCountingTwice) {
    // Set before start(), because the intro itself asks for the microphone and must meet the
    // refusal.
    platform::setMicrophonePermissionAnswer("denied");
    start();
    ASSERT_TRUE(Mic::is_denied());
    // Asked again and denied again: counted once, nothing else.
    page()->doRecord();
    frames(60);
    EXPECT_EQ(E::getCountSO("record_count"), 1);
    EXPECT_EQ(page()->recorder(), nullptr);
    EXPECT_EQ(page()->screen(), nullptr);
    // Asked again and granted: the press is handled again from the start.
    platform::setMicrophonePermissionAnswer("none");
    page()->doRecord();
    frames(2);
    EXPECT_EQ(E::getCountSO("record_count"), 2);
    EXPECT_EQ(page()->recorder(), nullptr) << "waiting for the answer";
    platform::setMicrophonePermissionAnswer("granted");
    ASSERT_TRUE(runUntil([this] { return page()->recorder() != nullptr; }, 30));
    EXPECT_TRUE(Mic::is_granted());
    // One for the denied press, one for the press that waited and one for its second handling
    // after the grant: 1 + 1 + 1.
    EXPECT_EQ(E::getCountSO("record_count"), 3) << "the repeat counts too";
    ASSERT_TRUE(runUntil([this] { return screen()->recording_started; }, 300));
    EXPECT_TRUE(page()->recorder()->recording);
}

// The first take is stopped early: its limit is cancelled and never ends the
// second, which is left running.
TEST_F(PageRecordTest, AnAnswerAfterThePageWasLeftReachesNothing) {
    platform::setMicrophonePermissionAnswer("denied");
    start();
    platform::setMicrophonePermissionAnswer("none");
    // The press leaves a request open and the page is left before the answer. If the late grant
    // still reached the old page, the press would be handled again and the count would be 2
    // instead of 1.
    page()->doRecord();
    page()->doBack();
    ASSERT_TRUE(runUntil([this] { return !page(); }, 120));
    platform::setMicrophonePermissionAnswer("granted");
    frames(30);
    EXPECT_EQ(E::getCountSO("record_count"), 1) << "the press was not handled again";
}

TEST_F(PageRecordTest, ATakeLeftRunningEndsAtThirtySecondsAndPlaysBackwardsHalfASecondLater) {
    start();
    recordTake();
    frames(3);  // most of the microphone's second is left for the second take
    stopTake();
    // Read now, because the next recordTake() puts another recorder in the page.
    const uint32_t first = page()->recorder()->sampleBuffer()->length();
    frames(60);
    recordTake();
    Recorder* take = page()->recorder();
    // 30 seconds are 1800 frames. After 1797 the take must still run, and 6 more reach 1803, just
    // past the limit, so the end is pinned to within a few frames.
    frames(30 * 60 - 3);
    EXPECT_EQ(page()->screen(), screen()) << "still recording just before the limit";
    EXPECT_TRUE(take->recording);
    frames(6);
    // Exactly what the stop button does.
    EXPECT_EQ(page()->screen(), nullptr);
    EXPECT_FALSE(take->recording) << "the take is playable";
    // The lengths are in bytes, four to a sample, and the file does not start again for the second
    // take. Both takes together therefore hold its 44100 samples once: 176400 bytes.
    EXPECT_EQ(first + take->sampleBuffer()->length(), 44100u * 4) << "the rest of the microphone's second";
    EXPECT_EQ(cycleOf(page()->button_record()), "off");
    EXPECT_EQ(page()->button_record()->scaleX(), 1);
    EXPECT_EQ(page()->button_play()->alpha, 1);
    EXPECT_EQ(page()->button_reverse()->alpha, 1);
    EXPECT_FALSE(take->is_reversing()) << "not yet";

    // The resting place has to be read before the playback sets the conveyor moving; the positions
    // below are measured from it.
    const double rest = page()->pattern()->x();
    ASSERT_TRUE(runUntil([take] { return take->is_reversing(); }, 40));
    EXPECT_TRUE(helpers::S::isPlaying("s_button_press_1"));
    EXPECT_EQ(speed(), -0.5);
    EXPECT_EQ(cycleOf(page()->button_reverse()), "stop");
    EXPECT_EQ(cycleOf(page()->button_play()), "off");
    // The conveyor: 200 units to the left in half a second, at an even pace, then again from the start.
    frames(15);
    EXPECT_NEAR(page()->pattern()->x(), rest - 100, 200.0 / 30 + 1e-9);
    frames(14);
    EXPECT_NEAR(page()->pattern()->x(), rest - 200, 200.0 / 30 * 2 + 1e-9);
    frames(3);
    EXPECT_NEAR(page()->pattern()->x(), rest, 200.0 / 30 * 3 + 1e-9) << "back and round again";
}

TEST_F(PageRecordTest, PlayingForwardsBackwardsAndTheQuillfenRestart) {
    start();
    Recorder* take = reversedTake();
    ASSERT_NE(take, nullptr);
    // The same button again stops; play goes forwards from the start.
    page()->doReverse();
    EXPECT_FALSE(take->is_reversing());
    EXPECT_EQ(page()->leave_animation(), nullptr);
    EXPECT_EQ(cycleOf(page()->button_reverse()), "off");
    page()->doPlay();
    EXPECT_TRUE(take->is_forwards());
    EXPECT_EQ(speed(), 0.5);
    EXPECT_EQ(cycleOf(page()->button_play()), "stop");
    frames(10);
    // Toggling during playback starts the take again in the same direction at the new speed, so
    // is_forwards() must hold straight after the call.
    page()->doToggleQuillfen();
    EXPECT_TRUE(page()->quillfenify());
    EXPECT_TRUE(take->is_forwards()) << "restarted, not stopped";
    EXPECT_EQ(speed(), 0.4);
    EXPECT_EQ(cycleOf(page()->button_quillfenify()), "on");
    page()->doToggleQuillfen();
    EXPECT_EQ(speed(), 0.5);
    EXPECT_EQ(cycleOf(page()->button_quillfenify()), "off");
    // The mode lasts for the next playback.
    page()->doToggleQuillfen();
    // The take is playing forwards here, so the reverse button switches direction instead of
    // stopping; it stops only its own direction.
    page()->doReverse();
    EXPECT_EQ(speed(), -0.4);
}

TEST_F(PageRecordTest, TheEndOfTheTakeTurnsBothButtonsOffAndPausesTheConveyor) {
    // reversedTake() records for half a second, but the file ends after a quarter, so the take is
    // short enough to run out within the 60 frames allowed below.
    micFrom(loud(0.25));
    start();
    Recorder* take = reversedTake();
    ASSERT_NE(take, nullptr);
    ASSERT_TRUE(runUntil([take] { return !take->is_reversing(); }, 60)) << "a quarter second take";
    frames(1);
    EXPECT_EQ(cycleOf(page()->button_reverse()), "off");
    EXPECT_EQ(cycleOf(page()->button_play()), "off");
    ASSERT_NE(page()->leave_animation(), nullptr);
    EXPECT_TRUE(page()->leave_animation()->is_paused());
    const double x = page()->pattern()->x();
    // A running conveyor would move about 133 units in 20 frames, so an unchanged x proves the
    // pause.
    frames(20);
    EXPECT_EQ(page()->pattern()->x(), x) << "the conveyor stops where it is";
}

TEST_F(PageRecordTest, AnEmptyTakeShowsThePlayingStateButPlaysNothing) {
    micFrom({});
    start();
    recordTake();
    stopTake();
    // 40 frames go past the half second after which the playback is started automatically.
    frames(40);
    Recorder* take = page()->recorder();
    EXPECT_TRUE(take->recording) << "an empty take stays in its recording state";
    EXPECT_FALSE(take->is_reversing());
    EXPECT_EQ(cycleOf(page()->button_reverse()), "stop");
    // The conveyor is paused when a playback completes. Nothing plays here, so it keeps running
    // and the reverse button keeps showing stop.
    ASSERT_NE(page()->leave_animation(), nullptr);
    EXPECT_FALSE(page()->leave_animation()->is_paused()) << "no completion comes";
}

TEST_F(PageRecordTest, TheStopButtonIsHiddenAndCannotBePressedForHalfASecondAfterEachReveal) {
    start();
    // The second round shows that the button is hidden and locked again for a later take, not just
    // when the screen is first built.
    for (int take = 1; take <= 2; ++take) {
        SCOPED_TRACE("take " + std::to_string(take));
        page()->doRecord();
        ASSERT_TRUE(runUntil([this] { return page()->screen() == screen() && screen()->is_revealed; }, 120));
        Entity* stop = screen()->button_stop();
        ASSERT_NE(stop, nullptr);
        // The lock lasts 30 frames. 28 are checked one by one and the wait after the loop allows 6
        // more, so both a shorter and a clearly longer lock fail.
        for (int f = 0; f < 28; ++f) {
            ASSERT_EQ(stop->alpha, 0) << f;
            ASSERT_FALSE(stop->monitor_proximity) << f;
            ASSERT_FALSE(screen()->recording_started) << f;
            ASSERT_EQ(page()->recorder()->sampleBuffer(), nullptr) << "capture has not begun";
            frames(1);
        }
        ASSERT_TRUE(runUntil([this] { return screen()->recording_started; }, 6));
        EXPECT_EQ(stop->alpha, 1);
        EXPECT_TRUE(stop->monitor_proximity);
        EXPECT_TRUE(page()->recorder()->recording) << "capture starts at the same moment";
        EXPECT_FALSE(page()->interactions()->active()) << "the page's own buttons, back included, are out of reach";
        stopTake();
        EXPECT_TRUE(page()->interactions()->active());
        // Goes past the automatic playback of this take, so the next press meets a page that is
        // already playing.
        frames(40);
    }
}

TEST_F(PageRecordTest, TheTraceOfALoudTakeShows49DotsAtTheDensitysHeight) {
    struct Case {
        // For 96 dpi the factor is 127 / 72 / 1.8, about 0.98, which makes the height about -294
        // instead of -300.
        double dpi;
        double height;
    } cases[] = {{72, -300}, {96, -300 * (127.0 / 72 / 1.8)}};  // a desktop that is not 72 dpi counts as 127
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        // The density is set in start(), so each case needs an app of its own. The first
        // TearDown() closes the SetUp() that gtest ran, and the last SetUp() is closed by gtest's
        // own TearDown(), so the pairs stay balanced.
        TearDown();
        SetUp();
        start(c.dpi);
        recordTake();
        // 50 frames are about 0.83 seconds, so the one-second file is still giving full level when
        // the dots are read.
        frames(50);
        auto* trace = screen()->visualiser();
        ASSERT_NE(trace, nullptr);
        int shown = 0;
        for (int i = 0; i < 50; ++i) shown += trace->dot(i)->alpha == 1;
        EXPECT_EQ(shown, 49);
        EXPECT_EQ(trace->dot(49)->alpha, 0);
        // Equal to -540 + 48 * 21.6, where 21.6 is 1080 / 50: the dots are spread over the design
        // width, measured from its middle.
        EXPECT_NEAR(trace->dot(48)->x(), 496.8, 1e-9);
        EXPECT_NEAR(trace->dot(48)->y(), c.height, 1e-9);
        // The screen's scene stands at the middle of the design area.
        EXPECT_NEAR(screen()->entities()->x, 540, 1e-9);
        EXPECT_NEAR(screen()->entities()->y, 960, 1e-9);
        stopTake();
        // The next take starts with an empty trace.
        recordTake();
        shown = 0;
        for (int i = 0; i < 50; ++i) shown += trace->dot(i)->alpha == 1;
        // Capture has already begun when recordTake() returns, so one dot of the new take may be
        // there; more would be left over from the old one.
        EXPECT_LE(shown, 1);
    }
}

TEST_F(PageRecordTest, LeavingJustAfterATakeStopsEverythingAndNothingReachesTheOldPage) {
    start();
    recordTake();
    frames(20);
    stopTake();
    // This reference keeps the recorder alive after the page has gone, so that the checks at the
    // end can still read it.
    Ref<Recorder> take(page()->recorder());
    page()->doBack();
    // Two seconds, well past the half second after which the playback would have started on the
    // old page.
    frames(120);
    EXPECT_EQ(page(), nullptr) << "the page was left";
    EXPECT_EQ(entry->app()->page()->classInfo().name, "PageHome");
    EXPECT_FALSE(take->is_reversing()) << "the automatic playback never came";
    EXPECT_EQ(take->player(), nullptr) << "the take went with the page";
}

TEST_F(PageRecordTest, TheAdvertOpensTheServicesPage) {
    start();
    page()->doAd();
    auto lines = opened(1);
    // Asserted, not just expected, because the next check reads the first line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "https://www.trevalon.example/services/app-development"
              "?utm_source=halvorine_tag&utm_medium=banner&utm_campaign=tvl_ad");
}

}  // namespace
