#pragma once
// An MP3 encoder of WAV byte streams that works off the main thread.
//
// `start` reads the WAV stream (16-bit PCM, one or two channels) on the main
// thread, then encodes it on a worker thread of its own. The worker touches no
// object of the model: it fills plain buffers and raises a flag, and the main
// loop's platform stage of a later frame hands the outcome over. So "progress"
// and then "complete" or "error" (all EncodeNotice) arrive on the main thread,
// between frames, never inside start.

#include "platform/core/ByteArray.h"
#include "platform/core/Notifier.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class EncodeNotice : public Notice {
    PLATFORM_CLASS(EncodeNotice, Notice)
public:
    explicit EncodeNotice(std::string type = "", double encoded = 0, double total = 0, std::string text = "")
        : Notice(std::move(type)), encoded(encoded), total(total), text(std::move(text)) {}
    double encoded;    // sample frames encoded so far
    double total;      // of all the stream's frames
    std::string text;  // why an encoding failed
};

class Mp3Encoder : public Notifier {
    PLATFORM_CLASS(Mp3Encoder, Notifier)
public:
    static constexpr const char* PROGRESS = "progress";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* ERROR = "error";

    explicit Mp3Encoder(Ref<ByteArray> wav = nullptr, int kbps = 128);
    ~Mp3Encoder() override;

    // False (and no notice) when already started or the stream is no 16-bit PCM WAV.
    bool start();
    // Stops the work; no notice follows. Waits for the worker to notice.
    void cancel();
    bool running() const;

    // The MP3 stream after "complete", at position 0; null before.
    const Ref<ByteArray>& mp3Data() const { return mp3_; }

private:
    struct Job;
    void poll();
    Ref<ByteArray> wav_;
    Ref<ByteArray> mp3_;
    int kbps_;
    std::shared_ptr<Job> job_;
    uint64_t handler_ = 0;
};

}  // namespace platform
