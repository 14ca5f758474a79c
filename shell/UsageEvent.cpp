/*
 * Passes a usage event on to both analytics services in turn, with its id and attributes
 * unchanged.
 */
#include "shell/UsageEvent.h"

#include "platform/services/PrimaryAnalytics.h"
#include "platform/services/SecondaryAnalytics.h"

namespace UsageEvent {

void send(const std::string& eventId, const services::AnalyticsAttributes& attributes) {
    services::PrimaryAnalytics::shared().event(eventId, attributes);
    services::SecondaryAnalytics::shared().trackEvent(eventId, {}, attributes);
}

}  // namespace UsageEvent
