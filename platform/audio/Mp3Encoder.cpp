/*
 * Carries a WAV stream from bytes to samples in start, through LAME on a worker thread into the
 * job's buffer, and from there into a ByteArray in poll, which a frame handler calls. The encoder
 * object and the thread share the job through a shared pointer. An encoder is good for one run:
 * once a job exists, start refuses, even after cancel.
 */
#include "platform/audio/Mp3Encoder.h"

#include "platform/audio/AudioFiles.h"
#include "platform/loop/FrameLoop.h"

#include <lame/lame.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace platform {

PLATFORM_DEFINE_CLASS(EncodeNotice, "platform.events")

void EncodeNotice::bindMembers(ClassBuilder<EncodeNotice>& b) {
    b.field<&EncodeNotice::encoded>("encoded");
    b.field<&EncodeNotice::total>("total");
    b.field<&EncodeNotice::text>("text");
}

PLATFORM_DEFINE_CLASS(Mp3Encoder, "platform.media")

void Mp3Encoder::bindMembers(ClassBuilder<Mp3Encoder>& b) {
    b.method<&Mp3Encoder::start>("start");
    b.method<&Mp3Encoder::cancel>("cancel");
}

// What the worker and the main thread share. The worker writes `out` and
// `error` and then sets `done`; the main thread reads them only after that.
struct Mp3Encoder::Job {
    // Interleaved samples, filled before the worker starts and not changed afterwards, so both
    // threads may read them.
    std::vector<int16_t> samples;
    int channels = 1, rate = 44100, kbps = 128;
    std::vector<uint8_t> out;
    std::string error;
    std::atomic<size_t> encoded{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::thread worker;

    void run() {
        lame_global_flags* g = lame_init();
        if (!g) {
            finish("the encoder could not be made");
            return;
        }
        lame_set_num_channels(g, channels);
        lame_set_in_samplerate(g, rate);
        lame_set_out_samplerate(g, rate);
        lame_set_mode(g, channels == 1 ? MONO : JOINT_STEREO);
        lame_set_brate(g, kbps);
        lame_set_quality(g, 5);
        // The info frame at the start carries the encoder's delay and padding,
        // so a decoder gives back exactly the samples put in.
        lame_set_bWriteVbrTag(g, 1);
        if (lame_init_params(g) < 0) {
            lame_close(g);
            finish("the encoder refused the format");
            return;
        }
        const size_t frames = samples.size() / size_t(channels);
        constexpr size_t kChunk = 8192;
        // Room for LAME's worst case of one chunk, 1.25 bytes a sample plus 7200: 17,440 bytes for
        // 8192 samples.
        std::vector<unsigned char> buf(kChunk * 5 / 4 + 7200);
        std::vector<short> left(kChunk), right(kChunk);
        // The cancel flag is read once per chunk, so cancel waits for at most the chunk in work. A
        // sound of 20,000 frames goes in as 8192, 8192 and 3616.
        for (size_t at = 0; at < frames && !cancel; at += kChunk) {
            size_t n = std::min(kChunk, frames - at);
            for (size_t i = 0; i < n; ++i) {
                left[i] = samples[(at + i) * size_t(channels)];
                right[i] = channels > 1 ? samples[(at + i) * size_t(channels) + 1] : left[i];
            }
            int got = lame_encode_buffer(g, left.data(), channels > 1 ? right.data() : nullptr, int(n), buf.data(),
                                         int(buf.size()));
            if (got < 0) {
                lame_close(g);
                finish("encoding failed (" + std::to_string(got) + ")");
                return;
            }
            out.insert(out.end(), buf.begin(), buf.begin() + got);
            // Counts frames handed to LAME; it may still hold some of them back until the flush.
            encoded = at + n;
        }
        if (!cancel) {
            int got = lame_encode_flush(g, buf.data(), int(buf.size()));
            if (got > 0) out.insert(out.end(), buf.begin(), buf.begin() + got);
            // The info frame, known only now, goes over the placeholder at the start.
            size_t tag = lame_get_lametag_frame(g, buf.data(), buf.size());
            // A size of 0 means there is no info frame; the second test keeps the copy inside the
            // bytes already written.
            if (tag > 0 && tag <= out.size()) std::copy(buf.begin(), buf.begin() + long(tag), out.begin());
        }
        lame_close(g);
        finish("");
    }
    // The order matters: setting the atomic flag last makes `error` and `out` visible to the main
    // thread once it reads true.
    void finish(std::string why) {
        error = std::move(why);
        done = true;
    }
};

Mp3Encoder::Mp3Encoder(Ref<ByteArray> wav, int kbps) : wav_(std::move(wav)), kbps_(kbps) {}

Mp3Encoder::~Mp3Encoder() { cancel(); }

bool Mp3Encoder::start() {
    if (job_ || !wav_) return false;
    auto job = std::make_shared<Job>();
    std::string error;
    // A stream that cannot be read leaves job_ unset, so start may be called again.
    if (!audio::readWav16(wav_->data(), wav_->length(), job->samples, job->channels, job->rate, error)) return false;
    job->kbps = kbps_;
    job_ = job;
    // The thread holds its own reference to the job, so the buffers outlive the run whatever
    // happens to the encoder object.
    job->worker = std::thread([job] { job->run(); });
    // The handler holds the encoder weakly, so it does not keep it alive. The reference locked for
    // a call keeps it alive through poll, even if a listener drops the last other one.
    Weak<Mp3Encoder> self(this);
    handler_ = FrameLoop::instance().addHandler(FramePhase::Platform, [self] {
        if (Ref<Mp3Encoder> me = self.lock()) me->poll();
    });
    return true;
}

bool Mp3Encoder::running() const { return job_ && handler_ != 0; }

// Sends one progress notice a frame until the worker is done, then a single outcome. The thread is
// joined and the handler removed before that outcome goes out, so listeners already find running()
// false.
void Mp3Encoder::poll() {
    if (!job_ || handler_ == 0) return;
    auto job = job_;
    size_t all = job->samples.size() / size_t(job->channels);
    if (!job->done) {
        dispatchEvent(make<EncodeNotice>(PROGRESS, double(job->encoded.load()), double(all)));
        return;
    }
    job->worker.join();
    FrameLoop::instance().removeHandler(handler_);
    handler_ = 0;
    if (!job->error.empty()) {
        dispatchEvent(make<EncodeNotice>(ERROR, 0, double(all), "MP3 encoder - " + job->error));
        return;
    }
    mp3_ = make<ByteArray>();
    mp3_->writeRaw(job->out.data(), job->out.size());
    mp3_->setPosition(0);
    dispatchEvent(make<EncodeNotice>(PROGRESS, double(all), double(all)));
    dispatchEvent(make<EncodeNotice>(COMPLETE, double(all), double(all)));
}

// Removing the handler first ensures that no later poll reports the run, even if the worker had
// already finished. The join is needed because destroying a joinable std::thread ends the program.
// Repeated calls, or one after poll has joined, do nothing more.
void Mp3Encoder::cancel() {
    if (handler_) FrameLoop::instance().removeHandler(handler_);
    handler_ = 0;
    if (job_ && job_->worker.joinable()) {
        job_->cancel = true;
        job_->worker.join();
    }
}

}  // namespace platform
