#pragma once
// The report categories the facade and the integration both name.

namespace integrations::analytics {

class AnalyticsCategories {
public:
    static constexpr const char* SO_ID = "so_id";  // nothing reads it
    static constexpr const char* EVENT_MAIN = "Main";
    static constexpr const char* EVENT_REMOTE = "Remote";
    static constexpr const char* EVENT_APP = "App";
    static constexpr const char* EVENT_MATCH = "Match";
    static constexpr const char* EVENT_USER = "User";
    static constexpr const char* EVENT_GAME = "Game";
    static constexpr const char* EVENT_BUTTON = "Button";
};

}  // namespace integrations::analytics
