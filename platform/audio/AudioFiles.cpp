#include "platform/audio/AudioFiles.h"

#include <SDL.h>
#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace platform::audio {

namespace {

// Beyond these a header is not believed: more channels than any speaker
// layout, rates no recorder makes, and more sound than the mixer would hold.
constexpr int kMaxChannels = 8;
constexpr int kMinRate = 4000, kMaxRate = 384000;  // the microphone's lowest is 5,512 Hz
constexpr size_t kMaxSamples = size_t(1) << 26;    // 256 MB of floats: 12 minutes of stereo at 44.1 kHz
constexpr sf_count_t kChunkFrames = 16384;

std::string badFormat(int channels, int rate) {
    if (channels < 1 || channels > kMaxChannels)
        return std::to_string(channels) + " channels (from 1 to " + std::to_string(kMaxChannels) + ")";
    if (rate < kMinRate || rate > kMaxRate)
        return "a rate of " + std::to_string(rate) + " Hz (from " + std::to_string(kMinRate) + " to " +
               std::to_string(kMaxRate) + ")";
    return "";
}

std::string tooLong(int channels, int rate) {
    return "longer than " + std::to_string(kMaxSamples / size_t(channels) / size_t(rate)) + " s";
}

}  // namespace

bool readSoundFile(const std::string& path, Pcm& out, std::string& error) {
    out = Pcm();
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        error = sf_strerror(nullptr);
        return false;
    }
    std::string bad = badFormat(info.channels, info.samplerate);
    if (!bad.empty()) {
        sf_close(f);
        error = "unsupported format: " + bad;
        return false;
    }
    // The header's frame count is only a hint: the store grows with the frames
    // that really decode, never past what the bytes of the file could hold
    // uncompressed, and stops at the cap.
    std::error_code ec;
    auto bytes = std::filesystem::file_size(path, ec);
    size_t channels = size_t(info.channels);
    size_t hint = info.frames > 0 && !ec ? std::min<size_t>(size_t(info.frames), size_t(bytes) / channels) : 0;
    out.samples.reserve(std::min(hint * channels, kMaxSamples));
    std::vector<float> chunk(size_t(kChunkFrames) * channels);
    for (;;) {
        sf_count_t got = sf_readf_float(f, chunk.data(), kChunkFrames);
        if (got <= 0) break;
        if (out.samples.size() + size_t(got) * channels > kMaxSamples) {
            sf_close(f);
            out = Pcm();
            error = tooLong(info.channels, info.samplerate);
            return false;
        }
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + got * sf_count_t(channels));
    }
    sf_close(f);
    if (out.samples.empty() && info.frames > 0) {
        error = "no sound data where the header promises " + std::to_string(info.frames) + " frames";
        return false;
    }
    out.channels = info.channels;
    out.rate = info.samplerate;
    return true;
}

bool convertPcm(const Pcm& in, int channels, int rate, Pcm& out, std::string& error) {
    out.channels = channels;
    out.rate = rate;
    if (in.channels == channels && in.rate == rate) {
        out.samples = in.samples;
        return true;
    }
    if (in.channels <= 0 || in.rate <= 0) {
        error = "no audio format";
        return false;
    }
    if (std::string bad = badFormat(in.channels, in.rate) + badFormat(channels, rate); !bad.empty()) {
        error = "unsupported format: " + bad;
        return false;
    }
    if (in.rate == rate) {
        // Channel change only: exact, without a resampler.
        size_t n = in.frames();
        out.samples.assign(n * size_t(channels), 0.0f);
        for (size_t i = 0; i < n; ++i) {
            const float* src = &in.samples[i * size_t(in.channels)];
            if (channels == 1) {
                float sum = 0;
                for (int c = 0; c < in.channels; ++c) sum += src[c];
                out.samples[i] = sum / float(in.channels);
            } else {
                for (int c = 0; c < channels; ++c)
                    out.samples[i * size_t(channels) + size_t(c)] = in.channels == 1 ? src[0] : src[c % in.channels];
            }
        }
        return true;
    }
    SDL_AudioStream* s =
        SDL_NewAudioStream(AUDIO_F32SYS, Uint8(in.channels), in.rate, AUDIO_F32SYS, Uint8(channels), rate);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    // The resampler holds back the input's last stretch even on flush, so the
    // input is followed by silence and the result cut to its true length.
    const size_t want = size_t(std::llround(double(in.frames()) * rate / in.rate)) * size_t(channels);
    if (want > kMaxSamples) {
        error = tooLong(channels, rate);
        return false;
    }
    std::vector<float> tail(size_t(in.rate / 10 + 4096) * size_t(in.channels), 0.0f);
    bool ok = SDL_AudioStreamPut(s, in.samples.data(), int(in.samples.size() * sizeof(float))) == 0 &&
              SDL_AudioStreamPut(s, tail.data(), int(tail.size() * sizeof(float))) == 0 && SDL_AudioStreamFlush(s) == 0;
    if (ok) {
        int avail = SDL_AudioStreamAvailable(s);
        out.samples.assign(size_t(avail) / sizeof(float), 0.0f);
        int got = SDL_AudioStreamGet(s, out.samples.data(), avail);
        out.samples.resize(std::min(want, got > 0 ? size_t(got) / sizeof(float) : 0));
        out.samples.resize(out.samples.size() / size_t(channels) * size_t(channels));
    } else {
        error = SDL_GetError();
    }
    SDL_FreeAudioStream(s);
    return ok;
}

struct WavWriter::Impl {
    SNDFILE* file = nullptr;
    std::string failure;
};

WavWriter::WavWriter() : impl_(std::make_unique<Impl>()) {}
WavWriter::~WavWriter() { close(); }

bool WavWriter::open(const std::string& path, int channels, int rate, SampleFormat format, std::string& error) {
    close();
    impl_->failure.clear();
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_WAV | (format == SampleFormat::Float ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_16);
    impl_->file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!impl_->file) {
        error = sf_strerror(nullptr);
        return false;
    }
    // Loud mixes are clipped at full scale rather than wrapped round in 16 bits.
    sf_command(impl_->file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // Otherwise the header says "no data" until close, and a killed run's file plays as empty.
    sf_command(impl_->file, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    return true;
}

bool WavWriter::write(const float* interleaved, size_t frames) {
    if (!impl_->file || !impl_->failure.empty()) return impl_->failure.empty();
    if (!frames) return true;
    errno = 0;
    sf_count_t done = sf_writef_float(impl_->file, interleaved, sf_count_t(frames));
    if (done == sf_count_t(frames)) return true;
    // The system's own reason, as the failed write left it; the library's text
    // wraps the same words in its own.
    const int why = errno;
    impl_->failure = why ? std::strerror(why) : sf_strerror(impl_->file);
    return false;
}

void WavWriter::close() {
    if (!impl_->file) return;
    if (int code = sf_close(impl_->file); code != 0 && impl_->failure.empty()) impl_->failure = sf_error_number(code);
    impl_->file = nullptr;
}

const std::string& WavWriter::failure() const { return impl_->failure; }

bool WavWriter::isOpen() const { return impl_->file != nullptr; }

}  // namespace platform::audio
