#include "platform/core/PackedBytes.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace platform {

namespace {
// zlib counts a call's bytes in 32 bits: rows are handed over in pieces below that.
constexpr size_t kPiece = size_t(1) << 30;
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
    z_stream z{};
    // The fastest level: a sheet is mostly clear or flat colour, and even so
    // shrinks to a few per cent.
    bool good = deflateInit(&z, Z_BEST_SPEED) == Z_OK;
    std::vector<uint8_t> out;
    // The output grows in steps, so that what packs small never takes a
    // buffer of the rows' size.
    const auto room = [&] {
        if (z.avail_out > 0) return;
        const size_t used = out.size();
        out.resize(used + std::max<size_t>(64 * 1024, used / 2));
        z.next_out = out.data() + used;
        z.avail_out = static_cast<uInt>(out.size() - used);
    };
    for (size_t y = 0; good && y < rows_; ++y) {
        const uint8_t* row = data + y * stride;
        for (size_t at = 0; good && at < rowLength_; at += kPiece) {
            z.next_in = const_cast<Bytef*>(row + at);
            z.avail_in = static_cast<uInt>(std::min(kPiece, rowLength_ - at));
            while (good && z.avail_in > 0) {
                room();
                good = deflate(&z, Z_NO_FLUSH) == Z_OK;
            }
        }
    }
    int r = Z_OK;
    while (good && r != Z_STREAM_END) {
        room();
        r = deflate(&z, Z_FINISH);
        good = r == Z_OK || r == Z_STREAM_END;
    }
    if (good) {
        out.resize(out.size() - z.avail_out);
        out.shrink_to_fit();
        packed_ = std::move(out);
    }
    if (z.state) deflateEnd(&z);
    ok_ = good;
    done_.store(true, std::memory_order_release);
}

bool PackedBytes::unpack(uint8_t* out, size_t stride) const {
    if (!ok() || stride < rowLength_ || (!out && rows_ > 0 && rowLength_ > 0)) return false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(packed_.data());
    z.avail_in = static_cast<uInt>(packed_.size());
    bool good = packed_.size() <= UINT_MAX;
    int r = Z_OK;
    for (size_t y = 0; good && y < rows_; ++y) {
        uint8_t* row = out + y * stride;
        for (size_t at = 0; good && at < rowLength_; at += kPiece) {
            z.next_out = row + at;
            z.avail_out = static_cast<uInt>(std::min(kPiece, rowLength_ - at));
            while (good && z.avail_out > 0) {
                r = inflate(&z, Z_NO_FLUSH);
                good = r == Z_OK || (r == Z_STREAM_END && z.avail_out == 0);
            }
        }
    }
    inflateEnd(&z);
    return good && (rows_ == 0 || rowLength_ == 0 || r == Z_STREAM_END);
}

}  // namespace platform
