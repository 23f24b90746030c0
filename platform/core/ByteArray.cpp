/*
 * Keeps a byte vector with a cursor, and can put off making the content until something needs it.
 * defer stores a function and a promised length; produce runs that function once and is called
 * before content is read or changed, while clear and adopt discard it unrun. Reads and writes
 * start at position_ and advance it, and the float calls also convert to the buffer's byte order.
 * Copies between two buffers go through a temporary, since both may be the same object.
 */
#include "platform/core/ByteArray.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace platform {

PLATFORM_DEFINE_CLASS(ByteArray, "platform.utils")

void ByteArray::bindMembers(ClassBuilder<ByteArray>& b) {
    b.property<&ByteArray::length, &ByteArray::setLength>("length");
    b.property<&ByteArray::position, &ByteArray::setPosition>("position");
    // Bound without a setter, so setting it by name gives SetResult::ReadOnly.
    b.property<&ByteArray::bytesAvailable>("bytesAvailable");
    b.property<&ByteArray::endian, &ByteArray::setEndian>("endian");
    b.method<&ByteArray::readFloat>("readFloat");
    b.method<&ByteArray::writeFloat>("writeFloat");
    b.method<&ByteArray::writeBytes>("writeBytes");
    b.method<&ByteArray::readBytes>("readBytes");
    b.method<&ByteArray::writeUTFBytes>("writeUTFBytes");
    b.method<&ByteArray::readUTFBytes>("readUTFBytes");
    b.method<&ByteArray::clear>("clear");
}

namespace {
// The swap undoes itself, so reading and writing share it. On a little-endian host 1.0f is
// 0x3F800000, and a big-endian buffer stores it as 3F 80 00 00.
uint32_t orderBits(uint32_t bits, bool bigEndian) {
    constexpr bool hostBig = std::endian::native == std::endian::big;
    return bigEndian == hostBig ? bits : __builtin_bswap32(bits);
}
}  // namespace

void ByteArray::produce() const {
    if (!make_) return;
    // Dropped before it runs, so that whatever it holds goes once it is done.
    auto make = std::move(make_);
    // A moved-from std::function has no specified state; null is what marks the content as made,
    // for length() and for a nested produce().
    make_ = nullptr;
    bytes_ = make();
    // Keeps length() the same before and after: a shorter result is padded with zeros, a longer
    // one cut.
    bytes_.resize(deferredLength_);
}

void ByteArray::defer(uint32_t length, std::function<std::vector<uint8_t>()> make) {
    std::vector<uint8_t>().swap(bytes_);
    position_ = 0;
    deferredLength_ = length;
    make_ = std::move(make);
}

void ByteArray::setLength(uint32_t n) {
    // Must come first: with make_ still set, length() would go on giving the deferred length and a
    // later produce() would replace the resized bytes.
    produce();
    bytes_.resize(n);
    if (position_ > n) position_ = n;
}

void ByteArray::setEndian(const std::string& e) {
    if (e == kBigEndian)
        bigEndian_ = true;
    else if (e == kLittleEndian)
        bigEndian_ = false;
    else
        logLine("ByteArray - unknown endian: " + e);
}

bool ByteArray::readable(uint32_t n) {
    if (bytesAvailable() >= n) return true;
    logLine("ByteArray - read past the end");
    position_ = length();
    return false;
}

double ByteArray::readFloat() {
    float f = 0;
    readFloats(&f, 1);
    return f;
}

void ByteArray::writeFloat(double v) {
    float f = static_cast<float>(v);
    writeFloats(&f, 1);
}

void ByteArray::writeRaw(const void* src, size_t n) {
    if (n == 0) return;
    produce();
    // A position past the end leaves a zeroed gap: with length 4 and position 6, writing 2 bytes
    // gives length 8 with bytes 4 and 5 zero. `src` must not point into this buffer, as the resize
    // may move it.
    size_t end = size_t(position_) + n;
    if (end > bytes_.size()) bytes_.resize(end);
    std::memcpy(bytes_.data() + position_, src, n);
    position_ = static_cast<uint32_t>(end);
}

void ByteArray::writeFloats(const float* values, size_t count) {
    produce();
    size_t end = size_t(position_) + count * 4;
    if (end > bytes_.size()) bytes_.resize(end);
    uint8_t* out = bytes_.data() + position_;
    for (size_t i = 0; i < count; ++i) {
        uint32_t bits = orderBits(std::bit_cast<uint32_t>(values[i]), bigEndian_);
        std::memcpy(out + i * 4, &bits, 4);
    }
    position_ = static_cast<uint32_t>(end);
}

size_t ByteArray::readFloats(float* values, size_t count) {
    produce();
    size_t n = std::min(size_t(bytesAvailable() / 4), count);
    const uint8_t* in = bytes_.data() + position_;
    for (size_t i = 0; i < n; ++i) {
        uint32_t bits;
        std::memcpy(&bits, in + i * 4, 4);
        values[i] = std::bit_cast<float>(orderBits(bits, bigEndian_));
    }
    // With 10 bytes left and 4 floats asked for, 2 are read; the short branch then skips the 2 odd
    // bytes as well.
    if (n == count)
        position_ += static_cast<uint32_t>(n * 4);
    else
        readable(static_cast<uint32_t>(count * 4));  // logs and moves to the end
    return n;
}

void ByteArray::writeBytes(const Ref<ByteArray>& source, uint32_t offset, uint32_t length) {
    if (!source || offset >= source->length()) return;
    source->produce();
    uint32_t n = length == 0 ? source->length() - offset : std::min(length, source->length() - offset);
    // The source may be this buffer: copy before growing.
    std::vector<uint8_t> copy(source->bytes_.begin() + offset, source->bytes_.begin() + offset + n);
    writeRaw(copy.data(), copy.size());
}

void ByteArray::readBytes(const Ref<ByteArray>& target, uint32_t offset, uint32_t length) {
    if (!target) return;
    produce();
    target->produce();
    uint32_t n = length == 0 ? bytesAvailable() : length;
    // A request for too much copies nothing and leaves the position at the end, but the target is
    // still grown to `offset` if shorter.
    if (!readable(n)) n = 0;
    std::vector<uint8_t> copy(bytes_.begin() + position_, bytes_.begin() + position_ + n);
    position_ += n;
    if (size_t(offset) + n > target->bytes_.size()) target->bytes_.resize(size_t(offset) + n);
    if (n) std::memcpy(target->bytes_.data() + offset, copy.data(), n);
}

void ByteArray::writeUTFBytes(const std::string& text) { writeRaw(text.data(), text.size()); }

std::string ByteArray::readUTFBytes(uint32_t length) {
    uint32_t n = readable(length) ? length : 0;
    produce();
    std::string s(reinterpret_cast<const char*>(bytes_.data()) + position_, n);
    // Advances over the full count even when the text is cut below: "ab", a zero byte and "c" read
    // as 4 bytes give "ab" and move the position by 4.
    position_ += n;
    // The text ends at a zero byte, as the language reads it.
    if (auto z = s.find('\0'); z != std::string::npos) s.resize(z);
    return s;
}

void ByteArray::adopt(std::vector<uint8_t> bytes) {
    // A function left pending would overwrite the adopted bytes at the next produce().
    make_ = nullptr;
    bytes_ = std::move(bytes);
    position_ = 0;
}

std::vector<uint8_t> ByteArray::release() {
    produce();
    std::vector<uint8_t> out;
    out.swap(bytes_);
    position_ = 0;
    return out;
}

void ByteArray::clear() {
    make_ = nullptr;
    // Swapping with an empty vector frees the storage, which vector::clear() would keep.
    std::vector<uint8_t>().swap(bytes_);
    position_ = 0;
}

std::string ByteArray::toText() const {
    produce();
    return std::string(bytes_.begin(), bytes_.end());
}

}  // namespace platform
