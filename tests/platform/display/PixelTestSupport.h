/*
 * Compares two 32-bit colours byte by byte, giving a readable message on a mismatch, and reads
 * single pixels from a buffer to feed that comparison.
 */
#pragma once
// Shared checks for pixel tests: channels compared with a tolerance.

#include "platform/display/PixelBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace displaytest {

inline ::testing::AssertionResult pixelNear(uint32_t actual, uint32_t expected, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        // The limit is inclusive and holds for alpha too: 0x80 against 0x7E passes at tolerance 2
        // and fails at 1.
        if (std::abs(a - e) > tolerance) {
            std::ostringstream os;
            os << std::hex << "0x" << actual << " is not within " << std::dec << tolerance << " of 0x" << std::hex
               << expected;
            return ::testing::AssertionFailure() << os.str();
        }
    }
    return ::testing::AssertionSuccess();
}

inline uint32_t at(const platform::PixelBuffer& b, int x, int y) { return b.getPixel32(x, y); }

}  // namespace displaytest
