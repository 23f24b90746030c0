#include "platform/core/PackedBytes.h"

#include <lz4.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
// Rows are packed in blocks of about this many bytes, each behind its packed
// length: the packer's set-up is paid once a block, not once a row, and a
// block comes back by itself.
constexpr size_t kBlock = size_t(256) << 10;
constexpr size_t kLengthBytes = sizeof(uint32_t);

size_t rowsPerBlock(size_t rowLength) { return rowLength == 0 ? 1 : std::max<size_t>(1, kBlock / rowLength); }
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
    const size_t perBlock = rowsPerBlock(rowLength_);
    bool good = perBlock * rowLength_ <= static_cast<size_t>(LZ4_MAX_INPUT_SIZE);
    std::vector<uint8_t> out;
    std::vector<char> block, packed;
    if (good && rowLength_ > 0) {
        block.resize(perBlock * rowLength_);
        packed.resize(static_cast<size_t>(LZ4_compressBound(static_cast<int>(block.size()))));
    }
    for (size_t y = 0; good && rowLength_ > 0 && y < rows_; y += perBlock) {
        const size_t count = std::min(perBlock, rows_ - y);
        for (size_t k = 0; k < count; ++k)
            std::memcpy(block.data() + k * rowLength_, data + (y + k) * stride, rowLength_);
        const int n = LZ4_compress_default(block.data(), packed.data(), static_cast<int>(count * rowLength_),
                                           static_cast<int>(packed.size()));
        good = n > 0;
        if (!good) break;
        const uint32_t length = static_cast<uint32_t>(n);
        const size_t at = out.size();
        out.resize(at + kLengthBytes + length);
        std::memcpy(out.data() + at, &length, kLengthBytes);
        std::memcpy(out.data() + at + kLengthBytes, packed.data(), length);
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
    if (rowLength_ == 0 || rows_ == 0) return packed_.empty();
    const size_t perBlock = rowsPerBlock(rowLength_);
    std::vector<char> block(perBlock * rowLength_);
    size_t at = 0;
    for (size_t y = 0; y < rows_; y += perBlock) {
        const size_t count = std::min(perBlock, rows_ - y);
        uint32_t length = 0;
        if (packed_.size() - at < kLengthBytes) return false;
        std::memcpy(&length, packed_.data() + at, kLengthBytes);
        at += kLengthBytes;
        if (packed_.size() - at < length) return false;
        const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(packed_.data() + at), block.data(),
                                          static_cast<int>(length), static_cast<int>(count * rowLength_));
        if (n != static_cast<int>(count * rowLength_)) return false;
        for (size_t k = 0; k < count; ++k)
            std::memcpy(out + (y + k) * stride, block.data() + k * rowLength_, rowLength_);
        at += length;
    }
    return at == packed_.size();
}

}  // namespace platform
