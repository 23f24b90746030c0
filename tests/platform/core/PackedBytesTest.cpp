// Rows kept packed: they come back byte for byte, at any stride, and a
// mostly clear picture packs to a small part of its size.
#include "platform/core/PackedBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace platform {
namespace {

// Rows of `stride` bytes whose first rowLength bytes follow a pattern and
// whose gap is 0xEE.
std::vector<uint8_t> rowsOf(size_t stride, size_t rowLength, size_t rows, uint32_t seed) {
    std::vector<uint8_t> bytes(stride * rows, 0xEE);
    uint32_t x = seed;
    for (size_t y = 0; y < rows; ++y)
        for (size_t i = 0; i < rowLength; ++i) {
            x = x * 1664525u + 1013904223u;
            bytes[y * stride + i] = static_cast<uint8_t>(x >> 24);
        }
    return bytes;
}

TEST(PackedBytes, RowsComeBackAsTheyWereAtTheStrideAskedFor) {
    struct Case {
        const char* what;
        size_t stride, rowLength, rows, outStride;
    };
    for (const Case& c : {Case{"tight rows", 64, 64, 10, 64}, Case{"spaced rows", 100, 64, 7, 64},
                          Case{"unpacked spaced", 64, 64, 5, 80}, Case{"one byte", 1, 1, 1, 1},
                          Case{"no rows", 16, 16, 0, 16}, Case{"empty rows", 16, 0, 4, 16}}) {
        const std::vector<uint8_t> source = rowsOf(c.stride, c.rowLength, c.rows, 7);
        auto packed = PackedBytes::pack(source.data(), c.stride, c.rowLength, c.rows);
        packed->wait();
        ASSERT_TRUE(packed->ok()) << c.what;
        // The gaps of the output are left as they were.
        std::vector<uint8_t> out(c.outStride * c.rows, 0x11);
        ASSERT_TRUE(packed->unpack(out.data(), c.outStride)) << c.what;
        for (size_t y = 0; y < c.rows; ++y) {
            for (size_t i = 0; i < c.rowLength; ++i)
                ASSERT_EQ(out[y * c.outStride + i], source[y * c.stride + i])
                    << c.what << " row " << y << " byte " << i;
            for (size_t i = c.rowLength; i < c.outStride; ++i)
                ASSERT_EQ(out[y * c.outStride + i], 0x11) << c.what << " gap of row " << y;
        }
    }
}

TEST(PackedBytes, AMostlyClearPicturePacksSmall) {
    // A 1024 x 1024 picture, clear but for one opaque square.
    const size_t side = 1024, row = side * 4;
    std::vector<uint8_t> picture(row * side, 0);
    for (size_t y = 100; y < 200; ++y)
        for (size_t x = 100; x < 200; ++x)
            for (size_t k = 0; k < 4; ++k) picture[y * row + x * 4 + k] = static_cast<uint8_t>(k == 3 ? 255 : 40 * k);
    auto packed = PackedBytes::pack(picture.data(), row, row, side);
    packed->wait();
    ASSERT_TRUE(packed->ok());
    EXPECT_LT(packed->packedSize(), picture.size() / 100);
    std::vector<uint8_t> out(picture.size(), 0xFF);
    ASSERT_TRUE(packed->unpack(out.data(), row));
    EXPECT_EQ(out, picture);
}

TEST(PackedBytes, WhatCannotBePackedOrUnpackedIsRefused) {
    const std::vector<uint8_t> source = rowsOf(32, 32, 4, 3);
    // Rows that would overlap, and no rows at all, are not packed.
    auto overlapping = PackedBytes::pack(source.data(), 16, 32, 4);
    overlapping->wait();
    EXPECT_FALSE(overlapping->ok());
    auto none = PackedBytes::pack(nullptr, 32, 32, 4);
    none->wait();
    EXPECT_FALSE(none->ok());
    std::vector<uint8_t> out(32 * 4, 0);
    EXPECT_FALSE(none->unpack(out.data(), 32));

    auto packed = PackedBytes::pack(source.data(), 32, 32, 4);
    packed->wait();
    ASSERT_TRUE(packed->ok());
    EXPECT_FALSE(packed->unpack(out.data(), 31)) << "a stride shorter than a row";
    EXPECT_FALSE(packed->unpack(nullptr, 32));
}

}  // namespace
}  // namespace platform
