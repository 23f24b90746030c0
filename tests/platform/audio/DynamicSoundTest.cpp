// Sounds fed by a supplier through "sampleData" requests on the main thread.
#include "AudioFixture.h"

#include "platform/audio/Mixer.h"
#include "platform/audio/MixerCore.h"
#include "platform/audio/SampleDataNotice.h"
#include "platform/audio/SoundChannel.h"
#include "platform/core/Log.h"

#include <functional>

using namespace platform;
using audiotest::AudioTest;
using audiotest::kFramesPerTick;

namespace {

// Frame k of the supplied stream: left (k+1)/2^20, right its negative; exact in float.
float valueOf(uint64_t k) { return float(k + 1) / float(1 << 20); }

// A supplier answering each request with the next count from `answers`
// (frames), detaching itself after the last one, as the variable-speed player does.
struct Supplier {
    Ref<Sound> sound = make<Sound>();
    std::vector<int> answers;
    size_t next = 0;
    uint64_t written = 0;
    int requests = 0;
    // With false the supplier stays attached past its last answer, so the sound can end only on a
    // short answer, and a request too many is still counted.
    bool detachAfterLast = true;
    std::vector<double> positions;
    Ref<Function> listener;

    // The listener is kept as a member because onRequest later removes that same Function object.
    // It captures this, so the struct must stay at its address while the sound can still ask.
    void attach() {
        listener = Function::of([this](Notice* n) { onRequest(static_cast<SampleDataNotice*>(n)); });
        sound->addEventListener(SampleDataNotice::SAMPLE_DATA, listener);
    }
    void onRequest(SampleDataNotice* n) {
        ++requests;
        positions.push_back(n->position);
        // Past the last answer a request gets no frames at all, which counts as a short answer and
        // ends the sound.
        int count = next < answers.size() ? answers[next++] : 0;
        // written runs on across requests, so the stream is continuous from one answer to the
        // next; it also counts frames the mixer drops.
        for (int i = 0; i < count; ++i, ++written) {
            n->data->writeFloat(valueOf(written));
            n->data->writeFloat(-valueOf(written));
        }
        if (detachAfterLast && next == answers.size())
            sound->removeEventListener(SampleDataNotice::SAMPLE_DATA, listener);
    }
};

int countCompletions(const Ref<SoundChannel>& ch, int* counter) {
    ch->addEventListener(SoundChannel::SOUND_COMPLETE, Function::of([counter](Notice*) { ++*counter; }));
    return 0;
}

// Checks that `out` holds frames 0..total-1 of the stream, in order, then silence.
void expectStream(const std::vector<float>& out, uint64_t total) {
    ASSERT_GE(out.size() / 2, total);
    for (uint64_t k = 0; k < out.size() / 2; ++k) {
        float want = k < total ? valueOf(k) : 0.0f;
        ASSERT_EQ(out[2 * k], want) << "frame " << k;
        // In the silent tail this compares with -0.0f, which equals 0.0f.
        ASSERT_EQ(out[2 * k + 1], -want) << "frame " << k;
    }
}

}  // namespace

TEST_F(AudioTest, DynamicSoundPlaysItsLastPartialRequestThenCompletes) {
    // The mixer counts underruns for the whole process: earlier tests' count stays.
    const uint64_t underrunBefore = Mixer::instance().underrunFrames();
    Supplier s;
    s.answers = {3072, 3072, 3072, 1000};  // 10,216 frames: done within the 14th frame
    s.attach();
    auto ch = s.sound->play();
    ASSERT_TRUE(ch);
    EXPECT_EQ(s.requests, 0);  // requests come on a later frame, not inside play
    int done = 0;
    countCompletions(ch, &done);
    // 13 ticks of 735 frames play 9555 of the 10,216, so all four requests are answered but 661
    // frames are still to come.
    auto out = run(13);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(s.requests, 4);
    // position is the number of frames supplied before the request, not the number played.
    EXPECT_EQ(s.positions, (std::vector<double>{0, 3072, 6144, 9216}));
    // 15 ticks make 11,025 frames, which leaves 809 of silence for expectStream to check after the
    // end.
    auto rest = run(2);
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_EQ(done, 1);
    expectStream(out, 10216);
    EXPECT_NEAR(ch->position(), 10216 * 1000.0 / 44100, 1e-9);
    EXPECT_EQ(s.requests, 4);
    EXPECT_EQ(Mixer::instance().underrunFrames(), underrunBefore);
}

TEST_F(AudioTest, DynamicSoundEndsOnAShortAnswerOrWhenItsSupplierIsGone) {
    struct Case {
        const char* what;
        std::vector<int> answers;
        bool detach;
        uint64_t total;
        int requests;
    } cases[] = {
        {"an empty answer", {3072, 0}, false, 3072, 2},
        {"fewer than 2048 frames", {3072, 2047}, false, 5119, 2},
        {"2048 frames is not the end", {2048, 2048, 100}, false, 4196, 3},
        {"supplier detached after a full answer", {3072, 3072}, true, 6144, 2},
        {"nothing at the first request", {0}, false, 0, 1},
    };
    // A count under 2048 marks the last answer, and its frames are still played: 3072 + 2047 =
    // 5119. The longest case has 6144 frames, well within the 14,700 of 20 ticks.
    for (const auto& c : cases) {
        Supplier s;
        s.answers = c.answers;
        s.detachAfterLast = c.detach;
        s.attach();
        auto ch = s.sound->play();
        int done = 0;
        countCompletions(ch, &done);
        auto out = run(20);
        EXPECT_EQ(done, 1) << c.what;
        EXPECT_EQ(s.requests, c.requests) << c.what;
        expectStream(out, c.total);
    }
}

TEST_F(AudioTest, DynamicSoundPlaysAtMost8192FramesOfOneAnswer) {
    Supplier s;
    s.answers = {9000, 10};
    s.attach();
    LogCapture log;
    auto ch = s.sound->play();
    int done = 0;
    countCompletions(ch, &done);
    auto out = run(20);
    EXPECT_TRUE(log.contains("Sound - more than 8192 frames in one request: the rest is dropped"));
    EXPECT_EQ(done, 1);
    // The first 8192 frames, then the 10 of the second answer (frames 9000..9009 of the supplier).
    for (uint64_t k = 0; k < 8192; ++k) ASSERT_EQ(out[2 * k], valueOf(k));
    // The supplier counted the 808 dropped frames as written, so its second answer starts at frame
    // 9000 though it plays from 8192.
    for (uint64_t k = 0; k < 10; ++k) ASSERT_EQ(out[2 * (8192 + k)], valueOf(9000 + k));
    EXPECT_EQ(out[2 * 8202], 0.0f);
}

TEST_F(AudioTest, StoppingADynamicSoundEndsItsRequestsWithoutCompletion) {
    Supplier s;
    // Enough answers that the stream cannot run out by itself: only the stop can end the requests.
    s.answers = std::vector<int>(100, 3072);
    s.attach();
    auto ch = s.sound->play();
    int done = 0;
    countCompletions(ch, &done);
    run(3);
    int asked = s.requests;
    EXPECT_GE(asked, 2);
    ch->stop();
    auto out = run(10);
    EXPECT_EQ(s.requests, asked);
    EXPECT_EQ(done, 0);
    for (float v : out) ASSERT_EQ(v, 0.0f);
}

TEST_F(AudioTest, ADynamicSoundKeepsAboutATenthOfASecondQueued) {
    Supplier s;
    s.answers = std::vector<int>(1000, 3072);
    s.attach();
    s.sound->play();
    for (int frame = 1; frame <= 60; ++frame) {
        run(1);
        uint64_t played = uint64_t(frame) * kFramesPerTick;
        // Had more been played than written, the unsigned difference would wrap to a huge number
        // and fail the upper bound.
        uint64_t queued = s.written - played;
        // A queue filled to 4410 frames and then played for one tick still holds 3675. The upper
        // bound is 7482: a queue just short of 4410 gains at most one answer of 3072.
        ASSERT_GE(queued, 4410u - kFramesPerTick) << frame;
        ASSERT_LT(queued, 4410u + 3072u) << frame;
    }
}

TEST_F(AudioTest, ASoundWithNeitherFramesNorSupplierEndsAtOnce) {
    auto ch = make<Sound>()->play();
    ASSERT_TRUE(ch);
    int done = 0;
    countCompletions(ch, &done);
    run(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(ch->position(), 0);
}

// The core alone, as the device's thread drives it.
TEST(MixerCore, ADryFedVoiceCountsUnderrunsUntilItsEnd) {
    audio::MixerCore core;
    audio::SpscRing<float> ring(64);
    int v = core.reserve();
    ASSERT_GE(v, 0);
    float two[4] = {0.5f, 0.25f, 0.5f, 0.25f};
    // write counts floats, not frames: four floats are two stereo frames.
    ring.write(two, 4);
    core.startStream(v, &ring, 1, 1);
    std::vector<float> out(200);
    core.render(out.data(), 100);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[3], 0.25f);
    EXPECT_EQ(out[4], 0.0f);
    // Of the 100 frames asked for, two came from the ring and 98 were filled with silence. A dry
    // ring alone does not finish the voice, since more may still be written.
    EXPECT_EQ(core.underrunFrames(), 98u);
    EXPECT_FALSE(core.isFinished(v));
    EXPECT_EQ(core.played(v), 2u);
    // After endStream an empty ring means the end, so the next render finishes the voice and adds
    // no underruns.
    core.endStream(v);
    core.render(out.data(), 100);
    EXPECT_TRUE(core.isFinished(v));
    EXPECT_EQ(core.underrunFrames(), 98u);
}

TEST(MixerCore, VoicesAreReusedOnlyOnceReleased) {
    audio::MixerCore core;
    std::vector<int> got;
    for (int i = 0; i < audio::MixerCore::kVoices; ++i) got.push_back(core.reserve());
    EXPECT_EQ(core.reserve(), -1);
    float frame[2] = {1, 1};
    core.startStatic(got[5], frame, 1, 0, 1, 1, 1);
    std::vector<float> out(2);
    core.render(out.data(), 1);
    EXPECT_TRUE(core.isFinished(got[5]));
    EXPECT_EQ(core.reserve(), -1);  // finished is not free until released
    core.release(got[5]);
    // With the others still reserved, the released voice is the only one to give.
    EXPECT_EQ(core.reserve(), got[5]);
}

TEST(MixerCore, AStopTakesEffectEvenInAnEmptyRender) {
    audio::MixerCore core;
    std::vector<float> pcm(200, 1.0f);
    int v = core.reserve();
    core.startStatic(v, pcm.data(), 100, 0, 1, 1, 1);
    // stop is a request that the next render carries out, even one of zero frames, which must not
    // touch its null buffer.
    core.stop(v);
    core.render(nullptr, 0);
    EXPECT_TRUE(core.isFinished(v));
    EXPECT_EQ(core.played(v), 0u);
}
