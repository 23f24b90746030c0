// The sound output file as its writer leaves it: after a kill, after a write
// that fails (a file size limit stands in for a disk that fills), and what the
// mixer says and keeps when its output file cannot take more.
#include "AudioFixture.h"

#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace platform;
using audiotest::AudioTest;

namespace {

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t le32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(s[at + size_t(i)]);
    return v;
}

// Where a WAV file's sound data starts and how many bytes its header says it
// holds; {0, 0} without a data chunk.
struct DataChunk {
    size_t offset = 0;
    uint32_t bytes = 0;
};
DataChunk dataChunk(const std::filesystem::path& path) {
    const std::string s = slurp(path);
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) return {};
    for (size_t at = 12; at + 8 <= s.size();) {
        const uint32_t size = le32(s, at + 4);
        if (s.compare(at, 4, "data") == 0) return {at + 8, size};
        at += 8 + size + (size & 1);
    }
    return {};
}

// Frame k of a block written by these tests: distinct, and exact in 16 bits.
std::vector<float> block(int index, size_t frames) {
    std::vector<float> s(frames * 2);
    for (size_t k = 0; k < frames; ++k) {
        s[2 * k] = float((index * 37 + int(k % 300)) % 256) / 256.0f;
        s[2 * k + 1] = -s[2 * k];
    }
    return s;
}

// Files of this process are cut off at `bytes`, as on a disk that fills: a
// write past the limit fails with "File too large" instead of killing the
// process, as the signal it would send is ignored.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &oldAction_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        sigaction(SIGXFSZ, &oldAction_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    struct sigaction oldAction_ {};
};

constexpr size_t kBlock = 1024;

}  // namespace

// A child writes five blocks, says so, and is killed while it waits: the
// header it leaves counts all five, and they read back as written.
TEST_F(AudioTest, AKilledWriterLeavesAFileThatPlaysToItsLastBlock) {
    struct Case {
        audio::SampleFormat format;
        size_t bytesPerFrame;
        double tolerance;
    } cases[] = {{audio::SampleFormat::Float, 8, 0}, {audio::SampleFormat::Pcm16, 4, 1.0 / 32768}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytesPerFrame);
        const auto path = dir / "killed.wav";
        int written[2], hold[2];
        ASSERT_EQ(pipe(written), 0);
        ASSERT_EQ(pipe(hold), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(written[0]);
            close(hold[1]);
            audio::WavWriter w;
            std::string error;
            if (!w.open(path.string(), 2, 44100, c.format, error)) _exit(3);
            for (int b = 0; b < 5; ++b)
                if (!w.write(block(b, kBlock).data(), kBlock)) _exit(4);
            char done = 1;
            if (::write(written[1], &done, 1) != 1) _exit(5);
            // Waits to be killed; the parent's end closing (the parent gone) also ends it.
            char never;
            while (::read(hold[0], &never, 1) != 0) {
            }
            _exit(6);
        }
        close(written[1]);
        close(hold[0]);
        char done = 0;
        const bool wrote = ::read(written[0], &done, 1) == 1;
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(written[0]);
        close(hold[1]);
        ASSERT_TRUE(wrote) << "the child ended before writing, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status));

        const DataChunk data = dataChunk(path);
        EXPECT_EQ(data.bytes, 5 * kBlock * c.bytesPerFrame);
        EXPECT_EQ(data.offset + data.bytes, std::filesystem::file_size(path));
        audio::Pcm pcm;
        std::string error;
        ASSERT_TRUE(audio::readSoundFile(path.string(), pcm, error)) << error;
        ASSERT_EQ(pcm.frames(), 5 * kBlock);
        for (int b = 0; b < 5; ++b) {
            const auto want = block(b, kBlock);
            for (size_t i = 0; i < want.size(); ++i)
                ASSERT_NEAR(pcm.samples[size_t(b) * kBlock * 2 + i], want[i], c.tolerance) << b << " " << i;
        }
    }
}

// The first write that fails says why; it and every later write are dropped,
// so the file never holds a gap, and its header, finished on close, counts
// what it holds.
TEST_F(AudioTest, AWriteThatFailsEndsTheFileWithItsReason) {
    const auto path = dir / "full.wav";
    audio::WavWriter w;
    std::string error;
    ASSERT_TRUE(w.open(path.string(), 2, 44100, audio::SampleFormat::Float, error)) << error;
    int accepted = 0;
    {
        FileSizeLimit limit(20000);  // room for two blocks of 8 KiB and part of a third
        while (accepted < 10 && w.write(block(accepted, kBlock).data(), kBlock)) ++accepted;
        EXPECT_EQ(accepted, 2);
        EXPECT_EQ(w.failure(), std::strerror(EFBIG));
    }
    // Room again, as when space is freed: still nothing more goes in.
    const auto sizeAtFailure = std::filesystem::file_size(path);
    EXPECT_FALSE(w.write(block(9, kBlock).data(), kBlock));
    EXPECT_EQ(std::filesystem::file_size(path), sizeAtFailure);
    w.close();
    EXPECT_EQ(w.failure(), std::strerror(EFBIG));  // kept past close

    const DataChunk data = dataChunk(path);
    EXPECT_EQ(data.offset + data.bytes, std::filesystem::file_size(path));
    audio::Pcm pcm;
    ASSERT_TRUE(audio::readSoundFile(path.string(), pcm, error)) << error;
    ASSERT_GE(pcm.frames(), 2 * kBlock);
    const auto first = block(0, kBlock);
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(pcm.samples[i], first[i]) << i;

    // A writer opened again starts with no failure.
    ASSERT_TRUE(w.open(path.string(), 2, 44100, audio::SampleFormat::Float, error)) << error;
    EXPECT_EQ(w.failure(), "");
    EXPECT_TRUE(w.write(block(0, kBlock).data(), kBlock));
}

// The mixer's output file filling during a run: one line with the reason, the
// run goes on rendering, and the reason stays to be asked for at the end.
TEST_F(AudioTest, AnOutputFileThatFillsIsSaidOnceAndKeptUntilTheNextFile) {
    const auto path = dir / "out.wav";
    setAudioOutputFile(path.string());
    Mixer::instance().captureOutput(true);
    auto s = stereoSound("tone", block(0, 44100));
    s->play();
    LogCapture log;
    std::vector<float> rendered;
    {
        FileSizeLimit limit(64 * 1024);  // about 0.19 s of the 1 s that runs
        rendered = run(60);
    }
    EXPECT_EQ(rendered.size(), size_t(60 * audiotest::kFramesPerTick) * 2);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "Audio - cannot write " + path.string() +
                                  " (File too large): the rest of the run's sound is not written");
    EXPECT_EQ(audioOutputFailure(), "File too large");
    shutdownAudio();
    EXPECT_EQ(audioOutputFailure(), "File too large");  // asked for after the run's end
    const DataChunk data = dataChunk(path);
    EXPECT_EQ(data.offset + data.bytes, std::filesystem::file_size(path));
    EXPECT_LE(std::filesystem::file_size(path), 64u * 1024);

    setAudioOutputFile(path.string());
    EXPECT_EQ(audioOutputFailure(), "");
    run(2);
    setAudioOutputFile("");
    EXPECT_EQ(audioOutputFailure(), "");
    EXPECT_EQ(log.lines().size(), 1u);
}
