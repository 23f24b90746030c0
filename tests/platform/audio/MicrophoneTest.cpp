// The microphone fed from a WAV file on the main loop's virtual clock.
#include "AudioFixture.h"

#include "platform/audio/Microphone.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SampleDataNotice.h"
#include "platform/core/Log.h"
#include "platform/loop/VirtualClock.h"

#include <cmath>

using namespace platform;
using audiotest::kFramesPerTick;

namespace {

// What one notice carried, with the microphone's activity level as it was while the listener ran.
struct Block {
    std::vector<float> samples;
    double activity;
    double position;
};

class MicrophoneTest : public ::testing::Test {
protected:
    void SetUp() override { dir = audiotest::scratchDir(); }
    // The microphone outlives the test and both listeners capture this, so they must come off
    // before the fixture goes. The null checks serve tests that never got a microphone or never
    // listened.
    void TearDown() override {
        if (mic && listener) mic->removeEventListener(Microphone::SAMPLE_DATA, listener);
        if (mic && permissionListener)
            mic->removeEventListener(PermissionNotice::PERMISSION_STATUS, permissionListener);
        setMicrophoneInput(MicrophoneInput::Device);
        std::filesystem::remove_all(dir);
    }

    // A file source of `samples` (mono at 44,100 unless said) and the microphone over it.
    void useFile(const std::vector<float>& samples, int channels = 1, int rate = 44100) {
        auto path = dir / "mic.wav";
        audiotest::writeWav(path, samples, channels, rate);
        setMicrophoneInput(MicrophoneInput::File, path.string());
        mic = Microphone::getMicrophone();
        ASSERT_TRUE(mic);
        // Code 44 is 44,100 Hz, so a source at the default rate is delivered without resampling.
        mic->setRate(44);
    }
    void listen() {
        listener = Function::of([this](Notice* n) {
            auto* s = static_cast<SampleDataNotice*>(n);
            EXPECT_EQ(s->data->endian(), "bigEndian");
            EXPECT_EQ(s->data->position(), 0u);
            // The level is read inside the listener, which shows that it was set before the
            // notice.
            Block b{{}, mic->activityLevel(), s->position};
            // Read as the recorder's player does: big-endian floats one by one.
            while (s->data->bytesAvailable() >= 4) b.samples.push_back(float(s->data->readFloat()));
            blocks.push_back(std::move(b));
        });
        mic->addEventListener(Microphone::SAMPLE_DATA, listener);
    }
    size_t samplesDelivered() const {
        size_t n = 0;
        for (auto& b : blocks) n += b.samples.size();
        return n;
    }
    int notices(const char* status) {
        int n = 0;
        for (auto& s : statuses) n += s == status;
        return n;
    }
    void watchPermission() {
        permissionListener = Function::of([this](Notice* n) {
            statuses.push_back(static_cast<PermissionNotice*>(n)->status);
            // The status has taken the answer before the notice goes out.
            EXPECT_EQ(mic->permissionStatus(), statuses.back());
        });
        mic->addEventListener(PermissionNotice::PERMISSION_STATUS, permissionListener);
    }

    std::filesystem::path dir;
    Ref<Microphone> mic;
    Ref<Function> listener, permissionListener;
    std::vector<Block> blocks;
    std::vector<std::string> statuses;
};

// A sine within 0.9 either way. A block of 1024 samples spans 10.24 radians, no whole number of
// turns, so a lost, repeated or swapped block gives other values.
std::vector<float> distinctSamples(int n) {
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) s[size_t(i)] = std::sin(0.01f * float(i)) * 0.9f;
    return s;
}

}  // namespace

TEST_F(MicrophoneTest, FileBlocksArriveCompleteInOrderAndPacedByTheClock) {
    const int n = 5000;  // four whole blocks of 1024 and a last one of 904
    auto src = distinctSamples(n);
    useFile(src);
    listen();
    FrameLoop::instance().runFrame();  // 735 samples are due: not yet a block
    EXPECT_TRUE(blocks.empty());
    FrameLoop::instance().runFrames(2);  // 2205 due: two blocks
    EXPECT_EQ(blocks.size(), 2u);
    // 23 ticks make 16,905 samples due, far more than the file's 5000. The end of the file
    // releases the 904 samples that do not fill a block.
    FrameLoop::instance().runFrames(20);
    ASSERT_EQ(blocks.size(), 5u);
    std::vector<float> all;
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].samples.size(), i < 4 ? 1024u : 904u) << i;
        // position counts the samples delivered before the block: 0, 1024, 2048, 3072, 4096.
        EXPECT_EQ(blocks[i].position, double(all.size())) << i;
        all.insert(all.end(), blocks[i].samples.begin(), blocks[i].samples.end());
    }
    // Exact equality holds because nothing is resampled and the gain is at its default of 50,
    // which is unity.
    EXPECT_EQ(all, src);
    FrameLoop::instance().runFrames(10);
    EXPECT_EQ(blocks.size(), 5u);  // the file has ended: nothing more, not even silence
}

TEST_F(MicrophoneTest, ActivityLevelIsTheBlocksPeakSetBeforeItsNotice) {
    std::vector<float> src(2048, 0.1f);
    // Negative, so the level must come from the absolute value: 0.75 gives 75.
    src[100] = -0.75f;  // the first block's peak
    // The second block's peak. Its level of 25 also shows that the first block's 75 is not carried
    // over.
    src[1024 + 7] = 0.25f;
    useFile(src);
    // -1 stands for no level yet, before a block has been captured.
    EXPECT_EQ(mic->activityLevel(), -1);
    listen();
    FrameLoop::instance().runFrames(3);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_NEAR(blocks[0].activity, 75, 1e-4);
    EXPECT_NEAR(blocks[1].activity, 25, 1e-4);
}

TEST_F(MicrophoneTest, GainScalesSamplesWith50AsUnity) {
    useFile(std::vector<float>(1024, 0.2f));
    // 100 doubles the samples: 0.2 becomes 0.4. The activity level is taken after the gain, so it
    // reads 40 and not 20.
    mic->setGain(100);
    listen();
    FrameLoop::instance().runFrames(2);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_NEAR(blocks[0].samples[0], 0.4f, 1e-6);
    EXPECT_NEAR(blocks[0].activity, 40, 1e-4);
}

TEST_F(MicrophoneTest, StereoFilesAtOtherRatesAreMixedDownAndResampled) {
    const int frames = 22050;  // half a second at 22,050 Hz
    std::vector<float> stereo(size_t(frames) * 2);
    // The two sides are averaged to mono: (0.2 + 0.4) / 2 = 0.3.
    for (int i = 0; i < frames; ++i) {
        stereo[2 * size_t(i)] = 0.2f;
        stereo[2 * size_t(i) + 1] = 0.4f;
    }
    useFile(stereo, 2, 22050);
    listen();
    // The 22,050 frames become 44,100 samples, or 43 blocks and a last one of 68; 120 ticks make
    // 88,200 due.
    FrameLoop::instance().runFrames(120);
    EXPECT_EQ(samplesDelivered(), 44100u);  // nothing lost at the end
    ASSERT_GT(blocks.size(), 2u);
    EXPECT_NEAR(blocks[1].samples[500], 0.3f, 1e-3);
}

TEST_F(MicrophoneTest, RateCodesMapToSampleRates) {
    useFile(std::vector<float>(10, 0));
    struct Case {
        int code, hz;
    } cases[] = {{44, 44100}, {22, 22050}, {11, 11025}, {8, 8000}, {5, 5512}};
    for (auto c : cases) {
        mic->setRate(c.code);
        EXPECT_EQ(mic->rate(), c.code);
        EXPECT_EQ(mic->sampleRateHz(), c.hz);
    }
    LogCapture log;
    // The loop ended with code 5, which an unsupported code must leave in place.
    mic->setRate(7);
    EXPECT_EQ(mic->rate(), 5);
    EXPECT_TRUE(log.contains("Microphone - unsupported rate: 7"));
}

TEST_F(MicrophoneTest, SettingsAreKept) {
    useFile(std::vector<float>(10, 0));
    mic->setLoopBack(true);
    mic->setUseEchoSuppression(true);
    mic->setSilenceLevel(0, 5000);
    mic->setSilenceLevel(20);  // no timeout given: the earlier one stays
    mic->setCodec("NellyMoser");
    EXPECT_TRUE(mic->loopBack());
    EXPECT_TRUE(mic->useEchoSuppression());
    EXPECT_EQ(mic->silenceLevel(), 20);
    EXPECT_EQ(mic->silenceTimeout(), 5000);
    EXPECT_EQ(mic->codec(), "NellyMoser");
    auto enhanced = Microphone::getEnhancedMicrophone();
    ASSERT_TRUE(enhanced);
    ASSERT_TRUE(enhanced->enhancedOptions());
    EXPECT_EQ(enhanced->enhancedOptions()->mode, "fullDuplex");
    Mixer::instance().useSpeakerphoneForVoice = true;
    // The field must also be reachable by name through getMember, as a property of the Mixer
    // object.
    EXPECT_TRUE(toBoolean(getMember(Mixer::instance(), "useSpeakerphoneForVoice")));
    // The mixer is a single shared instance, so the flag is put back for the tests after this one.
    Mixer::instance().useSpeakerphoneForVoice = false;
}

TEST_F(MicrophoneTest, ACaptureSourceCountsAsGrantedFromTheStart) {
    useFile(std::vector<float>(2048, 0.5f));
    EXPECT_EQ(mic->permissionStatus(), "granted");
    EXPECT_FALSE(mic->muted());
    listen();
    // No permission was asked for: a listener alone is enough to start the capture.
    FrameLoop::instance().runFrames(3);
    EXPECT_EQ(blocks.size(), 2u);
}

TEST_F(MicrophoneTest, EachRequestIsAnsweredOnceOnALaterFrame) {
    struct Case {
        const char* answer;
        const char* status;
        int notices;
        bool muted;
    } cases[] = {
        {"granted", "granted", 1, false},
        {"denied", "denied", 1, true},
        {"none", "unknown", 0, false},
    };
    useFile(std::vector<float>(10, 0));
    watchPermission();
    // The answer none leaves the request open, so the status stays unknown and no notice comes. Of
    // the three outcomes only denied mutes; an unknown status does not.
    for (const auto& c : cases) {
        statuses.clear();
        ASSERT_TRUE(setMicrophonePermissionAnswer(c.answer));
        // Setting a new answer puts the status back to unknown, here also from the grant the
        // source starts with.
        EXPECT_EQ(mic->permissionStatus(), "unknown") << c.answer;
        mic->requestPermission();
        EXPECT_TRUE(statuses.empty()) << c.answer;  // never within the call
        FrameLoop::instance().runFrames(10);
        EXPECT_EQ(int(statuses.size()), c.notices) << c.answer;
        EXPECT_EQ(notices(c.status), c.notices) << c.answer;
        EXPECT_EQ(mic->permissionStatus(), c.status) << c.answer;
        EXPECT_EQ(mic->muted(), c.muted) << c.answer;
    }
}

TEST_F(MicrophoneTest, TwoRequestsGetTwoAnswersAndALateAnswerReachesAPendingRequest) {
    useFile(std::vector<float>(10, 0));
    watchPermission();
    setMicrophonePermissionAnswer("granted");
    // Requests are not merged: two made in the same frame bring two notices.
    mic->requestPermission();
    mic->requestPermission();
    FrameLoop::instance().runFrames(3);
    EXPECT_EQ(notices("granted"), 2);

    statuses.clear();
    setMicrophonePermissionAnswer("none");
    mic->requestPermission();
    FrameLoop::instance().runFrames(5);
    EXPECT_TRUE(statuses.empty());
    // The request made under none is still waiting, so this answer settles it without a new
    // requestPermission.
    setMicrophonePermissionAnswer("denied");  // the user answers at last
    FrameLoop::instance().runFrames(3);
    EXPECT_EQ(statuses, (std::vector<std::string>{"denied"}));
}

TEST_F(MicrophoneTest, UnknownAnswerTextsChangeNothing) {
    useFile(std::vector<float>(10, 0));
    EXPECT_FALSE(setMicrophonePermissionAnswer("maybe"));
    // A refused text must not reset the status to unknown, as a valid new answer would.
    EXPECT_EQ(mic->permissionStatus(), "granted");
}

TEST_F(MicrophoneTest, NoSampleBeforePermissionIsGranted) {
    auto src = distinctSamples(4096);
    useFile(src);
    setMicrophonePermissionAnswer("denied");
    listen();
    mic->requestPermission();
    // 20 ticks would have made 14,700 samples due, more than the whole file, had the capture run.
    FrameLoop::instance().runFrames(20);
    EXPECT_EQ(mic->permissionStatus(), "denied");
    EXPECT_TRUE(blocks.empty());
    setMicrophonePermissionAnswer("granted");
    // The earlier request was already answered with a denial, so the changed answer needs a new
    // request to take effect.
    mic->requestPermission();
    FrameLoop::instance().runFrames(20);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].samples[0], src[0]);  // nothing was used up while denied
}

// A script that says "granted" again mid-session must not take back the grant
// a running take lives on.
TEST_F(MicrophoneTest, TheSameAnswerAgainKeepsAGivenGrantAndItsCapture) {
    auto src = distinctSamples(4 * 1024);
    useFile(src);
    setMicrophonePermissionAnswer("granted");
    listen();
    mic->requestPermission();
    FrameLoop::instance().runFrames(3);
    ASSERT_EQ(mic->permissionStatus(), "granted");
    // The count depends on the tick in which the grant arrives, so it is read and not assumed.
    const size_t before = blocks.size();
    ASSERT_GE(before, 1u);
    setMicrophonePermissionAnswer("granted");
    EXPECT_EQ(mic->permissionStatus(), "granted");
    FrameLoop::instance().runFrames(20);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[before].samples[0], src[before * 1024]);  // the file went on where it was
    setMicrophonePermissionAnswer("denied");                   // another answer still starts afresh
    EXPECT_EQ(mic->permissionStatus(), "unknown");
}

TEST_F(MicrophoneTest, RemovingTheListenerStopsCaptureAndAddingItGoesOn) {
    auto src = distinctSamples(3 * 1024);
    useFile(src);
    listen();
    // 1470 samples were due and 1024 delivered. The file goes on at sample 1024 later, so the 446
    // in between are not lost with the listener.
    FrameLoop::instance().runFrames(2);
    ASSERT_EQ(blocks.size(), 1u);
    mic->removeEventListener(Microphone::SAMPLE_DATA, listener);
    // Ticks without a listener use up nothing of the file.
    FrameLoop::instance().runFrames(20);
    EXPECT_EQ(blocks.size(), 1u);
    mic->addEventListener(Microphone::SAMPLE_DATA, listener);
    FrameLoop::instance().runFrames(20);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[1].samples[0], src[1024]);
}

TEST_F(MicrophoneTest, WithoutASourceThereIsNoMicrophone) {
    setMicrophoneInput(MicrophoneInput::None);
    EXPECT_FALSE(Microphone::isSupported());
    EXPECT_FALSE(Microphone::getMicrophone());
    LogCapture log;
    setMicrophoneInput(MicrophoneInput::File, (dir / "absent.wav").string());
    EXPECT_FALSE(Microphone::isSupported());
    EXPECT_TRUE(log.containsPart("Microphone - cannot read "));
}

TEST_F(MicrophoneTest, AClockStartedAgainKeepsTheFileFlowing) {
    auto src = distinctSamples(4 * 1024);
    useFile(src);
    listen();
    FrameLoop::instance().runFrames(3);
    ASSERT_EQ(blocks.size(), 2u);
    FrameLoop::instance().setClock(std::make_unique<VirtualClock>());
    // The new clock counts from its own start. The remaining 2048 samples must come within its
    // five ticks, 3675 samples, without waiting for it to reach the old clock's time.
    FrameLoop::instance().runFrames(5);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[2].samples[0], src[2048]);
}

// The microphone is one per run: the next run must not inherit the settings
// or the listeners (whose owners may be gone) of the one before.
TEST_F(MicrophoneTest, ANewRunGetsAFreshMicrophone) {
    struct Case {
        const char* end;
        void (*endRun)();
    } cases[] = {
        {"a fresh main loop", [] { FrameLoop::instance().reset(); }},
        {"a start after the audio shut down", [] { shutdownAudio(); }},
    };
    const std::vector<float> src(1024, 0.2f);
    for (const auto& c : cases) {
        useFile(src);
        // Settings other than the defaults, so that one carried over would show below.
        mic->setGain(100);
        mic->setLoopBack(true);
        ASSERT_TRUE(Microphone::getEnhancedMicrophone());
        // Held so that the old microphone stays alive: a new one cannot be given its address, and
        // the comparison of pointers below means something.
        Ref<Microphone> old = mic;
        int oldRunHeard = 0;
        auto oldListener = Function::of([&oldRunHeard](Notice*) { ++oldRunHeard; });
        old->addEventListener(Microphone::SAMPLE_DATA, oldListener);
        old->addEventListener(PermissionNotice::PERMISSION_STATUS, oldListener);

        c.endRun();
        useFile(src);  // the next run sets its input up again, as the shell does
        EXPECT_NE(mic.get(), old.get()) << c.end;
        EXPECT_EQ(mic->gain(), 50) << c.end;
        EXPECT_FALSE(mic->loopBack()) << c.end;
        EXPECT_FALSE(mic->enhanced()) << c.end;
        blocks.clear();
        listen();
        // Answered on the new microphone. The old one still has listeners for both notices, and a
        // single call to them would show in oldRunHeard.
        mic->requestPermission();
        FrameLoop::instance().runFrames(3);
        ASSERT_EQ(blocks.size(), 1u) << c.end;
        EXPECT_NEAR(blocks[0].samples[0], 0.2f, 1e-6) << c.end;  // at unity gain
        EXPECT_EQ(oldRunHeard, 0) << c.end;

        // The next turn's listen replaces the member, after which TearDown could no longer remove
        // this listener; oldListener counts into a variable of this turn.
        mic->removeEventListener(Microphone::SAMPLE_DATA, listener);
        old->removeEventListener(Microphone::SAMPLE_DATA, oldListener);
        old->removeEventListener(PermissionNotice::PERMISSION_STATUS, oldListener);
    }
}
