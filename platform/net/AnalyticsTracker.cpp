/*
 * Turns page views, events and timings into protocol parameters and sends each as one request. The
 * constructor settles the client id, and set gathers the fields that go with later hits. The hit
 * methods pass their own parameters to send, which checks the address before query joins the ids,
 * the tracker's fields and those parameters, in that order.
 */
#include "platform/net/AnalyticsTracker.h"

#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/core/SecureRandom.h"
#include "platform/core/Value.h"
#include "platform/net/Transfers.h"
#include "platform/net/URLLoader.h"
#include "platform/store/LocalStore.h"

#include <cmath>

namespace platform {

PLATFORM_DEFINE_CLASS(AnalyticsConfiguration, "platform.analytics")

void AnalyticsConfiguration::bindMembers(ClassBuilder<AnalyticsConfiguration>& b) {
    b.field<&AnalyticsConfiguration::collect_url>("collect_url");
    b.field<&AnalyticsConfiguration::store_name>("store_name");
}

PLATFORM_DEFINE_CLASS(AnalyticsTracker, "platform.analytics")

void AnalyticsTracker::bindMembers(ClassBuilder<AnalyticsTracker>& b) {
    b.method<&AnalyticsTracker::set>("set");
    b.method<&AnalyticsTracker::pageview>("pageview");
    b.method<&AnalyticsTracker::event>("event");
    b.method<&AnalyticsTracker::timing>("timing");
}

namespace {

constexpr const char* kClientIdKey = "client_id";

// The protocol's names of the tracker's named fields.
std::string parameterOf(const std::string& field) {
    // A leading "&" passes the rest through, so "&cd1" gives "cd1". An unknown name gives an empty
    // string, and query then leaves that field out although get still returns it.
    if (!field.empty() && field[0] == '&') return field.substr(1);
    if (field == "appName") return "an";
    if (field == "appVersion") return "av";
    if (field == "appId") return "aid";
    if (field == "screenName") return "cd";
    if (field == "language") return "ul";
    return "";
}

std::string hostOf(const std::string& url) {
    size_t start = url.find("://");
    if (start == std::string::npos) return "";
    start += 3;
    size_t end = url.find_first_of("/?#", start);
    std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (size_t at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    // A bracketed address is handled before the port is cut, as its own colons would end it early:
    // "[::1]:80" gives "[::1]". With no closing bracket, npos + 1 wraps to 0 and the host is
    // empty.
    if (!host.empty() && host[0] == '[') return host.substr(0, host.find(']') + 1);
    return host.substr(0, host.find(':'));
}

// Halves round away from zero, so 12.5 gives "13"; NaN and infinity give "0".
std::string wholeNumber(double v) {
    if (!std::isfinite(v)) return "0";
    return std::to_string(static_cast<long long>(std::llround(v)));
}

}  // namespace

bool analyticsAddressAllowed(const std::string& url) {
    std::string scheme = net::schemeOf(url);
    if (scheme == "https") return !hostOf(url).empty();
    std::string host = hostOf(url);
    return scheme == "http" && (host == "127.0.0.1" || host == "localhost" || host == "[::1]");
}

AnalyticsTracker::AnalyticsTracker(std::string trackingId, Ref<AnalyticsConfiguration> config)
    : tracking_id_(std::move(trackingId)), config_(config ? std::move(config) : make<AnalyticsConfiguration>()) {
    // The client keeps one id for the device; a store that cannot be read gives
    // a fresh id for this run.
    Ref<LocalStore> store = LocalStore::getLocal(config_->store_name);
    if (store && store->has(kClientIdKey)) client_id_ = platform::toText(store->get(kClientIdKey));
    // 36 is the length of a UUID in text form, and only the length is checked. An empty id, from a
    // missing store or key, is replaced here too; if no new one can be made, nothing is stored and
    // the next run tries again.
    if (client_id_.size() != 36) {
        client_id_ = newUuid4();
        if (store && !client_id_.empty()) {
            store->set(kClientIdKey, Value(client_id_));
            store->flush();
        }
    }
}

void AnalyticsTracker::set(const std::string& name, const std::string& value) {
    // Replacing a value keeps the field's place, so query sends fields in the order they were
    // first set.
    for (auto& f : fields_)
        if (f.first == name) {
            f.second = value;
            return;
        }
    fields_.emplace_back(name, value);
}

std::string AnalyticsTracker::get(const std::string& name) const {
    for (const auto& f : fields_)
        if (f.first == name) return f.second;
    return "";
}

std::string AnalyticsTracker::query(const std::string& type, const AnalyticsFields& params) const {
    std::string q = "v=1&tid=" + encodeURIComponent(tracking_id_) + "&cid=" + encodeURIComponent(client_id_) +
                    "&t=" + encodeURIComponent(type);
    auto add = [&q](const std::string& key, const std::string& value) {
        q += "&" + encodeURIComponent(key) + "=" + encodeURIComponent(value);
    };
    for (const auto& f : fields_)
        if (std::string p = parameterOf(f.first); !p.empty()) add(p, f.second);
    // The hit's parameters are not matched against the fields, so a name given in both appears
    // twice, the tracker's first.
    for (const auto& p : params) add(p.first, p.second);
    return q;
}

bool AnalyticsTracker::send(const std::string& type, const AnalyticsFields& params) {
    const std::string& url = config_->collect_url;
    if (!analyticsAddressAllowed(url)) {
        logLine("Analytics - refused: hits go only to secure addresses");
        return false;
    }
    // The "?" is added here, so collect_url must not carry a query of its own.
    auto request = make<URLRequest>(url + "?" + query(type, params));
    if (!sendToURL(request)) {
        logLine("Analytics - the hit could not be sent");
        return false;
    }
    return true;
}

bool AnalyticsTracker::pageview(const std::string& path, const std::string& title) {
    AnalyticsFields p{{"dp", path}};
    if (!title.empty()) p.emplace_back("dt", title);
    return send("pageview", p);
}

bool AnalyticsTracker::screenview(const std::string& name, const AnalyticsFields& extra) {
    AnalyticsFields p{{"cd", name}};
    p.insert(p.end(), extra.begin(), extra.end());
    return send("screenview", p);
}

bool AnalyticsTracker::event(const std::string& category, const std::string& action, const std::string& label,
                             double value) {
    AnalyticsFields p{{"ec", category}, {"ea", action}};
    if (!label.empty()) p.emplace_back("el", label);
    // Zero is a real value and is sent as "0"; NaN fails the comparison and is left out like a
    // negative.
    if (value >= 0) p.emplace_back("ev", wholeNumber(value));
    return send("event", p);
}

bool AnalyticsTracker::timing(const std::string& category, const std::string& name, double milliseconds) {
    return send("timing", {{"utc", category}, {"utv", name}, {"utt", wholeNumber(milliseconds)}});
}

}  // namespace platform
