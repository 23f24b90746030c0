#pragma once
// The microphone: support test, permission, capture settings and sample blocks.
//
// After permission is granted and while a "sampleData" listener is registered,
// blocks of 32-bit float mono samples arrive as SampleDataNotice on the main
// thread (the Platform stage of a frame). A block's `data` holds its samples
// as big-endian floats, position 0; `activityLevel` is that block's level
// when its notice goes out. No sample goes out before permission is granted.
//
// requestPermission is answered on a later frame, once per request, with a
// PermissionNotice ("permissionStatus") after `permissionStatus` has taken the
// answer. How the user answers is set with setMicrophonePermissionAnswer
// (Audio.h); on a desktop a capture source counts as granted from the start.

#include "platform/core/Notifier.h"

#include <string>

namespace platform {

class MicrophoneEnhancedOptions : public Object {
    PLATFORM_CLASS(MicrophoneEnhancedOptions, Object)
public:
    std::string mode = "fullDuplex";
};

class PermissionNotice : public Notice {
    PLATFORM_CLASS(PermissionNotice, Notice)
public:
    static constexpr const char* PERMISSION_STATUS = "permissionStatus";
    explicit PermissionNotice(std::string status = "") : Notice(PERMISSION_STATUS), status(std::move(status)) {}
    std::string status;
};

class Microphone : public Notifier {
    PLATFORM_CLASS(Microphone, Notifier)
public:
    static constexpr const char* SAMPLE_DATA = "sampleData";
    // Samples in one block at 44,100 a second (fewer at the end of a file).
    static constexpr int BLOCK_SAMPLES = 1024;

    // A capture source exists (a device or an input file).
    static bool isSupported();
    // The microphone, or null when there is none. The enhanced one is the same
    // microphone with enhanced options set (mode "fullDuplex").
    static Ref<Microphone> getMicrophone(int index = -1);
    static Ref<Microphone> getEnhancedMicrophone(int index = -1);

    // "granted", "denied" or "unknown".
    std::string permissionStatus() const;
    void requestPermission();
    // True while permission is denied.
    bool muted() const;

    void setLoopBack(bool state = true) { loopBack_ = state; }
    bool loopBack() const { return loopBack_; }
    void setUseEchoSuppression(bool state) { echoSuppression_ = state; }
    bool useEchoSuppression() const { return echoSuppression_; }
    // Level 0 to 100; a timeout of -1 keeps the one set before.
    void setSilenceLevel(double level, int timeoutMs = -1);
    double silenceLevel() const { return silenceLevel_; }
    int silenceTimeout() const { return silenceTimeout_; }
    // kHz code: 44 (44,100 a second), 22, 11, 8 or 5; other values are refused with a log line.
    int rate() const { return rate_; }
    void setRate(int rate);
    int sampleRateHz() const;
    std::string codec() const { return codec_; }
    void setCodec(const std::string& c) { codec_ = c; }
    // 0 to 100; 50 leaves the samples as they come.
    double gain() const { return gain_; }
    void setGain(double g);
    // Peak of the last block times 100 (0 to 100); -1 before any block.
    double activityLevel() const { return activity_; }
    bool enhanced() const { return enhancedOptions_ != nullptr; }
    Ref<MicrophoneEnhancedOptions> enhancedOptions() const { return enhancedOptions_; }
    void setEnhancedOptions(const Ref<MicrophoneEnhancedOptions>& o) { enhancedOptions_ = o; }
    std::string name() const { return "Microphone"; }
    using Factory = Microphone;  // one per run, shared (getMicrophone)

protected:
    Microphone() = default;
    void listenersChanged(std::string_view type, bool hasAny) override;

private:
    friend struct MicHub;
    bool loopBack_ = false;
    bool echoSuppression_ = false;
    double silenceLevel_ = 10;
    int silenceTimeout_ = 2000;
    int rate_ = 8;
    std::string codec_ = "Nellymoser";
    double gain_ = 50;
    double activity_ = -1;
    Ref<MicrophoneEnhancedOptions> enhancedOptions_;
};

}  // namespace platform
