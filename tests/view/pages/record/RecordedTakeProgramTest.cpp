// The recording road through the built program, headless: the microphone
// reads a WAV file of a low tone followed by a high one, the user goes from
// the home page to the record page, records and stops, and the sound output
// written to a WAV file must then hold the take backwards: the high tone
// first, then the low one. And a press of the playing direction's own button
// silences the take at once.
#include "TestPaths.h"
#include "platform/audio/AudioFiles.h"
#include "platform/audio/AudioFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Where a clip file places a named child: its use's x and y, or its group's translation.
std::pair<double, double> placeOf(const std::string& clip, const std::string& id) {
    const std::string svg = slurp(std::filesystem::path(HALVORINE_TEST_DIR) / ".." / "assets" / "clips" / clip);
    std::smatch m;
    const std::regex element("<(use|g)[^>]*\\bid=\"" + id + "\"[^>]*>");
    if (!std::regex_search(svg, m, element)) return {NAN, NAN};
    const std::string tag = m.str(0);
    std::smatch t;
    if (std::regex_search(tag, t, std::regex("translate\\(\\s*([-0-9.]+)[ ,]+([-0-9.]+)\\s*\\)")))
        return {std::stod(t.str(1)), std::stod(t.str(2))};
    std::smatch x, y;
    const bool hasX = std::regex_search(tag, x, std::regex("\\bx=\"([-0-9.]+)\""));
    const bool hasY = std::regex_search(tag, y, std::regex("\\by=\"([-0-9.]+)\""));
    return {hasX ? std::stod(x.str(1)) : 0, hasY ? std::stod(y.str(1)) : 0};
}

// The power of one frequency in a window of one channel (Goertzel).
double power(const std::vector<float>& interleaved, int channels, size_t from, size_t count, double hz) {
    const double w = 2 * M_PI * hz / 44100, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < from + count; ++i) {
        const double s = interleaved[i * size_t(channels)] + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

constexpr double LOW = 300, HIGH = 1200;

// Runs the program headless over `script` with `mic` as the microphone; the
// sound output as read back.
platform::audio::Pcm runSession(const std::filesystem::path& dir, const std::vector<float>& mic,
                                const std::string& script) {
    audiotest::writeWav(dir / "mic.wav", mic, 1);
    std::ofstream(dir / "session.txt") << script;
    const auto out = dir / "out.wav";
    const std::string cmd = "XDG_DATA_HOME='" + (dir / "data").string() +
                            "' ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" '" HALVORINE_PROGRAM
                            "' --headless --size 540x960 --mic-input '" +
                            (dir / "mic.wav").string() + "' --audio-output '" + out.string() + "' --script '" +
                            (dir / "session.txt").string() + "' --log '" + (dir / "log.txt").string() + "' 2>'" +
                            (dir / "err.txt").string() + "'";
    platform::audio::Pcm played;
    std::string error;
    EXPECT_EQ(std::system(cmd.c_str()), 0) << slurp(dir / "err.txt") << slurp(dir / "log.txt");
    EXPECT_TRUE(platform::audio::readSoundFile(out.string(), played, error)) << error;
    return played;
}

TEST(RecordedTakeProgram, TheOutputHoldsTheTakeReversed) {
    auto dir = audiotest::scratchDir();
    // One second of the low tone, then one of the high tone.
    std::vector<float> mic(2 * 44100);
    for (size_t i = 0; i < mic.size(); ++i)
        mic[i] = float(0.5 * std::sin(2 * M_PI * (i < 44100 ? LOW : HIGH) * double(i) / 44100));

    // The stage is 540 by 960: half the design size.
    auto [hx, hy] = placeOf("page_home_clip.svg", "mc_button_record");
    auto [rx, ry] = placeOf("page_record_clip.svg", "mc_button_record");
    auto [sx, sy] = placeOf("screen_record_clip.svg", "mc_button_stop");
    ASSERT_FALSE(std::isnan(hx) || std::isnan(rx) || std::isnan(sx)) << "the clips name their buttons";
    std::ostringstream script;
    script << "wait 3\n"
           << "tap " << hx / 2 << " " << hy / 2 << "\n"  // record on the home page
           << "wait 3\n"
           << "tap " << rx / 2 << " " << ry / 2 << "\n"              // record on the record page
           << "wait 4\n"                                             // the whole file is recorded
           << "tap " << 270 + sx / 2 << " " << 480 + sy / 2 << "\n"  // stop, on the recording screen
           << "wait 4\n";
    const auto played = runSession(dir, mic, script.str());
    EXPECT_NE(slurp(dir / "log.txt").find("RECORD"), std::string::npos) << "the record page recorded";
    ASSERT_EQ(played.rate, 44100);

    // Each 50 ms of the output is low, high or neither by its strongest tone.
    const size_t window = 2205;
    std::string marks;
    for (size_t at = 0; at + window <= played.frames(); at += window) {
        const double low = power(played.samples, played.channels, at, window, LOW);
        const double high = power(played.samples, played.channels, at, window, HIGH);
        const double floor = 1e3;  // well under a tone at half scale, well over silence
        marks += low > floor && low > 20 * high ? 'L' : high > floor && high > 20 * low ? 'H' : '.';
    }
    // The take backwards at real speed: about a second of the high tone, then
    // about a second of the low one, and neither anywhere else.
    const size_t firstHigh = marks.find('H'), lastHigh = marks.rfind('H');
    const size_t firstLow = marks.find('L'), lastLow = marks.rfind('L');
    ASSERT_NE(firstHigh, std::string::npos) << marks;
    ASSERT_NE(firstLow, std::string::npos) << marks;
    EXPECT_LT(lastHigh, firstLow) << "the high tone, recorded last, plays first: " << marks;
    EXPECT_NEAR(double(lastHigh - firstHigh + 1), 20, 3) << marks;
    EXPECT_NEAR(double(lastLow - firstLow + 1), 20, 3) << marks;
    EXPECT_LE(firstLow - lastHigh, 3u) << "one after the other: " << marks;
    std::filesystem::remove_all(dir);
}

// The take plays backwards on its own; a press of play-backwards, its own
// button, stops it. The output after the press holds the tone for at most one
// block of the mixer (25 ms); it once played on for the 0.17 s the output
// had queued.
TEST(RecordedTakeProgram, ThePlayingButtonSilencesTheTakeWithinOneMixerBlock) {
    auto dir = audiotest::scratchDir();
    constexpr double TONE = 1000;
    std::vector<float> mic(2 * 44100);  // two seconds of one tone
    for (size_t i = 0; i < mic.size(); ++i) mic[i] = float(0.5 * std::sin(2 * M_PI * TONE * double(i) / 44100));

    auto [hx, hy] = placeOf("page_home_clip.svg", "mc_button_record");
    auto [rx, ry] = placeOf("page_record_clip.svg", "mc_button_record");
    auto [sx, sy] = placeOf("screen_record_clip.svg", "mc_button_stop");
    // The button slides in to its width and 10 design pixels more left of the
    // middle, within 0.5 s; its place in the clip lies well inside it there.
    auto [bx, by] = placeOf("page_record_clip.svg", "mc_button_reverse");
    ASSERT_FALSE(std::isnan(hx) || std::isnan(rx) || std::isnan(sx) || std::isnan(bx))
        << "the clips name their buttons";
    std::ostringstream script;
    script << "wait 3\n"
           << "tap " << hx / 2 << " " << hy / 2 << "\n"
           << "wait 3\n"
           << "tap " << rx / 2 << " " << ry / 2 << "\n"
           << "wait 3\n"
           << "tap " << 270 + sx / 2 << " " << 480 + sy / 2 << "\n"
           << "wait 1.5\n"                               // the take has played backwards for about a second
           << "tap " << bx / 2 << " " << by / 2 << "\n"  // play-backwards again: stop
           << "wait 1\n";
    const auto played = runSession(dir, mic, script.str());
    ASSERT_EQ(played.rate, 44100);

    // Four waits of 180, 180, 180 and 90 frames and three taps of two frames
    // each come before the press; 735 output frames a frame.
    const size_t press = (3 * 180 + 90 + 3 * 2) * 735;
    ASSERT_GT(played.frames(), press + 44100 / 2);
    const size_t window = 147;  // 3.3 ms
    const double playing = power(played.samples, played.channels, press - 3 * window, window, TONE);
    ASSERT_GT(playing, 100) << "the take plays backwards when the button is pressed";
    size_t soundingAfter = 0;
    for (size_t at = press; at + window <= press + 44100 / 2; at += window)
        if (power(played.samples, played.channels, at, window, TONE) > playing / 10)
            soundingAfter = at + window - press;
    EXPECT_LE(soundingAfter, 1102u) << "output frames of the take after the press";
    std::filesystem::remove_all(dir);
}

}  // namespace
