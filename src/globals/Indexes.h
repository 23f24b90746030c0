#pragma once
// The names of the app's keys in the local store.

namespace globals {

class Indexes {
public:
    // True once the user has chosen to rate the app; never cleared.
    static constexpr const char* RATE_BUTTON_PRESSED = "rate_button_pressed";
    // Record presses, and arrivals on the home page, since the app was installed.
    static constexpr const char* RECORD_COUNT = "record_count";
    static constexpr const char* HOME_COUNT = "home_count";

    Indexes() = delete;
};

}  // namespace globals
