/*
 * Turns each call on the service into one AnalyticsCall and hands it to record(). The application
 * id and the log switch are also stored in fields, so the getters answer the latest value. One
 * instance, built on first use, serves the process until it is reset.
 */
#include "platform/services/SecondaryAnalytics.h"

#include <memory>

#include "platform/foundation/ProcessState.h"

namespace services {
namespace {
// `instance` is declared before the reset object, so at exit it is destroyed after it.
std::unique_ptr<SecondaryAnalytics>& secondaryAnalyticsSlot() {
    static std::unique_ptr<SecondaryAnalytics> instance;
    static const foundation::StateReset reset("services::SecondaryAnalytics", [] { instance.reset(); });
    return instance;
}
}  // namespace

SecondaryAnalytics& SecondaryAnalytics::shared() {
    auto& s = secondaryAnalyticsSlot();
    if (!s) s = std::make_unique<SecondaryAnalytics>();
    return *s;
}

void SecondaryAnalytics::reset() { secondaryAnalyticsSlot().reset(); }

SecondaryAnalytics::SecondaryAnalytics() : AnalyticsService("stats") {}

void SecondaryAnalytics::startWithAppId(const std::string& appId, const std::string& channelId) {
    appId_ = appId;
    markStarted();
    auto call = makeAnalyticsCall(AnalyticsCall::Kind::Start, appId);
    call.channel = channelId;
    record(std::move(call));
}

void SecondaryAnalytics::setLogEnabled(bool enabled) {
    logEnabled_ = enabled;
    // The switch is recorded as the text "1" or "0", and switching it off does not stop later
    // calls here from being recorded.
    record(makeAnalyticsCall(AnalyticsCall::Kind::LogEnabled, enabled ? "1" : "0"));
}

void SecondaryAnalytics::trackEvent(const std::string& eventId, const std::string& label,
                                    const AnalyticsAttributes& parameters) {
    record(makeAnalyticsCall(AnalyticsCall::Kind::Event, eventId, label, parameters));
}

}  // namespace services
