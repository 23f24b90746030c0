#include "mp3/FrequencyChangeSound.h"

#include "helpers/Bytes.h"
#include "helpers/Listen.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace mp3 {

using platform::ByteArray;
using platform::Ref;
using platform::SampleDataNotice;
using platform::Sound;

PLATFORM_DEFINE_CLASS(FrequencyChangeSound, "com.trevalon.mp3",
    b.property<&FrequencyChangeSound::speed, &FrequencyChangeSound::setSpeed>("speed");
    b.property<&FrequencyChangeSound::volume, &FrequencyChangeSound::setVolume>("volume");
    b.method<&FrequencyChangeSound::play>("play");
    b.method<&FrequencyChangeSound::stop>("stop");
    b.method<&FrequencyChangeSound::isPlaying>("isPlaying");
)

namespace {

constexpr double kFramesPerMs = 44.1;

// The buffer's format is fixed: big-endian floats, whatever the buffer's own setting.
inline float readBigEndianFloat(const uint8_t* p) {
    uint32_t bits = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    return std::bit_cast<float>(bits);
}

}  // namespace

FrequencyChangeSound::FrequencyChangeSound(const platform::Value& data) {
    if (auto* bytes = data.as<ByteArray>()) {
        input_ = Ref<ByteArray>(bytes);
    } else if (auto* sound = data.as<Sound>()) {
        useSound(sound);
    } else {
        throw std::invalid_argument(BAD_DATA_MESSAGE);
    }
    makeOutput();
}

FrequencyChangeSound::FrequencyChangeSound(const platform::ClassInfo* soundClass) {
    Ref<platform::Object> instance = soundClass && soundClass->create ? soundClass->create() : nullptr;
    auto* sound = dynamic_cast<Sound*>(instance.get());
    if (!sound) throw std::invalid_argument(BAD_DATA_MESSAGE);
    useSound(sound);
    makeOutput();
}

void FrequencyChangeSound::useSound(Sound* sound) {
    input_ = platform::make<ByteArray>();
    sound->extract(input_, std::floor(sound->length() * kFramesPerMs), 0);
}

void FrequencyChangeSound::makeOutput() {
    output_ = platform::make<Sound>();
    step_ = platform::Function::bind(this, &FrequencyChangeSound::requestStep);
    input_->setPosition(0);
    position_ = 0;
    block_.reserve(size_t(BLOCK_SIZE) * 2);
}

int64_t FrequencyChangeSound::wholeFrames() const { return input_ ? int64_t(input_->length() / 8) : 0; }

void FrequencyChangeSound::setVolume(double v) {
    if (v > 1) v = 1;
    if (v < 0) v = 0;
    volume_ = v;
}

Ref<platform::SoundChannel> FrequencyChangeSound::play(double speed, bool loop) {
    Ref<FrequencyChangeSound> keep(this);
    if (channel_) {
        helpers::Listen::destroy(platform::Value(channel_));
        channel_->stop();
        channel_ = nullptr;
    }
    // Played again while attached: start over rather than stay attached with no channel.
    detach();
    if (!output_ || !input_) return nullptr;
    looping_ = loop;
    speed_ = speed;
    output_->addEventListener(SampleDataNotice::SAMPLE_DATA, step_);
    attached_ = true;
    input_->setPosition(0);
    position_ = speed >= 0 ? 0 : double(wholeFrames() - 1);
    channel_ = output_->play();
    return channel_;
}

void FrequencyChangeSound::stop() { detach(); }

void FrequencyChangeSound::detach() {
    if (!attached_) return;
    attached_ = false;
    if (output_) output_->removeEventListener(SampleDataNotice::SAMPLE_DATA, step_);
}

void FrequencyChangeSound::complete() {
    if (!attached_) return;
    detach();
    send(EVENT_SOUND_COMPLETE);
}

void FrequencyChangeSound::requestStep(platform::Notice* notice) {
    auto* request = dynamic_cast<SampleDataNotice*>(notice);
    if (!request || !request->data || !attached_) return;
    Ref<FrequencyChangeSound> keep(this);
    const int64_t n = wholeFrames();
    const uint8_t* frames = input_->data();
    // A speed that is not a number moves nothing, like 0.
    const double speed = std::isfinite(speed_) ? speed_ : 0;
    block_.clear();
    // Leaving the loop early means the end was reached.
    int32_t i = 0;
    for (; i < BLOCK_SIZE; ++i) {
        if (!std::isfinite(position_)) {
            if (!looping_) break;
            position_ = 0;
        }
        if (position_ < 0) {
            if (!looping_) break;
            position_ += double(n - 1);
        }
        if (position_ >= double(n)) {
            if (!looping_) break;
            position_ = 0;
        }
        int64_t a, b;
        double f;
        if (speed > 0) {
            a = int64_t(std::floor(position_));
            b = a + int64_t(std::ceil(speed));
            if (b >= n) {
                if (!looping_) break;
                b -= n;
            }
            f = (position_ - double(a)) / double(b - a);
        } else if (speed < 0) {
            a = int64_t(std::ceil(position_));
            b = a + int64_t(std::floor(speed));
            if (b < 0) {
                if (!looping_) break;
                b += n - 1;
            }
            f = (double(a) - position_) / double(a - b);
        } else {
            // Standing still: frame a as it is, never 0/0.
            a = b = int64_t(std::floor(position_));
            f = 0;
        }
        // A speed changed mid-play or a loop over a very short buffer can point
        // outside the buffer: no frame outside it is read.
        if (a < 0 || a >= n || b < 0 || b >= n) {
            if (!looping_ || n < 1) break;
            a = ((a % n) + n) % n;
            b = ((b % n) + n) % n;
        }
        if (!std::isfinite(f)) f = 0;
        const double wa = 1 - f, wb = f;
        const uint8_t* fa = frames + a * 8;
        const uint8_t* fb = frames + b * 8;
        block_.push_back(float((readBigEndianFloat(fa) * wa + readBigEndianFloat(fb) * wb) * volume_));
        block_.push_back(float((readBigEndianFloat(fa + 4) * wa + readBigEndianFloat(fb + 4) * wb) * volume_));
        position_ += speed;
    }
    request->data->writeFloats(block_.data(), block_.size());
    if (i < BLOCK_SIZE) complete();
}

void FrequencyChangeSound::destroy() {
    Ref<FrequencyChangeSound> keep(this);
    detach();
    if (output_) {
        helpers::Listen::destroy(platform::Value(output_));
        output_ = nullptr;
    }
    helpers::Bytes::destroy(input_.get());
    input_ = nullptr;
    MultiEvent::destroy();
}

}  // namespace mp3
