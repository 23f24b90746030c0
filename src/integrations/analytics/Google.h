#pragma once
// The analytics integration over the platform's web-analytics client. Until
// `init` runs it has no tracker and drops every report at once; the app never
// runs it, so no report leaves the device.

#include "integrations/analytics/AnalyticsCategories.h"
#include "platform/net/AnalyticsTracker.h"

#include <string>

namespace integrations::analytics {

class Google : public AnalyticsCategories {
public:
    // The tracking id: a setting, not a secret (every hit carries it), and
    // never written to the log.
    static inline std::string API_KEY = "XX-00000000-0";
    static constexpr const char* VERSION = "1";
    static inline std::string CLIENT_ID;
    // Where sendPageview sends its own hit: a setting, a secure address.
    static inline std::string COLLECT_URL = platform::AnalyticsConfiguration::DEFAULT_COLLECT_URL;

    // Starts the integration. The client id argument is not used: the client keeps its own.
    static void init(const std::string& clientId, const std::string& appName, const std::string& appVersion = "0.0.0");
    static void page(const std::string& name, const std::string& title = "");
    static void screen(const std::string& name, const platform::AnalyticsFields& extra = {});
    static void event(const std::string& category, const std::string& action, const std::string& name = "",
                      double value = -1);
    static void button(const std::string& action, const std::string& name = "", double value = -1);
    static void time(const std::string& category, const std::string& eventName, double milliseconds);
    static void set(const std::string& field, const std::string& value);
    static void setCustom(const std::string& name, const std::string& value);
    // A page view by a request of its own, without the tracker.
    static void sendPageview(const std::string& page, const std::string& title = "");

    static const platform::Ref<platform::AnalyticsTracker>& tracker() { return tracker_; }
    // Back to not started (for tests); the settings keep their values.
    static void reset() {
        tracker_ = nullptr;
        CLIENT_ID.clear();
    }
    // Where init's configuration sends its hits (tests point it at a local server).
    static inline std::string tracker_collect_url = platform::AnalyticsConfiguration::DEFAULT_COLLECT_URL;

private:
    static inline platform::Ref<platform::AnalyticsTracker> tracker_;
};

}  // namespace integrations::analytics
