#pragma once
// The first usage-analytics service: start with an application key, report policy and channel,
// the application version, page views, events with attributes, and an update check whose answer
// (a dictionary with "update" and "update_log") comes later on the main run loop.
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/services/AnalyticsService.h"

namespace services {

class PrimaryAnalytics : public AnalyticsService {
public:
    using UpdateHandler = std::function<void(const foundation::Json& answer)>;

    // The process-wide instance; reset() replaces it with a fresh one (tests). Keep no reference
    // across a reset.
    static PrimaryAnalytics& shared();
    static void reset();

    PrimaryAnalytics();
    ~PrimaryAnalytics() override;

    void startWithAppkey(const std::string& appKey, int reportPolicy, const std::string& channelId);
    void setAppVersion(const std::string& version);
    // Posts the configured answer to `handler` on the main run loop (never during this call).
    void checkUpdate(UpdateHandler handler);

    void event(const std::string& eventId);
    void event(const std::string& eventId, const AnalyticsAttributes& attributes);

    // The answer of later update checks; by default {"update": false, "update_log": ""}.
    void setUpdateAnswer(const foundation::Json& answer);
    const std::string& appKey() const { return appKey_; }

private:
    std::string appKey_;
    std::unique_ptr<foundation::Json> updateAnswer_;
};

}  // namespace services
