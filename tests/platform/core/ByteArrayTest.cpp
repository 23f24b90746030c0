/*
 * Pins down how the byte buffer behaves: reads and writes go through one shared position and one
 * endian setting, and the tests write, move the position back and read again, or compare the raw
 * bytes. Content can also be deferred, that is, given as a length and a function that runs when
 * the bytes are first needed, while length, position and endian answer without it. adopt and
 * release pass a vector's storage in and out without copying. The last test reaches the same
 * buffer through the by-name member functions.
 */
#include "platform/core/ByteArray.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using platform::ByteArray;
using platform::make;

namespace {
// Copies the whole content whatever the position is. It reads through data(), so calling it on a
// deferred buffer makes the bytes, even though the parameter is const.
std::vector<uint8_t> bytesOf(const ByteArray& b) { return {b.data(), b.data() + b.length()}; }
}  // namespace

// In single precision 1.0 is 0x3F800000 and -2.0 is 0xC0000000, so big endian puts 3F and C0 first
// and little endian puts them last.
TEST(ByteArray, FloatsFollowTheEndianSetting) {
    struct Case {
        const char* endian;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"bigEndian", {0x3F, 0x80, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00}},
        {"littleEndian", {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0}},
    };
    for (const auto& c : cases) {
        auto b = make<ByteArray>();
        b->setEndian(c.endian);
        b->writeFloat(1.0);
        b->writeFloat(-2.0);
        EXPECT_EQ(bytesOf(*b), c.bytes) << c.endian;
        EXPECT_EQ(b->position(), 8u);
        b->setPosition(0);
        EXPECT_EQ(b->readFloat(), 1.0) << c.endian;
        EXPECT_EQ(b->readFloat(), -2.0) << c.endian;
    }
}

TEST(ByteArray, StartsBigEndianAndRefusesUnknownEndianTexts) {
    auto b = make<ByteArray>();
    EXPECT_EQ(b->endian(), "bigEndian");
    platform::LogCapture log;
    b->setEndian("middle");
    EXPECT_EQ(b->endian(), "bigEndian");
    EXPECT_TRUE(log.contains("ByteArray - unknown endian: middle"));
}

TEST(ByteArray, ReadingPastTheEndGivesZeroAndStopsAtTheEnd) {
    auto b = make<ByteArray>();
    b->writeUTFBytes("ab");
    b->setPosition(0);
    platform::LogCapture log;
    // Only two of the four bytes a float needs are there. The result is zero rather than a value
    // built from the part, and the position stops at 2, not 4.
    EXPECT_EQ(b->readFloat(), 0.0);
    EXPECT_EQ(b->position(), 2u);
    EXPECT_TRUE(log.contains("ByteArray - read past the end"));
}

TEST(ByteArray, WritingInTheMiddleOverwritesAndKeepsTheTail) {
    auto b = make<ByteArray>();
    b->writeUTFBytes("abcdef");
    b->setPosition(1);
    b->writeUTFBytes("XY");
    EXPECT_EQ(b->toText(), "aXYdef");
    EXPECT_EQ(b->position(), 3u);
    // The position may be set past the content. Writing one byte at 10 makes the length 11, and
    // indices 6 to 9 become the gap.
    b->setPosition(10);
    b->writeUTFBytes("Z");  // past the end: the gap is zero bytes
    EXPECT_EQ(b->length(), 11u);
    EXPECT_EQ(b->data()[7], 0);
}

TEST(ByteArray, CopiesBetweenBuffersByOffsetAndLength) {
    auto src = make<ByteArray>();
    src->writeUTFBytes("0123456789");
    auto dst = make<ByteArray>();
    // Offset and length count from the start of the source, not from its position: src stands at
    // 10 after its write, yet bytes 2 to 4 are copied.
    dst->writeBytes(src, 2, 3);
    EXPECT_EQ(dst->toText(), "234");
    dst->writeBytes(src, 8);  // length 0: to the end
    EXPECT_EQ(dst->toText(), "23489");
    // The source grows while it is being read, so the amount to copy has to be fixed beforehand: 5
    // bytes become 10.
    dst->writeBytes(dst);  // itself: appended whole
    EXPECT_EQ(dst->toText(), "2348923489");

    src->setPosition(4);
    auto into = make<ByteArray>();
    into->writeUTFBytes("ab");
    // Here the offset belongs to the target, and the source is read from its own position. Bytes 4
    // and 5 of src land at index 1 of into, replacing "b" and extending the buffer by one.
    src->readBytes(into, 1, 2);
    EXPECT_EQ(into->toText(), "a45");
    EXPECT_EQ(into->position(), 2u);  // unchanged by readBytes
    EXPECT_EQ(src->position(), 6u);
}

TEST(ByteArray, LengthAndClear) {
    auto b = make<ByteArray>();
    b->writeUTFBytes("hello");
    // Shortening pulls the position back from 5 to the new end. Growing again below fills with
    // zeros and does not bring the old letters back.
    b->setLength(2);
    EXPECT_EQ(b->position(), 2u);
    EXPECT_EQ(b->toText(), "he");
    b->setLength(4);
    EXPECT_EQ(bytesOf(*b), (std::vector<uint8_t>{'h', 'e', 0, 0}));
    b->clear();
    EXPECT_EQ(b->length(), 0u);
    EXPECT_EQ(b->position(), 0u);
    EXPECT_EQ(b->bytesAvailable(), 0u);
}

TEST(ByteArray, BytesHandedInAndBackWithoutACopy) {
    auto b = make<ByteArray>();
    b->writeUTFBytes("old");
    std::vector<uint8_t> given{1, 2, 3, 4};
    // The address is kept so that the checks can tell the same storage from an equal copy.
    const uint8_t* storage = given.data();
    b->adopt(std::move(given));
    // The content is replaced, read from the start.
    EXPECT_EQ(b->data(), storage);
    EXPECT_EQ(b->position(), 0u);
    EXPECT_EQ(bytesOf(*b), (std::vector<uint8_t>{1, 2, 3, 4}));
    // release hands back the whole content, not just what lies after the position.
    b->setPosition(3);
    const std::vector<uint8_t> back = b->release();
    EXPECT_EQ(back.data(), storage);
    EXPECT_EQ(back, (std::vector<uint8_t>{1, 2, 3, 4}));
    // Left as clear() leaves it.
    EXPECT_EQ(b->length(), 0u);
    EXPECT_EQ(b->position(), 0u);
}

// A deferred buffer of the bytes 10, 11, ... 17 that counts how often they are made.
struct Deferred {
    int made = 0;
    platform::Ref<ByteArray> buffer = make<ByteArray>();
    Deferred() {
        // The length is promised before the bytes exist, so it must match what the maker returns.
        // The maker captures this, so a Deferred must not be copied or moved.
        buffer->defer(8, [this] {
            ++made;
            return std::vector<uint8_t>{10, 11, 12, 13, 14, 15, 16, 17};
        });
    }
};

TEST(ByteArray, DeferredBytesAreMadeOnceByTheFirstReadOrWrite) {
    struct Case {
        const char* touch;
        std::function<std::vector<uint8_t>(ByteArray&)> use;  // what the buffer then holds, as the case sees it
        std::vector<uint8_t> expected;
    };
    const std::vector<uint8_t> all{10, 11, 12, 13, 14, 15, 16, 17};
    const Case cases[] = {
        {"data", [](ByteArray& b) { return bytesOf(b); }, all},
        {"readBytes from the position",
         [](ByteArray& b) {
             auto target = make<ByteArray>();
             b.setPosition(5);
             // Without offset and length, everything from the position to the end is taken: from 5
             // that is 15, 16, 17.
             b.readBytes(target);
             return bytesOf(*target);
         },
         {15, 16, 17}},
        {"as the source of writeBytes",
         [](ByteArray& b) {
             auto target = make<ByteArray>();
             // The reference count lives in the object, so a Ref made from the plain pointer
             // shares ownership with d.buffer instead of freeing it when it goes.
             target->writeBytes(platform::Ref<ByteArray>(&b), 6);
             return bytesOf(*target);
         },
         {16, 17}},
        {"setLength",
         [](ByteArray& b) {
             b.setLength(3);
             return bytesOf(b);
         },
         {10, 11, 12}},
        {"a write in the middle",
         [](ByteArray& b) {
             // The bytes around the write have to survive, so they must be made before the two
             // letters go in.
             b.setPosition(2);
             b.writeUTFBytes("ab");
             return bytesOf(b);
         },
         {10, 11, 'a', 'b', 14, 15, 16, 17}},
        {"readFloat",
         [](ByteArray& b) {
             // Reading as little endian and copying the float's memory out gives back the source
             // bytes on a little-endian machine.
             b.setEndian(ByteArray::kLittleEndian);
             b.setPosition(4);
             const float f = static_cast<float>(b.readFloat());
             std::vector<uint8_t> out(4);
             std::memcpy(out.data(), &f, 4);
             return out;
         },
         {14, 15, 16, 17}},
        {"release", [](ByteArray& b) { return b.release(); }, all},
        {"toText",
         [](ByteArray& b) {
             const std::string s = b.toText();
             return std::vector<uint8_t>(s.begin(), s.end());
         },
         all},
    };
    for (const Case& k : cases) {
        Deferred d;
        // What needs no content answers without making it.
        EXPECT_EQ(d.buffer->length(), 8u) << k.touch;
        // Moving the position and asking what is left (8 - 1 = 7) need only the promised length.
        d.buffer->setPosition(1);
        EXPECT_EQ(d.buffer->bytesAvailable(), 7u) << k.touch;
        EXPECT_EQ(d.buffer->endian(), ByteArray::kBigEndian) << k.touch;
        EXPECT_TRUE(d.buffer->deferred()) << k.touch;
        EXPECT_EQ(d.made, 0) << k.touch;
        EXPECT_EQ(k.use(*d.buffer), k.expected) << k.touch;
        EXPECT_EQ(d.made, 1) << k.touch;
        EXPECT_FALSE(d.buffer->deferred()) << k.touch;
        bytesOf(*d.buffer);
        EXPECT_EQ(d.made, 1) << k.touch << ": made once";
    }
}

TEST(ByteArray, DeferredBytesDroppedUnmadeByClearOrAdopt) {
    Deferred cleared;
    cleared.buffer->clear();
    EXPECT_FALSE(cleared.buffer->deferred());
    EXPECT_EQ(cleared.buffer->length(), 0u);
    EXPECT_TRUE(bytesOf(*cleared.buffer).empty());

    Deferred adopted;
    adopted.buffer->adopt({1, 2});
    EXPECT_EQ(bytesOf(*adopted.buffer), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(cleared.made + adopted.made, 0);

    // What the maker holds goes with it, made or dropped.
    for (bool read : {false, true}) {
        auto held = make<ByteArray>();
        auto b = make<ByteArray>();
        b->defer(2, [held] { return std::vector<uint8_t>{7, 7}; });
        // One reference is the local variable, the other is the maker's capture inside b.
        EXPECT_EQ(held->refCount(), 2u);
        if (read)
            b->produce();
        else
            b->clear();
        EXPECT_EQ(held->refCount(), 1u) << read;
    }
}

TEST(ByteArray, TextReadStopsAtAZeroByte) {
    auto b = make<ByteArray>();
    // The lengths are spelled out because a plain literal would end at its zero byte. The buffer
    // holds five bytes: h, the two bytes of one accented letter, zero and x. The read returns the
    // three before the zero but still moves past all five it was asked for.
    b->writeUTFBytes(std::string("h\xC3\xA9", 3));
    b->writeUTFBytes(std::string("\0x", 2));
    b->setPosition(0);
    EXPECT_EQ(b->readUTFBytes(5), "h\xC3\xA9");
    EXPECT_EQ(b->position(), 5u);
}

TEST(ByteArray, ReachableByMemberName) {
    auto b = make<ByteArray>();
    EXPECT_TRUE(platform::setMember(*b, "endian", "littleEndian") == platform::SetResult::Ok);
    platform::callMember(*b, "writeFloat", std::vector<platform::Value>{1.0});
    EXPECT_EQ(platform::toNumber(platform::getMember(*b, "length")), 4);
    // The little-endian setting made by name reached the write: the high byte 3F of 1.0 comes
    // last.
    EXPECT_EQ(b->data()[3], 0x3F);
}
