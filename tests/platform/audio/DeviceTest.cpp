// Sound output and capture through the system's devices on a real clock (the
// test environment's dummy driver plays and captures silence in real time).
#include "AudioFixture.h"

#include "TestPaths.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/Microphone.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SampleDataNotice.h"
#include "platform/audio/SoundChannel.h"
#include "platform/core/Log.h"
#include "platform/loop/RealClock.h"
#include "platform/loop/VirtualClock.h"

#include <chrono>
#include <functional>
#include <thread>

using namespace platform;

namespace {

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test environment's dummy driver always has both.
        ASSERT_GT(audio::countAudioDevices(false), 0) << "no output device";
        ASSERT_GT(audio::countAudioDevices(true), 0) << "no capture device";
        FrameLoop::instance().setClock(std::make_unique<RealClock>());
        dir = audiotest::scratchDir();
        setSoundAssetsDir(dir.string());
    }
    void TearDown() override {
        setSoundAssetsDir(std::string(HALVORINE_SOURCE_DIR) + "/assets");
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    // Runs frames (or, with `frames` false, only waits) until `done` holds.
    // The deadline only keeps a broken device from hanging the test; what is
    // checked is counted in frames the device consumed.
    static bool runUntil(const std::function<bool()>& done, bool frames = true) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < until) {
            if (frames) FrameLoop::instance().runFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    std::filesystem::path dir;
};

}  // namespace

TEST_F(DeviceTest, AnEmbeddedSoundPlaysToItsEndOnTheDevicesThread) {
    audiotest::writeWav(dir / "sounds" / "tone.wav", std::vector<float>(2 * 4410, 0.25f), 2);
    auto s = make<audiotest::FileSound>("tone");
    auto ch = s->play();
    ASSERT_TRUE(ch);
    int done = 0;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, Function::of([&](Notice*) { ++done; }));
    Mixer::instance().captureOutput(true);
    ASSERT_TRUE(runUntil([&] { return done > 0; }));
    // The device consumed all its frames, and the main loop rendered none of them.
    EXPECT_TRUE(Mixer::instance().takeCapturedOutput().empty());
    Mixer::instance().captureOutput(false);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(ch->position(), 100.0, 1e-9);
}

TEST_F(DeviceTest, ADynamicSoundIsFedFromTheMainLoopUntilItsShortAnswer) {
    auto sound = make<Sound>();
    int requests = 0;
    auto supplier = Function::of([&](Notice* n) {
        auto* req = static_cast<SampleDataNotice*>(n);
        int frames = ++requests < 3 ? 3072 : 500;
        for (int i = 0; i < frames * 2; ++i) req->data->writeFloat(0.1);
    });
    sound->addEventListener(SampleDataNotice::SAMPLE_DATA, supplier);
    auto ch = sound->play();
    int done = 0;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, Function::of([&](Notice*) { ++done; }));
    ASSERT_TRUE(runUntil([&] { return done > 0; }));
    EXPECT_EQ(requests, 3);
    EXPECT_NEAR(ch->position(), 6644 * 1000.0 / 44100, 1e-9);
}

TEST_F(DeviceTest, TheCaptureDeviceDeliversWholeBlocksOnTheMainThread) {
    setMicrophoneInput(MicrophoneInput::Device);
    auto mic = Microphone::getMicrophone();
    ASSERT_TRUE(mic);
    mic->setRate(44);
    auto mainThread = std::this_thread::get_id();
    std::vector<size_t> sizes;
    auto listener = Function::of([&](Notice* n) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        sizes.push_back(static_cast<SampleDataNotice*>(n)->data->length() / 4);
    });
    mic->addEventListener(Microphone::SAMPLE_DATA, listener);
    bool got = runUntil([&] { return sizes.size() >= 3; });
    mic->removeEventListener(Microphone::SAMPLE_DATA, listener);
    ASSERT_TRUE(got);
    for (size_t n : sizes) EXPECT_EQ(n, size_t(Microphone::BLOCK_SAMPLES));
    EXPECT_GE(mic->activityLevel(), 0);
}

TEST_F(DeviceTest, AStalledMainLoopGivesSilenceThatIsCountedAndLoggedNotFatal) {
    auto sound = make<Sound>();
    int requests = 0;
    auto supplier = Function::of([&](Notice* n) {
        ++requests;
        auto* req = static_cast<SampleDataNotice*>(n);
        for (int i = 0; i < 3072 * 2; ++i) req->data->writeFloat(0.1);
    });
    sound->addEventListener(SampleDataNotice::SAMPLE_DATA, supplier);
    auto ch = sound->play();
    ASSERT_TRUE(runUntil([&] { return requests >= 2; }));
    uint64_t before = Mixer::instance().underrunFrames();
    // No frames until the device has played the queue out and gives silence.
    ASSERT_TRUE(runUntil([&] { return Mixer::instance().underrunFrames() > before; }, false));
    LogCapture log;
    double resumedAt = ch->position();
    // Fed again, it plays on: a tenth of a second more of it reaches the device.
    ASSERT_TRUE(runUntil([&] { return log.containsPart("Audio - underrun: ") && ch->position() >= resumedAt + 100; }));
    EXPECT_TRUE(ch->playing());
    ch->stop();
}

TEST_F(DeviceTest, OutputMovesToTheDeviceWhenARealClockIsInstalledLater) {
    FrameLoop::instance().setClock(std::make_unique<VirtualClock>());
    audiotest::writeWav(dir / "sounds" / "tone.wav", std::vector<float>(2 * 4410, 0.25f), 2);
    auto s = make<audiotest::FileSound>("tone");
    Mixer::instance().captureOutput(true);
    s->play();
    FrameLoop::instance().runFrames(2);
    EXPECT_EQ(Mixer::instance().takeCapturedOutput().size(), size_t(2 * audiotest::kFramesPerTick) * 2);
    FrameLoop::instance().setClock(std::make_unique<RealClock>());
    FrameLoop::instance().runFrame();  // takes up the device; what played is dropped
    auto ch = s->play();
    int done = 0;
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, Function::of([&](Notice*) { ++done; }));
    ASSERT_TRUE(runUntil([&] { return done > 0; }));
    // The device rendered it: nothing reached the in-memory output.
    EXPECT_TRUE(Mixer::instance().takeCapturedOutput().empty());
    Mixer::instance().captureOutput(false);
}
