#pragma once
// The application's one shared microphone and the state of the user's
// permission to use it. Everything is static; the single Mic object exists
// only to send "permission_status" once the platform has answered a request.

#include "tool/MultiEvent.h"

#include "platform/audio/Microphone.h"

#include <string>

namespace helpers {

class Mic : public tool::MultiEvent {
    PLATFORM_CLASS(Mic, tool::MultiEvent)
public:
    using Fn = platform::Ref<platform::Function>;

protected:
    Mic() = default;

public:
    static constexpr const char* EVENT_PERMISSION_STATUS = "permission_status";
    static constexpr const char* STATE_NONE = "state_none";
    static constexpr const char* STATE_NOT_SUPPORTED = "state_not_supported";
    static constexpr const char* STATE_WAITING_FOR_PERMISSION_RESPONSE = "state_waiting_for_permission_response";
    static constexpr const char* STATE_PERMISSION_GRANTED = "state_permission_granted";
    static constexpr const char* STATE_PERMISSION_DENIED = "state_permission_denied";

    // Set once by the first init on a platform with a microphone; never replaced.
    static platform::Ref<platform::Microphone> mic;
    static platform::Ref<Mic> instance;
    // Take the enhanced (full-duplex, speakerphone) microphone instead of the default one.
    static bool advanced;
    static std::string state;

    // Finds the microphone, then settles the permission or asks for it (one request at a time).
    static void init();
    // The handler runs (weakly held) when "permission_status" goes out; nothing without a notifier.
    static void listenForResponse(const Fn& handler);
    // The platform's answer: the permission is tested again rather than read from the notice.
    static void doPermissionResponse(platform::Notice* notice);

    static bool is_denied() { return state == STATE_PERMISSION_DENIED; }
    static bool is_waiting() { return state == STATE_WAITING_FOR_PERMISSION_RESPONSE; }
    static bool is_granted() { return state == STATE_PERMISSION_GRANTED; }

    // Back to the state of a fresh run (tests): no microphone, no notifier, "state_none".
    static void reset();

private:
    static bool permissionGranted();
    static const Fn& responder();
};

}  // namespace helpers
