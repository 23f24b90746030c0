#include "platform/core/ByteArray.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <vector>

using platform::ByteArray;
using platform::make;

namespace {
std::vector<uint8_t> bytesOf(const ByteArray& b) { return {b.data(), b.data() + b.length()}; }
}  // namespace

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
    b->setPosition(10);
    b->writeUTFBytes("Z");  // past the end: the gap is zero bytes
    EXPECT_EQ(b->length(), 11u);
    EXPECT_EQ(b->data()[7], 0);
}

TEST(ByteArray, CopiesBetweenBuffersByOffsetAndLength) {
    auto src = make<ByteArray>();
    src->writeUTFBytes("0123456789");
    auto dst = make<ByteArray>();
    dst->writeBytes(src, 2, 3);
    EXPECT_EQ(dst->toText(), "234");
    dst->writeBytes(src, 8);  // length 0: to the end
    EXPECT_EQ(dst->toText(), "23489");
    dst->writeBytes(dst);  // itself: appended whole
    EXPECT_EQ(dst->toText(), "2348923489");

    src->setPosition(4);
    auto into = make<ByteArray>();
    into->writeUTFBytes("ab");
    src->readBytes(into, 1, 2);
    EXPECT_EQ(into->toText(), "a45");
    EXPECT_EQ(into->position(), 2u);  // unchanged by readBytes
    EXPECT_EQ(src->position(), 6u);
}

TEST(ByteArray, LengthAndClear) {
    auto b = make<ByteArray>();
    b->writeUTFBytes("hello");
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
    const uint8_t* storage = given.data();
    b->adopt(std::move(given));
    // The content is replaced, read from the start.
    EXPECT_EQ(b->data(), storage);
    EXPECT_EQ(b->position(), 0u);
    EXPECT_EQ(bytesOf(*b), (std::vector<uint8_t>{1, 2, 3, 4}));
    b->setPosition(3);
    const std::vector<uint8_t> back = b->release();
    EXPECT_EQ(back.data(), storage);
    EXPECT_EQ(back, (std::vector<uint8_t>{1, 2, 3, 4}));
    // Left as clear() leaves it.
    EXPECT_EQ(b->length(), 0u);
    EXPECT_EQ(b->position(), 0u);
}

TEST(ByteArray, TextReadStopsAtAZeroByte) {
    auto b = make<ByteArray>();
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
    EXPECT_EQ(b->data()[3], 0x3F);
}
