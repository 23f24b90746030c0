#include "platform/core/PackedBytes.h"

#include <lz4.h>

#include <cstring>

namespace platform {

namespace {
// Each row is packed on its own, behind its packed length: a row's bytes are
// contiguous even when the rows are not, and a row comes back by itself.
constexpr size_t kLengthBytes = sizeof(uint32_t);
}  // namespace

std::unique_ptr<PackedBytes> PackedBytes::pack(const uint8_t* data, size_t stride, size_t rowLength, size_t rows) {
    std::unique_ptr<PackedBytes> p(new PackedBytes(rowLength, rows));
    if ((!data && rows > 0 && rowLength > 0) || stride < rowLength) {
        p->done_.store(true, std::memory_order_release);
        return p;
    }
    PackedBytes* self = p.get();
    p->worker_ = std::thread([self, data, stride] { self->run(data, stride); });
    return p;
}

PackedBytes::~PackedBytes() { wait(); }

void PackedBytes::wait() {
    if (worker_.joinable()) worker_.join();
}

void PackedBytes::run(const uint8_t* data, size_t stride) {
    // A fast packer rather than a tight one: a sheet is mostly clear or flat
    // colour, which it shrinks to a few per cent at a small part of a
    // deflater's cost, and the packing runs while the app starts.
    bool good = rowLength_ <= static_cast<size_t>(LZ4_MAX_INPUT_SIZE);
    std::vector<uint8_t> out;
    std::vector<char> scratch(good ? static_cast<size_t>(LZ4_compressBound(static_cast<int>(rowLength_))) : 0);
    for (size_t y = 0; good && y < rows_; ++y) {
        const char* row = reinterpret_cast<const char*>(data + y * stride);
        const int n = rowLength_ == 0 ? 0
                                      : LZ4_compress_default(row, scratch.data(), static_cast<int>(rowLength_),
                                                             static_cast<int>(scratch.size()));
        good = n > 0 || rowLength_ == 0;
        if (!good) break;
        const uint32_t length = static_cast<uint32_t>(n);
        const size_t at = out.size();
        out.resize(at + kLengthBytes + length);
        std::memcpy(out.data() + at, &length, kLengthBytes);
        std::memcpy(out.data() + at + kLengthBytes, scratch.data(), length);
    }
    if (good) {
        out.shrink_to_fit();
        packed_ = std::move(out);
    }
    ok_ = good;
    done_.store(true, std::memory_order_release);
}

bool PackedBytes::unpack(uint8_t* out, size_t stride) const {
    if (!ok() || stride < rowLength_ || (!out && rows_ > 0 && rowLength_ > 0)) return false;
    size_t at = 0;
    for (size_t y = 0; y < rows_; ++y) {
        uint32_t length = 0;
        if (packed_.size() - at < kLengthBytes) return false;
        std::memcpy(&length, packed_.data() + at, kLengthBytes);
        at += kLengthBytes;
        if (packed_.size() - at < length) return false;
        if (rowLength_ > 0) {
            const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(packed_.data() + at),
                                              reinterpret_cast<char*>(out + y * stride), static_cast<int>(length),
                                              static_cast<int>(rowLength_));
            if (n != static_cast<int>(rowLength_)) return false;
        }
        at += length;
    }
    return at == packed_.size();
}

}  // namespace platform
