/*
 * Carries a take from microphone blocks to a playable sound. record() starts a new buffer and
 * listens for blocks, blockStep() appends each one, and stopRecording() builds a player on that
 * same buffer, after which forward() and reverse() only choose a speed. capturing_ tells whether
 * the block listener is attached, while recording holds playback back until a player exists. The
 * export methods encode a WAV made from the buffer and end by playing the raw take.
 */
#include "view/pages/record/Recorder.h"

#include "application/global/E.h"
#include "helpers/Bytes.h"
#include "helpers/Listen.h"
#include "helpers/Mic.h"
#include "platform/audio/Microphone.h"
#include "platform/audio/SampleDataNotice.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/WavBytes.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace view::pages::record {

using mp3::FrequencyChangeSound;
using platform::ByteArray;
using platform::Microphone;
using platform::Ref;

PLATFORM_DEFINE_CLASS(Recorder, "com.trevalon.view.pages.record")

void Recorder::bindMembers(platform::ClassBuilder<Recorder>& b) {
    b.field<&Recorder::recording>("recording");
    b.field<&Recorder::mic_level>("mic_level");
    b.field<&Recorder::_current_channel>("_current_channel");
    b.method<&Recorder::record>("record");
    b.method<&Recorder::stopRecording>("stopRecording");
    b.method<&Recorder::forward>("forward");
    b.method<&Recorder::reverse>("reverse");
    b.method<&Recorder::playRecordedSound>("playRecordedSound");
    b.method<&Recorder::playSound>("playSound");
    b.method<&Recorder::stopPlaying>("stopPlaying");
    b.property<&Recorder::is_forwards>("is_forwards");
    b.property<&Recorder::is_reversing>("is_reversing");
}

// Both callbacks are bound once and kept, because endCapture() must hand removeEventListener() the
// same function object that record() added.
Recorder::Recorder()
    : blockFn_(platform::Function::bind(this, &Recorder::blockStep)),
      playerFn_(platform::Function::bind(this, &Recorder::playerEvent)) {}

void Recorder::record() {
    Ref<Microphone> mic = helpers::Mic::mic;
    if (mic) {
        mic->setLoopBack(false);
        mic->setUseEchoSuppression(false);
        mic->setSilenceLevel(0, 5000);
        mic->setRate(44);
        mic->setCodec("NellyMoser");
    }
    recording = true;
    // The previous player reads the previous buffer, so it goes before bytes_ is replaced. Until
    // stopRecording() builds the next one, canPlay() stays false.
    if (player_) {
        player_->destroy();
        player_ = nullptr;
    }
    bytes_ = platform::make<ByteArray>();
    if (mic) {
        // Directly on the microphone: sample blocks are not the registry's business.
        mic->addEventListener(Microphone::SAMPLE_DATA, blockFn_);
        capturing_ = true;
    }
}

// A block that arrives after endCapture() is dropped by the capturing_ test, so a finished take
// cannot grow under its player.
void Recorder::blockStep(platform::Notice* notice) {
    auto* block = dynamic_cast<platform::SampleDataNotice*>(notice);
    Ref<Microphone> mic = helpers::Mic::mic;
    if (!block || !capturing_ || !bytes_) return;
    double level = (mic ? mic->activityLevel() : 0) / 100;
    // Devices get a boost, and the cap keeps the result within 1: an activity of 80 gives 0.8,
    // then 1.2, then 1.
    if (application::global::E::is_device()) level *= 1.5;
    mic_level = std::min(level, 1.0);
    if (block->data) {
        // Writing starts at the buffer's position, so it is moved to the end first. At 4 bytes a
        // sample, a take grows by 176,400 bytes a second.
        bytes_->setPosition(bytes_->length());
        bytes_->writeBytes(block->data);
    }
    // Sent last, so a listener already sees this block's level and samples. A block without data
    // still reports its level.
    send(EVENT_MIC_DATA);
}

void Recorder::endCapture() {
    if (!capturing_) return;
    capturing_ = false;
    if (helpers::Mic::mic) helpers::Mic::mic->removeEventListener(Microphone::SAMPLE_DATA, blockFn_);
}

void Recorder::stopRecording() {
    // Makes a second call harmless: once the capture has ended, the finished take and its player
    // are left alone.
    if (!capturing_) return;
    // Capture ends before the rewind, so no further block can move the position away from 0 again.
    endCapture();
    bytes_->setPosition(0);
    if (bytes_->length() == 0) {
        platform::logLine("why");
        return;
    }
    if (player_) player_->destroy();
    player_ = tool::MultiEvent::create<FrequencyChangeSound>(nullptr, nullptr, platform::Value(bytes_));
    player_->listen(playerFn_);
    recording = false;
}

void Recorder::playerEvent(platform::Notice*) {
    // Other player events are swallowed; the page hears only that the sound has ended.
    if (player_ && player_->event() == FrequencyChangeSound::EVENT_SOUND_COMPLETE) send(EVENT_SOUND_COMPLETE);
}

bool Recorder::canPlay() const { return !recording && player_ && bytes_ && bytes_->length() > 0; }

void Recorder::forward(double multiplier) {
    if (canPlay()) playSound(0.5 * multiplier);
}

// The sign sets the direction and the size sets the pace: a multiplier of 0.8 gives -0.4,
// backwards at 0.8 of the recorded speed.
void Recorder::reverse(double multiplier) {
    if (canPlay()) playSound(-0.5 * multiplier);
}

// Needs only a player and does not ask canPlay(), unlike forward() and reverse(). The running
// playback is stopped first, so two never overlap, and the channel is kept for destroy().
Ref<platform::SoundChannel> Recorder::playSound(double speed) {
    if (!player_) return nullptr;
    player_->stop();
    _current_channel = player_->play(speed, false);
    return _current_channel;
}

void Recorder::stopPlaying() {
    if (player_) player_->stop();
}

bool Recorder::is_forwards() const { return player_ && player_->isPlaying() && player_->speed() > 0; }

bool Recorder::is_reversing() const { return player_ && player_->isPlaying() && player_->speed() < 0; }

Ref<ByteArray> Recorder::exportWav() {
    if (!bytes_ || bytes_->length() == 0) return nullptr;
    Ref<ByteArray> wav = platform::encodeWav16(bytes_, 1, 44100);
    // Puts the take back at its start, as stopRecording() left it, wherever the encoding moved the
    // position.
    bytes_->setPosition(0);
    return wav;
}

bool Recorder::exportMp3() {
    if (encoder_ && encoder_->running()) return false;
    // The WAV is made before releaseExport(), so a call without a take returns false and leaves an
    // earlier export's sound in place.
    Ref<ByteArray> wav = exportWav();
    if (!wav) return false;
    releaseExport();
    encoder_ = platform::make<platform::Mp3Encoder>(wav);
    // Progress is sent too; the export has no use for it.
    encoder_->addEventListener(platform::Mp3Encoder::COMPLETE,
                               platform::Function::bind(this, &Recorder::encodeComplete));
    encoder_->addEventListener(platform::Mp3Encoder::ERROR, platform::Function::bind(this, &Recorder::encodeFailed));
    if (encoder_->start()) return true;
    encoder_ = nullptr;
    return false;
}

void Recorder::encodeComplete(platform::Notice*) {
    // A completion that arrives after destroy() finds no encoder or buffer and does nothing.
    if (!encoder_ || !bytes_) return;
    const Ref<ByteArray>& mp3 = encoder_->mp3Data();
    compressed_ = platform::make<platform::Sound>();
    compressed_->loadCompressedDataFromByteArray(mp3, mp3->length());
    bytes_->setPosition(0);
    // Goes through reverse(), so nothing plays if a new take is being recorded by the time the
    // encoding ends.
    playRecordedSound();
}

void Recorder::encodeFailed(platform::Notice* notice) {
    auto* error = dynamic_cast<platform::EncodeNotice*>(notice);
    platform::logLine(error ? error->text : "MP3 encoder - failed");
}

void Recorder::releaseExport() {
    if (encoder_) encoder_->cancel();
    encoder_ = nullptr;
    if (compressed_) compressed_->close();
    compressed_ = nullptr;
}

// The order matters: playback and capture stop before the buffer they use is destroyed, and the
// base class goes last. The local reference keeps this object alive if others let go of it on the
// way.
void Recorder::destroy() {
    Ref<Recorder> keep(this);
    if (player_) player_->stop();
    endCapture();
    helpers::Bytes::destroy(bytes_.get());
    bytes_ = nullptr;
    releaseExport();
    if (player_) {
        player_->destroy();
        player_ = nullptr;
    }
    if (_current_channel) {
        helpers::Listen::destroy(platform::Value(_current_channel));
        _current_channel->stop();
        _current_channel = nullptr;
    }
    MultiEvent::destroy();
}

}  // namespace view::pages::record
