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
    const int bound = good ? LZ4_compressBound(static_cast<int>(perBlock * rowLength_)) : 0;
    // Rows one after another are packed where they lie; others are gathered first.
    const bool contiguous = stride == rowLength_;
    std::vector<char> block(good && !contiguous ? perBlock * rowLength_ : 0);
    // Each block is packed into room of its own, made once and never
    // cleared, and only what it packs to is kept: the kept bytes are a few per
    // cent of the rows, where growing them by a cleared bound at every block
    // wrote and copied as much as the rows themselves.
    const std::unique_ptr<char[]> room(good ? new char[static_cast<size_t>(bound)] : nullptr);
    std::vector<uint8_t> out;
    for (size_t y = 0; good && rowLength_ > 0 && y < rows_; y += perBlock) {
        const size_t count = std::min(perBlock, rows_ - y);
        const char* from = reinterpret_cast<const char*>(data + y * stride);
        if (!contiguous) {
            for (size_t k = 0; k < count; ++k)
                std::memcpy(block.data() + k * rowLength_, data + (y + k) * stride, rowLength_);
            from = block.data();
        }
        const int n = LZ4_compress_default(from, room.get(), static_cast<int>(count * rowLength_), bound);
        good = n > 0;
        if (!good) break;
        const uint32_t length = static_cast<uint32_t>(n);
        const auto* lengthBytes = reinterpret_cast<const uint8_t*>(&length);
        out.insert(out.end(), lengthBytes, lengthBytes + kLengthBytes);
        out.insert(out.end(), room.get(), room.get() + length);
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
    // Rows one after another are unpacked where they go; others by way of a block.
    const bool contiguous = stride == rowLength_;
    std::vector<char> block(contiguous ? 0 : perBlock * rowLength_);
    size_t at = 0;
    for (size_t y = 0; y < rows_; y += perBlock) {
        const size_t count = std::min(perBlock, rows_ - y);
        uint32_t length = 0;
        if (packed_.size() - at < kLengthBytes) return false;
        std::memcpy(&length, packed_.data() + at, kLengthBytes);
        at += kLengthBytes;
        if (packed_.size() - at < length) return false;
        char* to = contiguous ? reinterpret_cast<char*>(out + y * stride) : block.data();
        const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(packed_.data() + at), to,
                                          static_cast<int>(length), static_cast<int>(count * rowLength_));
        if (n != static_cast<int>(count * rowLength_)) return false;
        if (!contiguous)
            for (size_t k = 0; k < count; ++k)
                std::memcpy(out + (y + k) * stride, block.data() + k * rowLength_, rowLength_);
        at += length;
    }
    return at == packed_.size();
}

}  // namespace platform
