/*
 * Acquires the shared microphone and moves a static state through the permission request and its
 * answer. init either finds the permission already held or attaches the responder and asks;
 * doPermissionResponse then settles the state and notifies the handlers added through
 * listenForResponse. Those handlers need the notifier that init creates, so init comes first.
 */
#include "helpers/Mic.h"

#include "helpers/Listen.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"

namespace helpers {

using platform::Microphone;
using platform::PermissionNotice;

PLATFORM_DEFINE_CLASS_NO_MEMBERS(Mic, "com.trevalon.helpers")

platform::Ref<Microphone> Mic::mic;
platform::Ref<Mic> Mic::instance;
// Read only when init first obtains the microphone, so it must be set before that call.
bool Mic::advanced = false;
std::string Mic::state = Mic::STATE_NONE;

// One function object is kept for the whole run, so the removals name the same listener that init
// attached.
const Mic::Fn& Mic::responder() {
    static Fn f = platform::Function::of([](platform::Notice* n) { Mic::doPermissionResponse(n); });
    return f;
}

bool Mic::permissionGranted() {
    if (!Microphone::isSupported() || !mic) return false;
    std::string status = mic->permissionStatus();
    platform::logLine("Mic - permission status: " + status);
    return status == "granted";
}

void Mic::init() {
    if (!Microphone::isSupported()) {
        state = STATE_NOT_SUPPORTED;
        platform::logLine("Mic - NO MICRO YO");
        return;
    }
    if (!instance) instance = tool::MultiEvent::create<Mic>();
    if (!mic) {
        if (advanced) {
            mic = Microphone::getEnhancedMicrophone();
            mic->enhancedOptions()->mode = "fullDuplex";
            platform::Mixer::instance().useSpeakerphoneForVoice = true;
        } else {
            mic = Microphone::getMicrophone();
        }
    }
    if (permissionGranted()) {
        state = STATE_PERMISSION_GRANTED;
    } else if (state != STATE_WAITING_FOR_PERMISSION_RESPONSE) {
        // The state and listener are set before the request, so an answer that arrives during the
        // call is neither missed nor overwritten.
        state = STATE_WAITING_FOR_PERMISSION_RESPONSE;
        Listen::listen(mic.get(), PermissionNotice::PERMISSION_STATUS, responder());
        mic->requestPermission();
    } else {
        platform::logLine("Mic - request already made egister to wait for it to return");
    }
}

void Mic::listenForResponse(const Fn& handler) {
    if (!instance) return;
    Listen::listen(instance.get(), EVENT_PERMISSION_STATUS, handler);
}

void Mic::doPermissionResponse(platform::Notice*) {
    if (mic) Listen::removeListener(mic.get(), PermissionNotice::PERMISSION_STATUS, responder());
    // The state is settled before the notice goes out, so handlers can rely on is_granted and
    // is_denied.
    state = permissionGranted() ? STATE_PERMISSION_GRANTED : STATE_PERMISSION_DENIED;
    if (instance) instance->send(EVENT_PERMISSION_STATUS);
}

void Mic::reset() {
    // Listeners are removed while the references they hang on still exist.
    if (mic) Listen::removeListener(mic.get(), PermissionNotice::PERMISSION_STATUS, responder());
    if (instance) Listen::removeAll(instance.get());
    mic = nullptr;
    instance = nullptr;
    advanced = false;
    state = STATE_NONE;
}

}  // namespace helpers
