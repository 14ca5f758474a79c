/*
 * Turns each analytics call into a record kept through the AnalyticsService base. Only the update
 * check gives something back: it posts a configured answer to the main run loop, where the handler
 * receives it after the call has returned.
 */
#include "platform/services/PrimaryAnalytics.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"

namespace services {
namespace {
std::unique_ptr<PrimaryAnalytics>& primaryAnalyticsSlot() {
    static std::unique_ptr<PrimaryAnalytics> instance;
    static const foundation::StateReset reset("services::PrimaryAnalytics", [] { instance.reset(); });
    return instance;
}
}  // namespace

PrimaryAnalytics& PrimaryAnalytics::shared() {
    auto& s = primaryAnalyticsSlot();
    if (!s) s = std::make_unique<PrimaryAnalytics>();
    return *s;
}

void PrimaryAnalytics::reset() { primaryAnalyticsSlot().reset(); }

PrimaryAnalytics::PrimaryAnalytics()
    : AnalyticsService("analytics"),
      updateAnswer_(std::make_unique<foundation::Json>(foundation::Json{{"update", false}, {"update_log", ""}})) {}

PrimaryAnalytics::~PrimaryAnalytics() = default;

// The helper fills in the kind and the key; channel and report policy are added here before the
// finished call is moved into the record.
void PrimaryAnalytics::startWithAppkey(const std::string& appKey, int reportPolicy, const std::string& channelId) {
    appKey_ = appKey;
    markStarted();
    auto call = makeAnalyticsCall(AnalyticsCall::Kind::Start, appKey);
    call.channel = channelId;
    call.reportPolicy = reportPolicy;
    record(std::move(call));
}

void PrimaryAnalytics::setAppVersion(const std::string& version) {
    record(makeAnalyticsCall(AnalyticsCall::Kind::AppVersion, version));
}

void PrimaryAnalytics::checkUpdate(UpdateHandler handler) {
    // Recorded before the handler is looked at, so a check without one still counts.
    record(makeAnalyticsCall(AnalyticsCall::Kind::UpdateCheck));
    if (!handler) return;
    // The task owns copies: it outlives a reset of this instance safely.
    foundation::RunLoop::main().post([handler = std::move(handler), answer = *updateAnswer_] { handler(answer); });
}

// The empty braces select the two-argument overload, so an event without attributes is recorded in
// the same way, with an empty set.
void PrimaryAnalytics::event(const std::string& eventId) { event(eventId, {}); }

void PrimaryAnalytics::event(const std::string& eventId, const AnalyticsAttributes& attributes) {
    record(makeAnalyticsCall(AnalyticsCall::Kind::Event, eventId, {}, attributes));
}

void PrimaryAnalytics::setUpdateAnswer(const foundation::Json& answer) { *updateAnswer_ = answer; }

}  // namespace services
