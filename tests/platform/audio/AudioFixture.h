#pragma once
// Shared set-up of the audio tests: a scratch folder for WAV fixtures, the
// mixer's output kept in memory, and helpers to write and read sound files.

#include "TestPaths.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioFiles.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Sound.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace audiotest {

inline std::filesystem::path scratchDir() {
    auto dir =
        std::filesystem::temp_directory_path() / ("halvorine-audio-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "sounds");
    return dir;
}

// Writes interleaved samples as a float WAV file.
inline void writeWav(const std::filesystem::path& path, const std::vector<float>& samples, int channels,
                     int rate = 44100) {
    platform::audio::WavWriter w;
    std::string error;
    ASSERT_TRUE(w.open(path.string(), channels, rate, platform::audio::SampleFormat::Float, error)) << error;
    w.write(samples.data(), samples.size() / size_t(channels));
    w.close();
}

// A sound read from <dir>/sounds/<name>.wav, as the embedded sounds are.
class FileSound : public platform::Sound {
public:
    explicit FileSound(const std::string& name) : Sound(name) {}
};

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = scratchDir();
        platform::setSoundAssetsDir(dir.string());
        platform::Mixer::instance().captureOutput(true);
    }
    void TearDown() override {
        platform::Mixer::instance().captureOutput(false);
        platform::setSoundAssetsDir(std::string(HALVORINE_SOURCE_DIR) + "/assets");
        std::filesystem::remove_all(dir);
    }
    // A stereo sound file named `name` in the scratch assets.
    platform::Ref<platform::Sound> stereoSound(const std::string& name, const std::vector<float>& interleaved) {
        writeWav(dir / "sounds" / (name + ".wav"), interleaved, 2);
        return platform::make<FileSound>(name);
    }
    // Runs frames and returns the output they rendered (interleaved stereo).
    std::vector<float> run(int frames) {
        platform::FrameLoop::instance().runFrames(frames);
        return platform::Mixer::instance().takeCapturedOutput();
    }
    std::filesystem::path dir;
};

// 735 output frames make one frame of the main loop at 60 frames a second.
constexpr int kFramesPerTick = 735;

}  // namespace audiotest
