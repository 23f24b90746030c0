#pragma once
// The app's analytics facade: screens, events, button presses and timings go
// to the integration held in `system` while `active` is true. The integration
// drops them until it is started, which this app never does.

#include "integrations/analytics/AnalyticsCategories.h"
#include "platform/net/AnalyticsTracker.h"

#include <string>

namespace integrations::analytics {

// The operations an integration offers the facade.
struct AnalyticsSystem {
    void (*screen)(const std::string& name, const platform::AnalyticsFields& extra);
    void (*event)(const std::string& category, const std::string& action, const std::string& name, double value);
    void (*time)(const std::string& category, const std::string& eventName, double milliseconds);
};

class Analytics : public AnalyticsCategories {
public:
    static inline bool active = true;
    // Google unless a test puts another integration in.
    static const AnalyticsSystem* system;
    static inline std::string CLIENT_ID;
    static constexpr const char* EVENT_SCREEN = "Screen";

    // The client id given, or a new identifier when it is empty.
    static void init(const std::string& clientId = "");
    static void screen(const std::string& name, const platform::AnalyticsFields& extra = {});
    static void event(const std::string& category, const std::string& action, const std::string& name = "",
                      double value = -1);
    static void button(const std::string& action, const std::string& name = "", double value = -1);
    static void time(const std::string& category, const std::string& eventName, double milliseconds);
    // A version-4 identifier from the system's cryptographic random source.
    static std::string generateUUID();

    // The Google integration's operations.
    static const AnalyticsSystem GOOGLE;
};

}  // namespace integrations::analytics
