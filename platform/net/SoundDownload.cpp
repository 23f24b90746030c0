/*
 * Downloads a sound file whole and hands the bytes to one process-wide receiver, whose answer
 * decides between "complete" and "ioError". The callbacks share a reference to the sound, so it
 * lives at least as long as they do.
 */
#include "platform/net/SoundDownload.h"

#include "platform/loop/FrameLoop.h"
#include "platform/net/NetNotices.h"
#include "platform/net/Transfers.h"

namespace platform {

PLATFORM_DEFINE_CLASS(SoundLoaderContext, "platform.media")

void SoundLoaderContext::bindMembers(ClassBuilder<SoundLoaderContext>& b) {
    b.field<&SoundLoaderContext::bufferTime>("bufferTime");
    b.field<&SoundLoaderContext::checkPolicyFile>("checkPolicyFile");
}

namespace {
SoundBytesReceiver& receiver() {
    // A static inside the function exists from its first use, so a receiver can be set at any
    // point of program start.
    static SoundBytesReceiver r;
    return r;
}
}  // namespace

void setSoundBytesReceiver(SoundBytesReceiver r) { receiver() = std::move(r); }

bool downloadSound(Notifier& sound, const Ref<URLRequest>& request, const Ref<SoundLoaderContext>&) {
    // The one failure without a notice; a refused address also returns false, but its
    // "securityError" follows.
    if (!request) return false;
    // The sound is held until its download ends, as a loading sound is in use.
    Ref<Notifier> held(&sound);
    std::string url = request->url;
    net::TransferEvents events;
    events.progress = [held](double loaded, double total) {
        held->dispatchEvent(make<ProgressNotice>("progress", loaded, total));
    };
    events.done = [held, url](net::Outcome& out) {
        if (!out.ok) {
            held->dispatchEvent(
                make<ErrorNotice>("ioError", out.error + ": " + url, out.status >= 400 ? out.status : 0));
            return;
        }
        // This text stands when there is no receiver; one that refuses the bytes can replace it
        // with its own reason.
        std::string error = "no sound decoder is installed";
        if (receiver() && receiver()(*held, out.body, error)) {
            held->dispatchEvent(make<Notice>("complete"));
            return;
        }
        held->dispatchEvent(make<ErrorNotice>("ioError", error + ": " + url, 0));
    };
    std::string refusal;
    if (net::startTransfer(*request, std::move(events), refusal)) return true;
    FrameLoop::instance().post(
        [held, refusal] { held->dispatchEvent(make<ErrorNotice>("securityError", refusal, 0)); });
    return false;
}

}  // namespace platform
