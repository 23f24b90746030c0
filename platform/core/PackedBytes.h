#pragma once
// Rows of bytes kept packed. Packing runs on a thread of its own, as a
// texture sheet's worth takes tens of milliseconds; the caller holds the rows
// unchanged until packing is done, and may then let them go. Unpacking gives
// the very bytes back.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace platform {

class PackedBytes {
public:
    // Starts packing `rows` rows of `rowLength` bytes each, the first at
    // `data` and each `stride` bytes after the one before (at least
    // rowLength). The rows must stay as they are until done() or wait().
    // Rows that would overlap, or missing data for rows, are refused (not ok).
    static std::unique_ptr<PackedBytes> pack(const uint8_t* data, size_t stride, size_t rowLength, size_t rows);
    // Waits for the packing.
    ~PackedBytes();
    PackedBytes(const PackedBytes&) = delete;
    PackedBytes& operator=(const PackedBytes&) = delete;

    // The packing has ended, well or not; the rows are no longer read.
    bool done() const { return done_.load(std::memory_order_acquire); }
    void wait();
    // After done(): whether the rows are held here (false when packing failed).
    bool ok() const { return done() && ok_; }
    size_t packedSize() const { return done() ? packed_.size() : 0; }
    size_t rowLength() const { return rowLength_; }
    size_t rows() const { return rows_; }
    // Writes the rows again, `stride` bytes apart from `out`; false when
    // nothing is held.
    bool unpack(uint8_t* out, size_t stride) const;

private:
    PackedBytes(size_t rowLength, size_t rows) : rowLength_(rowLength), rows_(rows) {}
    void run(const uint8_t* data, size_t stride);

    const size_t rowLength_, rows_;
    // Written by the worker only, read only once done_ is set.
    std::vector<uint8_t> packed_;
    bool ok_ = false;
    std::atomic<bool> done_{false};
    std::thread worker_;
};

}  // namespace platform
