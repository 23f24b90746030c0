/*
 * Converts between WAV streams and samples by running libsndfile over memory instead of a file on
 * disk. Five callbacks give the library length, seek, read, write and tell on a MemoryFile, whose
 * bytes and cursor they share through the user pointer. readWav16 fills that file with its input
 * and decodes it, while encodeWav16 starts with an empty one and takes the bytes once the library
 * has closed it. The MemoryFile has to outlive the open handle.
 */
#include "platform/audio/WavBytes.h"

#include "platform/audio/AudioFiles.h"
#include "platform/core/Log.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// A growable memory file for the library's virtual I/O.
struct MemoryFile {
    std::vector<uint8_t> bytes;
    sf_count_t at = 0;
};

sf_count_t memLength(void* user) { return sf_count_t(static_cast<MemoryFile*>(user)->bytes.size()); }

sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_CUR ? f->at : whence == SEEK_END ? sf_count_t(f->bytes.size()) : 0;
    // The cursor stops at 0 but may pass the end: memRead then gives 0 bytes, and memWrite
    // zero-fills the gap.
    f->at = std::max<sf_count_t>(0, base + offset);
    return f->at;
}

sf_count_t memRead(void* out, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t size = sf_count_t(f->bytes.size());
    sf_count_t n = std::clamp<sf_count_t>(size - f->at, 0, count);
    if (n > 0) std::memcpy(out, f->bytes.data() + f->at, size_t(n));
    f->at += n;
    return n;
}

sf_count_t memWrite(const void* in, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    // Grows only when the write passes the end; after a seek back, as for the header, bytes are
    // overwritten in place.
    if (size_t(f->at + count) > f->bytes.size()) f->bytes.resize(size_t(f->at + count));
    std::memcpy(f->bytes.data() + f->at, in, size_t(count));
    f->at += count;
    return count;
}

sf_count_t memTell(void* user) { return static_cast<MemoryFile*>(user)->at; }

}  // namespace

namespace audio {

bool readWav16(const uint8_t* bytes, size_t length, std::vector<int16_t>& samples, int& channels, int& rate,
               std::string& error) {
    MemoryFile file;
    file.bytes.assign(bytes, bytes + length);
    SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf) {
        error = sf_strerror(nullptr);
        return false;
    }
    int major = info.format & SF_FORMAT_TYPEMASK, sub = info.format & SF_FORMAT_SUBMASK;
    if (major != SF_FORMAT_WAV || (sub != SF_FORMAT_PCM_16 && sub != SF_FORMAT_PCM_U8 && sub != SF_FORMAT_PCM_24)) {
        sf_close(sf);
        error = "not a PCM WAV stream";
        return false;
    }
    channels = info.channels;
    rate = info.samplerate;
    // The header's count is only believed as far as the bytes could hold it.
    size_t frames = std::min<size_t>(size_t(std::max<sf_count_t>(info.frames, 0)), length / size_t(channels));
    // An 8-bit sample takes one byte, so length / channels bounds the frames of each accepted
    // format. A 444-byte stereo stream claiming a million frames gets room for 222, and the second
    // resize cuts that to the frames really decoded.
    samples.resize(frames * size_t(channels));
    samples.resize(size_t(sf_readf_short(sf, samples.data(), sf_count_t(frames))) * size_t(channels));
    sf_close(sf);
    return true;
}

}  // namespace audio

Ref<ByteArray> encodeWav16(const Ref<ByteArray>& samples, int channels, int rate) {
    if (!samples || channels < 1 || rate < 1) return nullptr;
    std::vector<float> values(samples->length() / 4);
    samples->setPosition(0);
    values.resize(samples->readFloats(values.data(), values.size()));

    MemoryFile file;
    SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!sf) {
        logLine(std::string("Audio - cannot make a WAV stream: ") + sf_strerror(nullptr));
        return nullptr;
    }
    // Without clipping, a float beyond full scale could wrap to the opposite sign as a 16-bit
    // sample.
    sf_command(sf, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // Writes whole frames only: 1025 floats in stereo make 512 frames, and the last float is left
    // out.
    sf_writef_float(sf, values.data(), sf_count_t(values.size() / size_t(channels)));
    // Closing completes the header through the callbacks, so file.bytes must not be taken before
    // this.
    sf_close(sf);

    auto out = make<ByteArray>();
    out->writeRaw(file.bytes.data(), file.bytes.size());
    out->setPosition(0);
    return out;
}

}  // namespace platform
