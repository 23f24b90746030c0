#include "platform/audio/AudioDevices.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

namespace platform::audio {

namespace {
// ALSA writes its own errors to stderr: eight lines on a machine without a
// sound card, and an underrun line from the audio thread. The open's failure
// reaches the user in one line of ours; the rest is dropped, not logged, since
// the audio thread must not touch the log.
extern "C" void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

bool driverUp(std::string* error) {
    static bool quiet = snd_lib_error_set_handler(quietAlsa) == 0;
    (void)quiet;
    static bool up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    static std::string why = up ? "" : SDL_GetError();
    if (!up && error) *error = why;
    return up;
}

void renderCallback(void* core, uint8_t* stream, int len) {
    static_cast<MixerCore*>(core)->render(reinterpret_cast<float*>(stream), uint32_t(len) / (2 * sizeof(float)));
}
}  // namespace

int countAudioDevices(bool capture) {
    if (!driverUp(nullptr)) return 0;
    int n = SDL_GetNumAudioDevices(capture ? 1 : 0);
    return n < 0 ? 0 : n;
}

std::unique_ptr<OutputDevice> OutputDevice::open(MixerCore& core, std::string& error) {
    if (!driverUp(&error)) return nullptr;
    SDL_AudioSpec want{}, have{};
    want.freq = kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = renderCallback;
    want.userdata = &core;
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<OutputDevice> d(new OutputDevice);
    d->id_ = id;
    SDL_PauseAudioDevice(id, 0);
    return d;
}

OutputDevice::~OutputDevice() {
    // Waits for a running callback to return, so the core outlives every render.
    if (id_) SDL_CloseAudioDevice(id_);
}

void OutputDevice::lock() { SDL_LockAudioDevice(id_); }
void OutputDevice::unlock() { SDL_UnlockAudioDevice(id_); }

void CaptureDevice::callback(void* self, uint8_t* stream, int len) {
    auto* d = static_cast<CaptureDevice*>(self);
    size_t n = size_t(len) / sizeof(float);
    size_t put = d->ring_->write(reinterpret_cast<const float*>(stream), n);
    if (put < n) d->dropped_->fetch_add(n - put, std::memory_order_relaxed);
}

std::unique_ptr<CaptureDevice> CaptureDevice::open(int rate, SpscRing<float>& ring, std::atomic<uint64_t>& dropped,
                                                   std::string& error) {
    if (!driverUp(&error)) return nullptr;
    std::unique_ptr<CaptureDevice> d(new CaptureDevice);
    d->ring_ = &ring;
    d->dropped_ = &dropped;
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &CaptureDevice::callback;
    want.userdata = d.get();
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (id == 0) {
        error = SDL_GetError();
        return nullptr;
    }
    d->id_ = id;
    SDL_PauseAudioDevice(id, 0);
    return d;
}

CaptureDevice::~CaptureDevice() {
    if (id_) SDL_CloseAudioDevice(id_);
}

}  // namespace platform::audio
