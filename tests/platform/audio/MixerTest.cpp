// The mixer through its headless path: sounds play on the main loop's
// virtual clock and their mixed output is kept in memory.
#include "AudioFixture.h"

#include "platform/audio/EmbeddedSounds.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundTransform.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Log.h"
#include "platform/runtime/PlatformClasses.h"

#include <cmath>

using namespace platform;
using audiotest::AudioTest;
using audiotest::kFramesPerTick;

namespace {

// A stereo ramp: frame i is (i / n, -i / n) scaled, so every frame is distinct.
std::vector<float> ramp(int frames, float scale = 1.0f) {
    std::vector<float> s(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        s[2 * i] = scale * float(i) / float(frames);
        s[2 * i + 1] = -scale * float(i) / float(frames);
    }
    return s;
}

std::vector<float> constant(int frames, float left, float right) {
    std::vector<float> s(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        s[2 * i] = left;
        s[2 * i + 1] = right;
    }
    return s;
}

// The counter is held by address and must outlive the channel's notices.
int completions(const Ref<SoundChannel>& ch, int* counter) {
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, Function::of([counter](Notice*) { ++*counter; }));
    return *counter;
}

}  // namespace

TEST_F(AudioTest, OutputIsTheSumOfThePlayingSoundsUnderTheirTransforms) {
    const int n = 3000;
    auto a = stereoSound("a", ramp(n));
    auto b = stereoSound("b", constant(n / 2, 0.25f, 0.5f));
    a->play(0, 0, make<SoundTransform>(0.5, 0));
    b->play(0, 0, make<SoundTransform>(1.0, 0.5));  // right of centre: left at half
    // Six ticks are 4410 frames, so the output runs past b's end at 1500 and a's at 3000 into
    // silence.
    auto out = run(6);
    ASSERT_EQ(out.size(), size_t(6 * kFramesPerTick) * 2);
    auto aSamples = ramp(n);
    for (int i = 0; i < 6 * kFramesPerTick; ++i) {
        float l = i < n ? 0.5f * aSamples[2 * i] : 0.0f;
        float r = i < n ? 0.5f * aSamples[2 * i + 1] : 0.0f;
        // b's left is 0.25 x 0.5 = 0.125, since pan 0.5 takes half from the left side; its right
        // stays at 0.5.
        if (i < n / 2) {
            l += 0.5f * 0.25f;
            r += 0.5f;
        }
        ASSERT_NEAR(out[2 * i], l, 1e-6) << "frame " << i;
        ASSERT_NEAR(out[2 * i + 1], r, 1e-6) << "frame " << i;
    }
}

TEST_F(AudioTest, VolumeAndPanSetTheTwoSidesGains) {
    struct Case {
        double volume, pan;
        float left, right;
    } cases[] = {
        {1, 0, 1, 1}, {0.5, 0, 0.5, 0.5}, {1, -1, 1, 0}, {1, 1, 0, 1}, {0.8, -0.25, 0.8f, 0.6f},
        {0, 0, 0, 0}, {1, 3, 0, 1},  // pan beyond a side counts as that side
    };
    // Exactly one tick long, so each case has ended before the next one plays and they do not add
    // up.
    auto s = stereoSound("one", constant(kFramesPerTick, 1, 1));
    // Pan lowers the far side only: volume 0.8 with pan -0.25 keeps 0.8 on the left and gives 0.8
    // x 0.75 = 0.6 on the right.
    for (const auto& c : cases) {
        s->play(0, 0, make<SoundTransform>(c.volume, c.pan));
        auto out = run(1);
        ASSERT_EQ(out.size(), size_t(kFramesPerTick) * 2);
        EXPECT_NEAR(out[100], c.left, 1e-6) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[101], c.right, 1e-6) << c.volume << " " << c.pan;
    }
}

TEST_F(AudioTest, ATransformSetWhilePlayingAndTheGlobalTransformApplyAtOnce) {
    auto s = stereoSound("one", constant(10 * kFramesPerTick, 1, 1));
    auto ch = s->play();
    run(1);
    auto t = ch->soundTransform();
    t->volume = 0.25;
    ch->setSoundTransform(t);
    EXPECT_EQ(ch->soundTransform()->volume, 0.25);
    t->volume = 0.9;  // the getter gives a copy: changing it changes nothing
    EXPECT_EQ(ch->soundTransform()->volume, 0.25);
    auto out = run(1);
    EXPECT_NEAR(out[0], 0.25, 1e-6);
    // The global transform multiplies the channel's own: 0.25 x 0.5 = 0.125.
    Mixer::instance().setSoundTransform(make<SoundTransform>(0.5, 0));
    out = run(1);
    EXPECT_NEAR(out[0], 0.125, 1e-6);
    Mixer::instance().setSoundTransform(make<SoundTransform>(0, 0));
    out = run(1);
    EXPECT_EQ(out[0], 0.0f);
    // The global transform belongs to the shared mixer, not to the channel, so it is put back to
    // unity.
    Mixer::instance().setSoundTransform(make<SoundTransform>(1, 0));
}

TEST_F(AudioTest, ChannelEndsOnTimeWithOneCompletion) {
    // 0.1 s: 4410 frames, exactly six frames of the main loop.
    auto s = stereoSound("short", constant(4410, 0.5f, 0.5f));
    EXPECT_NEAR(s->length(), 100.0, 1e-9);
    auto ch = s->play();
    int done = 0;
    completions(ch, &done);
    // 3675 of the 4410 frames are played; the sixth tick plays the last 735, and the completion
    // comes in that same tick.
    run(5);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(ch->playing());
    run(1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(ch->playing());
    EXPECT_NEAR(ch->position(), 100.0, 1e-9);
    run(5);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Mixer::instance().activeChannels(), 0);
}

TEST_F(AudioTest, PositionFollowsPlaybackAndStopFreezesItWithoutCompletion) {
    auto s = stereoSound("second", constant(44100, 0.5f, 0.5f));
    auto ch = s->play();
    int done = 0;
    completions(ch, &done);
    run(30);  // 30 x 735 = 22050 frames: half a second
    EXPECT_NEAR(ch->position(), 500.0, 1e-9);
    ch->stop();
    EXPECT_NEAR(ch->position(), 500.0, 1e-9);
    // 60 ticks are a whole second, twice what was left of the sound, so neither a late sample nor
    // a completion at its natural end could go unseen.
    auto out = run(60);
    for (float v : out) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(done, 0);
    EXPECT_NEAR(ch->position(), 500.0, 1e-9);
    ch->stop();  // a second stop is harmless
}

TEST_F(AudioTest, StartTimeAndRepeatsPlayFromTheStartTimeEachTime) {
    const int n = 1470;  // two frames of the main loop
    auto s = stereoSound("ramp", ramp(n));
    // Start 10 ms in (441 frames), three times in all.
    auto ch = s->play(10, 3);
    int done = 0;
    completions(ch, &done);
    auto out = run(2);
    // Each pass plays 1470 - 441 = 1029 frames: the start time holds for the repeats too and not
    // just the first pass.
    const int loopLen = n - 441;
    auto src = ramp(n);
    for (int i = 0; i < 2 * kFramesPerTick; ++i) {
        int f = 441 + i % loopLen;
        ASSERT_NEAR(out[2 * i], src[2 * f], 1e-6) << "frame " << i;
    }
    // After 1470 frames the second pass is 441 in: position is 441 + 441 = 882 frames, or 20 ms.
    // It is the place in the sound, not the time played.
    EXPECT_NEAR(ch->position(), (441 + (2 * kFramesPerTick) % loopLen) * 1000.0 / 44100, 1e-9);
    out = run(3);
    // 3 x 1029 = 3087 frames in all, then silence.
    int total = 2 * kFramesPerTick;
    // total goes on from the first run. Five ticks make 3675 frames, so 3087 are sound and the
    // last 588 silence.
    for (int i = 0; i < 3 * kFramesPerTick; ++i, ++total) {
        float want = total < 3 * loopLen ? src[2 * (441 + total % loopLen)] : 0.0f;
        ASSERT_NEAR(out[2 * i], want, 1e-6) << "frame " << total;
    }
    EXPECT_EQ(done, 1);
}

TEST_F(AudioTest, LoopsOfZeroAndOnePlayOnceAndAStartPastTheEndEndsAtOnce) {
    auto s = stereoSound("short", constant(1000, 1, 1));
    for (int loops : {0, 1}) {
        s->play(0, loops);
        auto out = run(3);
        double sum = 0;
        // Each played frame adds 1 from the left side, so the sum is the number of frames played;
        // a second pass would make it 2000.
        for (size_t i = 0; i < out.size(); i += 2) sum += out[i];
        EXPECT_NEAR(sum, 1000.0, 1e-6) << loops;
    }
    // 5000 ms lies far past the sound's 23 ms. The channel is still given and completes at the
    // next tick.
    auto ch = s->play(5000);
    int done = 0;
    completions(ch, &done);
    run(1);
    EXPECT_EQ(done, 1);
}

TEST_F(AudioTest, ExtractGivesStereoFloatFramesInTheTargetsOrder) {
    auto src = ramp(100);
    auto s = stereoSound("ramp", src);
    auto target = make<ByteArray>();
    // Ten frames from frame 5, that is 5 to 14, so the next call goes on at 15 and finds 85 of the
    // 1000 it asks for.
    EXPECT_EQ(s->extract(target, 10, 5), 10);
    EXPECT_EQ(s->extract(target, 1000), 85);  // -1: from where the last one ended, up to the end
    EXPECT_EQ(target->length(), 95u * 8);
    target->setPosition(0);
    for (int f = 5; f < 100; ++f) {
        ASSERT_FLOAT_EQ(float(target->readFloat()), src[2 * f]) << f;
        ASSERT_FLOAT_EQ(float(target->readFloat()), src[2 * f + 1]) << f;
    }
    auto little = make<ByteArray>();
    little->setEndian("littleEndian");
    s->extract(little, 1, 99);
    float v;
    // The bytes are copied as they lie in memory, which gives the right value on a little-endian
    // machine. Frame 99 starts at src[198].
    std::memcpy(&v, little->data(), 4);
    EXPECT_FLOAT_EQ(v, src[198]);
}

TEST_F(AudioTest, MonoAndOtherRatesAreConvertedOnDecode) {
    std::vector<float> mono(22050, 0.5f);  // one second at 22,050 Hz
    audiotest::writeWav(dir / "sounds" / "mono22.wav", mono, 1, 22050);
    auto s = make<audiotest::FileSound>("mono22");
    EXPECT_NEAR(s->length(), 1000.0, 1e-9);  // nothing lost at the end
    auto t = make<ByteArray>();
    s->extract(t, 1, 20000);
    t->setPosition(0);
    EXPECT_NEAR(t->readFloat(), 0.5, 1e-3);
    EXPECT_NEAR(t->readFloat(), 0.5, 1e-3);
}

TEST_F(AudioTest, AMissingSoundFileIsLoggedAndPlaysNothing) {
    LogCapture log;
    // The file is read when the sound is made, so the log must be captured before this line.
    auto s = make<audiotest::FileSound>("absent");
    EXPECT_TRUE(log.containsPart("Sound - cannot read "));
    EXPECT_EQ(s->length(), 0);
    auto ch = s->play();
    ASSERT_TRUE(ch);
    int done = 0;
    completions(ch, &done);
    run(1);
    EXPECT_EQ(done, 1);
}

TEST_F(AudioTest, PlayGivesNullWhenEveryChannelIsBusy) {
    auto s = stereoSound("long", constant(44100, 0, 0));
    std::vector<Ref<SoundChannel>> held;
    // 32 is the number of channels the mixer can play at once. The sound is silent and a second
    // long, so none ends by itself meanwhile.
    for (int i = 0; i < 32; ++i) held.push_back(s->play());
    for (auto& c : held) ASSERT_TRUE(c);
    LogCapture log;
    EXPECT_FALSE(s->play());
    EXPECT_TRUE(log.contains("Sound - every channel is busy"));
    held[3]->stop();
    // A stop is carried out while the mixer renders, so the channel is asked for again only after
    // a tick.
    run(1);
    EXPECT_TRUE(s->play());
}

TEST_F(AudioTest, TheOutputFileHoldsWhatTheMixerRendered) {
    auto path = dir / "out.wav";
    for (auto format : {AudioOutputFormat::Float, AudioOutputFormat::Pcm16}) {
        setAudioOutputFile(path.string(), format);
        Mixer::instance().captureOutput(true);
        auto s = stereoSound("ramp", ramp(2000, 0.5f));
        s->play();
        // Four ticks are 2940 frames for a sound of 2000, so the silent tail must be in the file
        // as well.
        auto rendered = run(4);
        setAudioOutputFile("");
        audio::Pcm file;
        std::string error;
        ASSERT_TRUE(audio::readSoundFile(path.string(), file, error)) << error;
        EXPECT_EQ(file.channels, 2);
        EXPECT_EQ(file.rate, 44100);
        ASSERT_EQ(file.samples.size(), rendered.size());
        // Float samples must come back exactly; 16-bit ones may be off by one step, 1/32767.
        double tolerance = format == AudioOutputFormat::Float ? 0 : 1.0 / 32767;
        for (size_t i = 0; i < rendered.size(); ++i) ASSERT_NEAR(file.samples[i], rendered[i], tolerance) << i;
    }
}

TEST(EmbeddedSounds, TheFiveSoundsAreMadeByClassNameFromTheirAssets) {
    // create finds a class by name, so the classes must be registered first.
    platform::registerClasses();
    for (const char* name : {"s_button_press_1", "s_tripple_up", "s_swirl", "s_bubble_low", "s_escape"}) {
        auto obj = ClassRegistry::instance().create(name);
        auto sound = cast<Sound>(obj);
        ASSERT_TRUE(sound) << name;
        EXPECT_EQ(sound->classInfo().qualifiedName, name);
        EXPECT_GT(sound->length(), 50.0) << name;
        EXPECT_LT(sound->length(), 1000.0) << name;
        // Short and not silent, never clipping.
        auto t = make<ByteArray>();
        // 44,100 frames are one second, and the length is expected above to be less, so this takes
        // in the whole sound.
        double frames = sound->extract(t, 44100, 0);
        t->setPosition(0);
        float peak = 0;
        for (int i = 0; i < frames * 2; ++i) peak = std::max(peak, std::fabs(float(t->readFloat())));
        EXPECT_GT(peak, 0.3f) << name;
        EXPECT_LE(peak, 1.0f) << name;
    }
}
