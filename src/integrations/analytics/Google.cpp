/*
 * Reports take one of two routes. Most go to the tracker that init() makes and are dropped while
 * there is none; sendPageview() builds a request of its own from the static settings and needs no
 * tracker. init() reads the key and the collect address when it runs, so they have to be set
 * before it.
 */
#include "integrations/analytics/Google.h"

#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/net/URLLoader.h"

namespace integrations::analytics {

using platform::Ref;

void Google::init(const std::string&, const std::string& appName, const std::string& appVersion) {
    auto config = platform::make<platform::AnalyticsConfiguration>();
    config->collect_url = tracker_collect_url;
    // A second init() puts a new tracker in place of the old one, so fields set on the old one
    // must be set again.
    tracker_ = platform::make<platform::AnalyticsTracker>(API_KEY, config);
    tracker_->set("appName", appName);
    tracker_->set("appVersion", appVersion);
}

void Google::page(const std::string& name, const std::string& title) {
    if (tracker_) tracker_->pageview(name, title);
}

void Google::screen(const std::string& name, const platform::AnalyticsFields& extra) {
    if (tracker_) tracker_->screenview(name, extra);
}

void Google::event(const std::string& category, const std::string& action, const std::string& name, double value) {
    if (tracker_) tracker_->event(category, action, name, value);
}

void Google::button(const std::string& action, const std::string& name, double value) {
    event(EVENT_BUTTON, action, name, value);
}

void Google::time(const std::string& category, const std::string& eventName, double milliseconds) {
    if (tracker_) tracker_->timing(category, eventName, milliseconds);
}

void Google::set(const std::string& field, const std::string& value) {
    if (tracker_) tracker_->set(field, value);
}

// A name of "cd1" sets the field "&cd1", so callers leave the ampersand out.
void Google::setCustom(const std::string& name, const std::string& value) { set("&" + name, value); }

void Google::sendPageview(const std::string& page, const std::string& title) {
    platform::logLine("sendPageview()");
    // Kept apart from the rest so that the log line can be built without it.
    std::string ids = "v=1&tid=" + API_KEY + "&cid=" + CLIENT_ID;
    // Escaped because a raw & or = would split the query: "/a b" is sent as dp=%2Fa%20b.
    std::string rest = "t=pageview&dp=" + platform::encodeURIComponent(page);
    if (!title.empty()) rest += "&dt=" + platform::encodeURIComponent(title);
    // The log shows the hit without the tracking and client ids.
    platform::logLine("request is: " + COLLECT_URL + "?v=1&" + rest);
    // Tested before the request is made, so a refused address is sent nothing.
    if (!platform::analyticsAddressAllowed(COLLECT_URL)) {
        platform::logLine("unable to load requested page: not a secure address");
        return;
    }
    if (!platform::sendToURL(platform::make<platform::URLRequest>(COLLECT_URL + "?" + ids + "&" + rest)))
        platform::logLine("unable to load requested page: the address was refused");
}

}  // namespace integrations::analytics
