// Sound files whose headers lie: each reproducer is made here byte by byte.
#include "AudioFixture.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

using namespace platform;
using namespace audiotest;

namespace {

void put16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A 16-bit PCM WAV: the header says `channels`, `rate` and `claimedData`
// bytes of samples; `data` bytes of zeros really follow.
std::string wav(uint32_t channels, uint32_t rate, uint32_t claimedData, uint32_t data) {
    std::string s = "RIFF";
    put32(s, 36 + claimedData);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, channels);
    put32(s, rate);
    put32(s, rate * channels * 2);
    put16(s, channels * 2);
    put16(s, 16);
    s += "data";
    put32(s, claimedData);
    return s + std::string(data, '\0');
}

// A FLAC stream of 42 bytes: the marker and one STREAMINFO block whose total
// sample count is 0 ("unknown"), and no audio frames at all.
std::string flacWithoutFrames() {
    std::string s = "fLaC";
    s += char(0x80);  // the last metadata block, of type STREAMINFO
    s += std::string("\x00\x00\x22", 3);
    s += std::string("\x10\x00\x10\x00", 4);  // block sizes 4096
    s += std::string(6, '\0');                // frame sizes unknown
    // 44,100 Hz (20 bits), 2 channels (3 bits: 1), 16 bits (5 bits: 15), 0 samples (36 bits).
    uint64_t packed = (uint64_t(44100) << 44) | (uint64_t(1) << 41) | (uint64_t(15) << 36);
    for (int i = 7; i >= 0; --i) s += char((packed >> (i * 8)) & 0xFF);
    s += std::string(16, '\0');  // MD5
    return s;
}

class AudioFilesTest : public AudioTest {
protected:
    std::string file(const std::string& name, const std::string& bytes) {
        auto path = (dir / "sounds" / (name + ".wav")).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(AudioFilesTest, HeadersThatLieAreRefusedWithTheirReason) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;  // "" when the file reads, as what its bytes hold
    };
    const Case cases[] = {
        {"256 channels (once narrowed to 0, then a division by zero)", wav(256, 44100, 512, 512),
         "unsupported format: 256 channels (from 1 to 8)"},
        {"513 channels (once narrowed to 1)", wav(513, 44100, 1026, 1026), "unsupported format: 513 channels"},
        {"513 channels at 4,063,300 Hz in 62 bytes", wav(513, 4063300, 18, 18), "unsupported format: 513 channels"},
        {"1 Hz (once 3.6 GB when resampled)", wav(1, 1, 1u << 20, 16), "unsupported format: a rate of 1 Hz"},
        {"4,063,300 Hz", wav(2, 4063300, 16, 16), "unsupported format: a rate of 4063300 Hz"},
        // libsndfile reads "unknown" as 2^63 - 1 frames: once a std::length_error abort.
        {"a FLAC header with no frame count and no frames", flacWithoutFrames(),
         "no sound data where the header promises 9223372036854775807 frames"},
        {"four gigabytes promised, sixteen bytes present", wav(2, 44100, 0xFFFFFF00u, 16), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        audio::Pcm pcm;
        std::string error;
        bool ok = audio::readSoundFile(file("case", c.bytes), pcm, error);
        if (*c.reason) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
            EXPECT_TRUE(pcm.samples.empty());
        } else {
            ASSERT_TRUE(ok) << error;
            EXPECT_EQ(pcm.channels, 2);
            EXPECT_EQ(pcm.frames(), 4u);
            // Allocated from the bytes present, not from the header's promise.
            EXPECT_LE(pcm.samples.capacity(), 1u << 16);
        }
    }
}

TEST_F(AudioFilesTest, ConversionRefusesFormatsOutOfRangeInsteadOfNarrowingThem) {
    audio::Pcm in;
    in.channels = 256;
    in.rate = 22050;
    in.samples.assign(256 * 4, 0.5f);
    audio::Pcm out;
    std::string error;
    EXPECT_FALSE(audio::convertPcm(in, 2, 44100, out, error));
    EXPECT_EQ(error, "unsupported format: 256 channels (from 1 to 8)");
    in.channels = 2;
    in.rate = 1;
    in.samples.assign(8, 0.5f);
    EXPECT_FALSE(audio::convertPcm(in, 2, 44100, out, error));
    EXPECT_EQ(error, "unsupported format: a rate of 1 Hz (from 4000 to 384000)");
    // The lowest rate in range still converts, to the length its frames say.
    in.rate = 5512;
    in.samples.assign(5512 * 2, 0.25f);
    ASSERT_TRUE(audio::convertPcm(in, 1, 44100, out, error)) << error;
    EXPECT_NEAR(double(out.frames()), 44100.0, 1.0);
}

TEST_F(AudioFilesTest, ASoundWithALyingHeaderSaysSoInOneLine) {
    file("liar", wav(256, 44100, 512, 512));
    LogCapture cap;
    auto sound = make<FileSound>("liar");
    auto channel = sound->play();
    run(3);
    ASSERT_EQ(cap.lines().size(), 1u) << (cap.lines().empty() ? "" : cap.lines()[0]);
    EXPECT_EQ(cap.lines()[0], "Sound - cannot read " + (dir / "sounds" / "liar.wav").string() +
                                  ": unsupported format: 256 channels (from 1 to 8)");
}

}  // namespace
