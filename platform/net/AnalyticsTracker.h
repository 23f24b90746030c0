#pragma once
// The web-analytics client: a tracker that reports page views, screen views,
// events and timings as hits of the measurement protocol (version 1), each a
// fire-and-forget GET of the collect address.
//
// Hits go only to secure (https) addresses; plain http is allowed only to the
// machine itself (127.0.0.1, ::1, localhost), where nothing travels. The
// tracker's client id is a random version-4 identifier kept in the client's
// own local store, and neither it nor the tracking id is ever written to the
// debug log.

#include "platform/core/ClassInfo.h"

#include <string>
#include <utility>
#include <vector>

namespace platform {

using AnalyticsFields = std::vector<std::pair<std::string, std::string>>;

class AnalyticsConfiguration : public Object {
    PLATFORM_CLASS(AnalyticsConfiguration, Object)
public:
    static constexpr const char* DEFAULT_COLLECT_URL = "https://analytics.example/collect";
    AnalyticsConfiguration() = default;
    std::string collect_url = DEFAULT_COLLECT_URL;
    // The local store that keeps the client id.
    std::string store_name = "analytics_client";
};

class AnalyticsTracker : public Object {
    PLATFORM_CLASS(AnalyticsTracker, Object)
public:
    AnalyticsTracker(std::string trackingId, Ref<AnalyticsConfiguration> config);

    // Sets a field sent with every hit: "appName", "appVersion", or any
    // protocol parameter written with a leading "&" ("&cd1").
    void set(const std::string& name, const std::string& value);
    std::string get(const std::string& name) const;

    // Each returns false when the hit could not be sent (an address refused).
    bool pageview(const std::string& path, const std::string& title = "");
    bool screenview(const std::string& name, const AnalyticsFields& extra = {});
    // An empty label and a negative value are left out of the hit.
    bool event(const std::string& category, const std::string& action, const std::string& label = "",
               double value = -1);
    bool timing(const std::string& category, const std::string& name, double milliseconds);

    const std::string& clientId() const { return client_id_; }
    // The query of a hit of this kind, as it would be sent (for the tests of its form).
    std::string query(const std::string& type, const AnalyticsFields& params) const;

private:
    bool send(const std::string& type, const AnalyticsFields& params);
    std::string tracking_id_;
    std::string client_id_;
    Ref<AnalyticsConfiguration> config_;
    AnalyticsFields fields_;
};

// Whether hits may go to this address: https, or http to the machine itself.
bool analyticsAddressAllowed(const std::string& url);

}  // namespace platform
