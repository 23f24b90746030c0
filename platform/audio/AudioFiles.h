#pragma once
// Audio files and format conversion for the platform's audio (private to
// platform/audio: the framework never includes it).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

// Decoded audio: interleaved float samples.
struct Pcm {
    std::vector<float> samples;
    int channels = 0;
    int rate = 0;
    size_t frames() const { return channels ? samples.size() / size_t(channels) : 0; }
};

// Reads a sound file as floats; false with a reason when it cannot.
bool readSoundFile(const std::string& path, Pcm& out, std::string& error);
// The same audio with `channels` channels (down-mixed by the mean, or a mono
// channel copied to both sides) at `rate` frames a second.
bool convertPcm(const Pcm& in, int channels, int rate, Pcm& out, std::string& error);

enum class SampleFormat { Float, Pcm16 };

// A WAV stream in memory read as 16-bit samples, interleaved; false with a
// reason when it is not WAV or not PCM.
bool readWav16(const uint8_t* bytes, size_t length, std::vector<int16_t>& samples, int& channels, int& rate,
               std::string& error);

// A WAV file written block by block. Its header is brought up to date after
// every block, so a writer that is killed leaves a file that plays up to its
// last block; close finishes it.
class WavWriter {
public:
    WavWriter();
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    bool open(const std::string& path, int channels, int rate, SampleFormat format, std::string& error);
    // False once a write has failed (a full disk, a file size limit): that
    // write and every later one are dropped, so the file holds no gap, and
    // failure() says why.
    bool write(const float* interleaved, size_t frames);
    void close();
    bool isOpen() const;
    // The reason of the first failed write or close since open; "" while none failed.
    const std::string& failure() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::audio
