// The app's memory as a user's session holds it: the built program runs
// headless at 540 by 960 through the home page and through one take, and the
// kernel's peak resident size of each run is held to the figure the app
// reaches today, with some headroom. The goals are lower (home idle 150 MiB,
// a take 180 MiB); these limits catch a rise, not the distance to them.
#include "TestPaths.h"
#include "platform/audio/AudioFiles.h"
#include "support/RunProgram.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The address checker's shadow memory and quarantine would be counted.
#if defined(__SANITIZE_ADDRESS__)
#define HALVORINE_MEMORY_IS_MEASURED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HALVORINE_MEMORY_IS_MEASURED 0
#endif
#endif
#ifndef HALVORINE_MEMORY_IS_MEASURED
#define HALVORINE_MEMORY_IS_MEASURED 1
#endif

namespace {

namespace fs = std::filesystem;

#if HALVORINE_MEMORY_IS_MEASURED
// The limits, where the peaks are measured at all.
constexpr long kMiB = 1024;  // KiB
// Today's peaks at 540 by 960 are 201 to 203 MiB on the home page (reached
// while its last screens are captured) and 241 to 246 MiB for a take
// (reached while the record page is captured, whose sheet fills a 4096
// texture); with fourteen runs at once they were up to 6 MiB higher. The kept sheets are packed on a thread of
// their own, so on a loaded machine more of them wait unpacked at the peak.
// Sheets kept whole for a lost context, or a texture pool holding the home
// page's storage beside the record page's, come back above the limits.
constexpr long kHomeIdleLimit = 220 * kMiB;
constexpr long kTakeLimit = 290 * kMiB;
// Whatever the idle loop keeps a frame (events, timers, log lines) adds up over
// 11,400 more frames, less the room under the start-up peak it fills first.
// Two runs of the same session differ by up to 6 MiB on a loaded machine, as
// start-up overlaps differently.
constexpr long kIdleGrowthLimit = 10 * kMiB;
#endif

// Where the controls stand on a 540 by 960 stage: half their design place.
constexpr const char* kHomeRecord = "tap 270 450\n";
constexpr const char* kRecordRecord = "tap 270 520\n";
constexpr const char* kScreenStop = "tap 270 660\n";

constexpr double kToneHz = 440;

// The power of one frequency in a window of the first channel (Goertzel).
double power(const platform::audio::Pcm& pcm, size_t from, size_t count, double hz) {
    const double w = 2 * M_PI * hz / pcm.rate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < from + count; ++i) {
        const double s = pcm.samples[i * size_t(pcm.channels)] + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

class Memory : public ::testing::Test {
protected:
    void SetUp() override {
        // Three seconds of a tone at half scale as the voice.
        std::vector<float> voice(3 * 44100);
        for (size_t i = 0; i < voice.size(); ++i)
            voice[i] = float(0.5 * std::sin(2 * M_PI * kToneHz * double(i) / 44100));
        platform::audio::WavWriter w;
        std::string error;
        ASSERT_TRUE(w.open((dir / "voice.wav").string(), 1, 44100, platform::audio::SampleFormat::Float, error))
            << error;
        w.write(voice.data(), voice.size());
        w.close();
    }

    // One session of `script` with a store of its own: a visit count carried
    // over from another run would bring up the rating prompt.
    testsupport::MeasuredRun session(const std::string& name, const std::string& script) {
        const fs::path data = dir / (name + "-data");
        fs::create_directories(data);
        std::ofstream(dir / (name + ".txt")) << script;
        const char* asan = std::getenv("ASAN_OPTIONS");
        return testsupport::runMeasured(
            {HALVORINE_PROGRAM, "--headless", "--size", "540x960", "--mic-input", (dir / "voice.wav").string(),
             "--script", (dir / (name + ".txt")).string(), "--log", log(name).string(), "--audio-output",
             output(name).string()},
            // The GL driver's worker threads can crash the leak checker at exit (see TestMain).
            {{"XDG_DATA_HOME", data.string()}, {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"}},
            (dir / (name + ".err")).string());
    }
    fs::path log(const std::string& name) const { return dir / (name + ".log"); }
    fs::path output(const std::string& name) const { return dir / (name + ".wav"); }

    fs::path dir = testsupport::freshScratchFolder("memory");
};

TEST_F(Memory, TheHomePageIdlesUnderItsLimitAndStaysLevelOver12000Frames) {
    const auto brief = session("brief", "frames 600\n");
    const auto longer = session("longer", "frames 12000\n");
    ASSERT_EQ(brief.code, 0) << brief.err;
    ASSERT_EQ(longer.code, 0) << longer.err;
    for (const char* name : {"brief", "longer"})
        ASSERT_NE(testsupport::slurp(log(name).string()).find("PAGE LOAD HOME PAGE"), std::string::npos)
            << name << ": the home page came up";
#if HALVORINE_MEMORY_IS_MEASURED
    EXPECT_LE(brief.peakKib, kHomeIdleLimit) << "peak KiB after 600 frames";
    EXPECT_LT(longer.peakKib - brief.peakKib, kIdleGrowthLimit)
        << "peak KiB after 600 frames " << brief.peakKib << ", after 12000 " << longer.peakKib;
#endif
}

// Home page, record page, two seconds recorded, then the take playing
// backwards to the end of the session.
TEST_F(Memory, OneTakeStaysUnderItsLimit) {
    const auto take = session("take", std::string("permission granted\nwait 3\n") + kHomeRecord + "wait 3\n" +
                                          kRecordRecord + "wait 2\n" + kScreenStop + "wait 2\n");
    ASSERT_EQ(take.code, 0) << take.err;
    const std::string log = testsupport::slurp(this->log("take").string());
    EXPECT_NE(log.find("\nRECORD\n"), std::string::npos) << "the record page recorded";

    // The take really played: the voice's tone sounds for half a second or
    // more after the stop (about a second, part of it under the button's
    // click), where an empty take leaves the click alone.
    platform::audio::Pcm played;
    std::string error;
    ASSERT_TRUE(platform::audio::readSoundFile(output("take").string(), played, error)) << error;
    ASSERT_EQ(played.rate, 44100);
    const size_t window = 2205;  // 50 ms
    ASSERT_GT(played.frames(), 2 * 44100u);
    std::string marks;  // '#' for a window of the tone, '.' for any other
    for (size_t at = played.frames() - 2 * 44100; at + window <= played.frames(); at += window) {
        const double tone = power(played, at, window, kToneHz), other = power(played, at, window, 3 * kToneHz);
        marks += tone > 1e3 && tone > 20 * other ? '#' : '.';
    }
    EXPECT_GE(std::count(marks.begin(), marks.end(), '#'), 10) << "50 ms windows of the last two seconds: " << marks;
#if HALVORINE_MEMORY_IS_MEASURED
    EXPECT_LE(take.peakKib, kTakeLimit) << "peak KiB";
#endif
}

}  // namespace
