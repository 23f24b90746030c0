/*
 * Sends reports through a table of plain function pointers, so another integration is put in by
 * pointing `system` at a different table. Both `active` and the pointer are tested on each report,
 * so either may change between calls, and a null table drops the report silently.
 */
#include "integrations/analytics/Analytics.h"

#include "integrations/analytics/Google.h"
#include "platform/core/SecureRandom.h"

namespace integrations::analytics {

const AnalyticsSystem Analytics::GOOGLE{&Google::screen, &Google::event, &Google::time};
const AnalyticsSystem* Analytics::system = &Analytics::GOOGLE;

// With an empty argument each call makes a fresh id, replacing the earlier one.
void Analytics::init(const std::string& clientId) { CLIENT_ID = clientId.empty() ? generateUUID() : clientId; }

void Analytics::screen(const std::string& name, const platform::AnalyticsFields& extra) {
    if (active && system) system->screen(name, extra);
}

void Analytics::event(const std::string& category, const std::string& action, const std::string& name, double value) {
    if (active && system) system->event(category, action, name, value);
}

void Analytics::button(const std::string& action, const std::string& name, double value) {
    event(EVENT_BUTTON, action, name, value);
}

void Analytics::time(const std::string& category, const std::string& eventName, double milliseconds) {
    if (active && system) system->time(category, eventName, milliseconds);
}

std::string Analytics::generateUUID() { return platform::newUuid4(); }

}  // namespace integrations::analytics
