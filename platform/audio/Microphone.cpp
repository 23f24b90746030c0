#include "platform/audio/Microphone.h"

#include "platform/audio/AudioDevices.h"
#include "platform/audio/AudioFiles.h"
#include "platform/audio/AudioInternal.h"
#include "platform/audio/SampleDataNotice.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace platform {

PLATFORM_DEFINE_CLASS(MicrophoneEnhancedOptions, "platform.media")

void MicrophoneEnhancedOptions::bindMembers(ClassBuilder<MicrophoneEnhancedOptions>& b) {
    b.field<&MicrophoneEnhancedOptions::mode>("mode");
}

PLATFORM_DEFINE_CLASS(PermissionNotice, "platform.events")

void PermissionNotice::bindMembers(ClassBuilder<PermissionNotice>& b) { b.field<&PermissionNotice::status>("status"); }

PLATFORM_DEFINE_CLASS(Microphone, "platform.media")

void Microphone::bindMembers(ClassBuilder<Microphone>& b) {
    b.property<&Microphone::permissionStatus>("permissionStatus");
    b.property<&Microphone::muted>("muted");
    b.property<&Microphone::activityLevel>("activityLevel");
    b.property<&Microphone::rate, &Microphone::setRate>("rate");
    b.property<&Microphone::codec, &Microphone::setCodec>("codec");
    b.property<&Microphone::gain, &Microphone::setGain>("gain");
    b.property<&Microphone::silenceLevel>("silenceLevel");
    b.property<&Microphone::silenceTimeout>("silenceTimeout");
    b.property<&Microphone::enhancedOptions, &Microphone::setEnhancedOptions>("enhancedOptions");
    b.property<&Microphone::name>("name");
    b.method<&Microphone::requestPermission>("requestPermission");
    b.method<&Microphone::setLoopBack>("setLoopBack");
    b.method<&Microphone::setUseEchoSuppression>("setUseEchoSuppression");
    b.method<&Microphone::setSilenceLevel>("setSilenceLevel");
}

namespace {

using audio::Pcm;

// Where samples come from; the main loop pulls whole blocks.
class CaptureSource {
public:
    virtual ~CaptureSource() = default;
    virtual bool start(int rateHz, std::string& error) = 0;
    virtual void stop() = 0;
    // The next block, when one is ready.
    virtual bool next(std::vector<float>& block) = 0;
};

// A sound file, delivered as fast as the main loop's clock says a device would.
class FileSource : public CaptureSource {
public:
    explicit FileSource(Pcm raw) : raw_(std::move(raw)) {}
    bool start(int rateHz, std::string& error) override {
        auto it = byRate_.find(rateHz);
        if (it == byRate_.end()) {
            Pcm mono;
            if (!audio::convertPcm(raw_, 1, rateHz, mono, error)) return false;
            it = byRate_.emplace(rateHz, std::move(mono)).first;
        }
        // A change of rate keeps the place in the file.
        if (rateHz_ && rateHz_ != rateHz) cursor_ = size_t(double(cursor_) * rateHz / rateHz_);
        cur_ = &it->second.samples;
        cursor_ = std::min(cursor_, cur_->size());
        rateHz_ = rateHz;
        startMs_ = lastMs_ = FrameLoop::instance().millisecondsSinceStart();
        given_ = 0;
        return true;
    }
    void stop() override { cur_ = nullptr; }
    bool next(std::vector<float>& block) override {
        if (!cur_ || cursor_ >= cur_->size()) return false;
        double now = FrameLoop::instance().millisecondsSinceStart();
        if (now < lastMs_) {  // a new clock started again from 0
            startMs_ = now;
            given_ = 0;
        }
        lastMs_ = now;
        uint64_t due = audio::framesAt(now - startMs_, rateHz_);
        size_t n = std::min<size_t>(Microphone::BLOCK_SAMPLES, cur_->size() - cursor_);
        if (due < given_ + n) return false;
        block.assign(cur_->begin() + ptrdiff_t(cursor_), cur_->begin() + ptrdiff_t(cursor_ + n));
        cursor_ += n;
        given_ += n;
        return true;
    }

private:
    Pcm raw_;
    std::map<int, Pcm> byRate_;
    const std::vector<float>* cur_ = nullptr;
    size_t cursor_ = 0;
    int rateHz_ = 0;
    double startMs_ = 0, lastMs_ = 0;
    uint64_t given_ = 0;
};

// The system's capture device; its thread fills a ring the main loop empties.
class DeviceSource : public CaptureSource {
public:
    bool start(int rateHz, std::string& error) override {
        stop();
        device_ = audio::CaptureDevice::open(rateHz, ring_, dropped_, error);
        return device_ != nullptr;
    }
    void stop() override {
        device_.reset();
        std::vector<float> sink(4096);
        while (ring_.read(sink.data(), sink.size()) > 0) {
        }
    }
    bool next(std::vector<float>& block) override {
        uint64_t d = dropped_.load(std::memory_order_relaxed);
        if (d != toldDropped_) {
            logLine("Microphone - " + std::to_string(d - toldDropped_) + " samples lost: the main loop fell behind");
            toldDropped_ = d;
        }
        if (ring_.available() < size_t(Microphone::BLOCK_SAMPLES)) return false;
        block.resize(Microphone::BLOCK_SAMPLES);
        ring_.read(block.data(), block.size());
        return true;
    }

private:
    audio::SpscRing<float> ring_{1 << 16};
    std::atomic<uint64_t> dropped_{0};
    uint64_t toldDropped_ = 0;
    std::unique_ptr<audio::CaptureDevice> device_;
};

}  // namespace

// The one microphone and the state of its permission and capture.
struct MicHub {
    Ref<Microphone> mic;
    audio::FrameAttachment frame;
    bool sourceChosen = false;
    std::unique_ptr<CaptureSource> source;
    std::string status;  // "" until an answer or a setting decides it
    std::string answer = "granted";
    int pending = 0;
    bool capturing = false;
    int captureRate = 0;
    uint64_t delivered = 0;
    std::vector<float> block;

    static MicHub& get() {
        static MicHub* hub = new MicHub();  // lives for the whole run
        return *hub;
    }

    // A fresh main loop (a new run or test, or a start after shutdownAudio)
    // starts from a fresh permission and a fresh microphone: the last run's
    // settings and listeners, whose owners may be gone, stay with its object.
    void ensure() {
        if (frame.attached()) return;
        stopCapture();
        status.clear();
        answer = "granted";
        pending = 0;
        mic = nullptr;
        frame.attach(FramePhase::Platform, [this] { onFrame(); });
    }

    CaptureSource* chosenSource() {
        if (sourceChosen) return source.get();
        sourceChosen = true;
        const auto& set = audio::settings();
        if (set.micInput == MicrophoneInput::File) {
            Pcm raw;
            std::string error;
            if (audio::readSoundFile(set.micPath, raw, error) && raw.channels > 0)
                source = std::make_unique<FileSource>(std::move(raw));
            else
                logLine("Microphone - cannot read " + set.micPath + ": " + error);
        } else if (set.micInput == MicrophoneInput::Device && audio::countAudioDevices(true) > 0) {
            source = std::make_unique<DeviceSource>();
        }
        return source.get();
    }

    std::string currentStatus() {
        if (!status.empty()) return status;
        return chosenSource() ? "granted" : "unknown";
    }

    void updateCapture() {
        bool want =
            mic && chosenSource() && currentStatus() == "granted" && mic->hasEventListener(Microphone::SAMPLE_DATA);
        int rate = mic ? mic->sampleRateHz() : 0;
        if (capturing && (!want || rate != captureRate)) stopCapture();
        if (want && !capturing) {
            std::string error;
            if (source->start(rate, error)) {
                capturing = true;
                captureRate = rate;
                delivered = 0;
            } else {
                logLine("Microphone - cannot capture: " + error);
            }
        }
    }

    void stopCapture() {
        if (capturing && source) source->stop();
        capturing = false;
    }

    void onFrame() {
        while (capturing && source->next(block)) {
            double g = mic->gain() / 50.0;
            float peak = 0;
            for (float& s : block) {
                if (g != 1.0) s = float(std::clamp(s * g, -1.0, 1.0));
                peak = std::max(peak, std::fabs(s));
            }
            mic->activity_ = std::min(100.0, double(peak) * 100.0);
            auto data = make<ByteArray>();
            data->writeFloats(block.data(), block.size());
            data->setPosition(0);
            double at = double(delivered);
            delivered += block.size();
            Ref<Microphone> keep = mic;
            keep->dispatchEvent(make<SampleDataNotice>(data, at));
        }
    }

    void request() {
        ++pending;
        if (answer != "none") postAnswer();
    }

    void postAnswer() {
        FrameLoop::instance().post([this] { answerOne(); });
    }

    void answerOne() {
        if (pending == 0 || answer == "none") return;
        --pending;
        status = answer;
        updateCapture();
        Ref<Microphone> keep = mic;
        if (keep) keep->dispatchEvent(make<PermissionNotice>(status));
    }
};

namespace audio {

void resetMicrophoneSetup() {
    MicHub& h = MicHub::get();
    h.ensure();
    h.stopCapture();
    h.source.reset();
    h.sourceChosen = false;
    h.updateCapture();
}

bool applyPermissionAnswer(std::string_view answer) {
    if (answer != "granted" && answer != "denied" && answer != "none") return false;
    MicHub& h = MicHub::get();
    h.ensure();
    h.answer = std::string(answer);
    // The same answer again takes nothing back: a grant the app was given
    // stays, and a capture running on it goes on.
    if (h.status != h.answer) h.status = "unknown";
    h.updateCapture();
    if (h.answer != "none")
        for (int i = 0; i < h.pending; ++i) h.postAnswer();
    return true;
}

void shutdownMicrophone() {
    MicHub& h = MicHub::get();
    h.stopCapture();
    h.source.reset();
    h.sourceChosen = false;
    h.frame.detach();
}

}  // namespace audio

bool Microphone::isSupported() {
    MicHub& h = MicHub::get();
    h.ensure();
    return h.chosenSource() != nullptr;
}

Ref<Microphone> Microphone::getMicrophone(int) {
    if (!isSupported()) return nullptr;
    MicHub& h = MicHub::get();
    if (!h.mic) h.mic = make<Microphone>(MadeBy<Microphone>());
    return h.mic;
}

Ref<Microphone> Microphone::getEnhancedMicrophone(int index) {
    Ref<Microphone> m = getMicrophone(index);
    if (m && !m->enhancedOptions_) m->enhancedOptions_ = make<MicrophoneEnhancedOptions>();
    return m;
}

std::string Microphone::permissionStatus() const {
    MicHub& h = MicHub::get();
    h.ensure();
    return h.currentStatus();
}

bool Microphone::muted() const { return permissionStatus() == "denied"; }

void Microphone::requestPermission() {
    MicHub& h = MicHub::get();
    h.ensure();
    h.request();
}

void Microphone::setSilenceLevel(double level, int timeoutMs) {
    silenceLevel_ = std::clamp(std::isfinite(level) ? level : 0.0, 0.0, 100.0);
    if (timeoutMs >= 0) silenceTimeout_ = timeoutMs;
}

void Microphone::setRate(int rate) {
    if (rate != 44 && rate != 22 && rate != 11 && rate != 8 && rate != 5) {
        logLine("Microphone - unsupported rate: " + std::to_string(rate));
        return;
    }
    rate_ = rate;
    MicHub::get().updateCapture();
}

int Microphone::sampleRateHz() const {
    switch (rate_) {
        case 44:
            return 44100;
        case 22:
            return 22050;
        case 11:
            return 11025;
        case 5:
            return 5512;
        default:
            return 8000;
    }
}

void Microphone::setGain(double g) { gain_ = std::clamp(std::isfinite(g) ? g : 0.0, 0.0, 100.0); }

void Microphone::listenersChanged(std::string_view type, bool) {
    if (type != SAMPLE_DATA) return;
    MicHub& h = MicHub::get();
    h.ensure();
    h.updateCapture();
}

}  // namespace platform
