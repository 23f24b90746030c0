// The take recorder: capture from the shared microphone fed by a WAV file,
// then playback through the variable-speed player and the platform's mixer.
#include "view/pages/record/Recorder.h"

#include "platform/audio/AudioFixture.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SampleDataNotice.h"

#include "application/global/E.h"
#include "helpers/Mic.h"
#include "platform/audio/Microphone.h"
#include "platform/core/Log.h"
#include "platform/runtime/RuntimeOptions.h"
#include "support/FramePump.h"

#include <cmath>

using application::global::E;
using helpers::Mic;
using platform::FrameLoop;
using platform::Ref;
using view::pages::record::Recorder;

namespace {

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = audiotest::scratchDir();
        Mic::reset();
    }
    void TearDown() override {
        if (rec) rec->destroy();
        Mic::reset();
        platform::setMicrophoneInput(platform::MicrophoneInput::Device);
        platform::Mixer::instance().captureOutput(false);
        if (platform::runtimeOptions().device) {
            platform::runtimeOptions().device = false;
            E::reset();
        }
        std::filesystem::remove_all(dir);
    }
    // The microphone reads `samples` (mono, 44,100 a second); permission is granted.
    void micFrom(const std::vector<float>& samples) {
        audiotest::writeWav(dir / "take.wav", samples, 1);
        platform::setMicrophoneInput(platform::MicrophoneInput::File, (dir / "take.wav").string());
        Mic::init();
        ASSERT_TRUE(Mic::is_granted());
    }
    void newRecorder() {
        rec = tool::MultiEvent::create<Recorder>();
        rec->listenFor(Recorder::EVENT_MIC_DATA, platform::Function::of([this] { ++micData; }));
        rec->listenFor(Recorder::EVENT_SOUND_COMPLETE, platform::Function::of([this] { ++completions; }));
    }
    // Records the whole file: blocks of 1024 arrive as the clock says.
    void recordAll(size_t samples) {
        rec->record();
        FrameLoop::instance().runFrames(int(samples / 735) + 3);
        rec->stopRecording();
    }
    // The first frames the player writes after a play.
    std::vector<float> firstRequest() {
        auto data = platform::make<platform::ByteArray>();
        rec->player()->output()->dispatchEvent(platform::make<platform::SampleDataNotice>(data));
        std::vector<float> v(data->length() / 4);
        data->setPosition(0);
        data->readFloats(v.data(), v.size());
        return v;
    }

    std::filesystem::path dir;
    Ref<Recorder> rec;
    int micData = 0, completions = 0;
};

std::vector<float> ramp(size_t n) {
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i) s[i] = float(i % 1000) / 1000.0f;
    return s;
}

// Stays away from 0, so the played part of the output is easy to find.
std::vector<float> tone(size_t n) {
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i) s[i] = 0.6f + 0.3f * float(std::sin(2 * M_PI * 100.0 * double(i) / 44100.0));
    return s;
}

// The left and right values of the output from its first sounding frame on, up to its last.
struct Played {
    std::vector<float> left, right;
};
Played sounding(const std::vector<float>& interleaved) {
    Played p;
    size_t first = interleaved.size(), last = 0;
    for (size_t i = 0; i + 1 < interleaved.size(); i += 2)
        if (std::fabs(interleaved[i]) > 0.05f) {
            first = std::min(first, i);
            last = i;
        }
    for (size_t i = first; i <= last && i + 1 < interleaved.size(); i += 2) {
        p.left.push_back(interleaved[i]);
        p.right.push_back(interleaved[i + 1]);
    }
    return p;
}

}  // namespace

TEST_F(RecorderTest, TwoBlocksMakeOneBigEndianTakeThatReversesFromItsLastFrame) {
    auto src = ramp(2048);
    micFrom(src);
    newRecorder();
    EXPECT_TRUE(std::isnan(rec->mic_level));
    recordAll(src.size());
    EXPECT_EQ(micData, 2);
    EXPECT_FALSE(rec->recording);
    auto take = rec->sampleBuffer();
    ASSERT_EQ(take->length(), 8192u);
    EXPECT_EQ(take->position(), 0u);
    for (size_t i = 0; i < src.size(); ++i) ASSERT_EQ(float(take->readFloat()), src[i]) << i;

    rec->reverse();
    EXPECT_TRUE(rec->is_reversing());
    EXPECT_FALSE(rec->is_forwards());
    EXPECT_EQ(rec->player()->speed(), -0.5);
    EXPECT_TRUE(rec->_current_channel);
    auto out = firstRequest();
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[0], src[2046]);  // frame 1023: samples 2046 and 2047
    EXPECT_EQ(out[1], src[2047]);
}

TEST_F(RecorderTest, MicLevelFollowsActivityWithTheDeviceBoostCapped) {
    struct Case {
        float peak;
        bool device;
        double level;
    } cases[] = {{0.5f, false, 0.5}, {0.5f, true, 0.75}, {0.8f, true, 1.0}, {0.8f, false, 0.8}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.peak << (c.device ? " device" : " desktop"));
        platform::runtimeOptions().device = c.device;
        E::reset();
        std::vector<float> src(1024, 0.1f);
        src[300] = c.peak;
        micFrom(src);
        newRecorder();
        recordAll(src.size());
        EXPECT_NEAR(rec->mic_level, c.level, 1e-6);
        rec->destroy();
        rec = nullptr;
        Mic::reset();
    }
}

TEST_F(RecorderTest, AnEmptyTakeSaysWhyAndStaysInert) {
    micFrom(ramp(2048));
    newRecorder();
    platform::LogCapture log;
    rec->record();
    rec->stopRecording();  // no block yet
    EXPECT_TRUE(log.contains("why"));
    EXPECT_TRUE(rec->recording);
    EXPECT_FALSE(rec->player());
    rec->forward();
    rec->reverse();
    rec->stopPlaying();
    EXPECT_FALSE(rec->is_forwards());
    EXPECT_FALSE(rec->is_reversing());
    EXPECT_FALSE(rec->_current_channel);
    // Capture has ended: later blocks are not taken.
    FrameLoop::instance().runFrames(5);
    EXPECT_EQ(rec->sampleBuffer()->length(), 0u);
    EXPECT_EQ(micData, 0);
}

TEST_F(RecorderTest, WithoutAMicrophoneRecordingCapturesNothing) {
    platform::setMicrophoneInput(platform::MicrophoneInput::None);
    Mic::init();
    ASSERT_EQ(Mic::state, Mic::STATE_NOT_SUPPORTED);
    newRecorder();
    rec->record();
    EXPECT_TRUE(rec->recording);
    ASSERT_TRUE(rec->sampleBuffer());
    EXPECT_EQ(rec->sampleBuffer()->length(), 0u);
    rec->stopRecording();
    rec->forward();
    EXPECT_FALSE(rec->player());
}

TEST_F(RecorderTest, ANewRecordDiscardsTheOldTakeAndASecondStopChangesNothing) {
    micFrom(ramp(4096));
    newRecorder();
    rec->record();
    FrameLoop::instance().runFrames(3);  // two blocks
    rec->stopRecording();
    auto first = rec->sampleBuffer();
    auto player = rec->player();
    ASSERT_EQ(first->length(), 8192u);
    rec->stopRecording();
    EXPECT_EQ(rec->player(), player);
    EXPECT_FALSE(rec->recording);
    rec->forward();
    EXPECT_TRUE(rec->is_forwards());

    rec->record();
    EXPECT_EQ(first->length(), 0u);  // the old take is emptied with its player
    EXPECT_NE(rec->sampleBuffer(), first);
    EXPECT_EQ(rec->sampleBuffer()->length(), 0u);
    EXPECT_FALSE(rec->player());
    EXPECT_TRUE(rec->recording);
    rec->forward();  // refused while recording
    EXPECT_FALSE(rec->is_forwards());
}

TEST_F(RecorderTest, ForwardWhileReversingSwitchesDirectionAtTheSlowedSpeed) {
    micFrom(ramp(8192));  // long enough for a request not to reach its end
    newRecorder();
    recordAll(8192);
    rec->reverse();
    rec->forward(0.8);
    EXPECT_TRUE(rec->is_forwards());
    EXPECT_FALSE(rec->is_reversing());
    EXPECT_DOUBLE_EQ(rec->player()->speed(), 0.4);
    EXPECT_EQ(firstRequest()[0], 0.0f);  // from the first frame
    rec->stopPlaying();
    EXPECT_FALSE(rec->is_forwards());
    FrameLoop::instance().runFrames(10);
    EXPECT_EQ(completions, 0);  // a stop sends nothing
}

TEST_F(RecorderTest, DestroyEmptiesTheTakeInEveryState) {
    micFrom(ramp(2048));
    newRecorder();
    rec->destroy();  // new
    newRecorder();
    rec->record();
    rec->destroy();  // capturing
    FrameLoop::instance().runFrames(5);
    EXPECT_EQ(micData, 0);
    // Each take below reads the file from its start again.
    micFrom(ramp(2048));
    newRecorder();
    recordAll(2048);
    auto take = rec->sampleBuffer();
    ASSERT_EQ(take->length(), 8192u);
    rec->destroy();  // stopped, never played
    EXPECT_EQ(take->length(), 0u);
    micFrom(ramp(2048));
    newRecorder();
    recordAll(2048);
    rec->reverse();
    auto channel = rec->_current_channel;
    ASSERT_TRUE(channel);
    EXPECT_TRUE(channel->playing());
    rec->destroy();  // playing
    EXPECT_FALSE(channel->playing());
    EXPECT_FALSE(rec->_current_channel);
    rec = nullptr;
}

TEST_F(RecorderTest, ATakePlayedBackwardsThroughTheMixerIsTheReversedTake) {
    const size_t n = 22050;  // half a second
    auto src = tone(n);
    micFrom(src);
    newRecorder();
    recordAll(n);
    ASSERT_EQ(rec->sampleBuffer()->length(), n * 4);

    struct Case {
        double multiplier;
        size_t frames;  // output frames: (frames in the take - 1) / speed, give or take the last step's rounding
    } cases[] = {{1, 22048}, {0.8, 27560}};
    size_t lengths[2] = {};
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(testing::Message() << "multiplier " << cases[k].multiplier);
        completions = 0;
        platform::Mixer::instance().captureOutput(true);
        platform::Mixer::instance().takeCapturedOutput();
        rec->reverse(cases[k].multiplier);
        FrameLoop::instance().runFrames(int(cases[k].frames / 735) + 10);
        auto played = sounding(platform::Mixer::instance().takeCapturedOutput());
        platform::Mixer::instance().captureOutput(false);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(rec->is_reversing());
        ASSERT_NEAR(double(played.left.size()), double(cases[k].frames), 1.0);
        lengths[k] = played.left.size();
        if (cases[k].multiplier != 1) continue;
        // One output frame per sample of the take, last sample first.
        for (size_t j = 0; j < played.left.size(); ++j) {
            ASSERT_NEAR(played.left[j], src[n - 1 - j], 0.01) << j;
            ASSERT_NEAR(played.right[j], src[n - 1 - j], 0.01) << j;
        }
    }
    EXPECT_NEAR(double(lengths[1]) / double(lengths[0]), 1 / 0.8, 1e-3);
}

TEST_F(RecorderTest, TheTakeExportsAsA16BitMonoWavStream) {
    auto src = ramp(2048);
    src[5] = -1;
    src[6] = 1.5f;  // clipped at full scale, not wrapped round
    micFrom(src);
    newRecorder();
    EXPECT_FALSE(rec->exportWav());
    recordAll(src.size());
    auto wav = rec->exportWav();
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->position(), 0u);
    EXPECT_EQ(rec->sampleBuffer()->position(), 0u);
    const uint8_t* b = wav->data();
    auto u16 = [&](size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    ASSERT_GE(wav->length(), 44u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 4), "RIFF");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 8), 4), "WAVE");
    // Walk the chunks for the format and the data.
    size_t at = 12, dataAt = 0, dataLen = 0;
    while (at + 8 <= wav->length()) {
        std::string id(reinterpret_cast<const char*>(b + at), 4);
        uint32_t len = u32(at + 4);
        if (id == "fmt ") {
            EXPECT_EQ(u16(at + 8), 1u);       // PCM
            EXPECT_EQ(u16(at + 10), 1u);      // one channel
            EXPECT_EQ(u32(at + 12), 44100u);  // samples a second
            EXPECT_EQ(u16(at + 22), 16u);     // bits a sample
        } else if (id == "data") {
            dataAt = at + 8;
            dataLen = len;
        }
        at += 8 + len + (len & 1);
    }
    ASSERT_EQ(dataLen, src.size() * 2);
    for (size_t i = 0; i < src.size(); ++i) {
        double v = double(int16_t(u16(dataAt + 2 * i))) / 32768.0;
        ASSERT_NEAR(v, std::clamp(double(src[i]), -1.0, 1.0), 1e-4) << i;
    }
}

namespace {

double rms(const float* v, size_t n, size_t stride) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += double(v[i * stride]) * v[i * stride];
    return n ? std::sqrt(sum / double(n)) : 0;
}

}  // namespace

TEST_F(RecorderTest, TheMp3ExportDecodesBackToTheTakeAndThenPlaysItBackwards) {
    auto src = tone(44100 / 2 + 300);  // not a whole number of MP3 frames
    micFrom(src);
    newRecorder();
    EXPECT_FALSE(rec->exportMp3());  // no take yet
    recordAll(src.size());
    ASSERT_EQ(rec->sampleBuffer()->length(), src.size() * 4);

    ASSERT_TRUE(rec->exportMp3());
    EXPECT_FALSE(rec->exportMp3());  // one at a time
    // Completion comes in a later frame on this thread, never inside the call.
    EXPECT_FALSE(rec->compressedSound());
    EXPECT_FALSE(rec->is_reversing());
    ASSERT_TRUE(testsupport::pumpFramesUntil([&] { return bool(rec->compressedSound()); }));

    auto frames = rec->compressedSound()->frames();
    ASSERT_TRUE(frames);
    EXPECT_NEAR(double(frames->frames()), double(src.size()), 1152);  // one MP3 frame block
    EXPECT_NEAR(rms(frames->samples.data(), frames->frames(), 2), rms(src.data(), src.size(), 1), 0.05);
    // The take plays backwards from its raw samples, not from the MP3.
    EXPECT_EQ(rec->sampleBuffer()->position(), 0u);
    EXPECT_TRUE(rec->is_reversing());
    EXPECT_DOUBLE_EQ(rec->player()->speed(), -0.5);
}

TEST_F(RecorderTest, DestroyDuringAnMp3ExportStopsItWithoutACompletion) {
    auto src = tone(44100 * 3);
    micFrom(src);
    newRecorder();
    recordAll(src.size());
    ASSERT_TRUE(rec->exportMp3());
    rec->destroy();
    FrameLoop::instance().runFrames(5);
    EXPECT_FALSE(rec->compressedSound());
    EXPECT_FALSE(rec->player());
    rec = nullptr;
}
