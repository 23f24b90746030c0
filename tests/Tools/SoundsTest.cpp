// The sound-effect registry over the app's embedded sounds and the platform's mixer.
#include "Tools/Sounds.h"

#include "helpers/Numbers.h"
#include "platform/audio/EmbeddedSounds.h"
#include "platform/audio/SoundChannel.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

using platform::FrameLoop;
using platform::Ref;
using platform::SoundChannel;
using Tools::Sounds;
namespace snd = platform::sounds;

namespace {

// Each test gets its own registry, because gtest builds a new fixture per test. The frame loop
// behind seconds() is one shared instance, and sounds and fades advance only while it runs frames.
class SoundsTest : public ::testing::Test {
protected:
    Ref<Sounds> reg = platform::make<Sounds>();

    // The channel is a dynamic field of the record, so a missing record or an empty field comes
    // back as null. The returned Ref also keeps a channel alive after the registry has dropped it,
    // which lets tests ask a stopped channel whether it still plays.
    static Ref<SoundChannel> channel(const Sounds::Record& r) {
        return r ? Ref<SoundChannel>(r->get("channel").as<SoundChannel>()) : nullptr;
    }
    // -99 lies outside the volumes used here, so a missing channel fails a comparison instead of
    // passing for silence at 0.
    static double volume(const Ref<SoundChannel>& c) { return c ? c->soundTransform()->volume : -99; }
    static bool playing(const Sounds::Record& r) { return platform::toBoolean(r->get("playing")); }
    // The -1 asks for the default volume. The false leaves other loops running, so a test can have
    // two at once; playLoop with its default arguments stops them.
    Sounds::Record loop(const char* name, const platform::ClassInfo& c) {
        reg->initSound(c, Sounds::TYPE_LOOP, name);
        return reg->playLoop(name, -1, false);
    }
    // Sixty frames make a second. Adding 0.5 before the cut to int rounds to the nearest frame:
    // 0.3 s gives 18.5 and so 18 frames, even if the product falls just short of 18.
    static void seconds(double s) { FrameLoop::instance().runFrames(int(s * 60 + 0.5)); }
};

}  // namespace

TEST_F(SoundsTest, DefaultsAndTables) {
    EXPECT_EQ(reg->default_volume, 0.8);
    EXPECT_EQ(reg->default_loop_volume, 0.8);
    EXPECT_EQ(reg->mute_loop_volume, -1);
    EXPECT_TRUE(reg->sounds->get("event").asBag());
    EXPECT_TRUE(reg->sounds->get("loop").asBag());
    EXPECT_TRUE(reg->themes->empty());
    EXPECT_EQ(Sounds::getNameFromSoundClass(snd::s_button_press_1::staticClass()), "s_button_press_1");
}

// The record is the stable identity of a sound. A repeated initSound hands back the same record,
// and even an override changes only the sound object inside it.
TEST_F(SoundsTest, InitSoundRegistersOnceUnlessOverridden) {
    const auto& cls = snd::s_swirl::staticClass();
    auto first = reg->initSound(cls);
    EXPECT_EQ(platform::toText(first->get("name")), "s_swirl");
    EXPECT_EQ(platform::toText(first->get("id")), "s_swirl");
    EXPECT_EQ(platform::toText(first->get("type")), "event");
    EXPECT_EQ(platform::toNumber(first->get("position")), 0);
    EXPECT_FALSE(playing(first));
    auto sound = first->get("sound").objectRef();
    ASSERT_TRUE(sound);
    EXPECT_EQ(reg->initSound(cls), first);
    EXPECT_EQ(first->get("sound").objectRef(), sound);  // no second instance

    // Playing first gives the record a channel, so the override below can be shown to swap the
    // sound without touching the playback under way.
    reg->playEvent("s_swirl");
    auto c = channel(first);
    // The empty name falls back to the class name, which is why this reaches the record made
    // above; the final true is what forces a new sound object.
    auto again = reg->initSound(cls, "event", "", true);
    EXPECT_EQ(again, first);
    EXPECT_NE(first->get("sound").objectRef(), sound);
    EXPECT_EQ(channel(first), c);
    EXPECT_TRUE(reg->doesSoundExist("s_swirl"));
    // Events and loops are looked up in separate tables, so a name registered as an event does not
    // exist as a loop.
    EXPECT_FALSE(reg->doesSoundExist("s_swirl", "loop"));
}

TEST_F(SoundsTest, AnUnnamedInstanceTakesTheNextDynamicId) {
    // The counter is read before the call because naming the instance uses up this value.
    int32_t next = helpers::Numbers::pDynamicId;
    auto r = reg->initSoundInstance(platform::make<snd::s_escape>());
    EXPECT_EQ(platform::toText(r->get("name")), "sound_" + std::to_string(next));
    EXPECT_EQ(reg->getEvent("sound_" + std::to_string(next)), r);
}

TEST_F(SoundsTest, PlayEventVolumes) {
    reg->initSound(snd::s_escape::staticClass());
    // -1 selects the default volume of 0.8, while 0 is a genuine volume and plays silently; a
    // check for "no volume given" must not catch 0.
    struct Case {
        double given, played;
    } cases[] = {{-1, 0.8}, {0, 0}, {0.3, 0.3}};
    for (auto c : cases) {
        auto r = reg->playEvent("s_escape", c.given);
        ASSERT_TRUE(r);
        EXPECT_TRUE(playing(r));
        EXPECT_DOUBLE_EQ(volume(channel(r)), c.played) << c.given;
    }
    platform::LogCapture log;
    EXPECT_FALSE(reg->playEvent("nothing"));
    EXPECT_TRUE(log.contains("ALERT - SOUNDS - EVENT SOUND NOT FOUND - nothing"));
}

// The record keeps only the newest channel, and its playing flag is not cleared when the sound
// runs out. A set flag therefore doesn't prove that anything is still audible.
TEST_F(SoundsTest, AnEventPlaysOnceAndStaysMarkedPlaying) {
    auto r = reg->initSound(snd::s_button_press_1::staticClass());
    reg->playEvent("s_button_press_1");
    auto first = channel(r);
    reg->playEvent("s_button_press_1");
    EXPECT_NE(channel(r), first);
    EXPECT_TRUE(first->playing());  // the earlier playback plays on by itself
    seconds(0.3);
    EXPECT_FALSE(channel(r)->playing());
    EXPECT_TRUE(playing(r));
}

TEST_F(SoundsTest, PlayLoopStopsTheOtherLoopsAndRepeats) {
    auto a = loop("a", snd::s_bubble_low::staticClass());
    // Held separately because playLoop("b") clears the channel from a's record, and the test still
    // has to see that it was stopped.
    auto oldChannel = channel(a);
    reg->initSound(snd::s_swirl::staticClass(), "loop", "b");
    auto b = reg->playLoop("b");
    EXPECT_FALSE(oldChannel->playing());
    EXPECT_FALSE(channel(a));
    EXPECT_FALSE(playing(a));
    EXPECT_TRUE(playing(b));
    EXPECT_DOUBLE_EQ(volume(channel(b)), 0.8);
    seconds(2);  // more than three times its length
    EXPECT_TRUE(channel(b)->playing());
    EXPECT_FALSE(reg->playLoop("missing"));
}

// Passing a completion selects the fading path: flags are cleared and volumes go to 0, but the
// channels stay in the records and keep running. Without a completion the loops are stopped and
// their channels dropped. The completion runs once per faded loop, hence 2 calls for three
// registered loops.
TEST_F(SoundsTest, KillPlayingLoopsWithACompletionLeavesThemRunningSilent) {
    auto a = loop("a", snd::s_swirl::staticClass());
    auto b = loop("b", snd::s_escape::staticClass());
    reg->initSound(snd::s_escape::staticClass(), "loop", "idle");  // no channel: not faded
    int calls = 0;
    reg->killPlayingLoops(0, platform::Function::of([&] { ++calls; }));
    EXPECT_EQ(calls, 2);
    for (auto& r : {a, b}) {
        EXPECT_FALSE(playing(r));
        ASSERT_TRUE(channel(r));
        EXPECT_TRUE(channel(r)->playing());
        EXPECT_EQ(volume(channel(r)), 0);
    }
    reg->killPlayingLoops();
    EXPECT_FALSE(channel(a));
    EXPECT_FALSE(channel(b));
}

TEST_F(SoundsTest, FadesTweenTheChannelVolumeAndAutomaticControlStopsLoopsAtZero) {
    auto r = loop("a", snd::s_swirl::staticClass());
    auto c = channel(r);
    // The fade runs from the default 0.8 to 0 over one second, so half a second in it stands near
    // 0.4. A frame moves it by about 0.013, and the tolerance allows for roughly two frames.
    reg->fadeLoop("a", 0, nullptr, 1);
    seconds(0.5);
    EXPECT_NEAR(volume(c), 0.4, 0.03);
    EXPECT_TRUE(c->playing());
    seconds(0.6);
    EXPECT_FALSE(c->playing());
    EXPECT_FALSE(channel(r));

    // Without automatic control, or for an event, a fade to 0 stops nothing.
    auto r2 = loop("b", snd::s_swirl::staticClass());
    reg->setLoopsVolume(0, 0);
    EXPECT_EQ(volume(channel(r2)), 0);
    EXPECT_TRUE(channel(r2)->playing());
    auto e = reg->initSound(snd::s_escape::staticClass());
    reg->playEvent("s_escape");
    // A fade of zero seconds takes effect during the call, so the volume can be read without
    // running a frame.
    reg->fadeEvent("s_escape", 0, nullptr, 0);
    EXPECT_EQ(volume(channel(e)), 0);
    EXPECT_TRUE(channel(e)->playing());
}

TEST_F(SoundsTest, PlaySoundWithAFadeGoesFromTheFadeVolumeToTheVolume) {
    auto r = reg->initSound(snd::s_swirl::staticClass(), "loop");
    // The last two arguments are the fade's length and its starting volume: from 0 to 0.6 in one
    // second, which gives 0.3 at the half.
    reg->playSound("s_swirl", 0.6, 0, 0, false, 99, 1, 0);
    auto c = channel(r);
    ASSERT_TRUE(c);
    EXPECT_EQ(volume(c), 0);
    seconds(0.5);
    EXPECT_NEAR(volume(c), 0.3, 0.03);
    seconds(0.6);
    EXPECT_DOUBLE_EQ(volume(c), 0.6);
    EXPECT_TRUE(c->playing());
}

TEST_F(SoundsTest, AFadeOfASoundWithoutAChannelStartsIt) {
    auto r = reg->initSound(snd::s_swirl::staticClass(), "loop");
    reg->fadeLoop("s_swirl", 0.5, nullptr, 0);
    ASSERT_TRUE(channel(r));
    EXPECT_EQ(volume(channel(r)), 0.5);
}

TEST_F(SoundsTest, PauseSeekAndPosition) {
    auto r = loop("a", snd::s_swirl::staticClass());
    const double length = reg->getSoundLength("a");
    // Lengths and positions are in milliseconds. The 0.3 s run below is therefore 300 of 600, or
    // 0.5 as a fraction.
    EXPECT_NEAR(length, 600, 1);
    seconds(0.3);
    EXPECT_NEAR(reg->getSoundPercent("a"), 0.5, 0.03);
    reg->pauseSound("a");
    EXPECT_FALSE(playing(r));
    EXPECT_FALSE(channel(r)->playing());
    // Pausing saves the position in the record, and unpausing starts a channel from there. The
    // tolerance of 20 ms covers one frame of about 17 ms.
    double stored = platform::toNumber(r->get("position"));
    EXPECT_NEAR(stored, 300, 20);
    EXPECT_EQ(reg->getSoundPosition("a"), stored);
    reg->unpauseSound("a");
    EXPECT_TRUE(playing(r));
    EXPECT_NEAR(channel(r)->position(), stored, 1);
    reg->togglePlay("a");
    EXPECT_FALSE(playing(r));

    platform::LogCapture log;
    reg->seekTo("nothing");
    EXPECT_TRUE(log.contains("ther ewas a problem seeking to that sound"));
    reg->seekToPercent("nothing", 0.5);
    // The count shows that seekToPercent added one line of its own; the text of the first line
    // alone would not prove it.
    EXPECT_EQ(log.lines().size(), 2u);
    reg->activateSeek("nothing");
    EXPECT_TRUE(log.contains("UPPDATATAT"));
    reg->pauseSound("nothing");  // silent
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(SoundsTest, SeekToPercentReplaysTheLoopFromThatPoint) {
    auto r = loop("a", snd::s_swirl::staticClass());
    reg->seekToPercent("a", 0.25);
    ASSERT_TRUE(channel(r));
    // A quarter of the 600 ms sound is 150 ms.
    EXPECT_NEAR(channel(r)->position(), 150, 1);
    EXPECT_TRUE(playing(r));
}

TEST_F(SoundsTest, StopEventsStopsAndDropsEveryEventChannel) {
    auto r = reg->initSound(snd::s_escape::staticClass());
    reg->playEvent("s_escape");
    auto c = channel(r);
    reg->stopEvents();
    EXPECT_FALSE(c->playing());
    EXPECT_FALSE(channel(r));
    // Stopping clears the flag, unlike an event that simply runs to its end.
    EXPECT_FALSE(playing(r));
}

TEST_F(SoundsTest, DeletingAPlayingSoundStopsItsChannel) {
    auto r = loop("a", snd::s_swirl::staticClass());
    auto c = channel(r);
    reg->deleteSoundByName("a", "loop");
    EXPECT_FALSE(reg->getLoop("a"));
    EXPECT_FALSE(c->playing());
    reg->initSound(snd::s_escape::staticClass());
    // Deleting by class finds the record under the class name among the events, where initSound
    // puts a sound when no type is given.
    reg->deleteSound(snd::s_escape::staticClass());
    EXPECT_FALSE(reg->getEvent("s_escape"));
    reg->deleteSoundByName("nothing");  // silent
}
