#pragma once
// Loading a sound file from an address: the download is done here, the
// decoding by the sound layer, which installs a receiver for the bytes.
//
// The sound object sends the notices itself: "progress" (ProgressNotice)
// while bytes arrive, then "complete" when the receiver took the bytes, or
// "ioError" (ErrorNotice) when the download failed or the receiver refused
// them; "securityError" for an address other than http or https.

#include "platform/core/Notifier.h"
#include "platform/net/URLRequest.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

class SoundLoaderContext : public Object {
    PLATFORM_CLASS(SoundLoaderContext, Object)
public:
    explicit SoundLoaderContext(double bufferTime = 1000, bool checkPolicyFile = false)
        : bufferTime(bufferTime), checkPolicyFile(checkPolicyFile) {}
    // Milliseconds of sound to hold before playing a streamed sound. The whole
    // file is downloaded before decoding, so it has no effect here.
    double bufferTime;
    // There is no cross-site policy to check on this platform.
    bool checkPolicyFile;
};

// Takes the downloaded file for the sound; false (with a reason) when the
// bytes cannot be decoded.
using SoundBytesReceiver = std::function<bool(Notifier& sound, const std::vector<uint8_t>& bytes, std::string& error)>;
void setSoundBytesReceiver(SoundBytesReceiver receiver);

// Starts the download for the sound; false when the address was refused.
bool downloadSound(Notifier& sound, const Ref<URLRequest>& request, const Ref<SoundLoaderContext>& context = nullptr);

}  // namespace platform
