// The app as a user sees it: each page and screen taken by the screenshot
// script from a headless session of the built program, and compared with its
// committed reference picture within a tolerance that still tells every
// page from every other and from a blank stage.
#include "TestPaths.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::PixelBuffer;
using platform::Ref;

const std::string kReferences = std::string(HALVORINE_TEST_DIR) + "/app/references/";
const std::vector<std::string> kShots = {"home", "info", "rate", "prompt", "recording", "record"};

struct Difference {
    double mean = 100;  // mean channel difference, of 255
    double far = 1;     // share of pixels off by more than 48 in some channel
};

Difference compare(const PixelBuffer& a, const PixelBuffer& b) {
    if (a.width() != b.width() || a.height() != b.height()) return {};
    double sum = 0;
    long far = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            uint32_t p = a.getPixel32(x, y), q = b.getPixel32(x, y);
            int worst = 0;
            for (int shift : {16, 8, 0}) {
                int d = std::abs(static_cast<int>(p >> shift & 0xFF) - static_cast<int>(q >> shift & 0xFF));
                sum += d;
                worst = std::max(worst, d);
            }
            if (worst > 48) ++far;
        }
    const double pixels = static_cast<double>(a.width()) * a.height();
    return {sum / (3 * pixels), static_cast<double>(far) / pixels};
}

// The sessions run on the virtual clock, so a shot comes out as its reference
// but for the driver's rounding at edges; a missing button (some 25 pixels
// square at this size), panel or page does not pass.
bool alike(const Difference& d) { return d.mean <= 2 && d.far <= 0.005; }

std::string describe(const Difference& d) {
    return "mean " + std::to_string(d.mean) + ", far " + std::to_string(d.far * 100) + " %";
}

Ref<PixelBuffer> reference(const std::string& name) { return testsupport::readPng(kReferences + name + ".png"); }

class Screenshot : public ::testing::TestWithParam<std::string> {};

TEST_P(Screenshot, MatchesItsReference) {
    const std::string& name = GetParam();
    Ref<PixelBuffer> want = reference(name);
    ASSERT_TRUE(want) << "no reference " << kReferences << name << ".png";
    std::string out = testing::TempDir() + "screenshots_" + name;
    std::filesystem::remove_all(out);
    std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" python3 '" HALVORINE_TEST_DIR
                          "/../scripts/make-screenshots' --program '" HALVORINE_PROGRAM "' --size 270x480 --only " +
                          name + " '" + out + "'";
    testsupport::CommandResult r = testsupport::runCommand(command, out + ".err");
    ASSERT_EQ(r.code, 0) << r.err;
    Ref<PixelBuffer> got = testsupport::readPng(out + "/" + name + ".png");
    ASSERT_TRUE(got);
    Difference d = compare(*got, *want);
    EXPECT_TRUE(alike(d)) << describe(d) << "; the shot is in " << out;
}

INSTANTIATE_TEST_SUITE_P(App, Screenshot, ::testing::ValuesIn(kShots),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The tolerance means something: every reference fails against every other,
// and against a stage of one colour (the reference's own first pixel).
TEST(ScreenshotReferences, TellEveryPageFromEveryOtherAndFromABlankStage) {
    for (const std::string& a : kShots) {
        SCOPED_TRACE(a);
        Ref<PixelBuffer> pa = reference(a);
        ASSERT_TRUE(pa);
        auto blank = platform::make<PixelBuffer>(pa->width(), pa->height(), false, pa->getPixel32(0, 0));
        EXPECT_FALSE(alike(compare(*pa, *blank))) << describe(compare(*pa, *blank));
        for (const std::string& b : kShots) {
            if (a == b) continue;
            Ref<PixelBuffer> pb = reference(b);
            ASSERT_TRUE(pb);
            EXPECT_FALSE(alike(compare(*pa, *pb))) << b << ": " << describe(compare(*pa, *pb));
        }
    }
}

}  // namespace
