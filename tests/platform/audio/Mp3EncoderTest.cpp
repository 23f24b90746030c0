// The MP3 encoder: WAV streams in, MP3 streams out on the main thread.
#include "platform/audio/Mp3Encoder.h"

#include "platform/audio/AudioFiles.h"
#include "platform/audio/Sound.h"
#include "platform/audio/WavBytes.h"
#include "platform/core/Function.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include "support/FramePump.h"

#include <cmath>
#include <functional>

using platform::ByteArray;
using platform::FrameLoop;
using platform::Mp3Encoder;
using platform::Ref;

namespace {

// A stream of `frames` frames of a quiet tone, in `channels` channels.
Ref<ByteArray> wavOf(size_t frames, int channels) {
    auto floats = platform::make<ByteArray>();
    // Samples are interleaved, so i / channels is the frame number: with two channels, samples 6
    // and 7 both belong to frame 3 and get the same value. At 0.05 radians a frame and 44100
    // frames a second the tone is about 351 Hz.
    for (size_t i = 0; i < frames * size_t(channels); ++i)
        floats->writeFloat(float(0.4 * std::sin(double(i / size_t(channels)) * 0.05)));
    return platform::encodeWav16(floats, channels, 44100);
}

struct Seen {
    int completes = 0, errors = 0, progress = 0;
    // Starting at -1 keeps "no progress notice came" apart from a notice that reported 0.
    double lastLoaded = -1, lastTotal = -1;
};

// The listeners keep a reference to seen, so it has to live as long as notices can still arrive.
void watch(const Ref<Mp3Encoder>& enc, Seen& seen) {
    enc->addEventListener(Mp3Encoder::COMPLETE, platform::Function::of([&seen] { ++seen.completes; }));
    enc->addEventListener(Mp3Encoder::ERROR, platform::Function::of([&seen] { ++seen.errors; }));
    enc->addEventListener(Mp3Encoder::PROGRESS, platform::Function::of([&seen](platform::Notice* n) {
                              auto* p = static_cast<platform::EncodeNotice*>(n);
                              ++seen.progress;
                              seen.lastLoaded = p->encoded;
                              seen.lastTotal = p->total;
                          }),
                          false, 0, false);
}

}  // namespace

TEST(Mp3EncoderTest, StreamsThatAreNoPcmWavAreRefused) {
    auto text = platform::make<ByteArray>();
    text->writeUTFBytes("RIFF but not really a wave stream at all");
    auto truncated = wavOf(100, 1);
    auto head = platform::make<ByteArray>();
    // 20 bytes are fewer than the 44 that a plain PCM WAV header takes, so the stream begins
    // correctly but ends before any sample data.
    head->writeRaw(truncated->data(), 20);
    for (const Ref<ByteArray>& bad : {Ref<ByteArray>(), platform::make<ByteArray>(), text, head}) {
        auto enc = platform::make<Mp3Encoder>(bad);
        EXPECT_FALSE(enc->start());
        EXPECT_FALSE(enc->running());
    }
}

TEST(Mp3EncoderTest, AStereoStreamEncodesOnceWithProgressAndDecodesToItsLength) {
    const size_t frames = 20000;
    auto enc = platform::make<Mp3Encoder>(wavOf(frames, 2));
    Seen seen;
    watch(enc, seen);
    ASSERT_TRUE(enc->start());
    // A second start while the first is running is refused and leaves that run alone, which the
    // single COMPLETE below confirms.
    EXPECT_FALSE(enc->start());
    EXPECT_EQ(seen.completes + seen.progress, 0);  // nothing inside start
    ASSERT_TRUE(testsupport::pumpFramesUntil([&] { return seen.completes > 0; }));
    // Extra frames after completion give a repeated COMPLETE the chance to show up before the
    // counts are checked.
    FrameLoop::instance().runFrames(3);
    EXPECT_EQ(seen.completes, 1);
    EXPECT_EQ(seen.errors, 0);
    EXPECT_FALSE(enc->running());
    // Progress counts frames, not samples: 20000 here, though the stereo stream holds 40000
    // samples.
    EXPECT_EQ(seen.lastLoaded, double(frames));
    EXPECT_EQ(seen.lastTotal, double(frames));

    const Ref<ByteArray>& mp3 = enc->mp3Data();
    ASSERT_TRUE(mp3);
    EXPECT_EQ(mp3->position(), 0u);
    ASSERT_GT(mp3->length(), 4u);
    EXPECT_EQ(mp3->data()[0], 0xFF);  // a frame sync: MPEG audio from the first byte
    // The top three bits of the second byte complete the eleven set bits of the sync word.
    EXPECT_EQ(mp3->data()[1] & 0xE0, 0xE0);
    auto sound = platform::make<platform::Sound>();
    ASSERT_TRUE(sound->loadCompressedDataFromByteArray(mp3, mp3->length()));
    // An MPEG-1 Layer III frame holds 1152 samples per channel, and 20000 is no multiple of that:
    // 17 frames make 19584 and 18 make 20736. The decoded length may therefore differ by up to one
    // such frame.
    EXPECT_NEAR(double(sound->frames()->frames()), double(frames), 1152);
}

TEST(Mp3EncoderTest, ACancelledEncodingSendsNothing) {
    auto enc = platform::make<Mp3Encoder>(wavOf(44100 * 5, 1));
    Seen seen;
    watch(enc, seen);
    ASSERT_TRUE(enc->start());
    enc->cancel();
    // Any step still queued by start would run in these frames, so silence here shows that cancel
    // withdrew it.
    FrameLoop::instance().runFrames(5);
    EXPECT_FALSE(enc->running());
    EXPECT_EQ(seen.completes + seen.errors + seen.progress, 0);
    EXPECT_FALSE(enc->mp3Data());
}

TEST(Mp3EncoderTest, BytesThatAreNoSoundAreNotLoaded) {
    auto junk = platform::make<ByteArray>();
    junk->writeUTFBytes("no sound here");
    auto sound = platform::make<platform::Sound>();
    EXPECT_FALSE(sound->loadCompressedDataFromByteArray(junk, junk->length()));
    EXPECT_FALSE(sound->loadCompressedDataFromByteArray(nullptr, 10));
}
