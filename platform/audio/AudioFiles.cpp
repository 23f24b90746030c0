#include "platform/audio/AudioFiles.h"

#include <SDL.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace platform::audio {

bool readSoundFile(const std::string& path, Pcm& out, std::string& error) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        error = sf_strerror(nullptr);
        return false;
    }
    out.channels = info.channels;
    out.rate = info.samplerate;
    out.samples.assign(size_t(info.frames) * size_t(info.channels), 0.0f);
    sf_count_t got = sf_readf_float(f, out.samples.data(), info.frames);
    sf_close(f);
    out.samples.resize(size_t(got) * size_t(info.channels));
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
};

WavWriter::WavWriter() : impl_(std::make_unique<Impl>()) {}
WavWriter::~WavWriter() { close(); }

bool WavWriter::open(const std::string& path, int channels, int rate, SampleFormat format, std::string& error) {
    close();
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
    return true;
}

void WavWriter::write(const float* interleaved, size_t frames) {
    if (impl_->file && frames) sf_writef_float(impl_->file, interleaved, sf_count_t(frames));
}

void WavWriter::close() {
    if (impl_->file) sf_close(impl_->file);
    impl_->file = nullptr;
}

bool WavWriter::isOpen() const { return impl_->file != nullptr; }

}  // namespace platform::audio
