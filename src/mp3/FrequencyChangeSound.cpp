#include "mp3/FrequencyChangeSound.h"

#include "helpers/Bytes.h"
#include "helpers/Listen.h"
#include "platform/audio/SampleDataNotice.h"
#include "platform/audio/SoundChannel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace mp3 {

using platform::ByteArray;
using platform::Ref;
using platform::SampleDataNotice;
using platform::Sound;

PLATFORM_DEFINE_CLASS(FrequencyChangeSound, "com.trevalon.mp3")

void FrequencyChangeSound::bindMembers(platform::ClassBuilder<FrequencyChangeSound>& b) {
    b.property<&FrequencyChangeSound::speed, &FrequencyChangeSound::setSpeed>("speed");
    b.property<&FrequencyChangeSound::volume, &FrequencyChangeSound::setVolume>("volume");
    b.method<&FrequencyChangeSound::play>("play");
    b.method<&FrequencyChangeSound::stop>("stop");
    b.method<&FrequencyChangeSound::isPlaying>("isPlaying");
}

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
}

int64_t FrequencyChangeSound::wholeFrames() const { return input_ ? int64_t(input_->length() / 8) : 0; }

void FrequencyChangeSound::setVolume(double v) {
    if (v > 1) v = 1;
    if (v < 0) v = 0;
    volume_ = v;
}

Ref<platform::SoundChannel> FrequencyChangeSound::play(double speed, bool loop) {
    Ref<FrequencyChangeSound> keep(this);
    releaseChannel();
    // Played again while attached: start over rather than stay attached with no channel.
    detach();
    if (!output_ || !input_) return nullptr;
    looping_ = loop;
    speed_ = speed;
    output_->addEventListener(SampleDataNotice::SAMPLE_DATA, step_);
    attached_ = true;
    input_->setPosition(0);
    decode();
    position_ = speed >= 0 ? 0 : double(wholeFrames() - 1);
    channel_ = output_->play();
    return channel_;
}

void FrequencyChangeSound::stop() {
    detach();
    // Detaching alone leaves the output's queue (over a tenth of a second of
    // whole blocks) to play out; stopping the channel ends it at the mixer's
    // next block.
    releaseChannel();
}

void FrequencyChangeSound::releaseChannel() {
    if (!channel_) return;
    helpers::Listen::destroy(platform::Value(channel_));
    channel_->stop();
    channel_ = nullptr;
}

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

void FrequencyChangeSound::decode() {
    const int64_t n = wholeFrames();
    samples_.resize(size_t(n) * 2);
    const uint8_t* bytes = input_->data();
    for (size_t i = 0; i < samples_.size(); ++i) samples_[i] = readBigEndianFloat(bytes + i * 4);
    decodedBytes_ = input_->length();
}

void FrequencyChangeSound::requestStep(platform::Notice* notice) {
    auto* request = dynamic_cast<SampleDataNotice*>(notice);
    if (!request || !request->data || !attached_) return;
    if (input_->length() != decodedBytes_) decode();
    const int64_t n = wholeFrames();
    const float* frames = samples_.data();
    // A speed that is not a number moves nothing, like 0.
    const double speed = std::isfinite(speed_) ? speed_ : 0;
    const double volume = volume_;
    const bool looping = looping_;
    // How far frame b lies from frame a, in the direction of play.
    const int64_t reach = speed > 0 ? int64_t(std::ceil(speed)) : speed < 0 ? int64_t(std::floor(speed)) : 0;
    // Inside these bounds frames a and b both lie in the buffer without wrapping,
    // so the checks of the general path below would all pass.
    const double fastLow = speed < 0 ? double(-reach - 1) : 0;
    const double fastHigh = speed > 0 ? double(n - reach) : speed < 0 ? double(n - 1) : double(n);
    double position = position_;
    // Written straight into the request's buffer, sized for a whole block first
    // and cut back to what was written.
    platform::ByteArray& data = *request->data;
    const uint32_t at = data.position(), lengthBefore = data.length();
    if (lengthBefore < at + uint32_t(BLOCK_SIZE) * 8) data.setLength(at + uint32_t(BLOCK_SIZE) * 8);
    uint8_t* out = data.data() + at;
    const bool swap = data.isBigEndian() != (std::endian::native == std::endian::big);
    // Leaving the loop early means the end was reached.
    int32_t i = 0;
    for (; i < BLOCK_SIZE; ++i) {
        int64_t a, b;
        double f;
        if (speed > 0 && position >= fastLow && position < fastHigh) {
            a = int64_t(position);
            b = a + reach;
            // A step of one frame divides by one: skipped, the value is the same.
            f = reach == 1 ? position - double(a) : (position - double(a)) / double(reach);
        } else if (speed < 0 && position > fastLow && position <= fastHigh) {
            const int64_t whole = int64_t(position);
            a = whole + (double(whole) < position ? 1 : 0);
            b = a + reach;
            f = reach == -1 ? double(a) - position : (double(a) - position) / double(-reach);
        } else {
            if (!std::isfinite(position)) {
                if (!looping) break;
                position = 0;
            }
            if (position < 0) {
                if (!looping) break;
                position += double(n - 1);
            }
            if (position >= double(n)) {
                if (!looping) break;
                position = 0;
            }
            // From here 0 <= position < n: truncation is floor, and ceil is one
            // more unless the position is whole.
            const int64_t whole = int64_t(position);
            if (speed > 0) {
                a = whole;
                b = a + reach;
                if (b >= n) {
                    if (!looping) break;
                    b -= n;
                }
                f = (position - double(a)) / double(b - a);
            } else if (speed < 0) {
                a = whole + (double(whole) < position ? 1 : 0);
                b = a + reach;
                if (b < 0) {
                    if (!looping) break;
                    b += n - 1;
                }
                f = (double(a) - position) / double(a - b);
            } else {
                // Standing still: frame a as it is, never 0/0.
                a = b = whole;
                f = 0;
            }
            // A speed changed mid-play or a loop over a very short buffer can
            // point outside the buffer: no frame outside it is read.
            if (a < 0 || a >= n || b < 0 || b >= n) {
                if (!looping || n < 1) break;
                a = ((a % n) + n) % n;
                b = ((b % n) + n) % n;
            }
            if (!std::isfinite(f)) f = 0;
        }
        const double wa = 1 - f, wb = f;
        const float* fa = frames + a * 2;
        const float* fb = frames + b * 2;
        const uint32_t frame[2] = {std::bit_cast<uint32_t>(float((fa[0] * wa + fb[0] * wb) * volume)),
                                   std::bit_cast<uint32_t>(float((fa[1] * wa + fb[1] * wb) * volume))};
        std::memcpy(out + size_t(i) * 8, frame, 8);
        position += speed;
    }
    position_ = position;
    // In the request buffer's byte order, swapped here in one pass.
    const uint32_t written = uint32_t(i) * 8;
    if (swap)
        for (uint32_t k = 0; k < written; k += 4) {
            uint32_t bits;
            std::memcpy(&bits, out + k, 4);
            bits = __builtin_bswap32(bits);
            std::memcpy(out + k, &bits, 4);
        }
    data.setLength(std::max(lengthBefore, at + written));
    data.setPosition(at + written);
    if (i < BLOCK_SIZE) complete();
}

void FrequencyChangeSound::destroy() {
    Ref<FrequencyChangeSound> keep(this);
    stop();
    if (output_) {
        helpers::Listen::destroy(platform::Value(output_));
        output_ = nullptr;
    }
    helpers::Bytes::destroy(input_.get());
    input_ = nullptr;
    samples_ = {};
    decodedBytes_ = 0;
    MultiEvent::destroy();
}

}  // namespace mp3
