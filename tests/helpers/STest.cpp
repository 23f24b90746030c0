// The sound facade: registering by class, the mute flags and the start-up restore.
#include "helpers/S.h"

#include "application/global/E.h"
#include "platform/audio/EmbeddedSounds.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundChannel.h"
#include "platform/loop/FrameLoop.h"
#include "platform/runtime/PlatformClasses.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using application::global::E;
using helpers::S;
using platform::FrameLoop;
using platform::Ref;
using platform::SoundChannel;
namespace snd = platform::sounds;

namespace {

// Resets the facade on both sides of a test, because its flags and registered sounds are static
// and would carry over. Tests move time forward by running frames through seconds() and then look
// at the channel kept in a sound's record.
class STest : public ::testing::Test {
protected:
    void SetUp() override { S::reset(); }
    void TearDown() override {
        S::reset();
        // An empty storeDir means that store() was not called, so the environment is untouched and
        // there is nothing to put back.
        if (!storeDir.empty()) {
            E::reset();
            ::setenv("XDG_DATA_HOME", oldData.c_str(), 1);
            std::filesystem::remove_all(storeDir);
        }
    }
    // A store of the test's own, holding these flags.
    void store(const std::vector<std::pair<std::string, bool>>& flags) {
        // The old value is saved before the variable is overwritten. Call store() once per test: a
        // second call would save the test's own directory as the old value.
        oldData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        // The process id keeps test processes that run side by side out of each other's directory.
        storeDir = std::filesystem::temp_directory_path() / ("halvorine-s-" + std::to_string(::getpid()));
        std::filesystem::remove_all(storeDir);
        ::setenv("XDG_DATA_HOME", storeDir.c_str(), 1);
        // The order matters: the variable names the new directory first, then comes the reset, and
        // the flags are written last.
        E::reset();
        for (auto& [k, v] : flags) E::setSO(k, v);
    }
    // Null stands for a record without a channel, which is how the tests see that a sound was
    // registered but not started.
    static Ref<SoundChannel> channel(const S::Record& r) {
        return r ? Ref<SoundChannel>(r->get("channel").as<SoundChannel>()) : nullptr;
    }
    // -99 lies outside the volumes used here, so a missing channel fails a comparison instead of
    // passing for silence at 0.
    static double volume(const Ref<SoundChannel>& c) { return c ? c->soundTransform()->volume : -99; }
    // Starts a loop at its default volume (the -1) with kill current off, the last argument, so
    // loops that are already running play on.
    static S::Record loop(const platform::ClassInfo& c) { return S::addAndLoop(c, -1, "", false, 0, false); }
    // Counts 60 frames to a second. Adding 0.5 rounds to the nearest frame, so a product just
    // under a whole number does not lose one: 0.05 s is 3 frames.
    static void seconds(double s) { FrameLoop::instance().runFrames(int(s * 60 + 0.5)); }

    std::string oldData, storeDir;
};

}  // namespace

TEST_F(STest, AddAndPlayRegistersAnEventOnceAndPlaysItAtEveryCall) {
    const auto& press = snd::s_button_press_1::staticClass();
    auto r = S::addAndPlay(press);
    ASSERT_TRUE(r);
    EXPECT_EQ(platform::toText(r->get("name")), "s_button_press_1");
    auto first = channel(r);
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(volume(first), 0.8);
    // The second call finds the existing record and puts a new channel in it. The first channel is
    // not stopped, so the two plays overlap.
    EXPECT_EQ(S::addAndPlay(press), r);
    EXPECT_NE(channel(r), first);
    EXPECT_DOUBLE_EQ(volume(channel(r)), 0.8);
    EXPECT_TRUE(first->playing());
    EXPECT_TRUE(S::exists("s_button_press_1"));

    // A volume of 0 is taken literally and does not mean the default: the sound runs silently and
    // counts as playing.
    S::addAndPlay(press, "event", 0);
    EXPECT_EQ(volume(channel(r)), 0);
    EXPECT_TRUE(S::isPlaying("s_button_press_1"));
}

TEST_F(STest, TheAppsSoundClassesAreFoundByName) {
    // The lookup by name below goes through the class registry, so the classes are registered
    // first.
    platform::registerClasses();
    for (const char* name : {"s_button_press_1", "s_tripple_up", "s_swirl", "s_bubble_low", "s_escape"}) {
        const platform::ClassInfo* cls = platform::ClassRegistry::instance().find(name);
        ASSERT_TRUE(cls) << name;
        auto r = S::addAndPlay(*cls);
        EXPECT_EQ(S::sounds().getEvent(name), r) << name;
        EXPECT_TRUE(channel(r)) << name;
    }
}

TEST_F(STest, MutedEventsRegisterButPlayNothing) {
    S::setMuteEvent(true);
    auto r = S::addAndPlay(snd::s_tripple_up::staticClass());
    ASSERT_TRUE(r);
    EXPECT_FALSE(channel(r));
    EXPECT_FALSE(S::isPlaying("s_tripple_up"));  // its earlier state: never played
    S::toggleMuteEvent();
    S::addAndPlay(snd::s_tripple_up::staticClass());
    // Muting does not stop an event that is already playing, and the muted call after it leaves
    // the record's state alone. isPlaying therefore still reports the play started while unmuted.
    S::setMuteEvent(true);
    S::addAndPlay(snd::s_tripple_up::staticClass());
    EXPECT_TRUE(S::isPlaying("s_tripple_up"));

    int done = 0;
    auto none = S::addAndPlayComplete(snd::s_escape::staticClass(), platform::Function::of([&] { ++done; }));
    EXPECT_FALSE(channel(none));  // nothing to wait for
}

TEST_F(STest, AddAndPlayCompleteRunsTheFunctionWhenTheSoundEnds) {
    int done = 0;
    S::addAndPlayComplete(snd::s_button_press_1::staticClass(), platform::Function::of([&] { ++done; }));
    // The two waits bracket the end of the sound: at 3 frames the function has not run, at 15
    // frames it has run exactly once.
    seconds(0.05);
    EXPECT_EQ(done, 0);
    seconds(0.2);
    EXPECT_EQ(done, 1);
}

TEST_F(STest, MutedLoopsStartOnlyWithAMuteVolume) {
    S::add(snd::s_swirl::staticClass(), "loop");
    S::setMuteLoop(true);
    S::loop("s_swirl");
    EXPECT_FALSE(channel(S::sounds().getLoop("s_swirl")));
    // With a mute volume set, a muted loop does start, at that volume. Without one, as above, the
    // call starts nothing and the record has no channel.
    S::setLoopMuteVolume(0);
    S::loop("s_swirl");
    auto c = channel(S::sounds().getLoop("s_swirl"));
    ASSERT_TRUE(c);
    EXPECT_EQ(volume(c), 0);
    S::loop("s_swirl", 0.5, true);  // overriding the mute
    EXPECT_EQ(volume(channel(S::sounds().getLoop("s_swirl"))), 0.5);
}

TEST_F(STest, MutingLoopsKillsThemAndUnmutingStartsNone) {
    auto a = loop(snd::s_swirl::staticClass());
    auto c = channel(a);
    ASSERT_TRUE(c);
    S::setMuteLoop(true);
    EXPECT_FALSE(c->playing());
    EXPECT_FALSE(S::isPlaying("s_swirl"));
    S::setMuteLoop(false);
    // The wait is longer than the one-second fade seen in the next test, so a loop brought back
    // late by unmuting would show up.
    seconds(1.5);
    EXPECT_FALSE(channel(a));
    EXPECT_EQ(platform::Mixer::instance().activeChannels(), 0);
}

TEST_F(STest, MutingLoopsToAVolumeFadesThemAndKeepsThemRunning) {
    auto a = loop(snd::s_swirl::staticClass());
    auto c = channel(a);
    // Passing a volume turns the kill into a one-second fade. From 0.8 down to 0, half a second
    // gives 0.4; a frame is a step of about 0.013, so the tolerance allows two frames.
    S::setMuteLoop(true, 0);
    seconds(0.5);
    EXPECT_NEAR(volume(c), 0.4, 0.03);
    seconds(0.6);
    EXPECT_EQ(volume(c), 0);
    EXPECT_TRUE(c->playing());
    // Unmuting fades the same channel back up to 0.8, which is possible because it was never
    // stopped.
    S::toggleMuteLoop();
    seconds(1.1);
    EXPECT_DOUBLE_EQ(volume(c), 0.8);
    EXPECT_TRUE(c->playing());
}

TEST_F(STest, StartUpRestoresTheFlagsFromTheStore) {
    store({{"mute_sounds", true}, {"mute_music", true}});
    // The loop is started before the restore to show what happens to one already running: it is
    // faded to 0, not killed as by setMuteLoop(true) without a volume.
    auto a = loop(snd::s_swirl::staticClass());
    auto c = channel(a);
    S::restoreMutes();
    EXPECT_TRUE(S::mute_events);
    EXPECT_TRUE(S::mute_loops);
    EXPECT_FALSE(S::muted);
    seconds(1.1);
    EXPECT_EQ(volume(c), 0);  // faded to 0 and kept
    EXPECT_TRUE(c->playing());

    // The reset clears the facade's flags but not the store: mute_sounds is still true there, and
    // only mute_music is changed.
    S::reset();
    E::setSO("mute_music", false);
    S::restoreMutes(true);  // one sound control: the master mute
    EXPECT_TRUE(S::muted);
    EXPECT_FALSE(S::mute_events);
    EXPECT_FALSE(S::mute_loops);
    EXPECT_EQ(platform::Mixer::instance().soundTransform()->volume, 0);
}

TEST_F(STest, AbsentFlagsMeanNothingIsMuted) {
    store({});
    // Set beforehand so that the test proves restoreMutes() writes false for an absent flag
    // instead of leaving the old value.
    S::setMuteEvent(true);
    S::restoreMutes();
    EXPECT_FALSE(S::mute_events);
    EXPECT_FALSE(S::mute_loops);
}

TEST_F(STest, TheMasterMuteSilencesTheMixer) {
    platform::Mixer::instance().captureOutput(true);
    S::setMute(true);
    S::addAndPlay(snd::s_escape::staticClass(), "event", 1);
    seconds(0.2);
    auto out = platform::Mixer::instance().takeCapturedOutput();
    // Without this check an empty capture would pass the loop below with nothing compared.
    ASSERT_FALSE(out.empty());
    for (float v : out) ASSERT_EQ(v, 0);
    S::toggleMute();
    EXPECT_EQ(platform::Mixer::instance().soundTransform()->volume, 1);
    seconds(0.1);
    out = platform::Mixer::instance().takeCapturedOutput();
    // No sound is started after the unmuting, so a peak above 0.01 shows that the one begun under
    // the master mute ran on unheard.
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.01f);
    S::setMasterVol(0.5);
    EXPECT_EQ(platform::Mixer::instance().soundTransform()->volume, 0.5);
    // The mixer is one shared instance, so the capture switched on above is switched off again
    // here.
    platform::Mixer::instance().captureOutput(false);
}

TEST_F(STest, AddAndLoopLeavesAnActiveLoopAndOtherLoopsAlone) {
    auto a = loop(snd::s_swirl::staticClass());
    auto b = S::addAndLoop(snd::s_escape::staticClass(), -1, "", false, 0, false);
    auto ca = channel(a), cb = channel(b);
    EXPECT_TRUE(ca->playing());  // the facade's loops keep the others playing
    ASSERT_TRUE(cb && cb->playing());
    // Already playing: with the defaults (kill current) nothing is stopped or restarted.
    EXPECT_EQ(S::addAndLoop(snd::s_escape::staticClass()), b);
    seconds(2);
    EXPECT_EQ(channel(b), cb);
    EXPECT_TRUE(cb->playing());
    EXPECT_TRUE(ca->playing());
    // Not active: kill current fades every loop out over the kill time first.
    S::stop("s_escape");
    S::addAndLoop(snd::s_escape::staticClass(), -1, "", false, 0.5);
    // 0.6 s is just past the kill time of 0.5 s: the old loop has faded out and stopped, and the
    // new one is running.
    seconds(0.6);
    EXPECT_FALSE(ca->playing());
    EXPECT_TRUE(channel(b)->playing());
}

TEST_F(STest, StopAndStopSoundActOnTheNamedSoundOnly) {
    auto a = loop(snd::s_swirl::staticClass());
    S::loop("s_swirl");
    S::add(snd::s_escape::staticClass(), "loop");
    S::loop("s_escape");
    // The channels are fetched before anything is stopped, because stop() can take the channel out
    // of the record, as the event at the end shows.
    auto ca = channel(a), ce = channel(S::sounds().getLoop("s_escape"));
    ASSERT_TRUE(ca && ce);
    S::stop("s_escape");
    EXPECT_FALSE(ce->playing());
    EXPECT_TRUE(ca->playing());
    EXPECT_FALSE(S::isPlaying("s_escape"));

    S::stopSound("nothing");
    seconds(0.2);
    S::stopSound("s_swirl");
    EXPECT_FALSE(S::isPlaying("s_swirl"));
    EXPECT_NEAR(S::getPosition("s_swirl"), 0, 1);
    // stopSound() ends the sound but leaves its channel in the record, so it can still be asked
    // here; after stop() the event's record below has none.
    EXPECT_FALSE(channel(a)->playing());

    auto e = S::addAndPlay(snd::s_tripple_up::staticClass());
    auto ec = channel(e);
    S::stop("s_tripple_up");
    EXPECT_FALSE(ec->playing());
    EXPECT_FALSE(channel(e));
}

TEST_F(STest, RemoveKeepsTheExceptions) {
    S::add(snd::s_swirl::staticClass());
    S::add(snd::s_escape::staticClass());
    S::add(snd::s_bubble_low::staticClass(), "loop");
    // The list names the events to keep. Loops are outside the reach of this call, so the bubble
    // sound stays without being listed.
    S::removeEvents({"s_escape"});
    EXPECT_FALSE(S::exists("s_swirl"));
    EXPECT_TRUE(S::exists("s_escape"));
    EXPECT_TRUE(S::exists("s_bubble_low"));
    S::removeAll();
    EXPECT_FALSE(S::exists("s_escape"));
    EXPECT_FALSE(S::exists("s_bubble_low"));
}

TEST_F(STest, FadeOnStartsSilentAndFadesUpUnlessMuted) {
    S::add(snd::s_swirl::staticClass(), "loop");
    // The 1 is the fade time in seconds and 0.6 the volume to reach, so half a second later the
    // volume is about 0.3.
    S::fadeOn("s_swirl", "loop", 1, 0.6);
    auto c = channel(S::sounds().getLoop("s_swirl"));
    ASSERT_TRUE(c);
    EXPECT_EQ(volume(c), 0);
    seconds(0.5);
    EXPECT_NEAR(volume(c), 0.3, 0.03);
    // A fade time of 0 stops the sound within the call; no frame has to run first.
    S::fadeOff("s_swirl", 0);
    EXPECT_FALSE(c->playing());

    S::setMuteLoop(true);
    S::fadeOn("s_swirl");
    EXPECT_FALSE(channel(S::sounds().getLoop("s_swirl")));
}

TEST_F(STest, PlayOnceIgnoresTheMuteFlagsAndCanFadeIn) {
    S::setMuteEvent(true);
    // playOnce() takes a sound object and returns the channel itself, not a record. The fade
    // reaches volume 1 in about 0.3 s: 0.5 after 0.15 s, and the full value by 0.35 s.
    auto c = S::playOnce(platform::make<snd::s_swirl>(), true);
    ASSERT_TRUE(c);
    EXPECT_EQ(volume(c), 0);
    seconds(0.15);
    EXPECT_NEAR(volume(c), 0.5, 0.06);
    seconds(0.2);
    EXPECT_EQ(volume(c), 1);
}
