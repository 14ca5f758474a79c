#pragma once
// One usage event to both analytics services: the first hears it as an event with its
// attributes, the second as an event without a label whose parameters are the same attributes
// (without attributes both hear a plain event).
#include <string>

#include "platform/services/AnalyticsService.h"

namespace UsageEvent {

void send(const std::string& eventId, const services::AnalyticsAttributes& attributes = {});

}  // namespace UsageEvent
