#pragma once
// A single-producer single-consumer ring of plain values, the hand-off between
// an audio thread and the main loop. Storage is fixed at construction; write
// and read never allocate, lock or wait, so either side may be the audio thread.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <vector>

namespace platform::audio {

template <class T>
class SpscRing {
public:
    // Holds at least `capacity` values (rounded up to a power of two).
    explicit SpscRing(size_t capacity) {
        size_t n = 1;
        while (n < capacity) n <<= 1;
        buf_.resize(n);
        mask_ = n - 1;
    }
    size_t capacity() const { return buf_.size(); }
    // Values ready for the consumer.
    size_t available() const { return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_relaxed); }
    // Room for the producer.
    size_t space() const {
        return buf_.size() - (head_.load(std::memory_order_relaxed) - tail_.load(std::memory_order_acquire));
    }

    // Producer side: copies as many of the values as fit; returns how many.
    size_t write(const T* src, size_t n) {
        size_t head = head_.load(std::memory_order_relaxed);
        n = std::min(n, buf_.size() - (head - tail_.load(std::memory_order_acquire)));
        for (size_t done = 0; done < n;) {
            size_t at = (head + done) & mask_;
            size_t run = std::min(n - done, buf_.size() - at);
            std::memcpy(&buf_[at], src + done, run * sizeof(T));
            done += run;
        }
        head_.store(head + n, std::memory_order_release);
        return n;
    }

    // Consumer side: copies up to n values out; returns how many.
    size_t read(T* dst, size_t n) {
        size_t tail = tail_.load(std::memory_order_relaxed);
        n = std::min(n, head_.load(std::memory_order_acquire) - tail);
        for (size_t done = 0; done < n;) {
            size_t at = (tail + done) & mask_;
            size_t run = std::min(n - done, buf_.size() - at);
            std::memcpy(dst + done, &buf_[at], run * sizeof(T));
            done += run;
        }
        tail_.store(tail + n, std::memory_order_release);
        return n;
    }

private:
    std::vector<T> buf_;
    size_t mask_ = 0;
    alignas(64) std::atomic<size_t> head_{0};
    alignas(64) std::atomic<size_t> tail_{0};
};

}  // namespace platform::audio
