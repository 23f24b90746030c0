#pragma once
// The growable byte buffer of the language: a length, a read and write
// position, and an endian setting used by the multi-byte reads and writes
// ("bigEndian", the default, or "littleEndian"). Writing past the end grows
// the buffer; it is shared by reference like any other object.

#include "platform/core/ClassInfo.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ByteArray : public Object {
    PLATFORM_CLASS(ByteArray, Object)
public:
    static constexpr const char* kBigEndian = "bigEndian";
    static constexpr const char* kLittleEndian = "littleEndian";

    ByteArray() = default;

    uint32_t length() const { return make_ ? deferredLength_ : static_cast<uint32_t>(bytes_.size()); }
    // Lengthening fills with zero bytes; shortening moves a position past the end back to it.
    void setLength(uint32_t n);
    uint32_t position() const { return position_; }
    void setPosition(uint32_t p) { position_ = p; }
    uint32_t bytesAvailable() const { return position_ < length() ? length() - position_ : 0; }
    std::string endian() const { return bigEndian_ ? kBigEndian : kLittleEndian; }
    // Any other text is ignored with a log line, leaving the setting as it was.
    void setEndian(const std::string& e);
    bool isBigEndian() const { return bigEndian_; }

    // Reads past the end write one log line, give 0 (or what there is) and
    // leave the position at the end.
    double readFloat();
    void writeFloat(double v);
    // Copies `length` bytes (0: all from `offset` to the end) of `source` into
    // this buffer at the position.
    void writeBytes(const Ref<ByteArray>& source, uint32_t offset = 0, uint32_t length = 0);
    // Copies `length` bytes (0: all available) from the position into `target`
    // at `offset`, growing it as needed; the target's position is unchanged.
    void readBytes(const Ref<ByteArray>& target, uint32_t offset = 0, uint32_t length = 0);
    void writeUTFBytes(const std::string& text);
    std::string readUTFBytes(uint32_t length);
    // Length 0, memory released, position 0.
    void clear();

    // Direct access for the platform (audio blocks, files).
    const uint8_t* data() const {
        produce();
        return bytes_.data();
    }
    uint8_t* data() {
        produce();
        return bytes_.data();
    }
    void writeRaw(const void* src, size_t n);
    // Bytes handed over without a copy: adopt makes them the content, at
    // position 0; release hands the content back, leaving the buffer as clear() does.
    void adopt(std::vector<uint8_t> bytes);
    std::vector<uint8_t> release();
    // Content of a known length that is made only when something first reads
    // or writes it, so that bytes offered to listeners cost nothing unless
    // one of them looks. Length, position and endian answer without making
    // it; clear() and adopt() drop it unmade.
    void defer(uint32_t length, std::function<std::vector<uint8_t>()> make);
    bool deferred() const { return static_cast<bool>(make_); }
    // Makes deferred content now (nothing otherwise).
    void produce() const;
    // Floats written in one go at the position, in the buffer's byte order.
    void writeFloats(const float* values, size_t count);
    // Reads up to `count` floats from the position; returns how many were read.
    size_t readFloats(float* values, size_t count);

    std::string toText() const override;

private:
    bool readable(uint32_t n);
    // Made on first use, hence mutable: reading a deferred buffer makes it.
    mutable std::vector<uint8_t> bytes_;
    mutable std::function<std::vector<uint8_t>()> make_;
    uint32_t deferredLength_ = 0;
    uint32_t position_ = 0;
    bool bigEndian_ = true;
};

}  // namespace platform
