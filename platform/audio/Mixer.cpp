#include "platform/audio/Mixer.h"

#include "platform/audio/AudioDevices.h"
#include "platform/audio/AudioFiles.h"
#include "platform/audio/AudioInternal.h"
#include "platform/audio/MixerCore.h"
#include "platform/audio/SampleDataNotice.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace platform {

using audio::framesToMs;
using audio::kOutputRate;
using audio::MixerCore;

PLATFORM_DEFINE_CLASS_NAMED(Mixer, "platform.media", "SoundMixer")

void Mixer::bindMembers(ClassBuilder<Mixer>& b) {
    b.property<&Mixer::soundTransform, &Mixer::setSoundTransform>("soundTransform");
    b.field<&Mixer::useSpeakerphoneForVoice>("useSpeakerphoneForVoice");
}

namespace {

constexpr uint64_t kQueueTarget = kOutputRate / 10;  // keep about 100 ms queued per dynamic sound
constexpr uint32_t kMaxRequestFrames = 8192;
constexpr uint32_t kMinRequestFrames = 2048;  // a shorter answer is the sound's last
constexpr size_t kRingFrames = 16384;         // target plus the largest answer
constexpr uint32_t kRenderChunk = 1024;

// Linear balance: panning towards one side turns the other side down.
void gainsFor(double volume, double pan, float& left, float& right) {
    if (!std::isfinite(volume) || volume < 0) volume = 0;
    if (!std::isfinite(pan)) pan = 0;
    pan = std::clamp(pan, -1.0, 1.0);
    left = float(volume * (pan > 0 ? 1 - pan : 1));
    right = float(volume * (pan < 0 ? 1 + pan : 1));
}

struct Live {
    bool inUse = false;
    Ref<SoundChannel> channel;
    Ref<Sound> sound;  // a dynamic sound, asked for its frames
    std::shared_ptr<const audio::Pcm> pcm;
    std::unique_ptr<audio::SpscRing<float>> ring;
    bool published = false, ended = false, stopped = false;
    uint64_t written = 0;
    uint32_t count = 0, start = 0, plays = 1;
};
}  // namespace

struct Mixer::State {
    MixerCore core;
    Live live[MixerCore::kVoices];
    audio::FrameAttachment frame;
    bool configured = false;
    bool configuredOnVirtual = true;
    bool clockChosen = true;  // the kind of clock chose the output (no output file)
    bool deviceMode = false;
    std::unique_ptr<audio::OutputDevice> device;
    audio::WavWriter wav;
    // Why the output file of this run is incomplete; "" while it holds every frame.
    std::string outputFailure;
    bool capturing = false;
    std::vector<float> captured;
    double originMs = 0;
    uint64_t rendered = 0;
    std::vector<float> scratch = std::vector<float>(kRenderChunk * 2);
    std::vector<float> request;
    uint64_t lastUnderrun = 0, burstFrom = 0;
    bool inBurst = false;
    bool toldTooLong = false;
};

Mixer& Mixer::instance() {
    static Mixer* mixer = [] {
        // Lives for the whole run: its maker's reference is never dropped.
        return make<Mixer>(MadeBy<Mixer>()).release_unsafe();
    }();
    return *mixer;
}

Mixer::Mixer() : s_(std::make_unique<State>()) {}
Mixer::~Mixer() = default;

Ref<SoundTransform> Mixer::soundTransform() const { return make<SoundTransform>(volume_, pan_); }

void Mixer::setSoundTransform(const Ref<SoundTransform>& t) {
    if (!t) return;
    volume_ = t->volume;
    pan_ = t->pan;
    float l, r;
    gainsFor(volume_, pan_, l, r);
    s_->core.setMaster(l, r);
}

int Mixer::activeChannels() const {
    int n = 0;
    for (auto& l : s_->live)
        if (l.inUse && !l.stopped) ++n;
    return n;
}

uint64_t Mixer::underrunFrames() const { return s_->core.underrunFrames(); }

const std::string& Mixer::outputFailure() const { return s_->outputFailure; }

void Mixer::captureOutput(bool on) {
    ensureAttached();
    s_->capturing = on;
    if (!on) s_->captured.clear();
}

std::vector<float> Mixer::takeCapturedOutput() {
    std::vector<float> out;
    out.swap(s_->captured);
    return out;
}

void Mixer::reconfigure() {
    shutdown();
    ensureAttached();
}

void Mixer::shutdown() {
    closeSinks();
    s_->frame.detach();
}

void Mixer::ensureAttached() {
    if (!s_->frame.attached()) attach();
}

void Mixer::attach() {
    State& s = *s_;
    // A run on the other kind of clock wants the other kind of output.
    if (s.configured && s.clockChosen && s.configuredOnVirtual != audio::onVirtualClock()) closeSinks();
    // A fresh main loop: what played in the old one is dropped without notices.
    dropVoices();
    if (!s.configured) openSinks();
    s.originMs = FrameLoop::instance().millisecondsSinceStart();
    s.rendered = 0;
    s.frame.attach(FramePhase::Platform, [this] { onFrame(); });
}

void Mixer::openSinks() {
    State& s = *s_;
    s.configured = true;
    s.configuredOnVirtual = audio::onVirtualClock();
    s.deviceMode = false;
    const auto& set = audio::settings();
    s.clockChosen = set.outputPath.empty();
    s.outputFailure.clear();
    std::string error;
    if (!set.outputPath.empty()) {
        auto format =
            set.outputFormat == AudioOutputFormat::Float ? audio::SampleFormat::Float : audio::SampleFormat::Pcm16;
        if (!s.wav.open(set.outputPath, 2, kOutputRate, format, error)) {
            logLine("Audio - cannot write " + set.outputPath + " (" + error + "): sounds are skipped");
            s.outputFailure = error;
        }
    } else if (!s.configuredOnVirtual) {
        s.device = audio::OutputDevice::open(s.core, error);
        s.deviceMode = s.device != nullptr;
        // Said once a run; a run on the virtual clock has no output by design and says nothing.
        static bool told = false;
        if (!s.deviceMode && !told) {
            told = true;
            // The user hears nothing, so the user is told, not only the log.
            tellUser("no sound output (" + error + "): sounds are skipped");
        }
    }
}

void Mixer::closeSinks() {
    State& s = *s_;
    dropVoices();
    s.device.reset();
    s.deviceMode = false;
    if (s.wav.isOpen()) {
        s.wav.close();
        if (s.outputFailure.empty()) s.outputFailure = s.wav.failure();
    }
    s.configured = false;
}

void Mixer::dropVoices() {
    State& s = *s_;
    // The device's callback waits while its voices go.
    if (s.device) s.device->lock();
    for (int v = 0; v < MixerCore::kVoices; ++v) {
        Live& l = s.live[v];
        if (!l.inUse) continue;
        if (l.channel && l.channel->voice_ == v) {
            l.channel->endPosition_ = positionOf(*l.channel);
            l.channel->voice_ = -1;
        }
        l = Live();
        s.core.release(v);
    }
    if (s.device) s.device->unlock();
}

Ref<SoundChannel> Mixer::start(const Ref<Sound>& sound, double startTime, int loops, const Ref<SoundTransform>& t) {
    ensureAttached();
    State& s = *s_;
    int v = s.core.reserve();
    if (v < 0) {
        logLine("Sound - every channel is busy");
        return nullptr;
    }
    auto channel = make<SoundChannel>();
    channel->voice_ = v;
    if (t) {
        channel->volume_ = t->volume;
        channel->pan_ = t->pan;
    }
    float gl, gr;
    gainsFor(channel->volume_, channel->pan_, gl, gr);
    Live& l = s.live[v];
    l.inUse = true;
    l.channel = channel;
    if (sound->frames()) {
        l.pcm = sound->frames();
        l.count = uint32_t(l.pcm->frames());
        double startFrame = std::isfinite(startTime) && startTime > 0 ? std::floor(startTime * kOutputRate / 1000) : 0;
        l.start = uint32_t(std::min<double>(startFrame, l.count));
        l.plays = uint32_t(std::max(1, loops));
        s.core.startStatic(v, l.pcm->samples.data(), l.count, l.start, l.plays, gl, gr);
        l.published = true;
    } else if (sound->hasEventListener(SampleDataNotice::SAMPLE_DATA)) {
        // Published once its first frames are in (next frame), so it never starts dry.
        l.sound = sound;
        l.ring = std::make_unique<audio::SpscRing<float>>(kRingFrames * 2);
    } else {
        // Nothing to play: the channel ends at once.
        s.core.startStatic(v, nullptr, 0, 0, 1, gl, gr);
        l.published = true;
    }
    return channel;
}

void Mixer::stopVoice(SoundChannel& channel) {
    int v = channel.voice_;
    Live& l = s_->live[v];
    channel.endPosition_ = positionOf(channel);
    channel.voice_ = -1;
    l.stopped = true;
    if (l.published) {
        s_->core.stop(v);  // freed once the render side lets go of it
    } else {
        l = Live();
        s_->core.release(v);
    }
}

double Mixer::positionOf(const SoundChannel& channel) const {
    int v = channel.voice_;
    if (v < 0) return channel.endPosition_;
    const Live& l = s_->live[v];
    uint64_t played = l.published ? s_->core.played(v) : 0;
    if (l.ring) return framesToMs(played);
    uint64_t loopLen = l.count - l.start;
    if (loopLen == 0 || played >= loopLen * l.plays) return framesToMs(l.count);
    return framesToMs(l.start + played % loopLen);
}

void Mixer::retune(const SoundChannel& channel) {
    float gl, gr;
    gainsFor(channel.volume_, channel.pan_, gl, gr);
    s_->core.setGain(channel.voice_, gl, gr);
}

void Mixer::onFrame() {
    State& s = *s_;
    // The runtime may install its real clock after something has played.
    if (s.clockChosen && s.configuredOnVirtual != audio::onVirtualClock()) {
        attach();
        return;
    }
    reclaim();
    topUp();
    if (!s.deviceMode) {
        renderDue();
        reclaim();
    }
    uint64_t u = s.core.underrunFrames();
    if (u > s.lastUnderrun) {
        if (!s.inBurst) s.burstFrom = s.lastUnderrun;
        s.inBurst = true;
    } else if (s.inBurst) {
        s.inBurst = false;
        logLine("Audio - underrun: " + std::to_string(u - s.burstFrom) + " frames of silence");
    }
    s.lastUnderrun = u;
}

void Mixer::reclaim() {
    State& s = *s_;
    std::vector<Ref<SoundChannel>> completed;
    for (int v = 0; v < MixerCore::kVoices; ++v) {
        Live& l = s.live[v];
        if (!l.inUse || !l.published || !s.core.isFinished(v)) continue;
        if (!l.stopped && l.channel) {
            l.channel->endPosition_ = l.ring ? framesToMs(l.written) : framesToMs(l.count);
            l.channel->voice_ = -1;
            completed.push_back(l.channel);
        }
        l = Live();
        s.core.release(v);
    }
    for (auto& c : completed) c->dispatch(SoundChannel::SOUND_COMPLETE);
}

void Mixer::topUp() {
    State& s = *s_;
    for (int v = 0; v < MixerCore::kVoices; ++v) {
        Live& l = s.live[v];
        if (!l.inUse || !l.ring || l.stopped) continue;
        while (!l.ended && l.written - (l.published ? s.core.played(v) : 0) < kQueueTarget) {
            if (!l.sound->hasEventListener(SampleDataNotice::SAMPLE_DATA)) {
                l.ended = true;  // its supplier has gone
                break;
            }
            auto data = make<ByteArray>();
            Ref<Sound> keep = l.sound;
            keep->dispatchEvent(make<SampleDataNotice>(data, double(l.written)));
            if (!l.inUse || l.stopped || l.sound != keep) break;  // stopped from inside the request
            uint32_t frames = data->length() / 8;
            if (frames > kMaxRequestFrames) {
                if (!s.toldTooLong) logLine("Sound - more than 8192 frames in one request: the rest is dropped");
                s.toldTooLong = true;
                frames = kMaxRequestFrames;
            }
            s.request.resize(size_t(frames) * 2);
            data->setPosition(0);
            data->readFloats(s.request.data(), s.request.size());
            l.ring->write(s.request.data(), s.request.size());
            l.written += frames;
            if (frames < kMinRequestFrames) l.ended = true;
        }
        if (!l.inUse || l.stopped) continue;
        if (l.ended) s.core.endStream(v);
        if (!l.published) {
            float gl, gr;
            gainsFor(l.channel->volume_, l.channel->pan_, gl, gr);
            s.core.startStream(v, l.ring.get(), gl, gr);
            l.published = true;
        }
    }
}

void Mixer::renderDue() {
    State& s = *s_;
    double now = FrameLoop::instance().millisecondsSinceStart();
    uint64_t due = audio::framesAt(now - s.originMs, kOutputRate);
    if (due < s.rendered) {  // a new clock started again from 0
        s.originMs = now;
        s.rendered = due = 0;
    }
    // A stalled clock makes at most one second of catching up.
    if (due > s.rendered + kOutputRate) s.rendered = due - kOutputRate;
    if (due <= s.rendered) {
        s.core.render(s.scratch.data(), 0);  // still takes in stops
        return;
    }
    while (s.rendered < due) {
        uint32_t n = uint32_t(std::min<uint64_t>(kRenderChunk, due - s.rendered));
        topUp();
        s.core.render(s.scratch.data(), n);
        // Said once: the writer takes nothing more after its first failure.
        if (s.wav.isOpen() && s.outputFailure.empty() && !s.wav.write(s.scratch.data(), n)) {
            s.outputFailure = s.wav.failure();
            logLine("Audio - cannot write " + audio::settings().outputPath + " (" + s.outputFailure +
                    "): the rest of the run's sound is not written");
        }
        if (s.capturing) s.captured.insert(s.captured.end(), s.scratch.begin(), s.scratch.begin() + size_t(n) * 2);
        s.rendered += n;
    }
}

}  // namespace platform
