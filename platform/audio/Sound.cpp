/*
 * Brings sounds from asset files and from bytes in memory into one form, stereo frames at the
 * output rate, and leaves playing to the mixer. Since both routes end in convertPcm with two
 * channels, the rest of the code can count two floats to a frame. The frames sit behind a shared
 * pointer, so sounds of the same asset share one copy.
 */
#include "platform/audio/Sound.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/audio/AudioFiles.h"
#include "platform/audio/AudioInternal.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/MixerCore.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace platform {

using audio::framesToMs;
using audio::kOutputRate;

PLATFORM_DEFINE_CLASS(Sound, "platform.media")

void Sound::bindMembers(ClassBuilder<Sound>& b) {
    b.property<&Sound::length>("length");
    b.method<&Sound::play>("play");
    b.method<&Sound::extract>("extract");
    b.method<&Sound::close>("close");
    b.method<&Sound::loadCompressedDataFromByteArray>("loadCompressedDataFromByteArray");
}

namespace {

// A failed read is cached too, as an empty sound: the log line appears once per path, and the
// Sound has length 0 but a non-null pcm_, which sets it apart from a dynamic one.
std::shared_ptr<const audio::Pcm> decodeAsset(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const audio::Pcm>> cache;
    std::string path = audio::settings().assetsDir + "/sounds/" + name + ".wav";
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto pcm = std::make_shared<audio::Pcm>();
    pcm->channels = 2;
    pcm->rate = kOutputRate;
    audio::Pcm raw;
    std::string error;
    if (!audio::readSoundFile(path, raw, error) || !audio::convertPcm(raw, 2, kOutputRate, *pcm, error)) {
        logLine("Sound - cannot read " + path + ": " + error);
        pcm->samples.clear();
    }
    cache[path] = pcm;
    return pcm;
}

}  // namespace

Sound::Sound() = default;
Sound::Sound(const std::string& assetName) : pcm_(decodeAsset(assetName)) {}
Sound::~Sound() = default;

double Sound::length() const { return pcm_ ? framesToMs(pcm_->frames()) : 0; }

Ref<SoundChannel> Sound::play(double startTime, int loops, const Ref<SoundTransform>& transform) {
    return Mixer::instance().start(Ref<Sound>(this), startTime, loops, transform);
}

double Sound::extract(const Ref<ByteArray>& target, double length, double startPosition) {
    // Written as a negated test so that a NaN length is turned away as well.
    if (!target || !pcm_ || !(length > 0)) return 0;
    uint64_t total = pcm_->frames();
    // Fractions are dropped and the range is cut to the sound. With 1000 frames, a start of 900.7
    // and a length of 250 give frames 900 to 999 and return 100; a following call with -1 starts
    // at 1000 and returns 0.
    uint64_t from = startPosition >= 0 ? uint64_t(std::floor(startPosition)) : extractAt_;
    if (from > total) from = total;
    uint64_t n = std::min<uint64_t>(uint64_t(std::floor(length)), total - from);
    target->writeFloats(pcm_->samples.data() + from * 2, size_t(n) * 2);
    extractAt_ = from + n;
    return double(n);
}

void Sound::close() {}

bool Sound::takeFileBytes(const std::vector<uint8_t>& bytes, std::string& error) {
    // The decoder reads files: the bytes go through a private temporary one.
    char path[] = "/tmp/halvorine-sound-XXXXXX";
    int fd = ::mkstemp(path);
    if (fd < 0) {
        error = "no temporary file for decoding";
        return false;
    }
    size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. After an
    // error `done` stays short, and the decoder is not run on a partial file.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    ::close(fd);
    audio::Pcm raw;
    auto pcm = std::make_shared<audio::Pcm>();
    bool ok = done == bytes.size() && audio::readSoundFile(path, raw, error) &&
              audio::convertPcm(raw, 2, kOutputRate, *pcm, error);
    ::unlink(path);
    // Until here only local data was filled, so a failure leaves the sound's earlier frames in
    // place. On success the pointer is swapped, and holders of the old frames keep them.
    if (!ok) return false;
    pcm_ = pcm;
    extractAt_ = 0;
    return true;
}

bool Sound::loadCompressedDataFromByteArray(const Ref<ByteArray>& bytes, uint32_t length) {
    std::string error = "no bytes";
    if (bytes && length > 0) {
        // Cut to what the buffer holds, so the copy below cannot read past its end.
        length = std::min(length, bytes->length());
        if (takeFileBytes(std::vector<uint8_t>(bytes->data(), bytes->data() + length), error)) return true;
    }
    logLine("Sound - compressed data not loaded: " + error);
    return false;
}

}  // namespace platform
