// The pixel conversions and the run checks a draw makes: each fast form must
// answer as the plain per-pixel rule does, wherever in a row the pixel that
// decides stands.
#include "platform/display/PixelOps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace platform;

namespace {

// Straight colour to alpha, rounded to the nearest, colours above the alpha cut at 255.
uint32_t plainChannel(uint32_t c, uint32_t a) { return std::min(255u, (c * 255 + a / 2) / a); }

}  // namespace

// The multiplication by a reciprocal stands in for the division: every alpha
// and colour, each channel apart (the three take different colours).
TEST(PixelOps, UnpremultiplyingMatchesTheDivisionForEveryAlphaAndColour) {
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t c = 0; c < 256; ++c) {
            const uint32_t r = c, g = 255 - c, b = (c * 7 + 3) & 0xFF;
            const uint32_t p = (a << 24) | (r << 16) | (g << 8) | b;
            uint32_t expected = p;
            if (a == 0) expected = 0;
            if (a > 0 && a < 255)
                expected = (a << 24) | (plainChannel(r, a) << 16) | (plainChannel(g, a) << 8) | plainChannel(b, a);
            ASSERT_EQ(pixels::unpremultiply(p), expected) << "alpha " << a << ", colour " << c;
        }
}

// One pixel of a kind laid among zero pixels, opaque ones or both, at each
// place of rows narrower than a run, of one run, and of runs with a tail: the
// row checks must find it wherever it stands, and the run checks must find it
// in its run.
TEST(PixelOps, RunChecksFindThePixelThatDecidesWhereverItStands) {
    struct Case {
        const char* what;
        uint32_t pixel;
        bool selfPremultiplied;  // zero or opaque
        bool valid;              // no colour above its alpha
    };
    const Case cases[] = {
        {"zero", 0x00000000u, true, true},
        {"opaque", 0xFF102030u, true, true},
        {"opaque white", 0xFFFFFFFFu, true, true},
        {"partly transparent", 0x80402010u, false, true},
        {"colour at its alpha", 0x40404040u, false, true},
        {"almost opaque", 0xFEFEFEFEu, false, true},
        {"faintest", 0x01000000u, false, true},
        {"colour above alpha", 0x40414040u, false, false},
        {"blue above alpha", 0x10000011u, false, false},
        {"colour under alpha 0", 0x00000001u, false, false},
        {"colour above alpha almost opaque", 0xFEFF0000u, false, false},
        {"white almost opaque", 0xFEFFFFFFu, false, false},
    };
    // All zero, all opaque, and both in turns of uneven length.
    using Background = uint32_t (*)(int);
    const Background backgrounds[] = {
        [](int) { return 0u; },
        [](int) { return 0xFF336699u; },
        [](int i) { return (i / 3) % 2 ? 0xFF336699u : 0u; },
    };
    const int run = pixels::run_length;
    for (const Case& c : cases)
        for (const auto pixelAt : backgrounds)
            for (const int n : {1, 5, run - 1, run, run + 1, 2 * run + 7, 3 * run}) {
                const auto background = [pixelAt](int length) {
                    std::vector<uint32_t> row(static_cast<size_t>(length));
                    for (int i = 0; i < length; ++i) row[static_cast<size_t>(i)] = pixelAt(i);
                    return row;
                };
                ASSERT_TRUE(pixels::validPremultiplied(background(n).data(), n)) << n;
                for (int at = 0; at < n; ++at) {
                    std::vector<uint32_t> row = background(n);
                    row[static_cast<size_t>(at)] = c.pixel;
                    ASSERT_EQ(pixels::validPremultiplied(row.data(), n), c.valid)
                        << c.what << ", " << at << " of " << n;
                    for (int start = 0; start + run <= n; start += run) {
                        const bool inRun = at >= start && at < start + run;
                        ASSERT_EQ(pixels::selfPremultipliedRun(row.data() + start), !inRun || c.selfPremultiplied)
                            << c.what << ", " << at << " in the run from " << start;
                        ASSERT_EQ(pixels::validPremultipliedRun(row.data() + start), !inRun || c.valid)
                            << c.what << ", " << at << " in the run from " << start;
                    }
                }
            }
}
